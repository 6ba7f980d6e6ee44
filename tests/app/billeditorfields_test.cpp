// The bill editor's own fields as a user meets them: the payment and
// constant-symbol lists of the language, drop-down widths, the ISO code
// list link, the currency code chosen from the list, Enter in the payment
// date, the typed rate followed at once and printed, and domestic bills
// without a made-up second currency.
#include "tests/app/billsfixture.h"

#include "app/printing/printedfields.h"
#include "app/settings/tfnastavenia.h"
#include "platform/messageboxseam.h"
#include "platform/widgets/maskeddateedit.h"
#include "services/settings.h"
#include "services/uitexts.h"
#include "tests/support/urlrecorder.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <QUrl>

namespace bralvo::test {
namespace {

// The customer looked up by its full list text; the Enter test expects it to be the customer
// list's current entry once the list drops down.
const QString kCustomer = "O'Neil s.r.o. - 12345678";

// Keeps what the editor hands to the printer.
class KeepingBillPrinter : public app::BillPrinter {
public:
    // Holds only a reference, so the vector passed in must outlive every print made through this
    // printer.
    explicit KeepingBillPrinter(std::vector<app::BillPrintData> &kept) : m_kept(kept) {}
    // Keeps just the data part of each bill printout; list printouts are dropped.
    void printBill(const app::BillPrintout &bill) override { m_kept.push_back(bill.data); }
    void printBillList(const app::BillListPrintout &) override {}

private:
    std::vector<app::BillPrintData> &m_kept;
};

class BillEditorFields : public BillsFixture {
protected:
    // A new bill opened from the list; action runs while it is shown and
    // must leave it unchanged or close it.
    void withNewBill(const std::function<void(app::TfFaktura &)> &action)
    {
        app::TfZoznamFaktur &list = openList();
        bool ran = false;
        // The handler runs inside the editor's modal loop, which the click below starts, so it has
        // to be registered first.
        onModal("fFaktura", [&](QWidget &) {
            ran = true;
            app::TfFaktura &bill = editor();
            QApplication::setActiveWindow(&bill);
            action(bill);
            // Clearing the modified flag lets reject close the bill without the changed-bill
            // question a modified bill raises, so the modal loop ends and the click below returns.
            if (bill.isVisible()) {
                bill.setModified(false);
                bill.reject();
            }
        });
        list.bitPridatFakturuClick();
        // ran stays false when no editor came up as a modal window.
        EXPECT_TRUE(ran);
    }
    void chooseCustomer(app::TfFaktura &bill)
    {
        // findText gives -1 when kCustomer is missing, which clears the selection.
        bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText(kCustomer));
        // Setting the index from code is no user click, so the click handler that takes the
        // customer over is called by hand.
        bill.cbOdberatelClick();
    }
    void addOneOffLine(app::TfFaktura &bill, const char *price)
    {
        // price is captured by value next to the references; the handler runs in the line dialog's
        // modal loop that the click below opens.
        onModal("fSimplePolozka", [&, price](QWidget &) {
            simpleLine().eNazov->setText("Servis");
            simpleLine().eCena->setText(price);
            simpleLine().bitAddItemClick();
        });
        bill.bitAddSimpleItemClick();
    }
    static QStringList items(const QComboBox &combo)
    {
        QStringList list;
        for (int i = 0; i < combo.count(); ++i)
            list << combo.itemText(i);
        return list;
    }
};

TEST_F(BillEditorFields, PaymentListsFollowTheLanguageOnEveryShowing)
{
    // A constant symbol saved earlier, which the new bill is expected to preselect.
    services::WriteSetting("Faktura", "LastKS", "0308 - Platby za služby");
    // A first showing before the texts change, so the second one must rebuild both lists instead
    // of keeping those of the first.
    withNewBill([](app::TfFaktura &) {});
    // A language loaded later fills two of the "-" slots.
    services::UiTextTable()[268] = QString::fromUtf8("kartou");
    services::UiTextTable()[276] = QString::fromUtf8("0558 - Iné platby");
    withNewBill([&](app::TfFaktura &bill) {
        EXPECT_EQ(items(*bill.cbFormaUhrady),
                  (QStringList{services::MessageText(265), services::MessageText(266), services::MessageText(267),
                               "kartou"}));
        // Seven entries; the text put into slot 276 is the seventh, at index 6.
        EXPECT_EQ(bill.cbKS->count(), 7);
        EXPECT_EQ(bill.cbKS->itemText(6), QString::fromUtf8("0558 - Iné platby"));
        EXPECT_EQ(bill.cbKS->currentText(), QString::fromUtf8("0308 - Platby za služby"));
        // A new bill without lines has nothing to print yet.
        EXPECT_FALSE(bill.bitPrint->isEnabled());
    });
}

TEST_F(BillEditorFields, DropDownsFitTheirLongestEntryOnEntering)
{
    // An entry of 120 'm's is far wider than the combo, so the payment list's view has to grow
    // past the combo's width (checked at the end).
    services::UiTextTable()[268] = QString(120, QLatin1Char('m'));
    withNewBill([&](app::TfFaktura &bill) {
        for (QComboBox *combo : {bill.cbFormaUhrady, bill.cbKS, bill.cbJazyk, bill.cbPoznamka, bill.cbUcet,
                                 bill.cbOdberatel}) {
            // Entering the combo is what widens its list; the short wait lets the focus event be
            // handled.
            combo->setFocus();
            QTest::qWait(5);
            int widest = combo->width();
            for (const QString &text : items(*combo))
                widest = qMax(widest, QFontMetrics(combo->font()).horizontalAdvance(text) + 24);
            EXPECT_GE(combo->view()->minimumWidth(), widest) << combo->objectName().toStdString();
        }
        EXPECT_GT(bill.cbFormaUhrady->view()->minimumWidth(), bill.cbFormaUhrady->width());
    });
}

TEST_F(BillEditorFields, IsoLinkOpensTheCodeListAndShowsItIsALink)
{
    bralvo::test::UrlRecorder browser;
    withNewBill([&](app::TfFaktura &bill) {
        // The ISO label is checked with the foreign-currency box ticked and unticked again at the
        // end.
        bill.chbFakturovatVCudzejMene->setChecked(true);
        auto &link = child<QLabel>(bill, "Label12");
        EXPECT_TRUE(link.font().underline());
        EXPECT_FALSE(link.toolTip().isEmpty());
        // Hovering takes the underline away and leaving puts it back.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&link, &enter);
        EXPECT_FALSE(link.font().underline());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&link, &leave);
        EXPECT_TRUE(link.font().underline());
        QTest::mousePress(&link, Qt::LeftButton);
        ASSERT_EQ(browser.opened().size(), 1);
        // The press opens exactly the address the tooltip shows.
        EXPECT_EQ(browser.opened()[0], QUrl(link.toolTip()));
        EXPECT_TRUE(browser.opened()[0].host().endsWith("iso.org"));
        bill.chbFakturovatVCudzejMene->setChecked(false);
    });
}

TEST_F(BillEditorFields, CodeChosenFromTheListOffersItsRate)
{
    withNewBill([&](app::TfFaktura &bill) {
        bill.chbFakturovatVCudzejMene->setChecked(true);
        // The seam answers the next question No, so the test sees only that it was asked.
        m_boxes.answerBox(platform::kIdNo);
        bill.cbCudziaMenaIso->setCurrentIndex(3);
        // setCurrentIndex sends no activated signal, which only a user's choice sends, so it is
        // emitted by hand.
        emit bill.cbCudziaMenaIso->activated(3);
        ASSERT_EQ(m_boxes.boxes().size(), 1u);
        EXPECT_EQ(m_boxes.boxes()[0].flags, 36);
        // The question is message 174 with the chosen code (USD at index 3) and the issue date as
        // dd.MM.yyyy filled in.
        EXPECT_EQ(m_boxes.boxes()[0].text,
                  services::FillPlaceholders(services::MessageText(174),
                                             {"USD", bill.eDatumVystavenia->date().toString("dd.MM.yyyy")}));
    });
}

TEST_F(BillEditorFields, EnterInPaymentDateDropsTheCustomerListDown)
{
    withNewBill([&](app::TfFaktura &bill) {
        bill.eDatumPlatby->setFocus();
        QTest::keyClick(bill.eDatumPlatby, Qt::Key_Return);
        EXPECT_TRUE(bill.cbOdberatel->view()->isVisible());
        EXPECT_EQ(bill.focusWidget(), bill.cbOdberatel);
        EXPECT_EQ(bill.cbOdberatel->currentText(), kCustomer);
        // The drop-down is closed before the bill is shown out.
        bill.cbOdberatel->hidePopup();
    });
}

// Typing a rate recomputes at once, so saving and printing straight away
// prints the rate line and the second amount of that rate.
TEST_F(BillEditorFields, TypedRateIsFollowedAtOnceAndPrinted)
{
    std::vector<app::BillPrintData> printed;
    app::setBillPrinter(std::make_unique<KeepingBillPrinter>(printed));
    QString before, typed, recomputed;
    withNewBill([&](app::TfFaktura &bill) {
        chooseCustomer(bill);
        addOneOffLine(bill, "1000");
        before = bill.lblSecondaryKUhrade->text();
        // A rate of 1 foreign to 40 home units, typed with decimal commas.
        bill.eKurzCudzia->setText("1,0000");
        bill.eKurzDomaca->setText("40,0000");
        // Read before any explicit recompute: it must already differ from before and equal what
        // PrepocitajFakturu gives.
        typed = bill.lblSecondaryKUhrade->text();
        bill.PrepocitajFakturu();
        recomputed = bill.lblSecondaryKUhrade->text();
        // Saving and printing inside the modal handler, so the kept vector gets exactly one bill.
        bill.bitSaveAndPrintClick();
    });
    EXPECT_FALSE(before.isEmpty());
    EXPECT_NE(typed, before);
    EXPECT_EQ(typed, recomputed);
    ASSERT_EQ(printed.size(), 1u);
    // The printed rate carries eight decimals, so 40 becomes "40,00000000".
    EXPECT_EQ(printed[0].rate, "40,00000000");
    EXPECT_EQ(printed[0].secondaryKUhrade, recomputed);
    // SQLite's printf formats the stored rate with a point: 40.00.
    EXPECT_EQ(value("SELECT printf('%.2f', kurz) FROM faktury"), "40.00");
}

TEST_F(BillEditorFields, DomesticBillGetsNoSecondCurrencyEqualToTheHomeOne)
{
    const struct {
        const char *homeIso, *secondIso;
        bool twoCurrencies;
    } cases[] = {{"EUR", "EUR", false}, {"EUR", "eur", false}, {"SKK", "EUR", true}, {"CZK", "EUR", true}};
    for (const auto &c : cases) {
        // Both settings are written before each bill opens, so each case starts from its own pair.
        services::WriteSetting("Mena", "DomacaMenaIso", c.homeIso);
        services::WriteSetting("Mena", "CudziaMenaIso", c.secondIso);
        withNewBill([&](app::TfFaktura &bill) {
            chooseCustomer(bill);
            addOneOffLine(bill, "100");
            // Names the failing case, e.g. "EUR/eur", in each message.
            const std::string name = std::string(c.homeIso) + "/" + c.secondIso;
            EXPECT_EQ(bill.chbFakturovatVCudzejMene->isChecked(), c.twoCurrencies) << name;
            EXPECT_EQ(bill.chbFakturovatVDvochMenach->isChecked(), c.twoCurrencies) << name;
            EXPECT_EQ(bill.lblSecondaryKUhrade->text().isEmpty(), !c.twoCurrencies) << name;
            EXPECT_EQ(bill.eKurz->text().isEmpty(), !c.twoCurrencies) << name;
        });
    }
}

// The bill editor and the settings window find the field a printed text
// is typed in, and the printed text of a field, by the object name the
// printed fields' table gives: each such name is a field of its window
// that takes typed text, so renaming one fails here, not silently where
// a check measures nothing.
TEST_F(BillEditorFields, EveryPrintedTextsFieldIsAFieldOfItsWindow)
{
    QWidget &bill = editor();
    // The settings window is looked up as a child of the main window by object name.
    QWidget &settings = child<app::TfNastavenia>(*m_main, "fSettings");
    QMap<app::TextOwner, int> found;
    for (const app::TypingField &f : app::TypingFields()) {
        SCOPED_TRACE(f.field.toStdString());
        // Only these two owners are known; any other owner stops the test.
        ASSERT_TRUE(f.owner == app::TextOwner::Bill || f.owner == app::TextOwner::Settings);
        QWidget &window = f.owner == app::TextOwner::Bill ? bill : settings;
        auto *field = window.findChild<QWidget *>(f.field);
        ASSERT_NE(field, nullptr) << "not in " << window.objectName().toStdString();
        const auto *combo = qobject_cast<QComboBox *>(field);
        // A field takes typed text if it is a line edit or an editable combo, one that has its own
        // line edit.
        EXPECT_TRUE(qobject_cast<QLineEdit *>(field) || (combo && combo->lineEdit()));
        // The table's two lookups must be inverse for every entry.
        EXPECT_EQ(app::PrintedNameOf(f.field), f.name);
        EXPECT_EQ(app::TypingFieldOf(f.name), f.field);
        ++found[f.owner];
    }
    // At least five bill fields and one settings field, so a table emptied by mistake cannot pass.
    EXPECT_GE(found.value(app::TextOwner::Bill), 5);
    EXPECT_GE(found.value(app::TextOwner::Settings), 1);
}

} // namespace
} // namespace bralvo::test


// Number fields of the bill windows as a user meets them: a refused rate
// left in the currency panel blocks nothing once the panel is hidden,
// every refusal names its field by the caption the user sees, read-only
// fields take no typed character, and the amount fields show every
// amount the editor accepts whole.
#include "tests/app/billsfixture.h"

#include "app/bills/billlinecells.h"
#include "app/bills/billlines.h"
#include "platform/messageboxseam.h"
#include "services/numbers.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QTest>

namespace bralvo::test {
namespace {

const QString kCustomer = "O'Neil s.r.o. - 12345678";

QString refusal(const char *text, const char *field)
{
    return QString::fromUtf8("\"%1\" v poli \"%2\" nie je platné číslo.")
        .arg(QString::fromUtf8(text), QString::fromUtf8(field));
}

class BillFieldRefusals : public BillsFixture {
protected:
    void withNewBill(const std::function<void(app::TfFaktura &)> &work) { withNewBillFromList(work, kCustomer); }
    // The picker opened by the key the user presses (F5).
    void inPickerByKey(app::TfFaktura &bill, const std::function<void(app::TfVyber &)> &fill)
    {
        onModal("fVyber", [&](QWidget &window) { workInShownPicker(window, fill); });
        QApplication::setActiveWindow(&bill);
        QTest::keyClick(&bill, Qt::Key_F5);
    }
    static void focus(QWidget &field)
    {
        QApplication::setActiveWindow(field.window());
        field.setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }, 2000))
            << field.objectName().toStdString() << " took no focus";
    }
    // Ticks or unticks the box with a click, as a user does, once the
    // window has settled (its currency panel follows the box).
    static void clickTo(app::TfFaktura &bill, QCheckBox &box, bool checked)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return bill.pMena->isVisible() == bill.chbFakturovatVCudzejMene->isChecked(); }, 2000))
            << "the currency panel did not follow its box";
        if (box.isChecked() != checked)
            QTest::mouseClick(&box, Qt::LeftButton);
        EXPECT_EQ(box.isChecked(), checked);
    }
    static void chooseStol(app::TfVyber &p)
    {
        p.cbPolozka->setCurrentIndex(p.cbPolozka->findText(QString::fromUtf8("Stôl")));
        p.cbPolozkaClick();
    }
};

// "1,2,3" typed as the rate is refused naming the rate; once the foreign
// currency is unticked (the rate hidden) it stops every step no more: F5
// adds the line and saving stores the bill in the home currency.
TEST_F(BillFieldRefusals, RefusedRateHiddenWithItsCurrencyBlocksNothing)
{
    withNewBill([&](app::TfFaktura &bill) {
        clickTo(bill, *bill.chbFakturovatVCudzejMene, true);
        ASSERT_TRUE(bill.pMena->isVisible());
        focus(*bill.eKurz);
        bill.eKurz->selectAll();
        QTest::keyClicks(bill.eKurz, QStringLiteral("1,2,3"));
        ASSERT_EQ(bill.eKurz->text(), QStringLiteral("1,2,3"));
        m_boxes.answerBox(platform::kIdOk);
        QTest::keyClick(bill.eKurz, Qt::Key_Tab);
        ASSERT_EQ(shownTexts().size(), 1);
        EXPECT_EQ(shownTexts().back(), refusal("1,2,3", "Kurz"));

        clickTo(bill, *bill.chbFakturovatVCudzejMene, false);
        ASSERT_FALSE(bill.pMena->isVisible());
        inPickerByKey(bill, [](app::TfVyber &p) {
            chooseStol(p);
            QTest::mouseClick(p.bitAddItem, Qt::LeftButton);
        });
        EXPECT_EQ(bill.lines().count(), 1);
        inPickerByKey(bill, [](app::TfVyber &p) {
            chooseStol(p);
            QTest::mouseClick(p.bitAddItem, Qt::LeftButton);
        });
        EXPECT_EQ(bill.lines().count(), 2);
        EXPECT_EQ(shownTexts().size(), 1);
        EXPECT_TRUE(bill.bitSaveClick(true));
    });
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(value("SELECT fakturovat_vcudzejmene FROM faktury"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM sp_polozky"), "2");
}

// Every number refusal of the bill windows says which field holds the
// text, by the caption beside or above it.
TEST_F(BillFieldRefusals, EveryRefusalNamesItsField)
{
    enum class Where { Bill, Picker, OneOff };
    const struct {
        Where where;
        const char *field, *caption;
    } cases[] = {
        {Where::Bill, "eKurz", "Kurz"},
        {Where::Bill, "eKurzDomaca", "Kurz (Sk)"},
        {Where::Picker, "ePocet", "Počet"},
        {Where::Picker, "eZlava", "Zľava %"},
        {Where::Picker, "eCena", "Cena"},
        {Where::Picker, "eZaMJ", "Cena / MJ"},
        {Where::OneOff, "eDPH", "DPH %"},
        {Where::OneOff, "ePocet", "Počet"},
        {Where::OneOff, "eCena", "Cena"},
        {Where::OneOff, "eZaMJ", "/ MJ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const qsizetype before = shownTexts().size();
        withNewBill([&](app::TfFaktura &bill) {
            m_boxes.answerBox(platform::kIdOk);
            if (c.where == Where::Bill) {
                clickTo(bill, *bill.chbFakturovatVCudzejMene, true);
                auto &field = child<QLineEdit>(bill, c.field);
                focus(field);
                field.setText(QStringLiteral("1,2,3"));
                QTest::keyClick(&field, Qt::Key_Tab);
            } else if (c.where == Where::Picker) {
                inPickerByKey(bill, [&](app::TfVyber &p) {
                    chooseStol(p);
                    child<QLineEdit>(p, c.field).setText(QStringLiteral("1,2,3"));
                    QTest::mouseClick(p.bitAddItem, Qt::LeftButton);
                });
            } else {
                inOneOffWindow(bill, [&](app::TfSimplePolozka &s) {
                    s.eNazov->setText(QString::fromUtf8("Práca"));
                    child<QLineEdit>(s, c.field).setText(QStringLiteral("1,2,3"));
                    QTest::mouseClick(s.bitAddItem, Qt::LeftButton);
                });
            }
            EXPECT_EQ(bill.lines().count(), 0);
        });
        ASSERT_EQ(shownTexts().size(), before + 1);
        EXPECT_EQ(shownTexts().back(), refusal("1,2,3", c.caption));
    }
}

// A field the user cannot type into keeps its text whatever is typed:
// the number key filter of each window leaves it alone.
TEST_F(BillFieldRefusals, ReadOnlyNumberFieldsTakeNoTypedCharacter)
{
    const QString keys = QStringLiteral(",.5-a");
    enum class Lock { AsBuilt, ReadOnly, Disabled };
    const struct {
        bool picker;
        const char *field;
        Lock lock;
    } cases[] = {
        {true, "eDPH", Lock::AsBuilt}, {true, "eMJ", Lock::AsBuilt},       {true, "eCena", Lock::ReadOnly},
        {false, "eDPH", Lock::ReadOnly}, {false, "eDPH", Lock::Disabled},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        QString before, after;
        const auto type = [&](QLineEdit &field) {
            if (c.lock == Lock::ReadOnly)
                field.setReadOnly(true);
            else if (c.lock == Lock::Disabled)
                field.setEnabled(false);
            ASSERT_TRUE(field.isReadOnly() || !field.isEnabled());
            // A disabled field takes no focus; the keys are sent to it all the same.
            if (field.isEnabled())
                focus(field);
            before = field.text();
            for (const QChar key : keys)
                QTest::keyClick(&field, key.toLatin1());
            after = field.text();
            field.setReadOnly(c.lock == Lock::AsBuilt);
            field.setEnabled(true);
        };
        withNewBill([&](app::TfFaktura &bill) {
            if (c.picker)
                inPickerByKey(bill, [&](app::TfVyber &p) {
                    chooseStol(p);
                    type(child<QLineEdit>(p, c.field));
                });
            else
                inOneOffWindow(bill, [&](app::TfSimplePolozka &s) { type(child<QLineEdit>(s, c.field)); });
        });
        EXPECT_FALSE(before.isEmpty());
        EXPECT_EQ(after, before);
    }
}

// 12 345 678,90 € was cut to "12 345 678,9…": the amount columns and
// labels hold the largest amount the editor accepts, with any symbol.
TEST_F(BillFieldRefusals, AmountFieldsShowEveryAcceptedAmountWhole)
{
    withNewBill([&](app::TfFaktura &bill) {
        const QStringList amounts{services::FormatMoney(12345678.90) + QString::fromUtf8(" €"),
                                  services::FormatMoney(app::kLargestAmount) + QStringLiteral(" GBP"),
                                  services::FormatMoney(-app::kLargestAmount) + QStringLiteral(" CHF")};
        const QFontMetrics cell(bill.sgPolozky->font());
        for (const QString &amount : amounts) {
            SCOPED_TRACE(amount.toStdString());
            for (const int col : {app::kColUnitPrice, app::kColTotal})
                EXPECT_LE(cell.horizontalAdvance(amount) + 3, bill.sgPolozky->colWidth(col));
            for (QLabel *label : {static_cast<QLabel *>(bill.lblSuma2Right), bill.lblSumaCelkom,
                                  bill.lblSumaKUhrade, bill.lblSecondaryKUhrade})
                EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(amount),
                          label->contentsRect().width() - 2 * label->margin())
                    << label->objectName().toStdString();
        }
        // A line of that total shows it unshortened in the grid.
        inOneOffWindow(bill, [](app::TfSimplePolozka &s) {
            s.eNazov->setText(QString::fromUtf8("Práca"));
            s.eCena->setText(QStringLiteral("12345678,90"));
            s.ePocet->setText(QStringLiteral("1"));
            s.chbCenySuBezDPH->setChecked(true);
            s.bitAddItemClick();
        });
        ASSERT_EQ(bill.lines().count(), 1);
        const QString total = bill.sgPolozky->cell(app::kColTotal, 1);
        EXPECT_TRUE(total.startsWith(services::FormatMoney(12345678.90))) << total.toStdString();
        EXPECT_LE(cell.horizontalAdvance(total) + 3, bill.sgPolozky->colWidth(app::kColTotal));
    });
}

} // namespace
} // namespace bralvo::test

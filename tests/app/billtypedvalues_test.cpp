// Values typed into the bill windows, through the real windows: dates
// that do not exist, amounts beyond what the program keeps to the cent, a
// stored amount in the general number form, numbers with stray
// characters or none at all, a login typed in another case, and an item
// created from the picker and added at once.
#include "tests/app/billsfixture.h"

#include "app/bills/billlinecells.h"
#include "app/bills/billlines.h"
#include "app/start/tflogin.h"
#include "app/records/tfpolozky.h"
#include "db/currentuser.h"
#include "platform/messageboxseam.h"
#include "platform/widgets/maskeddateedit.h"
#include "services/numbers.h"

#include <QAbstractItemView>
#include <QTest>

namespace bralvo::test {
namespace {

const QString kCustomer = "O'Neil s.r.o. - 12345678";

class BillTypedValues : public BillsFixture {
protected:
    void withNewBill(const std::function<void(app::TfFaktura &)> &work) { withNewBillFromList(work, kCustomer); }
    void inPicker(app::TfFaktura &bill, const std::function<void(app::TfVyber &)> &fill)
    {
        onModal("fVyber", [&](QWidget &window) {
            QApplication::setActiveWindow(&window);
            workInShownPicker(window, fill);
        });
        bill.bitAddItemClick();
    }
    // The field takes the focus and gives it to the next control, as a
    // user leaving it with Tab.
    static void typeAndLeave(QLineEdit &field, const QString &text, QWidget &next)
    {
        QApplication::setActiveWindow(field.window());
        field.setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }, 2000))
            << field.objectName().toStdString() << " took no focus";
        field.setText(text);
        next.setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([&] { return next.hasFocus(); }, 2000))
            << next.objectName().toStdString() << " took no focus";
    }
    static void addOneOffLine(app::TfSimplePolozka &s, const QString &price, const QString &quantity)
    {
        s.eNazov->setText(QString::fromUtf8("Práca"));
        s.eCena->setText(price);
        s.ePocet->setText(quantity);
        s.bitAddItemClick();
    }
    // The error boxes shown so far (flags 16).
    QStringList errorTexts() const
    {
        QStringList texts;
        for (const auto &call : m_boxes.boxes())
            if (call.flags == 16)
                texts << call.text;
        return texts;
    }
};

// "31.02.2024" is no date: saving refuses it, names it and its field, and
// stores nothing, whichever of the two date fields holds it.
TEST_F(BillTypedValues, ImpossibleDateIsRefusedAndNothingStored)
{
    const struct {
        const char *field, *label, *text;
    } cases[] = {{"eDatumPlatby", "Dátum platby", "31.02.2024"},
                 {"eDatumDodania", "Dátum dodania", "31.02.2026"},
                 {"eDatumDodania", "Dátum dodania", "12.13.2026"},
                 {"eDatumPlatby", "Dátum platby", "05.  .2024"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const qsizetype shownBefore = shownTexts().size();
        bool saved = true;
        QWidget *focused = nullptr;
        withNewBill([&](app::TfFaktura &bill) {
            inOneOffWindow(bill, [](app::TfSimplePolozka &s) { addOneOffLine(s, "100", "1"); });
            ASSERT_EQ(bill.lines().count(), 1);
            auto &field = child<platform::MaskedDateEdit>(bill, c.field);
            field.setMaskText(QString::fromUtf8(c.text));
            m_boxes.answerBox(platform::kIdOk);
            saved = bill.bitSaveClick(true);
            focused = bill.focusWidget();
            EXPECT_TRUE(bill.isVisible());
        });
        EXPECT_FALSE(saved);
        ASSERT_EQ(shownTexts().size(), shownBefore + 1);
        EXPECT_EQ(shownTexts().back(), app::DateRefusalText(QString::fromUtf8(c.text), QString::fromUtf8(c.label)));
        EXPECT_TRUE(shownTexts().back().contains(QString::fromUtf8("neexistuje")));
        EXPECT_EQ(focused ? focused->objectName() : QString(), c.field);
        EXPECT_EQ(value("SELECT COUNT(*) FROM faktury"), "0");
    }
}

// A line whose amount the program cannot keep to the cent is refused when
// it is written, in the picker and in the one-off window; the largest
// amount it keeps still goes in.
TEST_F(BillTypedValues, AmountBeyondReachIsRefusedAtInput)
{
    const struct {
        bool picker;
        const char *price, *quantity;
        double refused;  // 0: the line goes in
    } cases[] = {{false, "99999999999", "99999999", 99999999999.0 * 99999999.0},
                 {true, "99999999999", "99999999", 99999999999.0 * 99999999.0},
                 {true, "1", "1000000000000", 1e12},
                 {false, "999999999999,99", "1", 0},
                 {true, "1000000000000", "1", 1e12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.picker ? "picker " : "one-off ") + c.price + " x " + c.quantity);
        const qsizetype shownBefore = shownTexts().size();
        const QString items = value("SELECT COUNT(*) FROM polozky");
        int lines = -1;
        withNewBill([&](app::TfFaktura &bill) {
            if (c.refused != 0)
                m_boxes.answerBox(platform::kIdOk);
            if (c.picker) {
                inPicker(bill, [&](app::TfVyber &p) {
                    p.cbPolozka->setCurrentIndex(p.cbPolozka->findText(QString::fromUtf8("Stôl")));
                    p.cbPolozkaClick();
                    p.eCena->setText(QString::fromUtf8(c.price));
                    p.ePocet->setText(QString::fromUtf8(c.quantity));
                    p.bitAddItemClick();
                });
            } else {
                inOneOffWindow(bill, [&](app::TfSimplePolozka &s) {
                    addOneOffLine(s, QString::fromUtf8(c.price), QString::fromUtf8(c.quantity));
                });
            }
            lines = bill.lines().count();
        });
        if (c.refused != 0) {
            EXPECT_EQ(lines, 0);
            ASSERT_EQ(shownTexts().size(), shownBefore + 1);
            EXPECT_EQ(shownTexts().back(), app::AmountRefusalText(c.refused));
            EXPECT_EQ(value("SELECT COUNT(*) FROM polozky"), items);  // no one-off item row
        } else {
            EXPECT_EQ(lines, 1);
            EXPECT_EQ(shownTexts().size(), shownBefore);
        }
    }
}

// The bill list reads a stored amount back whatever its text form: the
// database gives such numbers in the general form ("1,2E19").
TEST_F(BillTypedValues, StoredAmountInTheGeneralFormReadsBackInTheBillList)
{
    const struct {
        const char *stored;
        double amount;
    } cases[] = {{"1.2e19", 1.2e19}, {"'1.2e19'", 1.2e19}, {"-4.5E+16", -4.5e16}, {"12345.6", 12345.6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        sql("DELETE FROM faktury");
        addBill("F1", 1, 1, 1);
        sql(QString("UPDATE faktury SET suma_celkom = %1, suma_kuhrade = %1").arg(QString::fromUtf8(c.stored)));
        app::TfZoznamFaktur &list = openList();
        list.bitClearZoznamClick();
        const int row = rowOf(list, "F1");
        ASSERT_GT(row, 0);
        EXPECT_EQ(list.sgFaktury->cell(6, row), services::FormatMoney(c.amount) + " Sk");
        list.close();
    }
}

// Typed numbers are read as the number reader reads them: stray
// characters dropped ("1a50" is 150), a text that stays no number is an
// error shown in a box, never a silent 0.
TEST_F(BillTypedValues, TypedNumbersReadAsTheReaderReadsThem)
{
    const struct {
        const char *typed, *shown;
    } prices[] = {{"1a50", "150,00"}, {"abc-12", "-12,00"}, {"12 ks", "12,00"}};
    for (const auto &p : prices) {
        SCOPED_TRACE(p.typed);
        QString unitPrice;
        withNewBill([&](app::TfFaktura &bill) {
            inOneOffWindow(bill, [&](app::TfSimplePolozka &s) {
                typeAndLeave(*s.eCena, QString::fromUtf8(p.typed), *s.eZaMJ);
                EXPECT_EQ(s.eCena->text(), QString::fromUtf8(p.shown));
                s.eCena->setText(QString::fromUtf8(p.typed));  // as typed, straight to the add
                addOneOffLine(s, s.eCena->text(), "1");
            });
            ASSERT_EQ(bill.lines().count(), 1);
            unitPrice = services::FormatMoney(bill.lines().at(0).unitPrice);
        });
        EXPECT_EQ(unitPrice, QString::fromUtf8(p.shown));
    }
    EXPECT_TRUE(errorTexts().isEmpty()) << errorTexts().join('\n').toStdString();

    const char *const rates[] = {"1,2,3", "12-3"};
    const char *const fields[] = {"eKurz", "eKurzDomaca", "eKurzCudzia"};
    for (const char *typed : rates) {
        for (const char *name : fields) {
            SCOPED_TRACE(std::string(name) + " " + typed);
            const qsizetype errorsBefore = errorTexts().size();
            withNewBill([&](app::TfFaktura &bill) {
                bill.chbFakturovatVCudzejMene->setChecked(true);
                m_boxes.answerBox(platform::kIdOk);
                typeAndLeave(child<QLineEdit>(bill, name), QString::fromUtf8(typed), *bill.bitKurz);
            });
            ASSERT_EQ(errorTexts().size(), errorsBefore + 1);
            EXPECT_TRUE(errorTexts().back().contains(QString::fromUtf8(typed))) << errorTexts().back().toStdString();
        }
    }
}

// The login is taken as typed: "BOB" is not the user "bob".
TEST_F(BillTypedValues, LoginTypedInAnotherCaseIsNotTheListedUser)
{
    sql(addUser("Bob Malý", "bob", "heslo", 0));
    int refusals = -1;
    onModal("fLogin", [&](QWidget &window) {
        auto &login = static_cast<app::TfLogin &>(window);
        auto &cbLogin = child<QComboBox>(login, "cbLogin");
        auto &eHeslo = child<QLineEdit>(login, "eHeslo");
        QApplication::setActiveWindow(&login);
        const auto attempt = [&](const char *name) {
            cbLogin.setFocus();
            EXPECT_TRUE(QTest::qWaitFor([&] { return cbLogin.hasFocus(); }, 2000)) << "the login list took no focus";
            cbLogin.lineEdit()->selectAll();
            QTest::keyClick(cbLogin.lineEdit(), Qt::Key_Delete);
            QTest::keyClicks(cbLogin.lineEdit(), name);
            QTest::keyClick(cbLogin.lineEdit(), Qt::Key_Return);
            QTest::keyClicks(&eHeslo, "heslo");
            QTest::keyClick(&eHeslo, Qt::Key_Return);
        };
        m_boxes.answerBox(platform::kIdOk);
        attempt("BOB");
        refusals = int(errorTexts().count(services::MessageText(114)));
        EXPECT_TRUE(login.isVisible());
        EXPECT_EQ(db::CurrentUserLogin(), "eva");
        eHeslo.clear();
        attempt("bob");
    });
    m_main->menuSwitchUserClick();
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(db::CurrentUserLogin(), "bob");
}

// An item the administrator creates from the picker's items window is
// the one "Pridať položku do faktúry" then writes to the bill, with
// categories or without (the list used to stay empty, or show the first
// item, so the add wrote nothing or another item).
TEST_F(BillTypedValues, ItemJustCreatedFromThePickerIsAddedToTheBill)
{
    for (bool withCategory : {false, true}) {
        SCOPED_TRACE(withCategory ? "with a category" : "without categories");
        const QString name = withCategory ? QString::fromUtf8("zrkadlo veľké") : QString::fromUtf8("zrkadlo malé");
        if (withCategory)
            sql(QString::fromUtf8("INSERT INTO kategorie_poloziek (nazov) VALUES ('Nábytok')"));
        QStringList lineNames;
        QString price;
        withNewBill([&](app::TfFaktura &bill) {
            inPicker(bill, [&](app::TfVyber &p) {
                onModal("fPolozky", [&](QWidget &window) {
                    auto &items = static_cast<app::TfPolozky &>(window);
                    QApplication::setActiveWindow(&items);
                    items.eNazov->setText(name);
                    items.eKod->setText("Z1");
                    items.eMernaJednotka->setText("ks");
                    items.eDPH->setText("20");
                    items.eCena->setText("40");
                    if (withCategory)
                        items.cbKategoria->setCurrentIndex(items.cbKategoria->findText(QString::fromUtf8("Nábytok")));
                    m_boxes.answerBox(platform::kIdOk);  // stored
                    QTest::mouseClick(items.bitAddItem, Qt::LeftButton);
                    QTest::keyClick(&items, Qt::Key_Escape);
                });
                QApplication::setActiveWindow(&p);
                p.bitCreateItem->setFocus();
                QTest::keyClick(p.bitCreateItem, Qt::Key_F5);
                QApplication::setActiveWindow(&p);
                QTest::qWait(100);  // the picker's own timer has run
                EXPECT_FALSE(p.cbKategoria->view()->isVisible());
                EXPECT_FALSE(p.cbPolozka->view()->isVisible());
                QTest::mouseClick(p.bitAddItem, Qt::LeftButton);
                EXPECT_FALSE(p.isVisible());
            });
            for (int row = 1; row < bill.sgPolozky->rowCount() - 1; ++row)
                lineNames << bill.sgPolozky->cell(app::kColName, row);
            price = bill.sgPolozky->cell(app::kColUnitPrice, 1);
        });
        EXPECT_EQ(lineNames, QStringList{name});
        EXPECT_EQ(price, "40,00 Sk");
    }
}

} // namespace
} // namespace bralvo::test

// A bill that agrees with itself through the bill windows: a paid bill
// given more lines is open again in the list and its payments window, the
// due date keeps the customer's terms when the issue date moves, and a
// bill deleted from the list takes its payments with it.
#include "tests/app/billsfixture.h"

#include "app/bills/tfuhrady.h"
#include "platform/messageboxseam.h"
#include "services/settings.h"
#include "services/uitexts.h"

#include <QDateEdit>

namespace bralvo::test {
namespace {

const QString kCustomer = "O'Neil s.r.o. - 12345678";
const QString kCustomer30 = QString::fromUtf8("Tridsiatka s.r.o. - 87654321");

class BillConsistency : public BillsFixture {
protected:
    // The numbers the list shows under a payment filter.
    static QStringList listedUnder(app::TfZoznamFaktur &list, QRadioButton &filter)
    {
        QTest::mouseClick(&filter, Qt::LeftButton);
        QStringList numbers;
        for (int row = 1; row <= list.sgFaktury->rowCount() - 2; ++row)
            numbers << list.sgFaktury->cell(0, row);
        return numbers;
    }
    // Adds one "Stôl" (100 Sk + 19 % VAT) through the item picker.
    void addTable(app::TfFaktura &bill)
    {
        onModal("fVyber", [&](QWidget &window) {
            workInShownPicker(window, [](app::TfVyber &pick) {
                pick.cbPolozka->setCurrentIndex(pick.cbPolozka->findText(QString::fromUtf8("Stôl")));
                pick.cbPolozkaClick();
                pick.ePocet->setText("1");
                pick.bitAddItemClick();
            });
        });
        bill.bitAddItemClick();
    }
    // Selects the bill of that number among all the list's bills.
    static void select(app::TfZoznamFaktur &list, const QString &number)
    {
        QApplication::setActiveWindow(list.window());
        QTest::mouseClick(list.rbVsetky, Qt::LeftButton);
        const int row = rowOf(list, number);
        ASSERT_GT(row, 0) << number.toStdString();
        list.sgFaktury->setCurrentRowIndex(row);
    }
    // Opens the listed bill of that number in the editor; work runs there.
    void inStoredBill(app::TfZoznamFaktur &list, const QString &number,
                      const std::function<void(app::TfFaktura &)> &work)
    {
        select(list, number);
        bool opened = false;
        onModal("fFaktura", [&](QWidget &) {
            opened = true;
            workOnShownBill(editor(), work);
        });
        list.sgFakturyDblClick();
        EXPECT_TRUE(opened);
    }
    // Opens the payments window of the listed bill; work runs there.
    void inPayments(app::TfZoznamFaktur &list, const QString &number, const std::function<void(app::TfUhrady &)> &work)
    {
        select(list, number);
        bool opened = false;
        onModal("fUhrady", [&](QWidget &window) {
            opened = true;
            work(static_cast<app::TfUhrady &>(window));
            static_cast<QDialog &>(window).reject();
        });
        list.bitUhradyFakturyClick();
        EXPECT_TRUE(opened);
    }
    static QString firstNumber()
    {
        return value("SELECT cislo FROM faktury WHERE typ = 1 ORDER BY id LIMIT 1");
    }
};

// The bill paid in full, reopened and given a second line stayed
// "uhradené" and left "Neuhradené" while its payments window said that
// 119,00 Sk were still to pay.
TEST_F(BillConsistency, PaidBillResavedWithAHigherTotalIsListedUnpaid)
{
    app::TfZoznamFaktur &list = openList();
    onModal("fFaktura", [&](QWidget &) {
        workOnShownBill(editor(), [&](app::TfFaktura &bill) {
            bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText(kCustomer));
            bill.cbOdberatelClick();
            addTable(bill);
            EXPECT_EQ(bill.lblSumaKUhrade->text(), "119,00 Sk");
            EXPECT_TRUE(bill.bitSaveClick(true));
        });
    });
    list.bitPridatFakturuClick();
    const QString number = firstNumber();
    ASSERT_NE(number, "<none>");

    // Paid in full: the whole amount as one payment, and "Áno" to marking
    // the bill paid.
    inPayments(list, number, [this](app::TfUhrady &payments) {
        payments.eSumaDomaca->setText(payments.lblZostavaUhradit->text().chopped(3));
        m_boxes.answerBox(platform::kIdYes);
        payments.bitAddUhradu->click();
    });
    ASSERT_EQ(shownTexts(), QStringList{services::MessageText(222)});
    ASSERT_EQ(value("SELECT uhradena FROM faktury"), "1");
    EXPECT_EQ(listedUnder(list, *list.rbUhradene), QStringList{number});

    // Saved again unchanged: still paid.
    inStoredBill(list, number, [](app::TfFaktura &bill) { EXPECT_TRUE(bill.bitSaveClick(true)); });
    EXPECT_EQ(value("SELECT uhradena FROM faktury"), "1");
    EXPECT_EQ(listedUnder(list, *list.rbUhradene), QStringList{number});
    EXPECT_TRUE(listedUnder(list, *list.rbNeuhradene).isEmpty());

    // A second line: 238,00 Sk due against 119,00 Sk paid.
    inStoredBill(list, number, [&](app::TfFaktura &bill) {
        addTable(bill);
        EXPECT_EQ(bill.lblSumaKUhrade->text(), "238,00 Sk");
        EXPECT_TRUE(bill.bitSaveClick(true));
    });
    EXPECT_EQ(value("SELECT uhradena FROM faktury"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM uhrady WHERE id_faktura = (SELECT id FROM faktury)"), "1");
    EXPECT_TRUE(listedUnder(list, *list.rbUhradene).isEmpty());
    EXPECT_EQ(listedUnder(list, *list.rbNeuhradene), QStringList{number});
    EXPECT_EQ(list.sgFaktury->cell(5, 1), "119,00 Sk");
    QString open;
    bool paidBox = true;
    inPayments(list, number, [&](app::TfUhrady &payments) {
        open = payments.lblZostavaUhradit->text();
        paidBox = payments.chbFakturaJeUhradena->isChecked();
    });
    EXPECT_EQ(open, "119,00 Sk");
    EXPECT_FALSE(paidBox);
    EXPECT_EQ(shownTexts().size(), 1) << shownTexts().join('\n').toStdString();
}

// With a customer of 30 days' terms the issue date's change set the due
// date by the general setting (14 days here).
TEST_F(BillConsistency, DueDateFollowsTheChosenCustomersTermsWhenTheIssueDateMoves)
{
    services::WriteSetting("Faktura", "Splatnost", "14");
    sql(QString::fromUtf8("INSERT INTO odberatelia (nazov, ico, dni_splatnosti, platcadph, zahranicny, "
                          "fakturovat_bezdph, fakturovat_vcudzejmene, fakturovat_vdvochmenach, jehlavna_cudziamena, "
                          "existuje) VALUES ('Tridsiatka s.r.o.', '87654321', 30, 1, 0, 0, 0, 0, 0, 1)"));
    const QDate issued(m_year.toInt(), 3, 10);
    app::TfZoznamFaktur &list = openList();
    onModal("fFaktura", [&](QWidget &) {
        workOnShownBill(editor(), [&](app::TfFaktura &bill) {
            bill.eDatumVystavenia->setDate(issued.addDays(-1));
            EXPECT_EQ(bill.eDatumSplatnosti->date(), issued.addDays(13));  // no customer: the setting
            const struct {
                const QString &customer;
                int days;
            } customers[] = {{kCustomer30, 30}, {kCustomer, 14}, {kCustomer30, 30}};
            for (const auto &c : customers) {
                SCOPED_TRACE(c.customer.toStdString());
                bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText(c.customer));
                bill.cbOdberatelClick();
                bill.eDatumVystavenia->setDate(issued);
                EXPECT_EQ(bill.eDatumSplatnosti->date(), issued.addDays(c.days));
                bill.eDatumVystavenia->setDate(issued.addDays(-1));
                EXPECT_EQ(bill.eDatumSplatnosti->date(), issued.addDays(c.days - 1));
            }
            bill.eDatumVystavenia->setDate(issued);
            addTable(bill);
            EXPECT_TRUE(bill.bitSaveClick(true));
        });
    });
    list.bitPridatFakturuClick();
    EXPECT_EQ(value("SELECT datum_splatnosti FROM faktury"), issued.addDays(30).toString("yyyy-MM-dd"));

    // The stored bill keeps its customer's terms when its issue date moves.
    inStoredBill(list, firstNumber(), [&](app::TfFaktura &bill) {
        bill.eDatumVystavenia->setDate(issued.addDays(5));
        EXPECT_EQ(bill.eDatumSplatnosti->date(), issued.addDays(35));
        EXPECT_TRUE(bill.bitSaveClick(true));
    });
    EXPECT_EQ(value("SELECT datum_splatnosti FROM faktury"), issued.addDays(35).toString("yyyy-MM-dd"));
}

// Deleting a bill with payments said nothing of them and left them in the
// database, reachable from no bill.
TEST_F(BillConsistency, DeletingABillNamesItsPaymentsAndDeletesThemWithIt)
{
    addBill("B1", 1, 150, 150);
    addBill("B2", 1, 80, 80);
    sql("INSERT INTO uhrady (id_faktura, datum, suma_domaca) VALUES (1, '" + m_year + "-04-01', 100), "
        "(1, '" + m_year + "-04-02', 50.5), (2, '" + m_year + "-04-03', 80)");
    app::TfZoznamFaktur &list = openList();
    const QString question = services::FillPlaceholders(services::MessageText(214), {"B1"}) + "\n"
        + services::FillPlaceholders(services::MessageText(672), {"2", "150,50 Sk"});

    list.sgFaktury->setCurrentRowIndex(rowOf(list, "B1"));
    m_boxes.answerBox(platform::kIdNo);
    QTest::keyClick(list.sgFaktury, Qt::Key_Delete);
    ASSERT_EQ(shownTexts(), QStringList{question});
    EXPECT_EQ(value("SELECT COUNT(*) FROM uhrady"), "3");

    list.sgFaktury->setCurrentRowIndex(rowOf(list, "B1"));
    m_boxes.answerBox(platform::kIdYes);
    QTest::keyClick(list.sgFaktury, Qt::Key_Delete);
    EXPECT_EQ(shownTexts().last(), question);
    EXPECT_EQ(value("SELECT group_concat(cislo) FROM faktury"), "B2");
    EXPECT_EQ(value("SELECT group_concat(id_faktura) FROM uhrady"), "2");

    // A bill without payments is asked about as before.
    addBill("B3", 1, 10, 10);
    list.bitClearZoznamClick();
    list.sgFaktury->setCurrentRowIndex(rowOf(list, "B3"));
    m_boxes.answerBox(platform::kIdYes);
    QTest::keyClick(list.sgFaktury, Qt::Key_Delete);
    EXPECT_EQ(shownTexts().last(), services::FillPlaceholders(services::MessageText(214), {"B3"}));
    EXPECT_EQ(value("SELECT group_concat(cislo) FROM faktury"), "B2");
}

} // namespace
} // namespace bralvo::test

// Bills that deduct advance bills, through the real editor and picker: a
// deduction of another year saved again, a currency change after a
// deduction, lines an advance bill took over, removing and re-adding a
// deduction; and the VAT slots of a rate shown rounded, and save and print
// with the caret still in a rate field.
#include "tests/app/billsfixture.h"

#include "app/bills/billlinecells.h"

#include "db/billstate.h"
#include "platform/messageboxseam.h"

#include <QPlainTextEdit>
#include <QTest>

namespace bralvo::test {
namespace {

// Drives the real bill editor and its picker to check how a bill deducts advance bills, and how it
// treats VAT slots and rate fields. The fixture helpers insert bill, customer and line rows with
// SQL. A test then opens a new or a stored bill and runs its work while the editor is shown as a
// modal window. Message-box answers are queued with m_boxes before the step that raises the box.
// Picker and one-off line windows are driven by handlers registered with onModal before the click
// that opens them. Results are read from the grid, the sum labels, the shown texts, the stored
// rows and, through RatePrinter, the printed data; kCustomer is the display key of customer 1, as
// the check on id_odberatel = 1 shows.
const QString kCustomer = "O'Neil s.r.o. - 12345678";

// Records the rate and the amount due of every printed bill.
class RatePrinter : public app::BillPrinter {
public:
    // The list is held by reference, so every printed bill lands in the caller's list, which must
    // still exist when printing happens.
    explicit RatePrinter(QStringList &log) : m_log(log) {}
    // Each entry is the rate, one space, then the amount due; tests split it with section(' ', …),
    // so the rate itself must contain no space.
    void printBill(const app::BillPrintout &bill) override { m_log << bill.data.rate + " " + bill.data.sumaKUhrade; }
    void printBillList(const app::BillListPrintout &) override {}

private:
    QStringList &m_log;
};

class BillDeductions : public BillsFixture {
protected:
    // A live bill row of that number, type, date and main currency; its id.
    QString addBillIn(const QString &number, int type, const QString &date, const QString &currency, double due)
    {
        // Any currency other than "Sk" makes the row a foreign-currency bill; for example, "€"
        // fills the foreign symbol columns and sets kurz and kurz_domaca to 30, while "Sk" sets
        // them to 1 with empty foreign columns.
        const bool foreign = currency != "Sk";
        // QString::arg fills the lowest-numbered placeholder still left, so the first call fills
        // %1 to %7 and the two later calls fill %8 (amount, used twice) and %9 (type). The order
        // of the chained calls therefore matters, and %2 puts the same date in both date columns.
        sql(QString("INSERT INTO faktury (cislo, vs, datum_vystavenia, datum_splatnosti, id_uzivatel, id_odberatel, "
                    "fakturovat_bezdph, fakturovat_vcudzejmene, fakturovat_vdvochmenach, jehlavna_cudziamena, "
                    "domaca_menaZobr, domaca_menaIso, cudzia_menaZobr, cudzia_menaIso, hlavna_mena, kurz, kurz_domaca, "
                    "kurz_cudzia, zaokruhlovanie, suma_celkom, suma_kuhrade, suma1_left, suma2_right, "
                    "interna_poznamka, typ, uhradena, existuje) VALUES ('%1', '1', '%2', '%2', 1, 1, 0, %3, 0, 0, "
                    "'Sk', 'SKK', '%4', '%5', '%6', %7, %7, 1, 0.01, %8, %8, '', '', '', %9, 0, 1)")
                .arg(number, date, foreign ? "1" : "0", foreign ? currency : QString(), foreign ? "EUR" : "",
                     currency, foreign ? "30" : "1")
                .arg(due)
                .arg(type));
        // The newest row's id is taken as the id of the row just inserted.
        return value("SELECT MAX(id) FROM faktury");
    }
    // A second live customer, billed at home; its display key.
    static QString addSecondCustomer()
    {
        // Customer rows get ids in insert order, so in these tests this one is customer 2, and the
        // UPDATE statements that move an advance bill to it rely on that.
        sql(QString::fromUtf8("INSERT INTO odberatelia (nazov, ico, ulica, mesto, platcadph, zahranicny, "
                              "fakturovat_bezdph, fakturovat_vcudzejmene, fakturovat_vdvochmenach, "
                              "jehlavna_cudziamena, existuje) VALUES ('Druhý s.r.o.', '11112222', 'Dlhá 1', "
                              "'Nitra', 1, 0, 0, 0, 0, 0, 1)"));
        // The key matches the combo and picker entries, built as the name, " - ", then the ico
        // value.
        return QString::fromUtf8("Druhý s.r.o. - 11112222");
    }
    // One line of the catalogue's "Stôl" (VAT 19 %).
    static void addLine(const QString &billId, double price, double quantity, bool addsVat)
    {
        // id_polozka 1 is the catalogue item the tests later see as "Stôl". With addsVat set, 19 %
        // is added on top; for example, price 100 and quantity 2 give 200 × 1.19 = 238.
        sql(QString("INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, zaratat_dph) "
                    "VALUES (%1, 1, %2, %3, 0, %4)")
                .arg(billId)
                .arg(price)
                .arg(quantity)
                .arg(addsVat ? 1 : 0));
    }
    // The advance bill of that number taken over from the picker.
    void deduct(app::TfFaktura &bill, const QString &number, bool withLines)
    {
        // The handler is registered before bitPridatFakturuClick, the click expected to open the
        // picker. Every row whose text starts with the number and " - " is selected, so "Z1" does
        // not also match "Z12".
        onModal("fVyber", [&](QWidget &) {
            app::TfVyber &p = picker();
            for (int row = 0; row < p.lbZalohoveFaktury->count(); ++row)
                if (p.lbZalohoveFaktury->item(row)->text().startsWith(number + " - "))
                    p.lbZalohoveFaktury->setCurrentRow(row);
            // This box decides whether the advance bill's lines are taken over together with the
            // deduction.
            p.chbAddItemsToBralvo->setChecked(withLines);
            p.bitAddZalFaktClick();
            // If the add was refused and the picker stayed open, it is closed so the modal call
            // can return and the test can go on.
            if (p.isVisible())
                p.reject();
        });
        bill.bitPridatFakturuClick();
    }
    // A one-off line of 100 at that VAT rate.
    void addOneOff(app::TfFaktura &bill, const char *vat = "19")
    {
        // The one-off line is 100 × 1 with no discount, so its net total is 100 at any rate; only
        // the VAT rate text varies.
        onModal("fSimplePolozka", [&](QWidget &) {
            app::TfSimplePolozka &s = simpleLine();
            s.eNazov->setText("Práca");
            s.eDPH->setText(QString::fromUtf8(vat));
            s.eCena->setText("100");
            s.ePocet->setText("1");
            s.eZlava->setText("0");
            s.bitAddItemClick();
        });
        bill.bitAddSimpleItemClick();
    }
    void removeDeduction(app::TfFaktura &bill, int answer)
    {
        // The first deduction is selected because every caller has exactly one. The queued answer
        // (kIdNo or kIdYes) decides whether the deduction's lines stay on the bill or go with it.
        bill.lbZalohoveFaktury->setCurrentRow(0);
        m_boxes.answerBox(answer);
        bill.bitZmazatFakturuClick();
    }
    // A new bill of this year for the customer, worked on while shown.
    void withNewBill(bool advance, const std::function<void(app::TfFaktura &)> &work)
    {
        // PrepareNewBill runs before the shown handler is registered, and ShowBill runs last,
        // because the work happens only while the editor is shown.
        app::TfFaktura &bill = editor();
        bill.PrepareNewBill(advance, m_year);
        onModal("fFaktura", [&](QWidget &) {
            // Customer kCustomer is chosen and confirmed through cbOdberatelClick before the
            // test's work runs, so every new bill starts for customer 1.
            bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText(kCustomer));
            bill.cbOdberatelClick();
            workOnShownBill(bill, work);
        });
        bill.ShowBill();
    }
    void withStoredBill(const QString &number, bool advance, const std::function<void(app::TfFaktura &)> &work)
    {
        app::TfFaktura &bill = editor();
        // If no stored bill of that number is found in m_year, the assertion returns from the
        // helper before anything is shown.
        ASSERT_TRUE(bill.PrepareStoredBill(number, m_year, advance));
        onModal("fFaktura", [&](QWidget &) { workOnShownBill(bill, work); });
        bill.ShowBill();
    }
    static QStringList lineNames(app::TfFaktura &bill)
    {
        QStringList names;
        // Rows 0 and rowCount − 1 are skipped; for example, with a rowCount of 3 only row 1 is
        // read.
        for (int row = 1; row < bill.sgPolozky->rowCount() - 1; ++row)
            names << bill.sgPolozky->cell(app::kColName, row);
        return names;
    }
    static QString screen(app::TfFaktura &bill)
    {
        QStringList rows;
        // Each line row contributes columns 0 up to kColItemId − 1, and the four sum labels
        // follow. Two calls give equal strings only when every shown cell and total matches.
        for (int row = 1; row < bill.sgPolozky->rowCount() - 1; ++row)
            for (int col = 0; col < app::kColItemId; ++col)
                rows << bill.sgPolozky->cell(col, row);
        rows << bill.lblSuma1Left->text() << bill.lblSuma2Right->text() << bill.lblSumaCelkom->text()
             << bill.lblSumaKUhrade->text();
        return rows.join('|');
    }
};

TEST_F(BillDeductions, JanuaryBillDeductingADecemberAdvanceIsSavedAgainFromItsOwnYear)
{
    // The advance bill is dated 15 December of the year before m_year, and the bill deducting it
    // is dated 10 January of m_year.
    const QString lastYear = QString::number(m_year.toInt() - 1);
    const QString advance = addBillIn("Z12", 2, lastYear + "-12-15", "Sk", 50);
    const QString billId = addBillIn("F01", 1, m_year + "-01-10", "Sk", 190);
    addLine(billId, 100, 2, false);
    // The link is inserted directly, so the stored bill is opened with a deduction it never took
    // through the picker.
    sql("INSERT INTO sp_zalfaktury (id_faktura, id_zalfaktura) VALUES (" + billId + ", " + advance + ")");
    openList();
    bool saved = false;
    withStoredBill("F01", false, [&](app::TfFaktura &bill) {
        ASSERT_EQ(bill.lbZalohoveFaktury->count(), 1);
        bill.eInternaPoznamka->setText("zmenená");
        saved = bill.bitSaveClick(false);
    });
    EXPECT_TRUE(saved);
    // Only one live F01 row may remain, so saving again updated the bill rather than adding a
    // copy.
    EXPECT_EQ(value("SELECT COUNT(*) FROM faktury WHERE cislo = 'F01' AND existuje = 1"), "1");
    EXPECT_EQ(value("SELECT z.cislo FROM sp_zalfaktury s JOIN faktury z ON z.id = s.id_zalfaktura JOIN faktury f "
                    "ON f.id = s.id_faktura WHERE f.cislo = 'F01'"),
              "Z12");
    EXPECT_EQ(value("SELECT interna_poznamka FROM faktury WHERE cislo = 'F01'"), QString::fromUtf8("zmenená"));
}

// Unticking the foreign currency, or a customer billed in two currencies
// at home, would deduct a € advance as Sk: refused as adding it would be.
TEST_F(BillDeductions, CurrencyChangeAfterAEuroDeductionIsRefused)
{
    addBillIn("ZE1", 2, m_year + "-02-01", QString::fromUtf8("€"), 100);
    // The new customer is marked for both fakturovat_vcudzejmene and fakturovat_vdvochmenach,
    // which the second change in the loop selects.
    sql(QString::fromUtf8("INSERT INTO odberatelia (nazov, ico, platcadph, zahranicny, fakturovat_bezdph, "
                          "fakturovat_vcudzejmene, fakturovat_vdvochmenach, jehlavna_cudziamena, existuje) VALUES "
                          "('Dvojmenný', '87654321', 1, 0, 0, 1, 1, 0, 1)"));
    struct Change {
        const char *what;
        std::function<void(app::TfFaktura &)> apply;
    };
    const Change changes[] = {
        {"foreign currency unticked", [](app::TfFaktura &bill) { bill.chbFakturovatVCudzejMene->setChecked(false); }},
        {"customer billed in two currencies at home chosen",
         [](app::TfFaktura &bill) {
             bill.cbOdberatelEnter();
             bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText(QString::fromUtf8("Dvojmenný - 87654321")));
             bill.cbOdberatelClick();
         }},
        {"symbol typed", [](app::TfFaktura &bill) {
             bill.cbCudziaMenaZobr->setEditText("Kč");
             bill.cbCudziaMenaIso->setEditText("CZK");
         }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        const qsizetype shownBefore = shownTexts().size();
        // Links and ordinary bills are deleted on each pass, so every change starts from only the
        // € advance bill.
        sql("DELETE FROM sp_zalfaktury");
        sql("DELETE FROM faktury WHERE typ = 1");
        bool saved = false;
        withNewBill(false, [&](app::TfFaktura &bill) {
            // A bill in € alone (the customer's home bill is in two currencies).
            bill.chbFakturovatVCudzejMene->setChecked(true);
            bill.chbFakturovatVDvochMenach->setChecked(false);
            bill.cbCudziaMenaZobr->setEditText(QString::fromUtf8("€"));
            bill.cbCudziaMenaIso->setEditText("EUR");
            bill.eKurz->setText("30");
            addOneOff(bill);
            deduct(bill, "ZE1", false);
            ASSERT_EQ(bill.lbZalohoveFaktury->count(), 1);
            ASSERT_EQ(bill.billMainCurrency(), QString::fromUtf8("€"));
            // The OK answer is queued before the change because the refusal box is expected to
            // appear during it.
            m_boxes.answerBox(platform::kIdOk);  // the refusal
            change.apply(bill);
            // A typed symbol takes effect only when the field is committed, so only this change
            // needs the extra step.
            if (std::string(change.what) == "symbol typed")
                bill.commitField(bill.cbCudziaMenaZobr);  // leaving the combo
            saved = bill.bitSaveClick(false);
        });
        // Only the texts shown during this pass are checked, counted from the size recorded before
        // it.
        const QString shown = shownTexts().mid(shownBefore).join('\n');
        EXPECT_TRUE(shown.contains(QString::fromUtf8("nemožno odpočítať"))) << shown.toStdString();
        EXPECT_TRUE(saved);
        EXPECT_EQ(value("SELECT hlavna_mena FROM faktury WHERE typ = 1"), QString::fromUtf8("€"));
        // The deduction of the 100 € advance bill must still be stated in € on the stored bill.
        EXPECT_TRUE(value("SELECT suma2_right FROM faktury WHERE typ = 1").contains(QString::fromUtf8("-100,00 €")))
            << value("SELECT suma2_right FROM faktury WHERE typ = 1").toStdString();
    }
}

// The first deduction takes the advance bill's currency over, as its
// customer and rates; a second one must then be in that currency.
TEST_F(BillDeductions, EuroAdvanceMakesANewHomeBillAEuroBillAndOneInCrownsIsRefused)
{
    addBillIn("ZE1", 2, m_year + "-02-01", QString::fromUtf8("€"), 100);
    addBillIn("ZK1", 2, m_year + "-02-02", QString::fromUtf8("Kč"), 500);
    withNewBill(false, [&](app::TfFaktura &bill) {
        addOneOff(bill);
        ASSERT_EQ(bill.billMainCurrency(), "Sk");
        deduct(bill, "ZE1", false);
        ASSERT_EQ(bill.lbZalohoveFaktury->count(), 1) << shownTexts().join('\n').toStdString();
        EXPECT_EQ(bill.billMainCurrency(), QString::fromUtf8("€"));
        EXPECT_TRUE(bill.chbFakturovatVCudzejMene->isChecked());
        EXPECT_EQ(bill.cbCudziaMenaIso->currentText(), "EUR");
        // The advance bill's rate of 30 is taken over and shown with eight decimals.
        EXPECT_EQ(bill.eKurz->text(), "30,00000000");
        EXPECT_TRUE(bill.lblSumaKUhrade->text().endsWith(QString::fromUtf8(" €")))
            << bill.lblSumaKUhrade->text().toStdString();
        m_boxes.answerBox(platform::kIdOk);
        deduct(bill, "ZK1", false);
        EXPECT_EQ(bill.lbZalohoveFaktury->count(), 1);
        // The refusal names the picker entry "ZK1 - 500.0 Kč", its currency and the bill's main
        // currency €.
        EXPECT_EQ(shownTexts().value(0),
                  app::AdvanceCurrencyRefusal("ZK1 - 500.0 Kč", QString::fromUtf8("Kč"), QString::fromUtf8("€")));
        EXPECT_EQ(bill.billMainCurrency(), QString::fromUtf8("€"));
        ASSERT_TRUE(bill.bitSaveClick(false));
    });
    // The Kč refusal must be the only text shown in the whole run, so the € deduction raised no
    // box at all.
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(value("SELECT hlavna_mena FROM faktury WHERE typ = 1"), QString::fromUtf8("€"));
    EXPECT_EQ(value("SELECT z.cislo FROM sp_zalfaktury s JOIN faktury z ON z.id = s.id_zalfaktura"), "ZE1");
}

// A bill deducting one customer's advance bill keeps that customer: a
// change from the combo or the picker's customer page is refused, as is a
// further advance bill of another customer, and the bill is stored for
// the customer whose advance it deducts.
TEST_F(BillDeductions, BillDeductingOneCustomersAdvanceRefusesAnotherCustomer)
{
    const QString second = addSecondCustomer();
    addBillIn("ZA1", 2, m_year + "-02-01", "Sk", 100);
    addBillIn("ZB1", 2, m_year + "-02-02", "Sk", 50);
    // ZB1 is moved to customer 2, so each pass can try a second customer in three ways.
    sql("UPDATE faktury SET id_odberatel = 2 WHERE cislo = 'ZB1'");
    struct Change {
        const char *how;
        std::function<void(app::TfFaktura &)> apply;
        QString refused;  // the advance bill the warning names
    };
    const Change changes[] = {
        {"combo",
         [second](app::TfFaktura &bill) {
             bill.cbOdberatelEnter();
             bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText(second));
             bill.cbOdberatelClick();
         },
         "ZA1 - 100.0 Sk"},
        {"picker",
         [this, second](app::TfFaktura &bill) {
             onModal("fVyber", [this, second](QWidget &window) {
                 app::TfVyber &p = picker();
                 // If the picker stays open after a refused choice, it is closed so the modal call
                 // returns.
                 p.lbOdberatelia->setCurrentItem(p.lbOdberatelia->findItems(second, Qt::MatchExactly).value(0));
                 p.bitAddOdberatelClick();
                 if (window.isVisible())
                     p.reject();
             });
             bill.bitVyberOdberatelaClick();
         },
         "ZA1 - 100.0 Sk"},
        {"second advance", [this](app::TfFaktura &bill) { deduct(bill, "ZB1", false); }, "ZB1 - 50.0 Sk"},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.how);
        sql("DELETE FROM sp_zalfaktury");
        sql("DELETE FROM faktury WHERE typ = 1");
        const qsizetype shownBefore = shownTexts().size();
        QString address;
        withNewBill(false, [&](app::TfFaktura &bill) {
            addOneOff(bill);
            deduct(bill, "ZA1", false);
            ASSERT_EQ(bill.lbZalohoveFaktury->count(), 1);
            // The address is recorded right after the first deduction so the test can check that a
            // refused change leaves it as it was.
            address = bill.mOdberatel->toPlainText();
            m_boxes.answerBox(platform::kIdOk);
            change.apply(bill);
            EXPECT_EQ(bill.cbOdberatel->currentText(), kCustomer);
            EXPECT_EQ(bill.mOdberatel->toPlainText(), address);
            EXPECT_EQ(bill.lbZalohoveFaktury->count(), 1);
            ASSERT_TRUE(bill.bitSaveClick(false));
        });
        ASSERT_EQ(shownTexts().size(), shownBefore + 1);
        // A refused customer change names ZA1, owned by kCustomer, and a refused second advance
        // bill names ZB1, owned by the second customer.
        const QString owner = change.refused.startsWith("ZA1") ? kCustomer : second;
        EXPECT_EQ(shownTexts().back(), app::AdvanceCustomerRefusal(change.refused, owner));
        EXPECT_TRUE(address.startsWith("O'Neil s.r.o.")) << address.toStdString();
        // Whatever the refused change, the bill is stored for customer 1, whose advance bill it
        // deducts.
        EXPECT_EQ(value("SELECT id_odberatel FROM faktury WHERE typ = 1"), "1");
    }
}

// The first deduction brings its customer with the address block that
// is printed on the bill.
TEST_F(BillDeductions, FirstDeductionBringsItsCustomersAddress)
{
    const QString second = addSecondCustomer();
    addBillIn("ZB1", 2, m_year + "-02-02", "Sk", 50);
    // ZB1 belongs to customer 2 while the new bill starts for kCustomer, so the first deduction
    // has to switch the customer.
    sql("UPDATE faktury SET id_odberatel = 2 WHERE cislo = 'ZB1'");
    withNewBill(false, [&](app::TfFaktura &bill) {
        addOneOff(bill);
        deduct(bill, "ZB1", false);
        EXPECT_EQ(bill.cbOdberatel->currentText(), second);
        EXPECT_TRUE(bill.mOdberatel->toPlainText().startsWith(QString::fromUtf8("Druhý s.r.o.\nDlhá 1")))
            << bill.mOdberatel->toPlainText().toStdString();
        ASSERT_TRUE(bill.bitSaveClick(false));
    });
    EXPECT_EQ(value("SELECT id_odberatel FROM faktury WHERE typ = 1"), "2");
}

// F2 or F12 with a refused currency still in its field: the refusal
// stands for the save, so nothing is stored or printed.
TEST_F(BillDeductions, SaveKeyAfterARefusedCurrencyNeitherSavesNorPrints)
{
    QStringList printed;
    // The printer records nothing unless a bill is really printed, so an empty list shows that no
    // print happened.
    app::setBillPrinter(std::make_unique<RatePrinter>(printed));
    addBillIn("ZE1", 2, m_year + "-02-01", QString::fromUtf8("€"), 100);
    // F12 and F2 are each pressed with the refused symbol still uncommitted in the currency combo.
    for (const Qt::Key key : {Qt::Key_F12, Qt::Key_F2}) {
        SCOPED_TRACE(key == Qt::Key_F12 ? "F12" : "F2");
        const qsizetype shownBefore = shownTexts().size();
        bool stillOpen = false;
        withNewBill(false, [&](app::TfFaktura &bill) {
            addOneOff(bill);
            deduct(bill, "ZE1", false);
            ASSERT_EQ(bill.billMainCurrency(), QString::fromUtf8("€"));
            // Key events and focus need an active window, so the bill is activated and the test
            // waits up to 2000 ms for focus.
            QApplication::setActiveWindow(&bill);
            bill.cbCudziaMenaZobr->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return bill.cbCudziaMenaZobr->hasFocus(); }, 2000));
            bill.cbCudziaMenaZobr->setEditText(QString::fromUtf8("Kč"));
            m_boxes.answerBox(platform::kIdOk);
            // The key is sent to the combo itself, so the field is committed by the save key
            // rather than by leaving it.
            QTest::keyClick(bill.cbCudziaMenaZobr, key);
            stillOpen = bill.isVisible();
            // After the refusal the combo must show € again and the editor must still be open.
            EXPECT_EQ(bill.cbCudziaMenaZobr->currentText(), QString::fromUtf8("€"));
        });
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(shownTexts().size(), shownBefore + 1);
        EXPECT_TRUE(shownTexts().back().contains(QString::fromUtf8("nemožno odpočítať")));
        EXPECT_TRUE(printed.isEmpty()) << printed.join('\n').toStdString();
        EXPECT_EQ(value("SELECT COUNT(*) FROM faktury WHERE typ = 1"), "0");
    }
}

// A taken-over line edited before saving is still the deduction's after
// the bill is opened again: removing and re-adding it brings it once.
TEST_F(BillDeductions, EditedTakenOverLineIsNotBroughtTwiceAfterReopening)
{
    const QString advance = addBillIn("Z1", 2, m_year + "-02-01", "Sk", 100);
    addLine(advance, 100, 1, false);
    withNewBill(false, [&](app::TfFaktura &bill) {
        // The advance bill brings its single line of 100 × 1 onto the new bill.
        deduct(bill, "Z1", true);
        ASSERT_EQ(lineNames(bill).size(), 1);
        // This picker handler is answered when the double click on the line's name opens the
        // picker. It changes the line's quantity to 3, so the saved line differs from the advance
        // bill's.
        onModal("fVyber", [&](QWidget &) {
            app::TfVyber &p = picker();
            p.ePocet->setText("3");
            p.bitAddItemClick();
        });
        bill.sgPolozky->setCurrentCell(1, app::kColName);
        bill.sgPolozkyDblClick();
        ASSERT_EQ(bill.lines().at(0).quantity, 3);
        ASSERT_TRUE(bill.bitSaveClick(false));
    });
    const QString number = value("SELECT cislo FROM faktury WHERE typ = 1");
    // The stored bill is opened twice: first the deduction is removed keeping its lines, then
    // removed with them. Either way, adding it again must leave exactly one line.
    for (const int answer : {platform::kIdNo, platform::kIdYes}) {
        SCOPED_TRACE(answer == platform::kIdNo ? "lines kept" : "lines removed");
        withStoredBill(number, false, [&](app::TfFaktura &bill) {
            ASSERT_EQ(lineNames(bill).size(), 1);
            removeDeduction(bill, answer);
            EXPECT_EQ(lineNames(bill).size(), answer == platform::kIdNo ? 1 : 0);
            deduct(bill, "Z1", true);
            EXPECT_EQ(lineNames(bill).size(), 1);
        });
    }
}

TEST_F(BillDeductions, TakenOverVatAddedLineShowsPrintsAndSavesTheSameAfterReopening)
{
    // The advance bill has one line of 100 × 2 with 19 % added, so 200 × 1.19 = 238, which is also
    // its amount due.
    const QString first = addBillIn("Z1", 2, m_year + "-02-01", "Sk", 238);
    addLine(first, 100, 2, true);
    QString before;
    // The new bill is itself an advance bill, so it is found afterwards as the type 2 bill other
    // than Z1.
    withNewBill(true, [&](app::TfFaktura &bill) {
        deduct(bill, "Z1", true);
        ASSERT_EQ(lineNames(bill), QStringList{QString::fromUtf8("Stôl")});
        before = screen(bill);
        ASSERT_TRUE(bill.bitSaveClick(false));
    });
    const QString number = value("SELECT cislo FROM faktury WHERE typ = 2 AND cislo <> 'Z1'");
    QStringList printed;
    app::setBillPrinter(std::make_unique<RatePrinter>(printed));
    withStoredBill(number, true, [&](app::TfFaktura &bill) {
        EXPECT_EQ(screen(bill), before);
        // The taken-over line still totals 238,00 Sk after reopening, with the VAT added, not 200.
        EXPECT_EQ(bill.sgPolozky->cell(app::kColTotal, 1), "238,00 Sk");
        bill.bitPrintClick();
    });
    ASSERT_EQ(printed.size(), 1);
    // Everything after the first space of the printed entry is the amount due. It must equal the
    // lblSumaKUhrade text, which is the last field of the screen recorded before saving.
    EXPECT_TRUE(before.endsWith(printed[0].section(' ', 1))) << printed[0].toStdString();
}

TEST_F(BillDeductions, RemovingAndReAddingADeductionLeavesItsLinesOnce)
{
    const QString advance = addBillIn("Z1", 2, m_year + "-02-01", "Sk", 100);
    addLine(advance, 100, 1, false);
    withNewBill(false, [&](app::TfFaktura &bill) {
        deduct(bill, "Z1", true);
        ASSERT_EQ(lineNames(bill).size(), 1);
        // After a removal that keeps the lines, adding the deduction again must not bring its line
        // a second time.
        removeDeduction(bill, platform::kIdNo);  // the lines stay
        EXPECT_EQ(lineNames(bill).size(), 1);
        deduct(bill, "Z1", true);
        EXPECT_EQ(lineNames(bill).size(), 1);
        ASSERT_EQ(bill.lbZalohoveFaktury->count(), 1);
        removeDeduction(bill, platform::kIdYes);  // the lines go with it
        EXPECT_EQ(lineNames(bill).size(), 0);
        deduct(bill, "Z1", true);
        EXPECT_EQ(lineNames(bill).size(), 1);
        ASSERT_TRUE(bill.bitSaveClick(false));
    });
    // Exactly two of the shown texts must name advance bill "Z1" with this phrase.
    EXPECT_EQ(shownTexts().filter(QString::fromUtf8("priniesla zálohová faktúra \"Z1")).size(), 2);
    // Opened again, the stored lines are known as the deduction's.
    const QString number = value("SELECT cislo FROM faktury WHERE typ = 1");
    withStoredBill(number, false, [&](app::TfFaktura &bill) {
        // After reopening, the stored line must still count as the deduction's, so re-adding it
        // finds the line already there.
        removeDeduction(bill, platform::kIdNo);
        deduct(bill, "Z1", true);
        EXPECT_EQ(lineNames(bill).size(), 1);
    });
}

TEST_F(BillDeductions, RateShownAsTwentyKeepsOneSlot)
{
    withNewBill(false, [&](app::TfFaktura &bill) {
        // 19,999 is shown rounded to 20, and both one-off lines must fall into the same VAT slot.
        // The sums label then shows "20%" twice but only one '\r'.
        addOneOff(bill, "20");
        addOneOff(bill, "19,999");
        EXPECT_EQ(bill.lblSuma1Left->text().count("20%"), 2) << bill.lblSuma1Left->text().toStdString();
        EXPECT_EQ(bill.lblSuma1Left->text().count('\r'), 1);
    });
}

// F12 with the caret still in a rate field stores and prints the rate as
// typed, for a new and a stored bill.
TEST_F(BillDeductions, SaveAndPrintFromEachRateFieldPrintsTheTypedRate)
{
    QStringList printed;
    app::setBillPrinter(std::make_unique<RatePrinter>(printed));
    const QString stored = addBillIn("F7", 1, m_year + "-03-01", "Sk", 100);
    addLine(stored, 100, 1, false);
    // Each rate field is tried on a new bill and on the stored F7; F12 is pressed while the caret
    // is still in that field.
    const char *const fields[] = {"eKurz", "eKurzDomaca", "eKurzCudzia"};
    for (bool isNew : {true, false}) {
        for (const char *name : fields) {
            SCOPED_TRACE(std::string(name) + (isNew ? " new" : " stored"));
            printed.clear();
            const auto work = [&](app::TfFaktura &bill) {
                if (isNew)
                    addOneOff(bill);
                bill.chbFakturovatVCudzejMene->setChecked(true);
                bill.cbCudziaMenaZobr->setEditText(QString::fromUtf8("€"));
                bill.cbCudziaMenaIso->setEditText("EUR");
                bill.eKurzCudzia->setText("1,0000");
                bill.eKurzDomaca->setText("30,0000");
                QApplication::setActiveWindow(&bill);
                auto &field = child<QLineEdit>(bill, name);
                field.setFocus();
                ASSERT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }, 2000)) << name << " took no focus";
                field.clear();
                // Only the typed field changes from domaca 30 and cudzia 1. For example, cudzia
                // 0,5 gives 30 / 0,5 = 60, and domaca 31,5 gives 31,5 / 1 = 31,5.
                QTest::keyClicks(&field, std::string(name) == "eKurzCudzia" ? "0,5" : "31,5");
                QTest::keyClick(&field, Qt::Key_F12);
            };
            isNew ? withNewBill(false, work) : withStoredBill("F7", false, work);
            const QString expected = std::string(name) == "eKurzDomaca" ? "31,50000000" : "60,00000000";
            ASSERT_EQ(printed.size(), 1);
            // A rate typed into eKurz itself is printed as typed, 31,50000000.
            EXPECT_EQ(printed[0].section(' ', 0, 0), std::string(name) == "eKurz" ? "31,50000000" : expected);
            // Every bill but F7 is deleted, so the next pass stores its new bill without the
            // earlier ones.
            sql("DELETE FROM faktury WHERE cislo <> 'F7'");
        }
    }
}

} // namespace
} // namespace bralvo::test

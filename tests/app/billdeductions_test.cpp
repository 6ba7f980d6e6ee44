// Bills that deduct advance bills, through the real editor and picker: a
// deduction of another year saved again, a currency change after a
// deduction, lines an advance bill took over, removing and re-adding a
// deduction; and the VAT slots of a rate shown rounded, and save and print
// with the caret still in a rate field.
#include "tests/app/billsfixture.h"

#include "app/billlinecells.h"

#include "db/billstate.h"
#include "platform/messageboxseam.h"

#include <QTest>

namespace bralvo::test {
namespace {

const QString kCustomer = "O'Neil s.r.o. - 12345678";

// Records the rate and the amount due of every printed bill.
class RatePrinter : public app::BillPrinter {
public:
    explicit RatePrinter(QStringList &log) : m_log(log) {}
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
        const bool foreign = currency != "Sk";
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
        return value("SELECT MAX(id) FROM faktury");
    }
    // One line of the catalogue's "Stôl" (VAT 19 %).
    static void addLine(const QString &billId, double price, double quantity, bool addsVat)
    {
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
        onModal("fVyber", [&](QWidget &) {
            app::TfVyber &p = picker();
            for (int row = 0; row < p.lbZalohoveFaktury->count(); ++row)
                if (p.lbZalohoveFaktury->item(row)->text().startsWith(number + " - "))
                    p.lbZalohoveFaktury->setCurrentRow(row);
            p.chbAddItemsToBralvo->setChecked(withLines);
            p.bitAddZalFaktClick();
            if (p.isVisible())
                p.reject();
        });
        bill.bitPridatFakturuClick();
    }
    // A one-off line of 100 at that VAT rate.
    void addOneOff(app::TfFaktura &bill, const char *vat = "19")
    {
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
        bill.lbZalohoveFaktury->setCurrentRow(0);
        m_boxes.answerBox(answer);
        bill.bitZmazatFakturuClick();
    }
    // A new bill of this year for the customer, worked on while shown.
    void withNewBill(bool advance, const std::function<void(app::TfFaktura &)> &work)
    {
        app::TfFaktura &bill = editor();
        bill.PrepareNewBill(advance, m_year);
        onModal("fFaktura", [&](QWidget &) {
            bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText(kCustomer));
            bill.cbOdberatelClick();
            run(bill, work);
        });
        bill.ShowBill();
    }
    void withStoredBill(const QString &number, bool advance, const std::function<void(app::TfFaktura &)> &work)
    {
        app::TfFaktura &bill = editor();
        ASSERT_TRUE(bill.PrepareStoredBill(number, m_year, advance));
        onModal("fFaktura", [&](QWidget &) { run(bill, work); });
        bill.ShowBill();
    }
    // An exception would cross the event loop: it is a failure here.
    static void run(app::TfFaktura &bill, const std::function<void(app::TfFaktura &)> &work)
    {
        try {
            work(bill);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
        if (bill.isVisible()) {
            bill.setModified(false);
            bill.reject();
        }
    }
    static QStringList lineNames(app::TfFaktura &bill)
    {
        QStringList names;
        for (int row = 1; row < bill.sgPolozky->rowCount() - 1; ++row)
            names << bill.sgPolozky->cell(app::kColName, row);
        return names;
    }
    static QString screen(app::TfFaktura &bill)
    {
        QStringList rows;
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
    const QString lastYear = QString::number(m_year.toInt() - 1);
    const QString advance = addBillIn("Z12", 2, lastYear + "-12-15", "Sk", 50);
    const QString billId = addBillIn("F01", 1, m_year + "-01-10", "Sk", 190);
    addLine(billId, 100, 2, false);
    sql("INSERT INTO sp_zalfaktury (id_faktura, id_zalfaktura) VALUES (" + billId + ", " + advance + ")");
    openList();
    bool saved = false;
    withStoredBill("F01", false, [&](app::TfFaktura &bill) {
        ASSERT_EQ(bill.lbZalohoveFaktury->count(), 1);
        bill.eInternaPoznamka->setText("zmenená");
        saved = bill.bitSaveClick(false);
    });
    EXPECT_TRUE(saved);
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
            m_boxes.answerBox(platform::kIdOk);  // the refusal
            change.apply(bill);
            if (std::string(change.what) == "symbol typed")
                bill.commitField(bill.cbCudziaMenaZobr);  // leaving the combo
            saved = bill.bitSaveClick(false);
        });
        const QString shown = shownTexts().mid(shownBefore).join('\n');
        EXPECT_TRUE(shown.contains(QString::fromUtf8("nemožno odpočítať"))) << shown.toStdString();
        EXPECT_TRUE(saved);
        EXPECT_EQ(value("SELECT hlavna_mena FROM faktury WHERE typ = 1"), QString::fromUtf8("€"));
        EXPECT_TRUE(value("SELECT suma2_right FROM faktury WHERE typ = 1").contains(QString::fromUtf8("-100,00 €")))
            << value("SELECT suma2_right FROM faktury WHERE typ = 1").toStdString();
    }
}

TEST_F(BillDeductions, TakenOverVatAddedLineShowsPrintsAndSavesTheSameAfterReopening)
{
    const QString first = addBillIn("Z1", 2, m_year + "-02-01", "Sk", 238);
    addLine(first, 100, 2, true);
    QString before;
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
        EXPECT_EQ(bill.sgPolozky->cell(app::kColTotal, 1), "238,00 Sk");
        bill.bitPrintClick();
    });
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(before.endsWith(printed[0].section(' ', 1))) << printed[0].toStdString();
}

TEST_F(BillDeductions, RemovingAndReAddingADeductionLeavesItsLinesOnce)
{
    const QString advance = addBillIn("Z1", 2, m_year + "-02-01", "Sk", 100);
    addLine(advance, 100, 1, false);
    withNewBill(false, [&](app::TfFaktura &bill) {
        deduct(bill, "Z1", true);
        ASSERT_EQ(lineNames(bill).size(), 1);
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
    EXPECT_EQ(shownTexts().filter(QString::fromUtf8("priniesla zálohová faktúra \"Z1")).size(), 2);
    // Opened again, the stored lines are known as the deduction's.
    const QString number = value("SELECT cislo FROM faktury WHERE typ = 1");
    withStoredBill(number, false, [&](app::TfFaktura &bill) {
        removeDeduction(bill, platform::kIdNo);
        deduct(bill, "Z1", true);
        EXPECT_EQ(lineNames(bill).size(), 1);
    });
}

TEST_F(BillDeductions, RateShownAsTwentyKeepsOneSlot)
{
    withNewBill(false, [&](app::TfFaktura &bill) {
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
                QTest::qWaitFor([&] { return field.hasFocus(); }, 2000);
                field.clear();
                QTest::keyClicks(&field, std::string(name) == "eKurzCudzia" ? "0,5" : "31,5");
                QTest::keyClick(&field, Qt::Key_F12);
            };
            isNew ? withNewBill(false, work) : withStoredBill("F7", false, work);
            const QString expected = std::string(name) == "eKurzDomaca" ? "31,50000000" : "60,00000000";
            ASSERT_EQ(printed.size(), 1);
            EXPECT_EQ(printed[0].section(' ', 0, 0), std::string(name) == "eKurz" ? "31,50000000" : expected);
            sql("DELETE FROM faktury WHERE cislo <> 'F7'");
        }
    }
}

} // namespace
} // namespace bralvo::test

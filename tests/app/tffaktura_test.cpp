// The bill editor, the item picker and the one-off line window, and the
// whole road of a bill: new, filled, saved, listed, reopened, refused.
#include "tests/app/billsfixture.h"

#include "app/printing/reportlayouts.h"
#include "report/model/trpreport.h"

#include "db/billstate.h"
#include "platform/messageboxseam.h"
#include "platform/widgets/maskeddateedit.h"
#include "platform/widgets/stringgrid.h"
#include "services/listhelpers.h"
#include "services/settings.h"
#include "services/uitexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace bralvo::test {
namespace {

using BillEditor = BillsFixture;

// Drives the bill editor (TfFaktura), the item picker (fVyber) and the one-off line window
// (fSimplePolozka) through BillsFixture, then checks the editor's fields, totals and grid rows and
// the rows saves leave in faktury, sp_polozky, sp_zalfaktury and polozky. A window is scripted
// with onModal: the callback registered for its object name runs while that window is shown, so
// the registration must come before the call that opens it, such as bitAddItemClick, ShowBill or
// sgFakturyDblClick. Message boxes are answered ahead through m_boxes.answerBox, and shownTexts
// and m_boxes.boxes() show which boxes came up. Bills put straight into the database with addBill
// are reached through the list from openList.
const QString kCustomer = "O'Neil s.r.o. - 12345678";

// The editor's summary as one text, to compare two openings.
QString summary(app::TfFaktura &bill)
{
    // The left labels, right labels, total and amount to pay are joined with '|', so one string
    // comparison covers all four; multi-line labels keep their '\r' separators.
    return QStringList{bill.lblSuma1Left->text(), bill.lblSuma2Right->text(), bill.lblSumaCelkom->text(),
                       bill.lblSumaKUhrade->text()}
        .join('|');
}

void chooseCustomer(app::TfFaktura &bill)
{
    // findText must match a whole entry; with no match it returns -1, and setCurrentIndex(-1)
    // leaves the combo with no customer.
    bill.cbOdberatel->setCurrentIndex(bill.cbOdberatel->findText(kCustomer));
    // The handler is called after the index is set so it sees the chosen customer; the
    // advance-bill test depends on what it applies from that customer.
    bill.cbOdberatelClick();
}

TEST_F(BillEditor, CurrencyDatesAndRateFields)
{
    app::TfFaktura &bill = editor();
    bill.PrepareNewBill(false, m_year);
    bill.chbFakturovatVCudzejMene->setChecked(true);
    // Lowercase 'eur' still selects the € sign, and the unknown code 'XYZ' leaves the sign that
    // was already shown.
    bill.cbCudziaMenaIso->setEditText("eur");
    EXPECT_EQ(bill.cbCudziaMenaZobr->currentText(), QString::fromUtf8("€"));
    bill.cbCudziaMenaIso->setEditText("XYZ");
    EXPECT_EQ(bill.cbCudziaMenaZobr->currentText(), QString::fromUtf8("€"));

    // In this fixture an issue date of 25.12.2025 gives a due date ten days later, 4.1.2026,
    // across the year end, and the delivery date takes the issue date.
    bill.eDatumVystavenia->setDate(QDate(2025, 12, 25));
    EXPECT_EQ(bill.eDatumSplatnosti->date(), QDate(2026, 1, 4));
    EXPECT_EQ(bill.eDatumDodania->maskText(), "25.12.2025");

    // The rate is domestic over foreign, 30,1260 / 1,0000 = 30,12600000, shown with eight decimals
    // and a decimal comma.
    bill.eKurzCudzia->setText("1,0000");
    bill.eKurzDomaca->setText("30,1260");
    EXPECT_EQ(bill.eKurz->text(), "30,12600000");
    // A foreign amount of 0 must give a rate of 0,00000000 rather than an error.
    bill.eKurzCudzia->setText("0");
    EXPECT_EQ(bill.eKurz->text(), "0,00000000");

    // A bill number with no digits, 'FA', leaves eVS at 0.
    bill.eCisloFaktury->setText("FA");
    EXPECT_EQ(bill.eVS->text(), "0");
}

TEST_F(BillEditor, StoredBillOpensAndClosesUnchangedAndPrintsOnlyAsStored)
{
    addBill("B1", 1, 119, 119);
    QStringList printed;
    // The recording printer adds one line to printed for each bill printed; the line starts with
    // "bill " and ends with the formatted total and currency.
    app::setBillPrinter(std::make_unique<RecordingBillPrinter>(printed));
    app::TfZoznamFaktur &list = openList();
    list.sgFaktury->setCurrentRowIndex(rowOf(list, "B1"));
    bool printEnabled = false, printAfterEdit = true;
    // The callback runs inside the editor's modal loop; the flags it sets are checked only after
    // sgFakturyDblClick returns.
    onModal("fFaktura", [&](QWidget &) {
        app::TfFaktura &bill = editor();
        printEnabled = bill.bitPrint->isEnabled();
        bill.bitPrintClick();
        bill.reject();  // nothing changed: no question
    });
    list.sgFakturyDblClick();
    EXPECT_TRUE(printEnabled);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].startsWith("bill ")) << printed[0].toStdString();
    EXPECT_TRUE(printed[0].endsWith(" 119,00 Sk 0")) << printed[0].toStdString();

    onModal("fFaktura", [&](QWidget &) {
        app::TfFaktura &bill = editor();
        bill.eInternaPoznamka->setText("zmena");
        printAfterEdit = bill.bitPrint->isEnabled();
        bill.bitPrintClick();  // F11 while modified
        // Exactly one box, MessageText(206), comes up in this round and is answered Yes; printed
        // still holds only the first print afterwards.
        m_boxes.answerBox(platform::kIdYes);
        bill.reject();
    });
    list.sgFakturyDblClick();
    EXPECT_FALSE(printAfterEdit);
    EXPECT_EQ(printed.size(), 1);
    EXPECT_EQ(shownTexts(), QStringList{services::MessageText(206)});
}

TEST_F(BillEditor, PrintWithoutPrinterSaysSo)
{
    addBill("B1", 1, 119, 119);
    app::TfZoznamFaktur &list = openList();
    // With no printer set, the print handler shows PrintingUnavailableText; its Ok is queued
    // before the click.
    app::setBillPrinter(nullptr);
    list.sgFaktury->setCurrentRowIndex(rowOf(list, "B1"));
    onModal("fFaktura", [&](QWidget &) {
        m_boxes.answerBox(platform::kIdOk);
        editor().bitPrintClick();
        editor().reject();
    });
    list.sgFakturyDblClick();
    EXPECT_EQ(shownTexts(), QStringList{app::PrintingUnavailableText()});
}

TEST_F(BillEditor, StoredBillPrintsThroughTheBillLayout)
{
    addBill("B1", 1, 119, 119);
    app::TfZoznamFaktur &list = openList();
    list.sgFaktury->setCurrentRowIndex(rowOf(list, "B1"));
    int shown = 0;
    // The global shower is swapped for a counter and restored after the double-click, so later
    // tests get the previous one back.
    const app::ReportShower previous = app::reportShower();
    app::reportShower() = [&](report::TrpReport &) { ++shown; };
    onModal("fFaktura", [&](QWidget &) {
        // The F11 key itself, sent to the editor, must lead to exactly one report being shown.
        QTest::keyClick(&editor(), Qt::Key_F11);
        editor().reject();
    });
    list.sgFakturyDblClick();
    app::reportShower() = previous;
    EXPECT_EQ(shown, 1);
}

TEST_F(BillEditor, ForeignCurrencyWithoutRateIsRefused)
{
    app::TfFaktura &bill = editor();
    bill.PrepareNewBill(false, m_year);
    chooseCustomer(bill);
    bill.chbFakturovatVCudzejMene->setChecked(true);
    bill.cbCudziaMenaIso->setEditText("EUR");
    // A rate that is not a number makes the save refuse with ForeignRateRefusalText: bitSaveClick
    // returns false and no faktury row is written.
    bill.eKurz->setText("abc");
    m_boxes.answerBox(platform::kIdOk);
    EXPECT_FALSE(bill.bitSaveClick(true));
    EXPECT_EQ(shownTexts(), QStringList{app::ForeignRateRefusalText()});
    EXPECT_EQ(value("SELECT COUNT(*) FROM faktury"), "0");
}

// An advance bill hides "Faktúrovať bez DPH" and keeps it checked; the
// customer's defaults do not untick it, so reopening and saving the bill
// unchanged stores the same flag.
TEST_F(BillEditor, AdvanceBillKeepsItsHiddenWithoutVatBoxThroughTheCustomer)
{
    app::TfFaktura &bill = editor();
    // true prepares an advance bill; once stored it has typ = 2, which the last query selects.
    bill.PrepareNewBill(true, m_year);
    // The editor is not shown yet: this callback runs when ShowBill opens it at the end, so
    // choosing the customer, adding the line and saving all happen inside its modal loop.
    onModal("fFaktura", [&](QWidget &) {
        chooseCustomer(bill);
        EXPECT_FALSE(bill.chbFakturovatBezDPH->isVisible());
        EXPECT_TRUE(bill.chbFakturovatBezDPH->isChecked());
        onModal("fSimplePolozka", [&](QWidget &) {
            simpleLine().eNazov->setText("Záloha");
            simpleLine().eCena->setText("100");
            simpleLine().bitAddItemClick();
        });
        bill.bitAddSimpleItemClick();
        EXPECT_TRUE(bill.bitSaveClick(false));
    });
    bill.ShowBill();
    EXPECT_EQ(value("SELECT fakturovat_bezdph FROM faktury WHERE typ = 2"), "1");
}

TEST_F(BillEditor, FifthVatRateWarnsOnceAndIsNotSaved)
{
    app::TfFaktura &bill = editor();
    bill.PrepareNewBill(false, m_year);
    chooseCustomer(bill);
    // A single Ok is queued before all six lines. Six different rates are added one by one, yet
    // only one warning, MessageText(207), comes up.
    m_boxes.answerBox(platform::kIdOk);
    for (const char *vat : {"5", "10", "19", "20", "21", "22"}) {
        onModal("fSimplePolozka", [&, vat](QWidget &) {
            simpleLine().eNazov->setText(QString("Riadok ") + vat);
            simpleLine().eDPH->setText(vat);
            simpleLine().eCena->setText("10");
            simpleLine().bitAddItemClick();
        });
        bill.bitAddSimpleItemClick();
    }
    EXPECT_EQ(shownTexts(), QStringList{services::MessageText(207)});
    m_boxes.answerBox(platform::kIdOk);
    // Saving a bill with these rates is refused with a box answered Ok, and no faktury row exists
    // afterwards.
    EXPECT_FALSE(bill.bitSaveClick(true));
    EXPECT_EQ(value("SELECT COUNT(*) FROM faktury"), "0");
    // A Yes is queued before reject for the box that closing a changed editor may show.
    m_boxes.answerBox(platform::kIdYes);
    bill.reject();
}

TEST_F(BillEditor, OneOffLineReusesItsRowAndNeverRetiresACatalogueItem)
{
    app::TfFaktura &bill = editor();
    bill.PrepareNewBill(false, m_year);
    // Each call scripts one one-off line named Stôl with the given code and adds it to the bill.
    const auto addLine = [&](const char *code) {
        onModal("fSimplePolozka", [&, code](QWidget &) {
            simpleLine().eNazov->setText(QString::fromUtf8("Stôl"));
            simpleLine().eKod->setText(code);
            simpleLine().bitAddItemClick();
        });
        bill.bitAddSimpleItemClick();
    };
    addLine("X1");
    // The second X1 line reuses the polozky row the first created, so exactly one Stôl row with
    // existuje = 0 exists.
    addLine("X1");
    addLine("K1");  // the catalogue item's name and code, other VAT text
    // The existuje = 0 row is the shared one-off item; the existuje = 1 row is the catalogue item,
    // still active after a line with its name and code was added.
    EXPECT_EQ(value(QString::fromUtf8("SELECT COUNT(*) FROM polozky WHERE nazov = 'Stôl' AND existuje = 0")), "1");
    EXPECT_EQ(value(QString::fromUtf8("SELECT COUNT(*) FROM polozky WHERE nazov = 'Stôl' AND existuje = 1")), "1");
    // Three lines plus the header and the input row make five grid rows; one line alone gives
    // three, as the delete test shows.
    EXPECT_EQ(bill.sgPolozky->rowCount(), 5);
    EXPECT_EQ(bill.sgPolozky->cell(9, 1), bill.sgPolozky->cell(9, 2));
    // The Ok is for the refusal of a nameless line, MessageText(154); the window is then closed
    // with reject.
    m_boxes.answerBox(platform::kIdOk);
    onModal("fSimplePolozka", [&](QWidget &) {
        simpleLine().bitAddItemClick();  // no name
        simpleLine().reject();
    });
    bill.bitAddSimpleItemClick();
    EXPECT_EQ(shownTexts(), QStringList{services::MessageText(154)});
    m_boxes.answerBox(platform::kIdYes);
    bill.reject();
}

TEST_F(BillEditor, DeletingALineAsksFirst)
{
    app::TfFaktura &bill = editor();
    bill.PrepareNewBill(false, m_year);
    onModal("fSimplePolozka", [&](QWidget &) {
        simpleLine().eNazov->setText("Práca");
        simpleLine().eCena->setText("100");
        simpleLine().bitAddItemClick();
    });
    bill.bitAddSimpleItemClick();
    // One line of 100 with no rate typed totals 119,00 Sk, so the default rate here is 19 %.
    EXPECT_EQ(bill.lblSumaCelkom->text(), "119,00 Sk");
    bill.sgPolozky->setCurrentRowIndex(1);
    // Delete pressed on the grid asks first; No keeps the line, leaving three rows.
    m_boxes.answerBox(platform::kIdNo);
    QTest::keyClick(bill.sgPolozky, Qt::Key_Delete);
    EXPECT_EQ(bill.sgPolozky->rowCount(), 3);
    m_boxes.answerBox(platform::kIdYes);
    // The button asks the same question; Yes removes the line, and the total falls to 0,00 Sk.
    bill.bitDeleteItemClick();
    EXPECT_EQ(bill.sgPolozky->rowCount(), 2);
    EXPECT_EQ(bill.lblSumaCelkom->text(), "0,00 Sk");
    bill.sgPolozky->setCurrentRowIndex(1);
    bill.bitDeleteItemClick();  // the input row: nothing, no question
    // Only the two questions about the real line were shown.
    EXPECT_EQ(m_boxes.boxes().size(), 2u);
    m_boxes.answerBox(platform::kIdYes);
    bill.reject();
}

TEST_F(BillEditor, EditingALinePricedPerHundredKeepsItsUnitPrice)
{
    // The item costs 250 per 100 pieces (za_mj = 100), so the unit price in column 4 is 250 / 100
    // = 2,50 Sk.
    sql(QString::fromUtf8("INSERT INTO polozky (kod, nazov, merna_jednotka, dph, cena, za_mj, existuje) "
                          "VALUES ('S', 'Skrutka', 'ks', 19, 250, 100, 1)"));
    app::TfFaktura &bill = editor();
    bill.PrepareNewBill(false, m_year);
    onModal("fVyber", [&](QWidget &) {
        picker().cbPolozka->setCurrentIndex(picker().cbPolozka->findText("Skrutka"));
        picker().cbPolozkaClick();
        // Ten pieces at 2,50 give the line total 25,00 Sk, checked in column 6 after the edit.
        picker().ePocet->setText("10");
        picker().bitAddItemClick();
    });
    bill.bitAddItemClick();
    ASSERT_EQ(bill.sgPolozky->cell(4, 1), "2,50 Sk");
    bill.sgPolozky->setCurrentRowIndex(1);
    QString title;
    // The double-click reopens the picker for the selected line, titled MessageText(184);
    // confirming unchanged must keep one line and the unit price 2,50, not the per-100 price.
    onModal("fVyber", [&](QWidget &) {
        title = picker().GroupBox1->title();
        picker().bitAddItemClick();
    });
    bill.sgPolozkyDblClick();
    EXPECT_EQ(title, services::MessageText(184));
    EXPECT_EQ(bill.sgPolozky->rowCount(), 3);
    EXPECT_EQ(bill.sgPolozky->cell(4, 1), "2,50 Sk");
    EXPECT_EQ(bill.sgPolozky->cell(6, 1), "25,00 Sk");

    // A line whose item is gone from the catalogue cannot be edited.
    sql("UPDATE polozky SET existuje = 0 WHERE nazov = 'Skrutka'");
    // Once the item is retired, the double-click shows one box whose text names the item in
    // quotes.
    m_boxes.answerBox(platform::kIdOk);
    bill.sgPolozkyDblClick();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_TRUE(m_boxes.boxes()[0].text.contains("\"Skrutka\""));
    m_boxes.answerBox(platform::kIdYes);
    bill.reject();
}

// The main road: a new bill with a customer, a catalogue line, a one-off
// line and a deducted advance bill, saved with F2, listed, reopened.
TEST_F(BillEditor, NewBillSavedListedAndReopenedUnchanged)
{
    addBill("ZA1", 2, 100, 100);  // an advance bill worth 100 Sk
    app::TfZoznamFaktur &list = openList();
    QString filled;
    onModal("fFaktura", [&](QWidget &) {
        app::TfFaktura &bill = editor();
        chooseCustomer(bill);
        // Three of the catalogue item Stôl make the 300 base at 19 % in the summary below.
        onModal("fVyber", [&](QWidget &) {
            app::TfVyber &pick = picker();
            pick.cbPolozka->setCurrentIndex(pick.cbPolozka->findText(QString::fromUtf8("Stôl")));
            pick.cbPolozkaClick();
            pick.ePocet->setText("3");
            pick.bitAddItemClick();
        });
        bill.bitAddItemClick();
        // A one-off line of 2 m2 at 50 with 10 % VAT: base 100, VAT 10.
        onModal("fSimplePolozka", [&](QWidget &) {
            app::TfSimplePolozka &line = simpleLine();
            line.eNazov->setText("Dlažba");
            line.eMJ->setText("m2");
            line.ePocet->setText("2");
            line.eCena->setText("50");
            line.eDPH->setText("10");
            line.bitAddItemClick();
        });
        bill.bitAddSimpleItemClick();
        // The picker offers the single advance bill, which is added with the item-copying box
        // unticked; the summary then shows a deduction of -100,00 Sk.
        onModal("fVyber", [&](QWidget &) {
            app::TfVyber &pick = picker();
            ASSERT_EQ(pick.lbZalohoveFaktury->count(), 1);
            pick.lbZalohoveFaktury->setCurrentRow(0);
            pick.chbAddItemsToBralvo->setChecked(false);
            pick.bitAddZalFaktClick();
        });
        bill.bitPridatFakturuClick();
        // Totals: 300 + 57 + 100 + 10 = 467, less the advance 100 leaves 367 to pay. The summary
        // is taken before the save so later openings can be compared with it.
        filled = summary(bill);
        EXPECT_TRUE(bill.bitSaveClick(true));
    });
    // The editor opens from the list's add button; after the save the list selects the new bill's
    // row.
    list.bitPridatFakturuClick();
    // 300 + 57 VAT 19 %, 100 + 10 VAT 10 %, less the advance 100.
    EXPECT_EQ(filled, QString::fromUtf8("základ pre 10%\rDPH 10%\rzáklad pre 19%\rDPH 19%\r") + services::MessageText(216) + QString::fromUtf8("|"
                                        "100,00 Sk\r10,00 Sk\r300,00 Sk\r57,00 Sk\r-100,00 Sk|467,00 Sk|367,00 Sk"));
    // The number is the first two letters of MessageText(170), without diacritics and uppercased,
    // the year's last two digits and the serial 00001.
    const QString number = services::RemoveDiacritics(services::MessageText(170)).left(2).toUpper() + m_year.right(2) + "00001";
    const int row = rowOf(list, number);
    ASSERT_GT(row, 0);
    EXPECT_EQ(list.sgFaktury->currentRowIndex(), row);
    // Column 5 holds the amount to pay and column 6 the total.
    EXPECT_EQ(list.sgFaktury->cell(5, row), "367,00 Sk");
    EXPECT_EQ(list.sgFaktury->cell(6, row), "467,00 Sk");
    // pocet is stored as the real number 2 and printed with eight decimals.
    EXPECT_EQ(value("SELECT printf('%.8f', pocet) FROM sp_polozky WHERE cena = 50"), "2.00000000");
    EXPECT_EQ(value("SELECT COUNT(*) FROM sp_zalfaktury"), "1");

    QString reopened;
    // Reopened and closed unchanged, the bill shows the same summary and no box.
    onModal("fFaktura", [&](QWidget &) {
        reopened = summary(editor());
        editor().reject();
    });
    list.sgFakturyDblClick();
    EXPECT_EQ(reopened, filled);
    EXPECT_TRUE(m_boxes.boxes().empty());

    // Changed and saved again: the same one bill, lines and deduction.
    QString resaved;
    // Saving again after an edit updates the same row: still one typ = 1 bill, two lines and one
    // deduction.
    onModal("fFaktura", [&](QWidget &) {
        editor().eInternaPoznamka->setText("druhá verzia");
        resaved = summary(editor());
        EXPECT_TRUE(editor().bitSaveClick(true));
    });
    list.sgFakturyDblClick();
    EXPECT_EQ(resaved, filled);
    EXPECT_EQ(value("SELECT COUNT(*) FROM faktury WHERE typ = 1"), "1");
    EXPECT_EQ(value("SELECT interna_poznamka FROM faktury WHERE typ = 1"), QString::fromUtf8("druhá verzia"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM sp_polozky"), "2");
    EXPECT_EQ(value("SELECT COUNT(*) FROM sp_zalfaktury"), "1");
}

// A refusal at the number check leaves the stored bill, its lines and its
// payments as they were in the database file.
TEST_F(BillEditor, RefusedNumberLeavesTheStoredBillUntouched)
{
    // FullAutoCislovanie is written as 0 before the list opens; with it, the number typed below,
    // B1, is what the save checks.
    services::WriteSetting("Faktura", "FullAutoCislovanie", "0");
    addBill("B1", 1, 119, 119);
    addBill("B2", 1, 50, 50);
    sql("INSERT INTO polozky (kod, nazov, merna_jednotka, dph, cena, za_mj, existuje) VALUES ('P', 'P', 'ks', 19, 1, 1, 1)");
    // Bill B2 gets a line and a payment of 20, so the snapshot covers bills, lines and payments.
    sql("INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, zaratat_dph) VALUES (2, 2, 50, 1, 0, 0)");
    sql("INSERT INTO uhrady (id_faktura, datum, suma_domaca) VALUES (2, '" + m_year + "-04-01', 20)");
    // Joins each bill's id, number and total, each line's bill and price, and each payment's bill
    // and amount into one text.
    const auto snapshot = [] {
        return value("SELECT group_concat(id || cislo || suma_celkom, ';') FROM faktury") + "/" +
               value("SELECT group_concat(id_faktura || '-' || cena, ';') FROM sp_polozky") + "/" +
               value("SELECT group_concat(id_faktura || '-' || suma_domaca, ';') FROM uhrady");
    };
    const QString before = snapshot();
    app::TfZoznamFaktur &list = openList();
    list.sgFaktury->setCurrentRowIndex(rowOf(list, "B2"));
    onModal("fFaktura", [&](QWidget &) {
        app::TfFaktura &bill = editor();
        // Renaming B2 to the existing B1 makes the save refuse with MessageText(188); the editor
        // stays open, and the later Yes closes it unsaved.
        bill.eCisloFaktury->setText("B1");
        m_boxes.answerBox(platform::kIdOk);
        EXPECT_FALSE(bill.bitSaveClick(true));
        EXPECT_TRUE(bill.isVisible());
        m_boxes.answerBox(platform::kIdYes);
        bill.reject();
    });
    list.sgFakturyDblClick();
    EXPECT_EQ(snapshot(), before);
    ASSERT_GE(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(shownTexts().first(), services::MessageText(188));
}

TEST_F(BillEditor, AdvanceBillInAnotherCurrencyIsNotDeducted)
{
    addBill("ZA1", 2, 100, 100);
    // Only the advance bill's main currency is changed to EUR; the new bill keeps the domestic
    // one.
    sql("UPDATE faktury SET hlavna_mena = 'EUR' WHERE cislo = 'ZA1'");
    app::TfFaktura &bill = editor();
    bill.PrepareNewBill(false, m_year);
    // One box refuses the deduction, and no advance bill reaches the editor's list.
    m_boxes.answerBox(platform::kIdOk);
    onModal("fVyber", [&](QWidget &) {
        picker().lbZalohoveFaktury->setCurrentRow(0);
        picker().bitAddZalFaktClick();
        picker().reject();
    });
    bill.bitPridatFakturuClick();
    EXPECT_EQ(bill.lbZalohoveFaktury->count(), 0);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].flags, 48);
}

} // namespace
} // namespace bralvo::test

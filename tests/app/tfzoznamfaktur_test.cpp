// The bill list window: proposals, the list SQL, periods, amounts and
// colours, deleting and printing.
#include "tests/app/billsfixture.h"

#include "app/printing/reportlayouts.h"
#include "app/bills/tfuhrady.h"
#include "app/records/tfuzivatelia.h"
#include "report/model/trpreport.h"

#include "db/billnumbering.h"
#include "db/billstate.h"
#include "platform/messageboxseam.h"
#include "platform/widgets/stringgrid.h"
#include "services/listhelpers.h"
#include "services/messages.h"
#include "services/settings.h"
#include "services/uitexts.h"
#include "tests/support/filecontent.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QFile>
#include <QGroupBox>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace bralvo::test {
namespace {

using BillList = BillsFixture;

// Reads an expected text from the golden directory of the source tree. A file that cannot be
// opened is recorded as a failure naming it, and the later comparison against what is read then
// fails too.
QString golden(const char *name)
{
    QFile file(QStringLiteral(BRALVO_SOURCE_DIR "/tests/app/golden/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// With no bill in the year, each proposal is a two-letter prefix, then the year's last two digits,
// then 00001. After "BR2500041" is added as type 1, the false proposal continues from it to
// BR2500042. The true proposal stays at 00001, so each kind is counted on its own.
TEST_F(BillList, NumberProposalsAndVariableSymbol)
{
    // For example, "2025" gives "25".
    const QString yy = m_year.right(2);
    // The prefix is the first two letters of a UI text, with diacritics removed and upper-cased.
    const auto prefix = [](int text) { return services::RemoveDiacritics(services::MessageText(text)).left(2).toUpper(); };
    EXPECT_EQ(db::NextBillNumber(false, m_year), prefix(170) + yy + "00001");
    EXPECT_EQ(db::NextBillNumber(true, m_year), prefix(210) + yy + "00001");
    addBill("BR2500041", 1, 100, 100);
    EXPECT_EQ(db::NextBillNumber(false, m_year), "BR2500042");
    EXPECT_EQ(db::NextBillNumber(true, m_year), prefix(210) + yy + "00001");

    app::TfFaktura &bill = editor();
    // The variable symbol is the proposed number without its two-letter prefix, so prefix + yy +
    // "00001" gives yy + "00001".
    bill.PrepareNewBill(true, m_year);
    EXPECT_EQ(bill.eCisloFaktury->text(), prefix(210) + yy + "00001");
    EXPECT_EQ(bill.eVS->text(), yy + "00001");
    EXPECT_EQ(bill.lblFaktura->text(), services::MessageText(210).toUpper());
    // With FullAutoCislovanie stored as "0", a new bill still gets the number proposal but an
    // empty variable symbol, and its print button is disabled.
    services::WriteSetting("Faktura", "FullAutoCislovanie", "0");
    bill.PrepareNewBill(false, m_year);
    EXPECT_EQ(bill.eCisloFaktury->text(), "BR2500042");
    EXPECT_EQ(bill.eVS->text(), "");
    EXPECT_FALSE(bill.bitPrint->isEnabled());
}

TEST_F(BillList, RoundingProposalByValue)
{
    // These are the step texts the index points into. Index 2 is "0,50".
    const QStringList steps = {"0,01", "0,10", "0,50", "1,00"};
    const struct {
        const char *setting;
        int index;
    } cases[] = {{"0,10", 1}, {"0.10", 1}, {"1", 3}, {"", 2}, {"0", 2}, {"abc", 2}, {"0,25", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(app::RoundingStepIndex(steps, c.setting), c.index) << c.setting;
}

// The generated SQL is compared as whole text. Any change in spacing, order or quoting fails until
// the golden file is changed. The chosen customer's name holds an apostrophe, so the second file
// also fixes how the SQL carries it.
TEST_F(BillList, ListSqlAsGoldenFiles)
{
    app::TfZoznamFaktur &list = openList();
    list.eRok->setValue(2025);
    EXPECT_EQ(list.billListSql(), golden("billlist_2025_all.sql"));
    list.cbOdberatelovi->setCurrentIndex(list.cbOdberatelovi->findText("O'Neil s.r.o. - 12345678"));
    list.rbPreuhradene->setChecked(true);
    EXPECT_EQ(list.billListSql(), golden("billlist_2025_customer_overpaid.sql"));
}

TEST_F(BillList, PeriodsOfMonthButtonsAndFreePeriod)
{
    const struct {
        int year, month;
        QDate from, to;
    } cases[] = {{2024, 2, {2024, 2, 1}, {2024, 2, 29}}, {2023, 2, {2023, 2, 1}, {2023, 2, 28}},
                 {2025, 0, {2025, 1, 1}, {2025, 12, 31}}, {2025, 12, {2025, 12, 1}, {2025, 12, 31}}};
    for (const auto &c : cases) {
        const auto period = app::BillListPeriod(c.year, c.month);
        ASSERT_TRUE(period) << c.year;
        EXPECT_EQ(period->first, c.from) << c.year << "/" << c.month;
        EXPECT_EQ(period->second, c.to) << c.year << "/" << c.month;
    }
    // Years outside the accepted range, 1899 and 2201, give no period at all.
    EXPECT_FALSE(app::BillListPeriod(1899, 1));
    EXPECT_FALSE(app::BillListPeriod(2201, 0));
    // The day and month are kept. 29 February is clamped to the 28th when the target year has no
    // leap day.
    EXPECT_EQ(app::MoveIntoYear(QDate(2024, 2, 29), 2023), QDate(2023, 2, 28));

    app::TfZoznamFaktur &list = openList();
    list.eRok->setValue(2024);
    // The February button sets the period to that month. A later year change moves the period into
    // the new year, clamping 2024-02-29 to 2023-02-28.
    list.sbFebruar->click();
    EXPECT_EQ(list.eDatumDO->date(), QDate(2024, 2, 29));
    list.eRok->setValue(2023);
    EXPECT_EQ(list.eDatumDO->date(), QDate(2023, 2, 28));
    // A free period across two years keeps the start's year.
    list.eDatumOD->setDate(QDate(2023, 3, 15));
    list.eDatumDO->setDate(QDate(2024, 2, 29));
    // The OK button applies the typed period. The year field takes the start's year, 2023. The end
    // is moved into that year, and since it no longer matches a month, the month button is
    // unchecked.
    list.bitOK->click();
    EXPECT_EQ(list.eRok->value(), 2023);
    EXPECT_EQ(list.eDatumDO->date(), QDate(2023, 2, 28));
    EXPECT_FALSE(list.sbFebruar->isChecked());
}

// The window first said "Vystaviť novú faktúru (F5)" and after switching
// the list type and back UI text 211: one button, one text, and the
// advance bill's longer text fits it whole.
TEST_F(BillList, NewBillButtonKeepsOneTextThatFits)
{
    app::TfZoznamFaktur &list = openList();
    // A fixed size gives the row of buttons a known width to lay out in.
    list.resize(1024, 700);
    const QString first = list.bitPridatFakturu->text();
    EXPECT_EQ(first, services::MessageText(211) + " (F5)");
    QStringList shown{first};
    // The row is switched to the advance-bill list and back. The button's text is taken after each
    // switch.
    for (QRadioButton *type : {list.rbZoznamZalohovychFaktur, list.rbZoznamFaktur}) {
        type->click();
        QApplication::processEvents();  // the row lays itself out anew
        shown << list.bitPridatFakturu->text();
        // A size hint no wider than the button means its text is shown whole, not clipped.
        EXPECT_LE(list.bitPridatFakturu->sizeHint().width(), list.bitPridatFakturu->width())
            << shown.last().toStdString();
    }
    EXPECT_EQ(shown, QStringList({first, services::MessageText(212) + " (F5)", first}));
    // No button of the row covers another.
    const QList<QPushButton *> row{list.bitPridatFakturu, list.bitZmazatFakturu, list.bitUhradyFaktury,
                                   list.bitTlacitZoznamFaktur, list.btnBack};
    // For each pair of neighbours, the left one's right edge must lie at or before the right one's
    // left edge.
    for (int i = 0; i + 1 < row.size(); ++i)
        EXPECT_LE(row[i]->geometry().right(), row[i + 1]->geometry().left()) << i;
}

// The period's dates: a Slovak calendar on any desktop, and a date column
// that holds a whole date.
TEST_F(BillList, DatesInSlovakAndWhole)
{
    // The window is opened under a German default locale. This checks that the calendars set a
    // Slovak locale of their own instead of inheriting the default. The desktop locale is put back
    // at once, so later tests are not affected.
    const QLocale desktop;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    app::TfZoznamFaktur &list = openList();
    QLocale::setDefault(desktop);
    for (QDateEdit *date : {list.eDatumOD, list.eDatumDO}) {
        ASSERT_NE(date->calendarWidget(), nullptr);
        // The standalone name of the third month must be the Slovak one, and weeks must start on
        // Monday.
        EXPECT_EQ(date->calendarWidget()->locale().standaloneMonthName(3), QString::fromUtf8("marec"));
        EXPECT_EQ(date->calendarWidget()->firstDayOfWeek(), Qt::Monday);
    }
    QFont bold = list.sgFaktury->font();
    bold.setBold(true);
    // Column 2 must fit a bold date in dd.MM.yyyy form plus an 8-pixel margin.
    EXPECT_GE(list.sgFaktury->columnWidth(2), QFontMetrics(bold).horizontalAdvance("28.08.2888") + 8);
}

TEST_F(BillList, AmountColumnsAndColours)
{
    addBill("B1", 1, 119, 119);
    addBill("B2", 1, 50, 50, 1);
    addBill("B3", 1, 0, 0);
    app::TfZoznamFaktur &list = openList();
    // The three bills, the title row and the empty closing row give 5 rows.
    ASSERT_EQ(list.sgFaktury->rowCount(), 5);
    // Column 5 shows the amount to pay, or the paid text when the bill's paid flag is set, as for
    // B2. Column 6 shows the total.
    EXPECT_EQ(list.sgFaktury->cell(5, rowOf(list, "B1")), "119,00 Sk");
    EXPECT_EQ(list.sgFaktury->cell(6, rowOf(list, "B1")), "119,00 Sk");
    EXPECT_EQ(list.sgFaktury->cell(5, rowOf(list, "B2")), QString::fromUtf8("uhradené"));

    const QColor red(0xFF, 0, 0), blue(0, 0, 0xFF), lightRed(0xFF, 0xAA, 0xAA), white(0xFF, 0xFF, 0xFF);
    // Each case gives a column, the cell text, the row's selection and free-advance flags, and the
    // look expected from them. A default QColor means no colour is set.
    const struct {
        int col;
        const char *text;
        bool selected, freeAdvance;
        bool bold;
        QColor font, background;
    } cases[] = {
        {5, "119,00 Sk", false, false, true, red, {}},
        {5, "0,00 Sk", false, false, true, blue, {}},
        {5, "-3,00 Sk", true, false, true, QColor(0xCE, 0xCE, 0xFF), {}},
        {5, "uhradené", false, false, false, {}, {}},
        {6, "10,00 Sk", false, false, true, {}, {}},
        {0, "Z1", true, false, false, white, {}},
        {0, "Z1", false, true, false, {}, QColor(0xFF, 0xEA, 0xEA)},
        {0, "Z1", true, true, true, lightRed, {}},
    };
    for (const auto &c : cases) {
        const app::BillListCellLook look = app::BillListCellStyle(c.col, QString::fromUtf8(c.text), c.selected,
                                                                  c.freeAdvance);
        EXPECT_EQ(look.bold, c.bold) << c.text;
        EXPECT_EQ(look.font, c.font) << c.text;
        EXPECT_EQ(look.background, c.background) << c.text;
    }
}

TEST_F(BillList, LongListReadsEveryBillAcrossItsStoredRuns)
{
    // 9,000 bills: numbers counting up, the variable symbol repeating the
    // number but for bill 5000, amounts in a cycle of 37, every seventh
    // bill paid.
    sql(QString("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 9000) "
                "INSERT INTO faktury (cislo, vs, datum_vystavenia, datum_splatnosti, id_uzivatel, id_odberatel, "
                "fakturovat_bezdph, fakturovat_vcudzejmene, fakturovat_vdvochmenach, jehlavna_cudziamena, "
                "domaca_menaZobr, domaca_menaIso, hlavna_mena, kurz, kurz_domaca, kurz_cudzia, zaokruhlovanie, "
                "suma_celkom, suma_kuhrade, suma1_left, suma2_right, interna_poznamka, typ, uhradena, existuje) "
                "SELECT 'F' || printf('%05d', n), CASE WHEN n = 5000 THEN 'X' ELSE 'F' || printf('%05d', n) END, "
                "'%1-03-10', '%1-03-10', 1, 1, 0, 0, 0, 0, 'Sk', 'SKK', 'Sk', 1, 1, 1, 0.5, 100 + n % 37, "
                "100 + n % 37, '', '', '', 1, n % 7 = 0, 1 FROM k")
            .arg(m_year));
    app::TfZoznamFaktur &list = openList();
    // The 9000 bills plus the title row and the closing empty row give 9002 rows. Because the
    // order matches n, bill n sits on row n.
    ASSERT_EQ(list.sgFaktury->rowCount(), 9002);
    // The sampled rows lie on both sides of 4096 and 8192, plus row 5000, where the variable
    // symbol differs from the number. A row read from the wrong place would therefore show a wrong
    // cell.
    for (int n : {1, 7, 4095, 4096, 4097, 5000, 8192, 8193, 9000}) {
        SCOPED_TRACE(n);
        const QString number = QString("F%1").arg(n, 5, 10, QLatin1Char('0'));
        // For example, n = 4097 gives 4097 % 37 = 27, so the amount is "127,00 Sk". Every seventh
        // bill, such as n = 7, shows the paid text in column 5 instead.
        const QString amount = QString("%1,00 Sk").arg(100 + n % 37);
        EXPECT_EQ(list.sgFaktury->cell(0, n), number);
        EXPECT_EQ(list.sgFaktury->cell(1, n), n == 5000 ? QString("X") : number);
        EXPECT_EQ(list.sgFaktury->cell(6, n), amount);
        EXPECT_EQ(list.sgFaktury->cell(5, n), n % 7 == 0 ? QString::fromUtf8("uhradené") : amount);
    }
}

// A list longer than the grid's view span is shown through a window of
// rows: wherever the keys take the cursor, the bill the view shows as
// current is the bill the list reads as current.
TEST_F(BillList, LongListStepsThroughItsWindowOnTheRightBill)
{
    sql(QString("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 3000) "
                "INSERT INTO faktury (cislo, vs, datum_vystavenia, datum_splatnosti, id_uzivatel, id_odberatel, "
                "fakturovat_bezdph, fakturovat_vcudzejmene, fakturovat_vdvochmenach, jehlavna_cudziamena, "
                "domaca_menaZobr, domaca_menaIso, hlavna_mena, kurz, kurz_domaca, kurz_cudzia, zaokruhlovanie, "
                "suma_celkom, suma_kuhrade, suma1_left, suma2_right, interna_poznamka, typ, uhradena, existuje) "
                "SELECT 'F' || printf('%05d', n), 'F' || printf('%05d', n), '%1-03-10', '%1-03-10', 1, 1, 0, 0, "
                "0, 0, 'Sk', 'SKK', 'Sk', 1, 1, 1, 0.5, 100, 100, '', '', '', 1, 0, 1 FROM k")
            .arg(m_year));
    app::TfZoznamFaktur &list = openList();
    platform::StringGrid &grid = *list.sgFaktury;
    // The view span limits how many rows the view holds. The list is reloaded only after the span
    // is set and the window is shown, so the load runs through that window.
    grid.setViewSpan(400);
    list.show();
    list.bitClearZoznamClick();
    ASSERT_EQ(grid.rowCount(), 3002);
    // The view's model holds fewer rows than the grid's full list, so keys must move the window as
    // well as the cursor.
    ASSERT_LT(grid.model()->rowCount(), grid.rowCount());

    // Reads column 0 of the view's current index. This is what the view shows, and it is compared
    // with the grid's own cell at its current row.
    const auto shownBill = [&grid] { return grid.currentIndex().sibling(grid.currentIndex().row(), 0).data().toString(); };
    // After the load, the cursor sits on the last bill.
    EXPECT_EQ(grid.cell(0, grid.currentRowIndex()), "F03000");
    EXPECT_EQ(shownBill(), "F03000");
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int times;
        const char *lastBill;
    } presses[] = {
        {Qt::Key_Home, Qt::ControlModifier, 1, "F00001"},  // the first bill, under the titles
        {Qt::Key_Down, Qt::NoModifier, 1, "F00002"},
        {Qt::Key_PageDown, Qt::NoModifier, 300, ""},  // the empty row closing the list
        {Qt::Key_Up, Qt::NoModifier, 1, "F03000"},
        {Qt::Key_PageUp, Qt::NoModifier, 120, nullptr},
        {Qt::Key_Up, Qt::NoModifier, 250, nullptr},
    };
    for (const auto &press : presses) {
        for (int i = 0; i < press.times; ++i) {
            QTest::keyClick(&grid, press.key, press.modifiers);
            // An ASSERT stops the test at the first mismatch and reports the key and the press
            // count.
            ASSERT_EQ(shownBill(), grid.cell(0, grid.currentRowIndex())) << QTest::toString(press.key) << " #" << i;
        }
        if (press.lastBill) {
            EXPECT_EQ(shownBill(), press.lastBill) << QTest::toString(press.key);
        }
    }
}

TEST_F(BillList, DeleteNeedsTheRightAndAFreeAdvanceBill)
{
    // Z1 is an advance bill, type 2. The link row below makes bill id 2 (B1) deduct advance id 1
    // (Z1).
    addBill("Z1", 2, 500, 500);
    addBill("B1", 1, 1190, 690);
    sql("INSERT INTO sp_zalfaktury (id_faktura, id_zalfaktura) VALUES (2, 1)");
    app::TfZoznamFaktur &list = openList();
    list.rbZoznamZalohovychFaktur->setChecked(true);
    list.sgFaktury->setCurrentRowIndex(rowOf(list, "Z1"));
    // Answers are queued in the order the boxes appear: Yes to the delete question, then OK to the
    // message that follows.
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    list.bitZmazatFakturuClick();
    // The deletion is refused with a text naming B1, the bill that deducts Z1, and no bill is
    // removed.
    EXPECT_EQ(shownTexts().last(), services::FillPlaceholders(services::MessageText(217), {"B1"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM faktury"), "2");

    // Without the right to delete, only OK is queued, and the single box shows the no-rights text.
    loginUserWithoutRights();
    m_boxes.answerBox(platform::kIdOk);
    list.bitZmazatFakturuClick();
    EXPECT_EQ(shownTexts().last(), services::MessageText(280));
    EXPECT_EQ(value("SELECT COUNT(*) FROM faktury"), "2");
}

// A book from before numbers were kept unique may hold two live bills of
// one number in one year: Delete used to take the first of the number,
// whichever row was chosen, and its question named the first's payments.
TEST_F(BillList, DeleteTakesTheChosenRowsBillWhenTwoShareANumber)
{
    addBill("B1", 1, 100, 100);  // id 1
    addBill("B1", 1, 200, 200);  // id 2
    // Each bill gets one item, and only id 2 gets a payment of 80.
    sql("INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, zaratat_dph) VALUES (1, 1, 100, 1, 0, 0)");
    sql("INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, zaratat_dph) VALUES (2, 1, 200, 1, 0, 0)");
    sql("INSERT INTO uhrady (id_faktura, suma_domaca, datum) VALUES (2, 80, '" + m_year + "-03-21')");
    app::TfZoznamFaktur &list = openList();
    platform::StringGrid &grid = *list.sgFaktury;
    ASSERT_EQ(grid.rowCount(), 4);
    // The last column holds the bill id, so row 2 is id 2 although both rows show B1.
    ASSERT_EQ(grid.cell(grid.columnCount() - 1, 2), "2");
    grid.setCurrentRowIndex(2);
    grid.setFocus();
    m_boxes.answerBox(platform::kIdYes);
    QTest::keyClick(&grid, Qt::Key_Delete);
    // Exactly one box is expected, the question. Any extra box fails here and shows all the texts.
    ASSERT_EQ(m_boxes.boxes().size(), 1u) << shownTexts().join('\n').toStdString();
    // The question names the number and adds one payment of 80,00 Sk, which is id 2's, not id 1's.
    EXPECT_EQ(shownTexts().first(),
              services::FillPlaceholders(services::MessageText(214), {"B1"}) + '\n'
                  + services::FillPlaceholders(services::MessageText(672), {"1", "80,00 Sk"}));
    // Only id 2 and its item and payment are removed. Id 1 and its item stay, and the grid loses
    // one row.
    EXPECT_EQ(value("SELECT group_concat(id) FROM faktury"), "1");
    EXPECT_EQ(value("SELECT group_concat(id_faktura) FROM sp_polozky"), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM uhrady"), "0");
    EXPECT_EQ(grid.rowCount(), 3);
}

TEST_F(BillList, DeletingTheLastBillSelectsTheNewLast)
{
    addBill("B1", 1, 10, 10);
    addBill("B2", 1, 20, 20);
    app::TfZoznamFaktur &list = openList();
    // B2 sorts after B1 as text, so it is the last bill in the list.
    list.sgFaktury->setCurrentRowIndex(rowOf(list, "B2"));
    m_boxes.answerBox(platform::kIdYes);
    list.bitZmazatFakturuClick();
    EXPECT_EQ(value("SELECT COUNT(*) FROM faktury"), "1");
    // After deleting it, the cursor moves to the bill that is now last, not to the empty closing
    // row.
    EXPECT_EQ(list.sgFaktury->currentRowIndex(), rowOf(list, "B1"));
}

TEST_F(BillList, PrintingSaysWhenItIsNotAvailable)
{
    addBill("B1", 1, 10, 10);
    app::TfZoznamFaktur &list = openList();
    // With no printer set, printing shows one box with the unavailability text and prints nothing.
    app::setBillPrinter(nullptr);
    m_boxes.answerBox(platform::kIdOk);
    list.bitTlacitZoznamFakturClick();
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, app::PrintingUnavailableText());

    QStringList printed;
    // Once a recording printer is installed, the same click records one entry for the list.
    app::setBillPrinter(std::make_unique<RecordingBillPrinter>(printed));
    list.bitTlacitZoznamFakturClick();
    EXPECT_EQ(printed, QStringList{"list 1 B1"});
}

TEST_F(BillList, ListReportGoesThroughTheLayout)
{
    addBill("B1", 1, 10, 10);
    addBill("B2", 1, 20, 5);
    app::TfZoznamFaktur &list = openList();
    std::vector<QString> values;
    // The report shower is replaced so that values are read while the report is live. The previous
    // shower is restored after the click.
    const app::ReportShower previous = app::reportShower();
    app::reportShower() = [&](report::TrpReport &) {
        const app::ListReportData data = list.listReportData();
        // Row 1 of the report data is read for the title, the current bill number, the period and
        // the sum to pay.
        for (const char *name : {"zoznamfaktur", "db_cislo", "db_datum_od", "udb_summary_uhradit"}) {
            platform::Variant value;
            app::BillListReportValue(data, 1, name, value);
            values.push_back(value.toString());
        }
    };
    list.bitTlacitZoznamFakturClick();
    app::reportShower() = previous;
    // The current row is the last bill, B2. A whole year prints as "rok" and the year. The sum to
    // pay is 10 + 5 = 15,00 Sk.
    EXPECT_EQ(values, (std::vector<QString>{QString::fromUtf8("Zoznam faktúr"), "B2", "rok " + m_year, "15,00 Sk"}));
}

// A firm street of 79 characters, as earlier versions stored, prints; a
// town the list cannot print whole stops the print before its preview,
// with a warning that names it and where it is typed.
TEST_F(BillList, PrintingRefusesAFirmTextTheListCannotPrintWhole)
{
    addBill("B1", 1, 10, 10);
    // The street is long but can still be printed, so the report is shown once and no box appears.
    sql(QString::fromUtf8("UPDATE firma SET ulica = 'Priemyselný park Východ, areál bývalých Strojární, hala C 12, "
                          "vchod z ul. Lesná' WHERE existuje = 1"));
    app::TfZoznamFaktur &list = openList();
    int shown = 0;
    const app::ReportShower previous = app::reportShower();
    app::reportShower() = [&](report::TrpReport &) { ++shown; };
    list.bitTlacitZoznamFakturClick();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();

    // The town is too long for the list, so printing stops before the report is shown.
    sql(QString::fromUtf8("UPDATE firma SET mesto = 'Nová Ves nad Žitavou, miestna časť Dolné Lužany pri Nitre, "
                          "okres Nitra' WHERE existuje = 1"));
    m_boxes.answerBox(platform::kIdOk);
    // F11 starts the same print from the keyboard. The shower stays at one call, and a single
    // warning box appears.
    QTest::keyClick(&list, Qt::Key_F11);
    app::reportShower() = previous;
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].flags, services::kMbWarning);
    const QString text = m_boxes.boxes()[0].text;
    // The warning names the report and the field together with its record, firma.
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Zostavu \"Zoznam faktúr\" nemožno vytlačiť"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("v poli \"Mesto\" (firma)"))) << text.toStdString();
}

// A firm PSČ of 53 characters stored before: the list tells the figure
// the users window takes, the least of every document that window holds
// it to (the dot-matrix bill's, not the list's own). Typed there at that
// figure, it is taken with the next user saved.
TEST_F(BillList, AFirmTextIsToldTheFigureTheUsersWindowTakes)
{
    const QString postcode = QString::fromUtf8("017 01 Považská Bystrica 1, P.O.BOX 123, pobočka Lány");
    ASSERT_EQ(postcode.size(), 53);
    // DotMatrix is stored as false, so the figure told must still come from every document the
    // users window checks, not only from the one chosen.
    services::WriteSettingBool("Faktura", "DotMatrix", false);
    addBill("B1", 1, 10, 10);
    sql(QString::fromUtf8("UPDATE firma SET psc = '%1', mesto = 'Považská Bystrica' WHERE existuje = 1").arg(postcode));
    app::TfZoznamFaktur &list = openList();
    int shown = 0;
    const app::ReportShower previous = app::reportShower();
    app::reportShower() = [&](report::TrpReport &) { ++shown; };
    m_boxes.answerBox(platform::kIdOk);
    list.bitTlacitZoznamFakturClick();
    app::reportShower() = previous;
    // The report is never shown. The one refusal box says how many of the 53 characters the field
    // may keep.
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    const QString refusal = m_boxes.boxes()[0].text;
    EXPECT_TRUE(refusal.contains(QString::fromUtf8("v poli \"PSČ\" (firma)"))) << refusal.toStdString();
    const QRegularExpressionMatch told =
        QRegularExpression(QString::fromUtf8(" najviac (\\d+) z jeho 53 znakov\\.")).match(refusal);
    ASSERT_TRUE(told.hasMatch()) << refusal.toStdString();
    // The captured figure must be positive for the cut below to keep any text.
    const int figure = told.captured(1).toInt();
    ASSERT_GT(figure, 0);

    // The users window is opened from the main menu and shows the stored full PSČ in its firm
    // fields.
    m_main->menuItem("menuSpravaUzivatelov")->trigger();
    auto &users = child<app::TfUzivatelia>(*m_main, "fUzivatelia");
    ASSERT_TRUE(users.gbFirma->isEnabled());
    ASSERT_EQ(users.ePSC->text(), postcode);
    // The PSČ is cut to the told figure. A new user's name, login and matching passwords are
    // filled in so that saving goes ahead.
    users.ePSC->setText(postcode.left(figure));
    users.eMeno->setText(QString::fromUtf8("Mária Kováčová"));
    users.eLogin->setText("maria");
    users.ePassword1->setText("heslo");
    users.ePassword2->setText("heslo");
    m_boxes.answerBox(platform::kIdOk);
    users.bitAddUser->click();
    EXPECT_TRUE(m_boxes.boxes().back().text.startsWith(QString::fromUtf8("Užívateľ \"Mária Kováčová\" bol úspešne")))
        << m_boxes.boxes().back().text.toStdString();
    // The saved firm PSČ equals the cut text, so the figure told is one the users window accepts.
    EXPECT_EQ(value("SELECT psc FROM firma WHERE existuje = 1"), postcode.left(figure));
}

// The list's order (bill numbers as text, then ids), its cells, a payment
// filter, the row kept after a reload and the sums printed under it.
TEST_F(BillList, OrderFilterReloadAndSums)
{
    // The last argument marks B9 as paid. The two B2 bills get ids 2 and 4.
    addBill("B9", 1, 100, 100, 1);
    addBill("B2", 1, 50.5, 20);
    addBill("B10", 1, 300, 300);
    addBill("B2", 1, 7.25, 7.25);
    app::TfZoznamFaktur &list = openList();
    // Reads one column, skipping the title row and the empty closing row.
    const auto column = [&list](int col) {
        QStringList cells;
        for (int row = 1; row <= list.sgFaktury->rowCount() - 2; ++row)
            cells << list.sgFaktury->cell(col, row);
        return cells;
    };
    const auto printed = [&list](const char *name) {
        platform::Variant value;
        app::BillListReportValue(list.listReportData(), 0, name, value);
        return value.toString();
    };
    // Numbers sort as text, so "B10" < "B2" < "B9". The two B2 bills follow by id, 2 then 4, as
    // column 12 shows.
    EXPECT_EQ(column(0), (QStringList{"B10", "B2", "B2", "B9"}));
    EXPECT_EQ(column(12), (QStringList{"3", "2", "4", "1"}));
    EXPECT_EQ(column(2), QStringList(4, "10.03." + m_year));
    EXPECT_EQ(column(6), (QStringList{"300,00 Sk", "50,50 Sk", "7,25 Sk", "100,00 Sk"}));
    EXPECT_EQ(column(5), (QStringList{"300,00 Sk", "20,00 Sk", "7,25 Sk", QString::fromUtf8("uhradené")}));
    EXPECT_EQ(list.sgFaktury->cell(0, list.sgFaktury->rowCount() - 1), "");
    // After loading, the cursor is on the last bill, row 4.
    EXPECT_EQ(list.sgFaktury->currentRowIndex(), 4);
    ASSERT_EQ(list.sgFaktury->columnCount(), 13);
    EXPECT_EQ(list.sgFaktury->cell(0, 0), services::MessageText(197));
    EXPECT_EQ(list.sgFaktury->cell(7, 0), services::MessageText(204));
    // Columns 8 to 12 are hidden, with width -1, and their titles are the field names.
    EXPECT_EQ(list.sgFaktury->cell(8, 0), "mena_faktury");
    EXPECT_EQ(list.sgFaktury->cell(12, 0), "id");
    EXPECT_EQ(list.sgFaktury->colWidth(0), 80);
    EXPECT_EQ(list.sgFaktury->colWidth(7), 155);
    for (int col = 8; col < 13; ++col)
        EXPECT_EQ(list.sgFaktury->colWidth(col), -1) << col;
    // The total is 300 + 50,50 + 7,25 + 100 = 457,75. The sum to pay counts the paid B9 as
    // nothing: 300 + 20 + 7,25 = 327,25.
    EXPECT_EQ(printed("udb_summary_sumacelkom"), "457,75 Sk");
    EXPECT_EQ(printed("udb_summary_uhradit"), "327,25 Sk");

    // After a reload with B10 chosen, the cursor is on its row, row 1.
    list.refreshAndSelect("B10");
    EXPECT_EQ(list.sgFaktury->currentRowIndex(), 1);
    // The unpaid filter drops B9, so the total falls to 457,75 - 100 = 357,75. The printed current
    // number stays B10.
    list.rbNeuhradene->setChecked(true);
    EXPECT_EQ(column(0), (QStringList{"B10", "B2", "B2"}));
    EXPECT_EQ(printed("udb_summary_sumacelkom"), "357,75 Sk");
    EXPECT_EQ(printed("db_cislo"), "B10");
}


// A period typed across the year's turn and a payment filter chosen
// without "ok" lists bills of two years while the year field shows the
// first. Each listed bill opens, pays and deletes as the bill of its
// row (a bill of the next year used to be "neexistuje", and a deducted
// advance bill of it was deleted), and the printed list names the period.
TEST_F(BillList, PeriodAcrossTheYearsTurnServesEveryListedBill)
{
    // The period runs across the year's turn. The paid FA2700001 is dropped by the unpaid filter.
    // ZA2700001 is deducted on id 2, and ZA2700002 is free.
    addBill("FA2600050", 1, 100, 100, 0, "2026-12-15");                           // id 1
    addBill("FA2700002", 1, 200, 200, 0, "2027-01-10");                           // id 2
    addBill("FA2700001", 1, 300, 300, 1, "2027-01-05");                           // paid: not listed
    addBill("ZA2700001", 2, 50, 50, 0, "2027-01-08");                             // id 4, deducted on id 2
    addBill("ZA2700002", 2, 60, 60, 0, "2027-01-09");                             // id 5, free
    sql("INSERT INTO sp_zalfaktury (id_faktura, id_zalfaktura) VALUES (2, 4)");
    app::TfZoznamFaktur &list = openList();
    list.eRok->setValue(2026);
    list.eDatumOD->setDate(QDate(2026, 12, 1));
    list.eDatumDO->setDate(QDate(2027, 1, 31));
    // A mouse click on the filter applies it without OK, and the year field keeps 2026.
    QTest::mouseClick(list.rbNeuhradene, Qt::LeftButton);
    ASSERT_EQ(list.eRok->value(), 2026);
    const auto listed = [&list] {
        QStringList numbers;
        for (int row = 1; row <= list.sgFaktury->rowCount() - 2; ++row)
            numbers << list.sgFaktury->cell(0, row);
        return numbers;
    };
    ASSERT_EQ(listed(), (QStringList{"FA2600050", "FA2700002"}));

    for (const auto &[number, id] : {std::pair<QString, QString>{"FA2600050", "1"}, {"FA2700002", "2"}}) {
        QApplication::setActiveWindow(m_main.get());  // back from the last modal window
        list.sgFaktury->setCurrentRowIndex(rowOf(list, number));
        list.sgFaktury->setFocus();
        QString paymentsOf, opened;
        // The payments window is caught when it opens modally. The bill id it was given is read,
        // and the window is closed.
        onModal("fUhrady", [&](QWidget &window) {
            paymentsOf = static_cast<app::TfUhrady &>(window).PaymentBillId;
            static_cast<QDialog &>(window).reject();
        });
        // F4 opens payments for the row's bill, so the captured id must be that row's id.
        QTest::keyClick(list.sgFaktury, Qt::Key_F4);
        EXPECT_EQ(paymentsOf, id) << number.toStdString();
        // The row is chosen again before Return, so the editor is checked for that row whatever
        // the payments window left.
        list.sgFaktury->setCurrentRowIndex(rowOf(list, number));
        onModal("fFaktura", [&](QWidget &) {
            opened = editor().eCisloFaktury->text() + " " + editor().eDatumVystavenia->date().toString("dd.MM.yyyy");
            editor().reject();
        });
        // Return opens the bill editor. Its number and issue date must match the row's number and
        // date cells.
        QTest::keyClick(list.sgFaktury, Qt::Key_Return);
        EXPECT_EQ(opened, number + " " + list.sgFaktury->cell(2, rowOf(list, number))) << number.toStdString();
    }
    // No box may appear while the bills of either year are opened.
    EXPECT_TRUE(m_boxes.boxes().empty()) << shownTexts().join('\n').toStdString();

    const auto printed = [&list](const char *name) {
        platform::Variant value;
        app::BillListReportValue(list.listReportData(), 0, name, value);
        return value.toString();
    };
    // A period that is not a whole year prints as its two dates.
    EXPECT_EQ(printed("db_datum_od"), "01.12.2026");
    EXPECT_EQ(printed("db_datum_do"), "31.01.2027");

    QTest::mouseClick(list.rbZoznamZalohovychFaktur, Qt::LeftButton);
    ASSERT_EQ(listed(), (QStringList{"ZA2700001", "ZA2700002"}));
    list.sgFaktury->setCurrentRowIndex(rowOf(list, "ZA2700001"));
    m_boxes.answerBox(platform::kIdYes);
    m_boxes.answerBox(platform::kIdOk);
    // Deleting ZA2700001 is refused with a text naming FA2700002, the bill that deducts it.
    QTest::keyClick(list.sgFaktury, Qt::Key_Delete);
    EXPECT_EQ(shownTexts().last(), services::FillPlaceholders(services::MessageText(217), {"FA2700002"}));
    list.sgFaktury->setCurrentRowIndex(rowOf(list, "ZA2700002"));
    m_boxes.answerBox(platform::kIdYes);
    // ZA2700002 is free, so the Yes answer deletes it, and only ZA2700001 stays among the advance
    // bills.
    QTest::keyClick(list.sgFaktury, Qt::Key_Delete);
    EXPECT_EQ(value("SELECT group_concat(cislo) FROM faktury WHERE typ = 2"), "ZA2700001");

    // The whole year of the year field still prints as that year.
    list.eDatumOD->setDate(QDate(2026, 1, 1));
    list.eDatumDO->setDate(QDate(2026, 12, 31));
    // A period from 1 January to 31 December of the year field prints as that year, not as two
    // dates.
    EXPECT_EQ(printed("db_datum_od"), "rok 2026");
}

} // namespace
} // namespace bralvo::test

// The overviews window driven offscreen: the chart choices per tab, the
// amount colours, printing the lists (values, empty result, one firm
// warning per print), the chart's print dialog and the bar chart's slots.
// Charts print on a print server of the suite's own.
#include "app/charts/barplacement.h"
#include "app/charts/chartlayout.h"
#include "app/charts/chartlegend.h"
#include "app/charts/chartpane.h"
#include "app/charts/overviewchartview.h"
#include "app/printing/reportlayouts.h"
#include "app/charts/tftabulky.h"
#include "platform/regionalsettings.h"
#include "platform/widgets/stringgrid.h"
#include "report/model/trpdataset.h"
#include "report/model/trpreport.h"
#include "services/uitexts.h"
#include "tests/app/chartpages.h"
#include "tests/app/recordsfixture.h"
#include "tests/platform/printers/cupstestserver.h"
#include "tests/report/export/pdftools.h"
#include "tests/support/screenshotfolder.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QDir>
#include <QTabBar>
#include <functional>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QAbstractSpinBox>
#include <QStyleOptionComboBox>
#include "app/shell/tfmain.h"

using namespace bralvo;
using app::TfTabulky;
using namespace bralvo::test::charts;

namespace {

// One print server serves the whole suite. It is created before the first test and deleted after
// the last. rpForgetPrinters is called around it so the printer list is read again from whichever
// server is current.
class OverviewsWindow : public test::RecordsFixture {
protected:
    static void SetUpTestSuite() { s_server = new test::CupsTestServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        report::rpForgetPrinters();
    }
    void SetUp() override
    {
        // Fails at once if the suite's server could not start, printing its error, before any
        // window touches a printer.
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        report::rpForgetPrinters();  // read from this suite's server
        RecordsFixture::SetUp();
        // The global report shower and chart print dialog are saved here because tests replace
        // them; TearDown puts both back.
        m_savedShower = app::reportShower();
        m_savedDialog = app::chartPrintDialog();
        // Customer 9 owns three bills. F1 (100, 5 March) is unpaid. F2 (50, 20 March) has a
        // payment of 80 on 21 March, which leaves 50 − 80 = −30. F3 (30, 2 April) is marked paid.
        sql("INSERT INTO odberatelia (ID, nazov, ico, existuje) VALUES (9, 'Stôl s.r.o.', '456', 1)");
        addBill(1, "F1", "2009-03-05", 100, 0);
        addBill(2, "F2", "2009-03-20", 50, 0);
        sql("INSERT INTO uhrady (id_faktura, suma_domaca, datum) VALUES (2, 80, '2009-03-21')");
        addBill(3, "F3", "2009-04-02", 30, 1);
    }
    void TearDown() override
    {
        app::reportShower() = m_savedShower;
        app::chartPrintDialog() = m_savedDialog;
        forgetPrintFiles();
        RecordsFixture::TearDown();
    }
    // The bill number doubles as its vs. The due date equals the issue date, the amount to pay
    // equals the total, and the rate is 1 in 'Sk'. arg(number, date) fills %2 and %3 in one call.
    static void addBill(int id, const char *number, const char *date, double total, int paid)
    {
        sql(QString("INSERT INTO faktury (ID, cislo, vs, typ, datum_vystavenia, datum_splatnosti, id_odberatel, "
                    "id_uzivatel, suma_celkom, suma_kuhrade, kurz, uhradena, existuje, domaca_menaZobr, hlavna_mena) "
                    "VALUES (%1, '%2', '%2', 1, '%3', '%3', 9, 1, %4, %4, 1, %5, 1, 'Sk', 'Sk')")
                .arg(id).arg(number, date).arg(total).arg(paid));
    }
    // The window is built without a parent, in table or chart mode. The four boxes named
    // chbCeleObdobie* are checked before it is shown. It is made active so that key clicks such as
    // F11 reach it.
    std::unique_ptr<TfTabulky> open(bool chartMode)
    {
        auto w = std::make_unique<TfTabulky>(nullptr, chartMode);
        for (const char *name : {"chbCeleObdobief", "chbCeleObdobieo", "chbCeleObdobiek", "chbCeleObdobiep"})
            child<QAbstractButton>(*w, name).setChecked(true);
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }
    static QStringList items(const QComboBox &c)
    {
        QStringList list;
        for (int i = 0; i < c.count(); ++i)
            list << c.itemText(i);
        return list;
    }
    app::ReportShower m_savedShower;
    app::ChartPrintDialog m_savedDialog;
    static inline test::CupsTestServer *s_server = nullptr;
};

TEST_F(OverviewsWindow, ChartChoicesFollowTheTab)
{
    auto w = open(true);
    // Chart mode opens with index 1 chosen; every tab change after that resets the choice to index
    // 0.
    EXPECT_EQ(w->cbGrafyPodla->currentIndex(), 1);  // months when it opens
    const QStringList expected[4] = {
        {"zobraziť dni", "zobraziť mesiace", "zobraziť roky"},
        {"zobraziť sumu", "zobraziť počet FA"},
        {"zobraziť sumu", "zobraziť počet"},
        {"zobraziť sumu", "zobraziť počet"},
    };
    // Tab 0 is visited last, so its entries are checked after coming back from another tab, not
    // only as they stood on opening.
    for (int tab : {1, 2, 3, 0}) {
        w->pgTriedenie->setCurrentIndex(tab);
        EXPECT_EQ(items(*w->cbGrafyPodla), expected[tab]) << tab;
        EXPECT_EQ(w->cbGrafyPodla->currentIndex(), 0) << tab;
    }
    // In chart mode the grid is hidden and the chart button shown; table mode hides the chart
    // button.
    EXPECT_FALSE(w->sgTabulky->isVisible());
    EXPECT_TRUE(w->bitGraf->isVisible());
    EXPECT_FALSE(open(false)->bitGraf->isVisible());
}

// Titles sit in the grid's bold fixed row; a column narrower than its
// title cuts it off (the delegate keeps a margin on both sides).
TEST_F(OverviewsWindow, EveryGridTitleFitsItsColumn)
{
    auto w = open(false);
    platform::StringGrid &grid = *w->sgTabulky;
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The side margins are twice the style's focus frame margin plus one pixel, taken from the
    // grid's own style.
    const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    QStringList clipped;
    for (int tab : {0, 1, 2, 3}) {
        w->pgTriedenie->setCurrentIndex(tab);
        w->bitTabulka->click();
        for (int col = 0; col < grid.columnCount(); ++col) {
            // The needed width is the title's advance in the bold header font plus both margins.
            // Hidden columns are skipped, and every clipped title is collected so one failure
            // names them all.
            const int needed = metrics.horizontalAdvance(grid.cell(col, 0)) + margins;
            if (!grid.isColumnHidden(col) && needed > grid.columnWidth(col))
                clipped << QString("tab %1 \"%2\" needs %3, has %4")
                               .arg(tab).arg(grid.cell(col, 0)).arg(needed).arg(grid.columnWidth(col));
        }
    }
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
}

TEST_F(OverviewsWindow, OpenAmountColours)
{
    auto w = open(false);
    w->bitTabulka->click();
    // Five rows, with the cells compared from row 1 on.
    ASSERT_EQ(w->sgTabulky->rowCount(), 5);
    // Column 5 holds what is still open: 100 for F1, 50 − 80 = −30 for F2, and text 225 for F3.
    EXPECT_EQ(w->sgTabulky->cell(5, 1), "100,00 Sk");
    EXPECT_EQ(w->sgTabulky->cell(5, 2), "-30,00 Sk");
    EXPECT_EQ(w->sgTabulky->cell(5, 3), services::MessageText(225));
    // A selected cell gets a lighter shade of the same colour (red 255,0,0 → 255,170,170). A
    // positive open amount is red and bold, a negative one blue and bold, and F3's cell black and
    // not bold.
    struct Case {
        int col, row;
        bool selected;
        QColor color;
        bool bold;
    } cases[] = {
        {5, 1, false, QColor(255, 0, 0), true},
        {5, 1, true, QColor(255, 170, 170), true},
        {5, 2, false, QColor(0, 0, 255), true},
        {5, 2, true, QColor(206, 206, 255), true},
        {5, 3, false, QColor(0, 0, 0), false},
        {6, 1, false, QColor(0, 0, 0), true},
        {0, 1, true, QColor(255, 255, 255), false},
    };
    for (const Case &c : cases) {
        const TfTabulky::CellLook look = w->billCellLook(c.col, c.row, c.selected);
        EXPECT_EQ(look.color, c.color) << c.col << "/" << c.row << "/" << c.selected;
        EXPECT_EQ(look.bold, c.bold) << c.col << "/" << c.row;
    }
}

TEST_F(OverviewsWindow, PrintedListValuesAndOneFirmWarning)
{
    // A second live firm makes printing warn about several firms.
    sql("INSERT INTO firma (nazov, existuje) VALUES ('Druhá firma', 1)");
    auto w = open(false);
    QStringList values;
    int recordCount = -1;
    // The shower reads six report values and the record count instead of showing a preview, and
    // checks that the report printed is the bills tab's own.
    app::reportShower() = [&](report::TrpReport &report) {
        recordCount = w->rows().RangeEndCount();
        for (const char *name : {"zoznamfaktur", "db_datum_od", "uhrada", "udb_summary_sumacelkom",
                                 "udb_summary_uhradit", "db_cislo"}) {
            platform::Variant v;
            report.OnGetValue(QString::fromLatin1(name), v);
            values << v.toString();
        }
        EXPECT_EQ(&report, &w->reportOf(app::OverviewTab::Bills));
    };
    // Only F1 is left in the list this way, so one record prints and both sums are 100,00 Sk.
    w->rbNeuhradene->setChecked(true);
    m_boxes.answerBox(platform::kIdOk);
    // F11 starts the same print as the print button; the queued OK answers the one firm warning.
    QTest::keyClick(w.get(), Qt::Key_F11);
    EXPECT_EQ(recordCount, 1);
    EXPECT_EQ(values, QStringList({"Zoznam faktúr", "celé odbobie", "(neuhradené)", "100,00 Sk", "100,00 Sk", "F1"}));
    EXPECT_EQ(shownTexts().size(), 1);  // several live firms: warned once

    values.clear();
    w->rbNeuhradene->setChecked(false);
    w->rbUhradene->setChecked(true);
    // With the paid filter and the first period box unchecked no bill is left. The report still
    // prints, with a sum of 0,00 Sk and a second warning.
    child<QAbstractButton>(*w, "chbCeleObdobief").setChecked(false);
    m_boxes.answerBox(platform::kIdOk);
    w->bitTlacitZoznamFaktur->click();  // an empty result still prints
    EXPECT_EQ(recordCount, 0);
    EXPECT_EQ(values.at(3), "0,00 Sk");
    EXPECT_EQ(shownTexts().size(), 2);  // once for each print
}

// Every tab's list prints a firm street of 79 characters, as earlier
// versions stored; a town the list cannot print whole stops the print
// before its preview, with a warning that names the list and the field.
TEST_F(OverviewsWindow, PrintingRefusesAFirmTextTheListCannotPrintWhole)
{
    // The title each tab's list carries in the warning, indexed by tab.
    const char *const lists[] = {"Prehľad faktúr", "Prehľad odberateľov", "Prehľad kategórií položiek",
                                 "Prehľad položiek"};
    sql(QString::fromUtf8("UPDATE firma SET ulica = 'Priemyselný park Východ, areál bývalých Strojární, hala C 12, "
                          "vchod z ul. Lesná' WHERE existuje = 1"));
    auto w = open(false);
    int shown = 0;
    // Counts the previews; with the long street all four tabs print without any box.
    app::reportShower() = [&](report::TrpReport &) { ++shown; };
    for (int tab = 0; tab < 4; ++tab) {
        w->pgTriedenie->setCurrentIndex(tab);
        w->bitTlacitZoznamFaktur->click();
    }
    EXPECT_EQ(shown, 4);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();

    sql(QString::fromUtf8("UPDATE firma SET mesto = 'Nová Ves nad Žitavou, miestna časť Dolné Lužany pri Nitre, "
                          "okres Nitra' WHERE existuje = 1"));
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(lists[tab]);
        w->pgTriedenie->setCurrentIndex(tab);
        m_boxes.answerBox(platform::kIdOk);
        QTest::keyClick(w.get(), Qt::Key_F11);
        // With the long town no preview opens, so the count stays at 4, while one box per tab
        // names the list and the field.
        EXPECT_EQ(shown, 4);
        ASSERT_EQ(shownTexts().size(), tab + 1);
        const QString text = shownTexts().last();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8("Zostavu \"%1\" nemožno vytlačiť").arg(QString::fromUtf8(lists[tab]))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("v poli \"Mesto\" (firma)"))) << text.toStdString();
    }
}

TEST_F(OverviewsWindow, SumOfTotalsCountsEachBillOnce)
{
    // Three item lines on F1 must not multiply its total: the sum stays 100 + 50 + 30 = 180.
    sql("INSERT INTO sp_polozky (id_faktura, cena, pocet) VALUES (1, 50, 1), (1, 50, 1), (1, 0, 1)");
    auto w = open(false);
    QString total;
    app::reportShower() = [&](report::TrpReport &report) {
        platform::Variant v;
        report.OnGetValue(QStringLiteral("udb_summary_sumacelkom"), v);
        total = v.toString();
    };
    w->bitTlacitZoznamFaktur->click();
    EXPECT_EQ(total, "180,00 Sk");
}

TEST_F(OverviewsWindow, ChartPrintDialog)
{
    auto w = open(true);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("chart.pdf");
    bool confirm = false;
    // The dialog stands in for the user. Without confirm it returns no value, as a cancel does;
    // with confirm it prints to the PDF.
    app::chartPrintDialog() = [&](report::TrpReport &report, QWidget *parent) -> std::optional<int> {
        if (!confirm)
            return std::nullopt;
        return printsTo(pdf)(report, parent);
    };
    w->bitTlacitZoznamFaktur->click();
    // The cancelled print writes no file, yet the chart has already been drawn again for the
    // print.
    EXPECT_FALSE(QFile::exists(pdf));  // cancelled: nothing printed
    EXPECT_FALSE(w->Chart1->chart().rows.empty());  // drawn again before the dialog
    confirm = true;
    // F11 starts the chart print too, and this time the PDF is written.
    QTest::keyClick(w.get(), Qt::Key_F11);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

// Pixels of the page with colour (the slices) and light grey ones (the
// axes' grid; text is dark and small).
struct PagePixels {
    int coloured = 0, lightGrey = 0;
};

// A pixel counts as coloured when its HSV saturation is above 80. It counts as light grey when it
// is unsaturated and its value lies between 150 and 245, so white paper and dark text fall in
// neither count.
PagePixels countPixels(const QImage &page)
{
    PagePixels n;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.hsvSaturation() > 80)
                ++n.coloured;
            else if (c.value() > 150 && c.value() < 245)
                ++n.lightGrey;
        }
    }
    return n;
}

// A printed pie is a pie: the chart is printed as drawn for the print,
// not as the screen last showed it (the bar chart with its axes).
TEST_F(OverviewsWindow, PrintedPieChartIsThePieWithoutAxes)
{
    auto w = open(true);
    // Tab 1 is shown as bars first, with a short wait so the view paints them, before the pie is
    // chosen and printed.
    w->resize(1000, 800);
    w->pgTriedenie->setCurrentIndex(1);
    w->bitGraf->click();  // bars first, shown
    ASSERT_TRUE(w->Chart1->axesShown());
    QTest::qWait(50);
    w->sbGrafyPie->click();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("pie.pdf");
    app::chartPrintDialog() = printsTo(pdf);
    w->bitTlacitZoznamFaktur->click();
    // After the print the view has dropped the axes and holds a pie with rows.
    EXPECT_FALSE(w->Chart1->axesShown());
    ASSERT_EQ(w->Chart1->chart().kind, db::ChartKind::Pie);
    ASSERT_FALSE(w->Chart1->chart().rows.empty());
    // pdftoppm renders the first page at 40 dpi into one PNG named after the given prefix.
    const auto run = report::testing::runTool("pdftoppm", {"-r", "40", "-png", "-singlefile", pdf, dir.filePath("pie")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QImage page(dir.filePath("pie.png"));
    ASSERT_FALSE(page.isNull());
    const PagePixels pixels = countPixels(page);
    // One slice over a good part of the sheet's width, and no grid: the
    // slice's rim and the legend's text are a few hundred light pixels,
    // the bar chart's grid thousands.
    EXPECT_GT(pixels.coloured, page.width() * page.width() / 20);
    EXPECT_LT(pixels.lightGrey, page.width() * 3);
}

TEST_F(OverviewsWindow, BarChartKeepsASlotForEveryRow)
{
    // Forty more customers with one bill each, plus customer 9, make 41 rows, above the minimum
    // number of slots.
    for (int i = 0; i < 40; ++i) {
        sql(QString("INSERT INTO odberatelia (ID, nazov, ico, existuje) VALUES (%1, 'Zákazník %1', '%1', 1)").arg(100 + i));
        sql(QString("INSERT INTO faktury (cislo, typ, datum_vystavenia, id_odberatel, id_uzivatel, suma_celkom, kurz, "
                    "existuje, domaca_menaZobr) VALUES ('X%1', 1, '2009-05-01', %2, 1, 10, 1, 1, 'Sk')")
                .arg(i).arg(100 + i));
    }
    auto w = open(true);
    w->pgTriedenie->setCurrentIndex(1);
    w->bitGraf->click();
    const app::ChartLayout *chart = w->Chart1->chartLayout();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->slotCount(), 41);
    ASSERT_EQ(chart->rowCount(), 41);
    // Row 0 is the fixture's customer, before the "Zákazník" names.
    EXPECT_EQ(chart->label(0), "Stôl s.r.o.");
    // The last bar in the last of the 41 slots the plot is shared by.
    const app::BarPlacement place = w->Chart1->placement();
    EXPECT_EQ(place.count(), 41);
    // Bar 40 is centred 40.5 slot widths from the plot's left edge, in the middle of the last
    // slot.
    EXPECT_NEAR(place.barRect(40).center().x(), place.plot().left() + 40.5 * place.slotWidth(), 0.01);

    for (int i = 0; i < 40; ++i)
        sql(QString("DELETE FROM faktury WHERE cislo = 'X%1'").arg(i));
    // With the extra bills gone the slot count falls back to kMinimumSlots, and the placement
    // follows it.
    w->bitGraf->click();
    EXPECT_EQ(w->Chart1->chartLayout()->slotCount(), app::ChartLayout::kMinimumSlots);
    EXPECT_EQ(w->Chart1->placement().count(), app::ChartLayout::kMinimumSlots);
}

TEST_F(OverviewsWindow, ChartLabelsOnTheQtChart)
{
    sql("UPDATE odberatelia SET nazov = 'Stôl' WHERE id = 9");
    // March is left with F1 alone at 1234,5, while F2 moves to April at 0, which gives two month
    // bars.
    sql("UPDATE faktury SET suma_celkom = 1234.5 WHERE id = 1");
    sql("UPDATE faktury SET datum_vystavenia = '2009-04-02', suma_celkom = 0 WHERE id = 2");
    auto w = open(true);
    w->bitGraf->click();  // bills by months, bars
    const auto &bars = w->Chart1->chart().rows;
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars.at(0).caption, "2009 - 03 = 1 234,50 Sk");
    EXPECT_EQ(bars.at(0).label, "2009 - 03");
    ASSERT_TRUE(w->Chart1->axesShown());
    // The scale tops out 3 % above the largest sum: 1.03 × 1234.5 = 1271.535.
    EXPECT_DOUBLE_EQ(w->Chart1->chart().scale.maximum, 1.03 * 1234.5);

    w->pgTriedenie->setCurrentIndex(1);
    // On tab 1 the second entry counts bills: customer 9 has three, all in one pie slice.
    w->cbGrafyPodla->setCurrentIndex(1);  // the number of bills
    w->sbGrafyPie->click();
    w->bitGraf->click();
    ASSERT_EQ(w->Chart1->chart().kind, db::ChartKind::Pie);
    const auto &pie = w->Chart1->chart().rows;
    ASSERT_EQ(pie.size(), 1u);
    EXPECT_EQ(pie.at(0).caption, "Stôl = 3");
    EXPECT_EQ(pie.at(0).value, 3);

    w->pgTriedenie->setCurrentIndex(2);
    w->sbGrafyBar->click();
    sql("DELETE FROM faktury");
    // With no bills the bars still get an axis from 0 to 5000, whose top mark is "5 000".
    w->bitGraf->click();  // nothing to draw: an empty axis up to 5000
    ASSERT_TRUE(w->Chart1->axesShown());
    EXPECT_EQ(w->Chart1->chart().scale.minimum, 0);
    EXPECT_EQ(w->Chart1->chart().scale.maximum, 5000);
    EXPECT_EQ(w->Chart1->chartLayout()->marks().back().text, "5 000");
}

// Every text of the bar chart as the view places it: the bars' labels
// and the value axis's marks, each with its place.
struct AxisLabel {
    QString text;
    QRectF place;
};
// Row labels come first, then the axis marks, each with the rectangle the placement gives it.
QList<AxisLabel> axisLabels(app::OverviewChartView &view)
{
    QList<AxisLabel> labels;
    const app::ChartLayout &layout = *view.chartLayout();
    const app::BarPlacement place = view.placement();
    for (int row = 0; row < layout.rowCount(); ++row)
        labels << AxisLabel{layout.label(row), place.labelRect(row)};
    for (int mark = 0; mark < int(layout.marks().size()); ++mark)
        labels << AxisLabel{layout.marks()[std::size_t(mark)].text, place.markRect(mark)};
    return labels;
}

// The chart as the window shows it: month labels whole and upright, each
// within its own slot, and the value axis in the program's number marks.
TEST_F(OverviewsWindow, AxisLabelsReadWhole)
{
    // The regional settings are set to Slovak for this test only and restored when it ends.
    platform::ScopedRegionalSettings slovak(platform::RegionalSettings::slovak());
    sql("UPDATE faktury SET suma_celkom = 4100.3 WHERE id = 1");  // March: 4 150,30 on an axis to 4 274,81
    auto w = open(true);
    w->resize(1000, 700);
    w->bitGraf->click();  // bills by months, bars
    QTest::qWait(50);
    const QList<AxisLabel> labels = axisLabels(*w->Chart1);
    const QRectF plot = w->Chart1->placement().plot();
    // The slot width assumes the minimum number of slots, since only two months have bars here.
    const double slot = plot.width() / app::ChartLayout::kMinimumSlots;
    const QImage drawn = w->Chart1->grab().toImage();
    // The label's leading blank is gone in the text item's rich text.
    for (const QString month : {"2009 - 03", "2009 - 04"}) {
        const auto shown = std::find_if(labels.begin(), labels.end(),
                                        [&](const AxisLabel &l) { return l.text == month; });
        if (shown == labels.end()) {
            ADD_FAILURE() << month.toStdString() << " not shown whole";
            continue;
        }
        // Each month label must fit its slot, lie below the plot and be taller than wide, which
        // means the text runs upright.
        EXPECT_LE(shown->place.width(), slot) << month.toStdString();
        EXPECT_GE(shown->place.top(), plot.bottom()) << month.toStdString();
        EXPECT_GT(shown->place.height(), shown->place.width()) << month.toStdString();  // upright
        EXPECT_TRUE(inked(drawn, shown->place)) << month.toStdString();
    }
    QList<AxisLabel> left;
    // Texts lying wholly left of the plot are the value marks. Sorting them by top from the bottom
    // up lists them as rising values.
    for (const AxisLabel &l : labels)
        if (l.place.right() <= plot.left())
            left << l;
    std::sort(left.begin(), left.end(), [](const AxisLabel &a, const AxisLabel &b) { return a.place.top() > b.place.top(); });
    QStringList values;
    for (const AxisLabel &l : left) {
        values << l.text;
        EXPECT_TRUE(inked(drawn, l.place)) << l.text.toStdString();
    }
    EXPECT_EQ(values, QStringList({"0", "1 000", "2 000", "3 000", "4 000"}))
        << values.join(" | ").toStdString();
    // No text may be shortened with "...".
    for (const AxisLabel &l : labels)
        EXPECT_FALSE(l.text.contains("...")) << l.text.toStdString();
}

// Sums of 0 gave the single mark "0,0000000000" and a negative largest sum
// no mark at all: the value axis holds 0 and every bar, with whole marks.
TEST_F(OverviewsWindow, ZeroAndNegativeSumsGetWholeMarks)
{
    platform::ScopedRegionalSettings slovak(platform::RegionalSettings::slovak());
    const struct {
        const char *name;
        double march, april;  // the totals of the bills of March, April's one
        QString lowest, highest;
    } cases[] = {
        {"all zero", 0, 0, "0", "5 000"},
        {"all negative", -100, -30, "-100", "0"},
        {"mixed", -100, 30, "-100", "20"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Bills 1 and 2 each get half of March's total, so March sums to c.march; April is bill 3
        // alone.
        sql(QString("UPDATE faktury SET suma_celkom = %1 WHERE id IN (1, 2)").arg(c.march / 2));
        sql(QString("UPDATE faktury SET suma_celkom = %1 WHERE id = 3").arg(c.april));
        auto w = open(true);
        w->bitGraf->click();  // bills by months, bars
        ASSERT_TRUE(w->Chart1->axesShown());
        QStringList marks;
        for (const app::ChartLayout::Mark &mark : w->Chart1->chartLayout()->marks())
            marks << mark.text;
        // At least three marks, none with a decimal comma, and 0 always among them. For all
        // negative sums the axis runs from −100 up to 0.
        ASSERT_GE(marks.size(), 3) << marks.join(" | ").toStdString();
        for (const QString &mark : marks)
            EXPECT_FALSE(mark.contains(',')) << mark.toStdString();
        EXPECT_TRUE(marks.contains("0")) << marks.join(" | ").toStdString();
        EXPECT_EQ(marks.first(), c.lowest) << marks.join(" | ").toStdString();
        EXPECT_EQ(marks.last(), c.highest) << marks.join(" | ").toStdString();
    }
}

// "1.234,50" is no number here: leaving the field says so in Slovak, the
// text stays to be mended, and listing says the same.
TEST_F(OverviewsWindow, AmountThatIsNoNumberIsRefusedInSlovakOnLeaving)
{
    auto w = open(false);
    QLineEdit &from = child<QLineEdit>(*w, "eSumaOd");
    const struct {
        const char *typed;
        const char *shown;  // after leaving; nullptr: refused
    } cases[] = {{"1234.5", "1 234,50"}, {"1.234,50", nullptr}, {"12-3", nullptr}, {"", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Moving focus to the other field and processing events delivers the focus-out the check
        // runs on.
        from.setFocus();
        from.setText(QString::fromUtf8(c.typed));
        const std::size_t before = m_boxes.boxes().size();
        // A box is expected only for refused text, so the OK is queued just then.
        if (!c.shown)
            m_boxes.answerBox(platform::kIdOk);
        child<QLineEdit>(*w, "eSumaDo").setFocus();
        QApplication::processEvents();
        // Accepted text is reformatted, as "1234.5" becomes "1 234,50", or left empty, with no
        // box.
        if (c.shown) {
            EXPECT_EQ(m_boxes.boxes().size(), before);
            EXPECT_EQ(from.text(), QString::fromUtf8(c.shown));
            continue;
        }
        ASSERT_EQ(m_boxes.boxes().size(), before + 1);
        EXPECT_EQ(m_boxes.boxes().back().text,
                  QString::fromUtf8("\"%1\" v poli \"Suma\" nie je platné číslo.").arg(c.typed));
        // A refused text keeps its box flags and leaves the text in the field unchanged.
        EXPECT_EQ(m_boxes.boxes().back().flags, 16);
        EXPECT_EQ(from.text(), QString::fromUtf8(c.typed));
    }
    // The same bad text left in the field stops the list with the same message.
    from.setText("1.234,50");
    m_boxes.answerBox(platform::kIdOk);
    w->bitTabulka->click();
    EXPECT_EQ(m_boxes.boxes().back().text, QString::fromUtf8("\"1.234,50\" v poli \"Suma\" nie je platné číslo."));
}

// The calendar of a date field speaks Slovak whatever the desktop speaks.
TEST_F(OverviewsWindow, DateFieldCalendarIsSlovakOnAGermanDesktop)
{
    const QLocale desktop;
    // The German default is in force only while the window is built, then the desktop locale is
    // restored. The calendars still use Slovak names and start the week on Monday.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto w = open(false);
    QLocale::setDefault(desktop);
    for (const char *name : {"eDatumODf", "eDatumDOf", "eDatumODo", "eDatumDOp"}) {
        SCOPED_TRACE(name);
        QCalendarWidget *calendar = child<QDateEdit>(*w, name).calendarWidget();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->locale().standaloneMonthName(12), QString::fromUtf8("december"));
        EXPECT_EQ(calendar->locale().dayName(1, QLocale::ShortFormat), "po");
        EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    }
}

// The date column holds "28.08.2888" whole in the grid's font, bold too.
// A book from before numbers were kept unique may hold two live advance
// bills of one number: only the one no bill deducts is marked free, not
// both because the other of its number is.
TEST_F(OverviewsWindow, OnlyTheAdvanceBillNoBillDeductsIsMarkedFree)
{
    // Two advance bills (typ 2) both numbered Z1, of which only id 4 is deducted by F1 through
    // sp_zalfaktury.
    addBill(4, "Z1", "2009-02-01", 20, 0);
    addBill(5, "Z1", "2009-02-02", 30, 0);
    sql("UPDATE faktury SET typ = 2 WHERE id IN (4, 5)");
    sql("INSERT INTO sp_zalfaktury (id_faktura, id_zalfaktura) VALUES (1, 4)");
    auto w = open(false);
    w->rbZoznamZalohovychFaktur->click();
    w->bitTabulka->click();
    platform::StringGrid &grid = *w->sgTabulky;
    ASSERT_EQ(grid.rowCount(), 4);
    // The last column holds the bill's id. Only the row with id 5 gets a background in column 0.
    for (int row = 1; row <= 2; ++row) {
        const bool free = grid.cell(grid.columnCount() - 1, row) == "5";
        EXPECT_EQ(w->billCellLook(0, row, false).background.isValid(), free) << row;
    }
}

TEST_F(OverviewsWindow, DateColumnHoldsAWholeDate)
{
    auto w = open(false);
    platform::StringGrid &grid = *w->sgTabulky;
    QFont font = grid.font();
    // The grid's font grows by three points before the list is filled, so the column must size
    // itself from that font.
    font.setPointSize(font.pointSize() + 3);  // a larger desktop font
    grid.setFont(font);
    w->bitTabulka->click();
    font.setBold(true);
    // The width must hold the bold date plus 8 pixels.
    EXPECT_GE(grid.columnWidth(2), QFontMetrics(font).horizontalAdvance("28.08.2888") + 8);
}


// --- charts drawn whole: the legend's captions and the bars' labels

// What a chart should show: each row's label under its bar and its
// caption in the legend.
struct ChartExpectation {
    // labels are the bars' texts in row order, captions the legend's.
    int tab = 0, measure = 0;  // the tab and the cbGrafyPodla entry
    QStringList labels, captions;
};

// Removes every payment and bill the base fixture added, payments first, so only the bills of each
// case are drawn.
class OverviewCharts : public OverviewsWindow {
protected:
    void SetUp() override
    {
        OverviewsWindow::SetUp();
        sql("DELETE FROM uhrady");
        sql("DELETE FROM faktury");
    }
    static void bill(int customer, const QString &date, double total)
    {
        // The id counter keeps counting across all cases and tests in the process, so every bill
        // number stays unique.
        static int id = 100;
        ++id;
        sql(QString("INSERT INTO faktury (ID, cislo, vs, typ, datum_vystavenia, datum_splatnosti, id_odberatel, "
                    "id_uzivatel, suma_celkom, suma_kuhrade, kurz, uhradena, existuje, domaca_menaZobr, hlavna_mena) "
                    "VALUES (%1, 'C%1', '%1', 1, '%2', '%2', %3, 1, %4, %4, 1, 0, 1, '€', '€')")
                .arg(id).arg(date).arg(customer).arg(total, 0, 'f', 2));
    }
    // Bills in the first months of 2026, one month apart, by months.
    static ChartExpectation months(int count)
    {
        ChartExpectation e{0, 1, {}, {}};
        for (int m = 1; m <= count; ++m) {
            // For month 3 this gives a bill on 2026-03-15 of 1 237 567,89, with the label "2026 -
            // 03".
            const double total = 1234567.89 + 1000 * m;
            bill(9, QString("2026-%1-15").arg(m, 2, 10, QChar('0')), total);
            const QString label = QString("2026 - %1").arg(m, 2, 10, QChar('0'));
            e.labels << label;
            e.captions << label + " = " + money(total) + " €";
        }
        return e;
    }
    // 35 bills on 35 days, by days (the label is the stored date).
    static ChartExpectation days()
    {
        ChartExpectation e{0, 0, {}, {}};
        const QDate first(2026, 1, 1);
        for (int d = 0; d < 35; ++d) {
            const QString date = first.addDays(d).toString("yyyy-MM-dd");
            // The label is the stored date, as on 2026-01-01; the totals rise by 10 a day from 987
            // 654,32.
            const double total = 987654.32 + 10 * d;
            bill(9, date, total);
            e.labels << date;
            e.captions << date + " = " + money(total) + " €";
        }
        return e;
    }
    // 40 customers with names of 24 to 29 characters and sums in the
    // millions; a name over 25 characters reads as its first 24 and ".".
    static ChartExpectation customers(int measure)
    {
        ChartExpectation e{1, measure, {}, {}};
        // Customer 9 goes too, so only these forty customers have bills.
        sql("DELETE FROM odberatelia");
        QStringList names;
        for (int i = 0; i < 40; ++i)
            names << (i % 2 ? QString("Ing. Marta Horváthová %1").arg(i, 2, 10, QChar('0'))
                            : QString("%1 Bytové družstvo Južné mesto").arg(i, 2, 10, QChar('0')));
        for (int i = 0; i < 40; ++i) {
            sql(QString("INSERT INTO odberatelia (ID, nazov, ico, existuje) VALUES (%1, '%2', '%1', 1)")
                    .arg(200 + i).arg(names[i]));
            bill(200 + i, "2026-03-01", 1000000 + 123456.78 * i);
            // Every third customer gets a second bill of 1000. For i = 3 that makes a count of 2
            // and a sum of 1 000 000 + 370 370,34 + 1 000 = 1 371 370,34.
            if (i % 3 == 0)
                bill(200 + i, "2026-03-02", 1000);
        }
        // The expected order sorts by UTF-8 bytes, and each label is paired with its index in the
        // unsorted names to rebuild its total.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            return a.toUtf8() < b.toUtf8();  // the database's binary order
        });
        for (const QString &name : sorted) {
            const int i = names.indexOf(name);
            const QString label = name.size() > 25 ? name.left(24) + "." : name;
            const double total = 1000000 + 123456.78 * i + (i % 3 == 0 ? 1000 : 0);
            e.labels << label;
            e.captions << label + " = " + (measure == 1 ? QString::number(i % 3 == 0 ? 2 : 1) : money(total) + " €");
        }
        return e;
    }
    // The chart window inside the main window at the size given.
    TfTabulky &draw(QSize screen, const ChartExpectation &e, bool pie)
    {
        // The window opens inside the main window at the given size, in chart mode. Only the first
        // two period boxes are checked, and the short wait lets the chart and legend paint.
        m_main->showNormal();
        m_main->resize(screen);
        TfTabulky *w = TfTabulky::OpenInMdi(*m_main, true);
        for (const char *name : {"chbCeleObdobief", "chbCeleObdobieo"})
            child<QAbstractButton>(*w, name).setChecked(true);
        w->pgTriedenie->setCurrentIndex(e.tab);
        w->cbGrafyPodla->setCurrentIndex(e.measure);
        (pie ? w->sbGrafyPie : w->sbGrafyBar)->click();
        w->bitGraf->click();
        QTest::qWait(50);
        return *w;
    }
};

// Every caption drawn whole in the legend: its cell holds the text's
// width, the cell lies in the legend and fits the legend's view, the
// legend's view lies on the window, and the first and the last character
// of each caption are inked where the font puts them.
void expectLegendWhole(TfTabulky &w, QWidget &main, const QStringList &captions)
{
    app::ChartLegend &legend = w.chartPane().legend();
    QScrollArea &area = w.chartPane().legendArea();
    ASSERT_EQ(legend.count(), captions.size());
    // The legend's viewport must be visible on the main window in full.
    EXPECT_EQ(visiblePart(*area.viewport(), main), QRect(area.viewport()->mapTo(&main, QPoint()), area.viewport()->size()));
    const QFontMetricsF metrics(legend.chartLayout()->fonts().legend);
    const QImage drawn = legend.grab().toImage();
    for (int i = 0; i < captions.size(); ++i) {
        const QString &text = captions[i];
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(legend.caption(i), text);
        const QRectF cell = legend.textRect(i);
        const double advance = metrics.horizontalAdvance(text);
        // Each caption's cell must be at least as wide as its text, lie inside the legend, and fit
        // the viewport with 20 pixels to spare.
        EXPECT_GE(cell.width(), advance);
        EXPECT_TRUE(QRectF(legend.rect()).contains(cell));
        EXPECT_LE(cell.right() - cell.left() + 20, area.viewport()->width());
        const double last = metrics.horizontalAdvance(text.right(1));
        // Ink at the first and last character's places shows that the caption is drawn from end to
        // end, not just laid out.
        EXPECT_TRUE(inked(drawn, QRectF(cell.left(), cell.top(), metrics.horizontalAdvance(text.left(1)), cell.height())));
        EXPECT_TRUE(inked(drawn, QRectF(cell.left() + advance - last, cell.top(), last, cell.height())));
    }
}

// Every bar's label drawn whole and upright under its bar, inside the
// chart, apart from the next.
void expectAxisWhole(TfTabulky &w, const QStringList &labels)
{
    const app::ChartLayout &layout = *w.Chart1->chartLayout();
    ASSERT_EQ(layout.rowCount(), labels.size());
    const QRectF chart(w.Chart1->rect());
    const app::BarPlacement placement = w.Chart1->placement();
    const QRectF plot = placement.plot();
    const QImage drawn = w.Chart1->grab().toImage();
    QList<QRectF> places;
    for (int i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(labels[i].toStdString());
        EXPECT_EQ(layout.label(i), labels[i]);
        const QRectF place = placement.labelRect(i);
        EXPECT_TRUE(inked(drawn, place));
        // An upright label runs along its height, so the height must hold the text's advance, with
        // half a pixel of slack.
        EXPECT_GE(place.height() + 0.5, QFontMetricsF(layout.fonts().axis).horizontalAdvance(labels[i]));
        // An upright label is narrow: its width stays below half its height plus 20.
        EXPECT_LT(place.width(), place.height() / 2 + 20);  // upright
        EXPECT_TRUE(chart.contains(place));
        EXPECT_GE(place.top(), plot.bottom());
        places << place;
    }
    // Neighbouring labels may touch but not overlap, within 0.01.
    for (int i = 1; i < places.size(); ++i)
        EXPECT_LE(places[i - 1].right(), places[i].left() + 0.01) << labels[i].toStdString();
}

TEST_F(OverviewCharts, EveryLegendEntryAndBarLabelIsDrawnWholeOnScreen)
{
    const struct {
        const char *name;
        std::function<ChartExpectation()> data;
    } cases[] = {
        {"8 months", [] { return months(8); }},
        {"12 months", [] { return months(12); }},
        {"35 days", [] { return days(); }},
        {"40 customers, sums", [] { return customers(0); }},
        {"40 customers, counts", [] { return customers(1); }},
    };
    const test::ScreenshotFolder shots;
    for (const auto &c : cases) {
        // Bills are cleared before each data set. Customers are replaced only by the customer
        // sets.
        sql("DELETE FROM faktury");
        const ChartExpectation e = c.data();
        // Each data set is drawn at two screen sizes, as bars and as a pie: four windows per set,
        // each closed through btnBack before the next.
        for (QSize screen : {QSize(1024, 738), QSize(1280, 1024)}) {
            for (bool pie : {false, true}) {
                SCOPED_TRACE(QString("%1 at %2x%3 %4").arg(c.name).arg(screen.width()).arg(screen.height())
                                 .arg(pie ? "pie" : "bars").toStdString());
                TfTabulky &w = draw(screen, e, pie);
                // Screenshots are written only when the screenshot folder asks for them.
                if (shots.wanted())
                    shots.save(*m_main, QString("chart-%1-%2x%3-%4.png").arg(QString(c.name).replace(' ', '-').remove(','))
                                            .arg(screen.width()).arg(screen.height()).arg(pie ? "pie" : "bars"), 100);
                expectLegendWhole(w, *m_main, e.captions);
                if (!pie)
                    expectAxisWhole(w, e.labels);
                else
                    EXPECT_FALSE(w.Chart1->axesShown());
                w.btnBack->click();
                QApplication::processEvents();
            }
        }
    }
}

TEST_F(OverviewCharts, PrintedChartHoldsEveryCaptionAndLabelWhole)
{
    const struct {
        const char *name;
        std::function<ChartExpectation()> data;
        bool pie;
    } cases[] = {
        {"8 months", [] { return months(8); }, false},
        {"12 months", [] { return months(12); }, false},
        {"12 months pie", [] { return months(12); }, true},
        {"35 days", [] { return days(); }, false},
        {"40 customers", [] { return customers(0); }, false},
        {"40 customers pie", [] { return customers(0); }, true},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM faktury");
        const ChartExpectation e = c.data();
        TfTabulky &w = draw(QSize(1024, 738), e, c.pie);
        const QString pdf = dir.filePath(QString(c.name).replace(' ', '_') + ".pdf");
        app::chartPrintDialog() = printsTo(pdf);
        w.bitTlacitZoznamFaktur->click();
        // A pie has no axis labels, so an empty list is passed for them.
        expectPrintedWhole(pdf, e.captions, c.pie ? QStringList() : e.labels);
        // When BRALVO_KEEP_CHART_PDF names a folder, each PDF is copied there before the temporary
        // folder goes away.
        if (!qEnvironmentVariableIsEmpty("BRALVO_KEEP_CHART_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("BRALVO_KEEP_CHART_PDF") + "/" + QFileInfo(pdf).fileName());
        w.btnBack->click();
        QApplication::processEvents();
    }
}

// Every control of the window whole on the main window at its least size
// and at 1280x1024, in both modes, on every tab: inside the window and
// every parent, a combo with its arrow.
class OverviewControls : public OverviewsWindow, public testing::WithParamInterface<QSize> {};

TEST_P(OverviewControls, EveryControlIsWholeOnTheWindow)
{
    const test::ScreenshotFolder shots;
    m_main->showNormal();
    m_main->resize(GetParam());
    for (bool chartMode : {false, true}) {
        TfTabulky *w = TfTabulky::OpenInMdi(*m_main, chartMode);
        QApplication::processEvents();
        // The window itself must be visible on the main window in full before its controls are
        // checked.
        ASSERT_EQ(visiblePart(*w, *m_main), QRect(w->mapTo(m_main.get(), QPoint()), w->size()));
        for (int tab = 0; tab < 4; ++tab) {
            w->pgTriedenie->setCurrentIndex(tab);
            QApplication::processEvents();
            QStringList cut;
            int combos = 0;
            for (QWidget *c : w->findChildren<QWidget *>()) {
                // Only combos, buttons, line edits, spin boxes and group boxes are checked.
                // Skipped are those inside a scroll area, where scrolling decides what shows,
                // hidden ones, and the tab bar's own buttons.
                const bool control = qobject_cast<QComboBox *>(c) || qobject_cast<QAbstractButton *>(c)
                                     || qobject_cast<QLineEdit *>(c) || qobject_cast<QAbstractSpinBox *>(c)
                                     || qobject_cast<QGroupBox *>(c);
                bool scrolled = false;
                for (QWidget *p = c->parentWidget(); p && p != w; p = p->parentWidget())
                    scrolled = scrolled || qobject_cast<QAbstractScrollArea *>(p);
                if (!control || scrolled || !c->isVisible() || qobject_cast<QTabBar *>(c->parentWidget()))
                    continue;
                const QRect whole(c->mapTo(m_main.get(), QPoint()), c->size());
                if (visiblePart(*c, *m_main) != whole)
                    cut << QString("%1 %2 shows %3 of %4").arg(c->objectName(), c->metaObject()->className())
                               .arg(visiblePart(*c, *m_main).width()).arg(c->width());
                if (auto *box = qobject_cast<QComboBox *>(c)) {
                    ++combos;
                    // A combo narrower than its minimum size hint counts as cut, even when it is
                    // fully on screen.
                    if (box->width() < box->minimumSizeHint().width())
                        cut << box->objectName() + " narrower than its least size";
                }
            }
            if (shots.wanted())
                shots.save(*m_main, QString("overview-%1-tab%2-%3x%4.png").arg(chartMode ? "chart" : "table").arg(tab)
                                        .arg(GetParam().width()).arg(GetParam().height()), 50);
            // Every tab in both modes must show at least one combo, so the combo check never
            // passes empty.
            EXPECT_GE(combos, 1) << tab;
            EXPECT_TRUE(cut.isEmpty()) << (chartMode ? "chart" : "table") << " tab " << tab << ":\n"
                                       << cut.join('\n').toStdString();
        }
        w->btnBack->click();
        QApplication::processEvents();
    }
}

// Each size gets a suffix such as "1024x738" in the test's name.
INSTANTIATE_TEST_SUITE_P(ScreenSizes, OverviewControls, testing::Values(QSize(1024, 738), QSize(1280, 1024)),
                         [](const testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace

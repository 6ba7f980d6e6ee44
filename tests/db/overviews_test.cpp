// The bill list and overview queries run on a small set of bills, the
// overview grids, and the charts drawn into a recording chart.
#include "tests/db/recordsfixture.h"

#include "db/billgrids.h"
#include "db/billstate.h"
#include "db/overviews.h"
#include "platform/widgets/stringgrid.h"

using namespace bralvo::db;
using bralvo::platform::StringGrid;

namespace {

// Records what a chart was asked to draw.
class RecordingChart : public OverviewChart {
public:
    void setView3D(bool on) override { view3D = on; }
    void setAxisRange(ChartAxis axis, double minimum, double maximum) override
    {
        ranges.push_back({axis, minimum, maximum});
    }
    void addPieSeries(const std::vector<ChartSlice> &s) override { slices = s; }
    void addBarSeries(double x, double y, const QString &xLabel, const QString &title) override
    {
        bars.push_back({x, y, xLabel, title});
    }
    void endDraw() override { ends.push_back(bars.size() + slices.size()); }

    struct Range { ChartAxis axis; double minimum, maximum; };
    struct Bar { double x, y; QString xLabel, title; };
    std::optional<bool> view3D;
    std::vector<Range> ranges;
    std::vector<ChartSlice> slices;
    std::vector<Bar> bars;
    std::vector<std::size_t> ends;  // the series drawn when each drawing ended
};

class Overviews : public bralvo::test::RecordsDatabase {
protected:
    void SetUp() override
    {
        RecordsDatabase::SetUp();
        addUser(5, "Boss", "boss");
        addUser(6, "Pat O'Neil", "pat");
        addCustomer(10, "O'Neil s.r.o.", "123");
        addCustomer(11, "Beta", "456");
        addCategory(20, "Náradie");
        addItem(30, "Pilník", "P1", "20");
        addItem(31, "Kladivo", "K1");
        setItemVat(30, 0);
        setItemVat(31, 0);
        addMoneyBill({.id = 1, .number = "F1", .issued = "2009-03-05", .customerId = "10", .userId = "5",
                      .total = 100, .due = 100});
        addLineOf(1, 30, 100, 1, 0, 0);
        addLineOf(1, 31, 10, 2, 0, 0);
        addMoneyBill({.id = 2, .number = "F2", .issued = "2009-04-10", .customerId = "11", .userId = "6",
                      .total = 200, .due = 200, .rate = 2});
        addPaymentOf(70, 2, 400);
        addMoneyBill({.id = 3, .number = "F3", .issued = "2009-04-20", .dueDate = "2009-04-25", .customerId = "10",
                      .userId = "6", .total = 50, .due = 50, .paid = 1});
        addPaymentOf(71, 3, 50, "2009-05-02");  // after the due date
        addMoneyBill({.id = 4, .number = "Z1", .type = 2, .issued = "2009-04-20", .customerId = "10", .userId = "5",
                      .total = 7, .due = 7});
        addMoneyBill({.id = 5, .number = "F0", .issued = "2008-12-30", .customerId = "10", .userId = "5", .total = 1});
    }

    OverviewFilter year2009()
    {
        OverviewFilter f;
        f.from = QDate(2009, 1, 1);
        f.to = QDate(2009, 12, 31);
        return f;
    }

    QStringList numbers(const QString &sql) { return column(sql); }

    QStringList rows(const QString &sql, int columns)
    {
        QStringList result;
        auto table = DbConnection->GetTable(sql);
        for (; !table->IsEof(); table->NextRow()) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << table->FieldAsString(c);
            result << cells.join("|");
        }
        return result;
    }
};

TEST_F(Overviews, BillListFilters)
{
    struct Case {
        const char *label;
        std::function<void(OverviewFilter &)> change;
        QStringList expected;
    };
    const Case cases[] = {
        {"all", [](OverviewFilter &) {}, {"F1", "F2", "F3"}},
        {"unpaid", [](OverviewFilter &f) { f.payment = PaymentStateFilter::Unpaid; }, {"F1"}},
        {"paid by payments", [](OverviewFilter &f) { f.payment = PaymentStateFilter::Overpaid; }, {"F2"}},
        {"marked paid", [](OverviewFilter &f) { f.payment = PaymentStateFilter::Paid; }, {"F3"}},
        {"advance bills", [](OverviewFilter &f) { f.ordinaryBills = false; }, {"Z1"}},
        {"issuer", [](OverviewFilter &f) { f.issuer = {1, "Pat O'Neil"}; }, {"F2", "F3"}},
        {"customer", [](OverviewFilter &f) { f.customer = {2, "O'Neil s.r.o. - 123"}; }, {"F1", "F3"}},
        {"period", [](OverviewFilter &f) { f.to = QDate(2009, 4, 10); }, {"F1", "F2"}},
        {"whole period is not for the list", [](OverviewFilter &f) { f.wholePeriod = true; }, {"F1", "F2", "F3"}},
    };
    for (const Case &c : cases) {
        OverviewFilter f = year2009();
        c.change(f);
        EXPECT_EQ(numbers(BuildBillListQuery(f)), c.expected) << c.label;
    }
}

TEST_F(Overviews, BillListQueryText)
{
    OverviewFilter f = year2009();
    f.issuer = {1, "Pat O'Neil"};
    const QString sql = BuildBillListQuery(f);
    EXPECT_EQ(sql.count("\r\n"), 6);
    EXPECT_TRUE(sql.contains("WHERE ((typ = 1) AND (faktury.datum_vystavenia >= '2009-01-01') AND "
                             "(faktury.datum_vystavenia <= '2009-12-31') AND (uzivatelia.uzivatel = 'Pat O''Neil'))"))
        << sql;
    EXPECT_TRUE(sql.endsWith("ORDER BY strftime('%Y', faktury.datum_vystavenia), faktury.cislo, faktury.vs, faktury.id"));
    // The open amount and home total columns.
    EXPECT_EQ(rows(sql, 13).value(0), "F2|F2|2009-04-10|Pat O'Neil|Beta|0|200||Sk|Sk|0|400|2");
}

TEST_F(Overviews, BillsTableFilters)
{
    struct Case {
        const char *label;
        std::function<void(OverviewFilter &)> change;
        QStringList expected;
    };
    const Case cases[] = {
        {"whole period", [](OverviewFilter &f) { f.wholePeriod = true; }, {"F0", "F1", "F2", "F3"}},
        {"item, each bill once", [](OverviewFilter &f) { f.item = {1, "Pilník"}; }, {"F1"}},
        {"category", [](OverviewFilter &f) { f.category = {2, "Náradie"}; }, {"F1"}},
        {"without category", [](OverviewFilter &f) { f.category = {1, "- without category -"}; }, {"F1", "F2", "F3"}},
        {"amount in own currency", [](OverviewFilter &f) { f.amountFrom = "150"; f.amountTo = "1 000"; }, {"F2"}},
        {"amount from only", [](OverviewFilter &f) { f.amountFrom = "60"; }, {"F1", "F2"}},
        {"amount to only", [](OverviewFilter &f) { f.amountTo = "60"; }, {"F3"}},
    };
    for (const Case &c : cases) {
        OverviewFilter f = year2009();
        c.change(f);
        EXPECT_EQ(numbers(BuildBillsTableQuery(f, false, ChartGrouping::Days)), c.expected) << c.label;
    }
}

// An empty amount edit used to give "(faktury.suma_celkom <= 0)", which
// hid every bill.
TEST_F(Overviews, EmptyAmountBoundAddsNoCondition)
{
    OverviewFilter f = year2009();
    f.amountFrom = "";
    f.amountTo = " ";
    EXPECT_FALSE(BuildBillsTableFilter(f).contains("suma_celkom"));
    EXPECT_EQ(numbers(BuildBillsTableQuery(f, false, ChartGrouping::Days)), QStringList({"F1", "F2", "F3"}));
}

TEST_F(Overviews, BillChartGroupsByDayMonthYear)
{
    struct Case { ChartGrouping grouping; QStringList expected; };
    const Case cases[] = {
        {ChartGrouping::Days, {"2009-03-05|100", "2009-04-10|400", "2009-04-20|50"}},
        {ChartGrouping::Months, {"2009 - 03|100", "2009 - 04|450"}},
        {ChartGrouping::Years, {"2009|550"}},
    };
    for (const Case &c : cases) {
        const QStringList result = rows(BuildBillsTableQuery(year2009(), true, c.grouping), 12);
        QStringList dateAndTotal;
        for (const QString &row : result)
            dateAndTotal << row.section('|', 2, 2) + "|" + row.section('|', 11, 11);
        EXPECT_EQ(dateAndTotal, c.expected);
    }
}

// In chart mode the query has no line joins, so a category or item choice
// used to make it fail; such bills are now kept through their lines.
TEST_F(Overviews, BillChartHonoursCategoryAndItem)
{
    OverviewFilter f = year2009();
    f.item = {1, "Pilník"};
    EXPECT_EQ(rows(BuildBillsTableQuery(f, true, ChartGrouping::Months), 12),
              QStringList({"F1|F1|2009 - 03|Boss|O'Neil s.r.o.|100|100||Sk|Sk|0|100"}));
    f = year2009();
    f.category = {1, "- without category -"};
    EXPECT_EQ(rows(BuildBillsTableQuery(f, true, ChartGrouping::Years), 12).value(0).section('|', 11), "100");
}

TEST_F(Overviews, CustomerOverview)
{
    OverviewFilter f = year2009();
    EXPECT_EQ(rows(BuildCustomersTableQuery(f), 6), QStringList({"Beta|1|400|0||Sk", "O'Neil s.r.o.|2|150|1||Sk"}));
    f.issuer = {1, "Boss"};
    EXPECT_EQ(rows(BuildCustomersTableQuery(f), 6), QStringList({"O'Neil s.r.o.|1|100|1||Sk"}));
}

TEST_F(Overviews, CategoryAndItemOverviews)
{
    OverviewFilter f = year2009();
    EXPECT_EQ(rows(BuildCategoriesTableQuery(f), 4),
              QStringList({"- without category -|2|20|Sk", "Náradie|1|100|Sk"}));
    EXPECT_EQ(rows(BuildItemsTableQuery(f), 4), QStringList({"|0||Sk", "Kladivo|2|20|Sk", "Pilník|1|100|Sk"}));
    f.customer = {1, "O'Neil s.r.o. - 123"};
    f.category = {2, "Náradie"};
    EXPECT_EQ(rows(BuildItemsTableQuery(f), 4), QStringList({"Pilník|1|100|Sk"}));
}

// A line an advance bill brought into the final bill keeps its VAT flag;
// the bill counts it net, and the items overview added its VAT
// ("Stôl dubový" 3 357,00 against 3 150,00 by hand). Here: 2 x 1 050,00
// of the bill's own, 1 x 1 050,00 and 2 x 200,00 less 10 % brought from
// the advance bill: 2 100 + 1 050 + 360 = 3 510,00 at a rate of 1, and
// the advance bill alone counts its flagged lines with their 20 % VAT.
TEST_F(Overviews, ItemsAndCategoriesCountACarriedOverLineAsTheBillDoes)
{
    addCategory(21, "Nábytok");
    addItem(32, "Stôl dubový", "SD", "21");
    setItemVat(32, 20);
    addMoneyBill({.id = 8, .number = "Z8", .type = 2, .issued = "2010-02-01", .customerId = "10", .userId = "5",
                  .total = 1692, .due = 1692});
    addLineOf(8, 32, 1050, 1, 0, 1);
    addLineOf(8, 32, 200, 2, 10, 1);
    addMoneyBill({.id = 9, .number = "F9", .issued = "2010-03-01", .customerId = "10", .userId = "5",
                  .total = 4212, .due = 2520});
    addLineOf(9, 32, 1050, 2, 0, 0);
    addLineOf(9, 32, 1050, 1, 0, 1);
    addLineOf(9, 32, 200, 2, 10, 1);

    OverviewFilter f;
    f.from = QDate(2010, 1, 1);
    f.to = QDate(2010, 12, 31);
    EXPECT_EQ(rows(BuildItemsTableQuery(f), 4), QStringList({QString::fromUtf8("Stôl dubový|5|3510|Sk")}));
    EXPECT_EQ(rows(BuildCategoriesTableQuery(f), 4), QStringList({QString::fromUtf8("Nábytok|5|3510|Sk")}));

    // The same sum as the bill's own lines give it.
    BillIsAdvance = false;
    double lines = 0;
    for (const BillLineRow &line : LoadBillLineRows("9"))
        lines += line.total;
    EXPECT_DOUBLE_EQ(lines, 3510);

    // A bill in a foreign currency: its lines net, times its rate.
    exec("UPDATE faktury SET kurz = 2 WHERE id = 9");
    EXPECT_EQ(rows(BuildItemsTableQuery(f), 4), QStringList({QString::fromUtf8("Stôl dubový|5|7020|Sk")}));
    // The advance bill's own lines, counted by LineAmountExpr as it counts
    // them: 1 050 + 20 % and 2 x 200 less 10 % + 20 %.
    EXPECT_EQ(value("SELECT SUM(" + LineAmountExpr() + ") FROM faktury JOIN sp_polozky ON (sp_polozky.id_faktura = "
                    "faktury.id) JOIN polozky ON (polozky.id = sp_polozky.id_polozka) WHERE faktury.id = 8"),
              "1692");
}

TEST_F(Overviews, GridsAreSetUpAndFilled)
{
    StringGrid grid;
    SetupCustomersTableGrid(grid);
    EXPECT_EQ(grid.columnCount(), 6);
    EXPECT_EQ(grid.cell(5, 0), "domaca_mena");
    EXPECT_EQ(grid.colWidth(2), 130);
    SetupItemsTableGrid(grid);
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.colWidth(0), 350);
    SetupBillsTableGrid(grid);
    EXPECT_EQ(grid.columnCount(), 13);
    EXPECT_EQ(grid.colWidth(7), 154);
    FillBillsTableGrid(grid, BuildBillsTableQuery(year2009(), false, ChartGrouping::Days));
    ASSERT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.cell(2, 1), "05.03.2009");
    EXPECT_EQ(grid.cell(0, 4), "");
    FillBillsTableGrid(grid, "");
    EXPECT_EQ(grid.rowCount(), 2);
}

TEST_F(Overviews, BarChartOfCustomers)
{
    addCustomer(12, "A name of twenty-six chars", "9");
    addMoneyBill({.id = 6, .number = "F6", .issued = "2009-06-01", .customerId = "12", .userId = "5", .total = 2.5});
    RecordingChart chart;
    DrawCustomersChart(BuildCustomersTableQuery(year2009()), ChartKind::Bar, ChartMeasure::Sum, chart);
    EXPECT_EQ(chart.view3D, false);
    ASSERT_EQ(chart.ranges.size(), 3u);
    EXPECT_DOUBLE_EQ(chart.ranges[0].maximum, 412);  // 1.03 x 400
    EXPECT_EQ(chart.ranges[1].minimum, -7);
    EXPECT_EQ(chart.ranges[1].maximum, 35);
    EXPECT_EQ(chart.ranges[2].maximum, 0);
    ASSERT_EQ(chart.bars.size(), 3u);
    EXPECT_EQ(chart.bars[0].x, 1);
    EXPECT_EQ(chart.bars[0].xLabel, " A name of twenty-six cha.");
    EXPECT_EQ(chart.bars[0].y, 2);  // 2.5 to the even neighbour
    EXPECT_EQ(chart.bars[0].title, "A name of twenty-six cha. = 2,50 Sk");
    EXPECT_EQ(chart.bars[2].title, "O'Neil s.r.o. = 150,00 Sk");
}

// A chart lays out its rows once, when all of them are in.
TEST_F(Overviews, ChartDrawingEndsOnceAfterItsLastRow)
{
    for (const ChartKind kind : {ChartKind::Bar, ChartKind::Pie}) {
        RecordingChart chart;
        DrawCustomersChart(BuildCustomersTableQuery(year2009()), kind, ChartMeasure::Sum, chart);
        EXPECT_EQ(chart.ends, std::vector<std::size_t>{2}) << int(kind);
    }
}

TEST_F(Overviews, PieChartCountsAndEmptyCharts)
{
    RecordingChart pie;
    DrawSummaryChart(BuildItemsTableQuery(year2009()), ChartKind::Pie, ChartMeasure::Count, pie);
    EXPECT_EQ(pie.view3D, true);
    ASSERT_EQ(pie.slices.size(), 3u);
    EXPECT_EQ(pie.slices[1].label, "Kladivo = 2");
    EXPECT_EQ(pie.slices[1].value, 2);

    OverviewFilter none = year2009();
    none.from = none.to = QDate(2001, 1, 1);
    RecordingChart bars;
    DrawBillsChart(BuildBillsTableQuery(none, true, ChartGrouping::Days), ChartKind::Bar, bars);
    EXPECT_EQ(bars.ranges.at(0).maximum, 5000);
    EXPECT_TRUE(bars.bars.empty());
}

TEST_F(Overviews, BillChartLabelsAreTheGroupKeys)
{
    RecordingChart chart;
    DrawBillsChart(BuildBillsTableQuery(year2009(), true, ChartGrouping::Months), ChartKind::Bar, chart);
    ASSERT_EQ(chart.bars.size(), 2u);
    EXPECT_EQ(chart.bars[1].xLabel, " 2009 - 04");
    EXPECT_EQ(chart.bars[1].title, "2009 - 04 = 450,00 Sk");
    EXPECT_DOUBLE_EQ(chart.ranges.at(0).maximum, 1.03 * 450);
}

} // namespace

// The bill list and overview queries run on a small set of bills, the
// overview rows, and the charts as the data layer hands them over.
#include "tests/db/recordsfixture.h"

#include "db/billgrids.h"
#include "db/billstate.h"
#include "db/overviews.h"

using namespace bralvo::db;

namespace {

// Fixture with five bills: F0, dated 2008, falls outside year2009(). Z1 is an advance bill. F2 is
// in a foreign currency at rate 2 and has a 400 payment. F3 is marked paid, with a payment made
// after its due date. Only F1 has lines: one Pilník in category Náradie and two Kladivo with no
// category.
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
        // With VAT set to zero, a line's amount is simply price × quantity, e.g. 10 × 2 = 20 for
        // Kladivo.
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

    // A period covering 2009: it includes F1, F2, F3 and Z1 but not F0.
    OverviewFilter year2009()
    {
        OverviewFilter f;
        f.from = QDate(2009, 1, 1);
        f.to = QDate(2009, 12, 31);
        return f;
    }

    QStringList numbers(const QString &sql) { return column(sql); }

    // Joins the first `columns` cells of each row with '|', so an empty cell shows as nothing
    // between two bars, as in "||".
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

// The bill list shows ordinary bills unless ordinaryBills is cleared, in which case it shows
// advance bills. The issuer and customer filters go by the text part of their pair. The list
// ignores wholePeriod, so F0 stays out.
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
        // The label goes into the failure message because this loop sets no trace.
        EXPECT_EQ(numbers(BuildBillListQuery(f)), c.expected) << c.label;
    }
}

// The issuer name reaches SQL with its apostrophe doubled. The expected F2 row shows the
// home-currency total of 400, which is its total of 200 at rate 2.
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

// Unlike the list, the table honours wholePeriod and so brings in F0. Amount bounds compare the
// home-currency total: F2's 400 lies between 150 and "1 000", a bound written with a space. F3's
// 50 is the only total at or below 60.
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
    // Both an empty bound and a blank one must add no amount condition at all.
    OverviewFilter f = year2009();
    f.amountFrom = "";
    f.amountTo = " ";
    EXPECT_FALSE(BuildBillsTableFilter(f).contains("suma_celkom"));
    EXPECT_EQ(numbers(BuildBillsTableQuery(f, false, ChartGrouping::Days)), QStringList({"F1", "F2", "F3"}));
}

// In chart mode, rows are grouped by the date key in column 2, and column 11 sums the home totals:
// April gives 400 + 50 = 450, and the year gives 100 + 400 + 50 = 550. Z1 is left out as an
// advance bill.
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
    // An item filter in chart mode keeps only F1, the single bill with a Pilník line.
    OverviewFilter f = year2009();
    f.item = {1, "Pilník"};
    EXPECT_EQ(rows(BuildBillsTableQuery(f, true, ChartGrouping::Months), 12),
              QStringList({"F1|F1|2009 - 03|Boss|O'Neil s.r.o.|100|100||Sk|Sk|0|100"}));
    f = year2009();
    f.category = {1, "- without category -"};
    // "Without category" in chart mode keeps F1 through its Kladivo line, while F2 and F3, which
    // have no lines, drop out. Hence the year total is 100, not 550.
    EXPECT_EQ(rows(BuildBillsTableQuery(f, true, ChartGrouping::Years), 12).value(0).section('|', 11), "100");
}

TEST_F(Overviews, CustomerOverview)
{
    OverviewFilter f = year2009();
    // O'Neil s.r.o. counts two bills, F1 and F3, for 100 + 50 = 150. Beta's 400 is F2 in home
    // currency.
    EXPECT_EQ(rows(BuildCustomersTableQuery(f), 6), QStringList({"Beta|1|400|0||Sk", "O'Neil s.r.o.|2|150|1||Sk"}));
    f.issuer = {1, "Boss"};
    EXPECT_EQ(rows(BuildCustomersTableQuery(f), 6), QStringList({"O'Neil s.r.o.|1|100|1||Sk"}));
}

TEST_F(Overviews, CategoryAndItemOverviews)
{
    OverviewFilter f = year2009();
    // The quantities and sums come from F1's lines: Kladivo 2 × 10 = 20 with no category, and
    // Pilník 1 × 100 in Náradie.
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
    // Advance bill Z8 holds two lines flagged as carried over. Bill F9 repeats those lines and
    // adds two of its own.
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
    // Quantities 2 + 1 + 2 = 5. The amount is net, 2100 + 1050 + 2 × 200 × 0.9 = 3510, with no VAT
    // added to the flagged lines.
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

// cell takes column first, then row. Row 0 is F1, whose date in column 2 is shown as 05.03.2009,
// and row 2 holds F3 in column 0. An empty query gives no rows.
TEST_F(Overviews, RowsOfTheOverviews)
{
    const OverviewRows customers = CustomersTableRows(BuildCustomersTableQuery(year2009()));
    EXPECT_EQ(customers.columns, 6);
    const OverviewRows items = SummaryTableRows(BuildItemsTableQuery(year2009()));
    EXPECT_EQ(items.columns, 4);
    const OverviewRows bills = BillsTableRows(BuildBillsTableQuery(year2009(), false, ChartGrouping::Days));
    EXPECT_EQ(bills.columns, 13);
    ASSERT_EQ(bills.rows, 3);
    EXPECT_EQ(bills.cell(2, 0), "05.03.2009");
    EXPECT_EQ(bills.cell(0, 2), "F3");
    EXPECT_EQ(BillsTableRows("").rows, 0);
}

// The scale tops out at 1.03 times the largest sum, 400. A label longer than 24 characters is cut
// to 24 and gets a "." after it. Captions show two decimals with a comma and the currency.
TEST_F(Overviews, BarChartOfCustomers)
{
    addCustomer(12, "A name of twenty-six chars", "9");
    addMoneyBill({.id = 6, .number = "F6", .issued = "2009-06-01", .customerId = "12", .userId = "5", .total = 2.5});
    const OverviewChart chart = DrawCustomersChart(BuildCustomersTableQuery(year2009()), ChartKind::Bar,
                                                   ChartMeasure::Sum);
    EXPECT_EQ(chart.kind, ChartKind::Bar);
    EXPECT_DOUBLE_EQ(chart.scale.maximum, 412);  // 1.03 x 400
    EXPECT_EQ(chart.scale.minimum, 0);
    ASSERT_EQ(chart.rows.size(), 3u);
    EXPECT_EQ(chart.rows[0].label, "A name of twenty-six cha.");
    EXPECT_EQ(chart.rows[0].value, 2);  // 2.5 to the even neighbour
    EXPECT_EQ(chart.rows[0].caption, "A name of twenty-six cha. = 2,50 Sk");
    EXPECT_EQ(chart.rows[2].caption, "O'Neil s.r.o. = 150,00 Sk");
}

// A chart comes whole, with every row of its query, as one value.
TEST_F(Overviews, ChartHoldsEveryRowOfItsQuery)
{
    // Bar and pie charts both carry all rows of the query, here the two customers of 2009.
    for (const ChartKind kind : {ChartKind::Bar, ChartKind::Pie}) {
        const OverviewChart chart = DrawCustomersChart(BuildCustomersTableQuery(year2009()), kind, ChartMeasure::Sum);
        EXPECT_EQ(chart.kind, kind);
        EXPECT_EQ(chart.rows.size(), 2u) << int(kind);
    }
}

// With the Count measure, captions carry no currency. For a period with no bills, the bar chart
// has no rows and the default scale of 0 to 5000.
TEST_F(Overviews, PieChartCountsAndEmptyCharts)
{
    const OverviewChart pie = DrawSummaryChart(BuildItemsTableQuery(year2009()), ChartKind::Pie, ChartMeasure::Count);
    EXPECT_EQ(pie.kind, ChartKind::Pie);
    ASSERT_EQ(pie.rows.size(), 3u);
    EXPECT_EQ(pie.rows[1].caption, "Kladivo = 2");
    EXPECT_EQ(pie.rows[1].value, 2);

    OverviewFilter none = year2009();
    none.from = none.to = QDate(2001, 1, 1);
    const OverviewChart bars = DrawBillsChart(BuildBillsTableQuery(none, true, ChartGrouping::Days), ChartKind::Bar);
    EXPECT_EQ(bars.scale.minimum, 0);
    EXPECT_EQ(bars.scale.maximum, 5000);
    EXPECT_TRUE(bars.rows.empty());
}

TEST_F(Overviews, BillChartLabelsAreTheGroupKeys)
{
    const OverviewChart chart = DrawBillsChart(BuildBillsTableQuery(year2009(), true, ChartGrouping::Months),
                                               ChartKind::Bar);
    ASSERT_EQ(chart.rows.size(), 2u);
    EXPECT_EQ(chart.rows[1].label, "2009 - 04");
    EXPECT_EQ(chart.rows[1].caption, "2009 - 04 = 450,00 Sk");
    // The months' largest total is April's 450, so the maximum is 1.03 × 450.
    EXPECT_DOUBLE_EQ(chart.scale.maximum, 1.03 * 450);
}

// The value axis's range is decided here once: it holds 0 and every bar,
// a negative one with the same air below it; no span at all gives 0 to
// 5000.
TEST_F(Overviews, BarScaleHoldsZeroAndEveryBar)
{
    // Each bound is 1.03 times the extreme bar on its side, e.g. −100 gives −103 and 30 gives
    // 30.9. The other bound is 0 when every bar lies on one side.
    const struct {
        const char *name;
        double march, april;  // the totals of the months' bills
        double minimum, maximum;
    } cases[] = {
        {"all zero", 0, 0, 0, 5000},
        {"all negative", -100, -30, -103, 0},
        {"mixed", -100, 30, -103, 30.9},
        {"positive", 100, 450, 0, 1.03 * 450},
    };
    // Every total is zeroed at rate 1, so F3, which is also in April, adds nothing, and each
    // month's bar equals the value written for F1 or F2.
    DbConnection->ExecSql("UPDATE faktury SET kurz = 1, suma_celkom = 0");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DbConnection->ExecSql(QString("UPDATE faktury SET suma_celkom = %1 WHERE id = 1").arg(c.march));
        DbConnection->ExecSql(QString("UPDATE faktury SET suma_celkom = %1 WHERE id = 2").arg(c.april));
        const OverviewChart chart = DrawBillsChart(BuildBillsTableQuery(year2009(), true, ChartGrouping::Months),
                                                   ChartKind::Bar);
        ASSERT_EQ(chart.rows.size(), 2u);
        EXPECT_NEAR(chart.scale.minimum, c.minimum, 1e-9);
        EXPECT_NEAR(chart.scale.maximum, c.maximum, 1e-9);
    }
}

} // namespace

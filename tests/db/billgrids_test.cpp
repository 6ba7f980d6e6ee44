// The rows of the bill lines and payments grids and the payment state.
#include "tests/db/recordsfixture.h"

#include "db/billgrids.h"
#include "db/billsaving.h"
#include "db/billstate.h"
#include "db/esqliteexception.h"
#include "tests/support/qstringprint.h"

using namespace bralvo::db;

namespace {

class BillGrids : public bralvo::test::RecordsDatabase {
protected:
    void SetUp() override
    {
        RecordsDatabase::SetUp();
        // Item 30 gets a 20 % VAT rate and item 31 gets none, so only lines of item 30 can gain
        // VAT in the totals below.
        addItem(30, "Pilník", "P1");
        setItemVat(30, 20);
        addItem(31, "Kladivo", "K1");
        addMoneyBill({.id = 1, .number = "F1"});
        // Bill 1's only line: item 30 at unit price 100, quantity 2, discount 10 % and the
        // adds-VAT flag set. The tests below derive 216 and 180 from it.
        addLineOf(1, 30, 100, 2, 10, 1);
    }

    // A line's texts and its numbers as the data layer reads them.
    static QStringList texts(const BillLineRow &line)
    {
        // The order matches the expected lists: code, name, quantity, discount, unit price, VAT,
        // total, unit, the VAT flag as "1" or "0", then item id. QString::number prints 216 as
        // "216" and 7.25 as "7.25", so whole values show no decimals.
        return {line.code, line.name, QString::number(line.quantity), QString::number(line.discount),
                QString::number(line.unitPrice), QString::number(line.vat), QString::number(line.total), line.unit,
                line.addsVat ? "1" : "0", line.itemId};
    }
    // What saving stores of the lines read.
    static std::vector<BillLine> stored(const std::vector<BillLineRow> &rows)
    {
        // Each row becomes the BillLine that saving takes: quantity, discount and unit price as
        // text with eight decimals, plus the VAT flag and item id. The row's total, VAT rate,
        // code, name and unit are dropped.
        std::vector<BillLine> lines;
        for (const BillLineRow &row : rows)
            lines.push_back({QString::number(row.quantity, 'f', 8), QString::number(row.discount, 'f', 8),
                             QString::number(row.unitPrice, 'f', 8), row.addsVat, row.itemId});
        return lines;
    }
};

TEST_F(BillGrids, LineTotalIncludesVatOnlyOnAdvanceBills)
{
    // (100 + 20) x 2 - 10 % = 216 on an advance bill; 100 x 2 - 10 % = 180 on a bill.
    const std::pair<bool, QString> cases[] = {{true, "216"}, {false, "180"}};
    for (const auto &[advance, total] : cases) {
        // The loader reads this shared flag, so each case sets it before reloading the same
        // fixture line.
        BillIsAdvance = advance;
        const std::vector<BillLineRow> lines = LoadBillLineRows("1");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(texts(lines[0]), QStringList({"P1", "Pilník", "2", "10", "100", "20", total, "", "1", "30"}));
    }
}

TEST_F(BillGrids, EmptyIdOrBillWithoutLinesGivesNoLines)
{
    addMoneyBill({.id = 2, .number = "F2"});
    // An empty id, the text "NULL" and a bill that has no lines all give an empty vector from both
    // loaders instead of throwing.
    for (const QString &id : {QString(""), QString("NULL"), QString("2")}) {
        EXPECT_TRUE(LoadBillLineRows(id).empty()) << id;
        EXPECT_TRUE(LoadTakenOverLineRows(id).empty()) << id;
    }
}

TEST_F(BillGrids, TakenOverLinesComeInTheOrderStored)
{
    addMoneyBill({.id = 2, .number = "Z1", .type = 2});
    // Kladivo is inserted first and must come back first, so the order follows insertion, not item
    // or name.
    addLineOf(2, 31, 5, 3, 0, 0);
    addLineOf(2, 30, 1, 1, 0, 1);
    // With the flag cleared, the second line gets no VAT in its total even though its adds-VAT
    // flag is set.
    BillIsAdvance = false;
    const std::vector<BillLineRow> lines = LoadTakenOverLineRows("2");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, "Kladivo");
    EXPECT_DOUBLE_EQ(lines[0].total, 15);  // price x quantity
    EXPECT_EQ(lines[1].name, "Pilník");
    EXPECT_TRUE(LoadTakenOverLineRows("NULL").empty());
}

// The editor's lines: the numbers as stored, not as the grid rounds them.
TEST_F(BillGrids, LineRowsKeepTheStoredNumbers)
{
    addMoneyBill({.id = 2, .number = "F2"});
    // Kladivo: 12.34 x 1.125 less 12.5 % = 12.34 x 1.125 x 0.875, about 12.147. The row must carry
    // this unrounded double.
    addLineOf(2, 31, 12.34, 1.125, 12.5, 0);
    addLineOf(2, 30, 100, 2, 10, 1);
    BillIsAdvance = false;
    const std::vector<BillLineRow> lines = LoadBillLineRows("2");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, "Kladivo");
    EXPECT_EQ(lines[0].itemId, "31");
    EXPECT_DOUBLE_EQ(lines[0].quantity, 1.125);
    EXPECT_DOUBLE_EQ(lines[0].discount, 12.5);
    EXPECT_DOUBLE_EQ(lines[0].unitPrice, 12.34);
    EXPECT_NEAR(lines[0].total, 12.34 * 1.125 * 0.875, 1e-9);
    EXPECT_FALSE(lines[0].addsVat);
    EXPECT_TRUE(lines[1].addsVat);
    EXPECT_DOUBLE_EQ(lines[1].vat, 20);
    EXPECT_DOUBLE_EQ(lines[1].total, 180);
    // The same VAT line totals 216 with the flag set and 180 without, in both the bill loader and
    // the taken-over loader.
    BillIsAdvance = true;
    EXPECT_DOUBLE_EQ(LoadBillLineRows("2")[1].total, 216);
    // Taken over by an advance bill: totalled as that bill will reload it.
    EXPECT_DOUBLE_EQ(LoadTakenOverLineRows("2")[1].total, 216);
    EXPECT_TRUE(LoadTakenOverLineRows("2")[1].addsVat);
    BillIsAdvance = false;
    EXPECT_DOUBLE_EQ(LoadTakenOverLineRows("2")[1].total, 180);
    // "99" names no bill, so it behaves like the empty and "NULL" ids.
    for (const QString &none : {QString(""), QString("NULL"), QString("99")}) {
        EXPECT_TRUE(LoadBillLineRows(none).empty()) << none.toStdString();
        EXPECT_TRUE(LoadTakenOverLineRows(none).empty()) << none.toStdString();
    }
}

TEST_F(BillGrids, PaymentsAreListedByDate)
{
    // Payments are inserted out of date order. The list comes back oldest first, with dates shown
    // as dd.MM.yyyy.
    addPaymentOf(70, 1, 50, "2009-04-02");
    addPaymentOf(71, 1, 1234.5, "2009-03-30");
    const std::vector<PaymentRow> payments = LoadPaymentRows("1");
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[0].date, "30.03.2009");
    EXPECT_DOUBLE_EQ(payments[0].amount, 1234.5);
    EXPECT_EQ(payments[0].homeSymbol, "Sk");
    EXPECT_EQ(payments[0].id, "71");
    EXPECT_EQ(payments[1].date, "02.04.2009");
    EXPECT_DOUBLE_EQ(payments[1].amount, 50);
    EXPECT_EQ(payments[1].id, "70");
    EXPECT_TRUE(LoadPaymentRows("").empty());
    EXPECT_TRUE(LoadPaymentRows("999").empty());
}

TEST_F(BillGrids, OpenAmountIsDueLessPaymentsInHomeCurrency)
{
    // "part paid": 100 at rate 2 is 200, less 50 and 30 gives 120. "overpaid" stays negative at
    // -50. "marked paid" gives 0 although only 10 was paid. With two currencies, the home-main
    // case keeps 100, and the foreign-main case gives 100 x 30 = 3000.
    struct Case { const char *label; MoneyBill bill; std::vector<double> payments; double open; };
    const Case cases[] = {
        {"no payment", {.id = 10, .number = "A", .due = 100, .rate = 2}, {}, 200},
        {"part paid", {.id = 11, .number = "B", .due = 100, .rate = 2}, {50, 30}, 120},
        {"paid by payments", {.id = 12, .number = "C", .due = 100}, {100}, 0},
        {"overpaid", {.id = 13, .number = "D", .due = 100}, {150}, -50},
        {"marked paid", {.id = 14, .number = "E", .due = 100, .paid = 1}, {10}, 0},
        {"two currencies, home main",
         {.id = 15, .number = "G", .due = 100, .rate = 30, .foreign = 1, .twoCurrencies = 1}, {}, 100},
        {"two currencies, foreign main",
         {.id = 16, .number = "H", .due = 100, .rate = 30, .foreign = 1, .twoCurrencies = 1, .foreignMain = 1}, {}, 3000},
    };
    // Payment ids keep counting across cases, so no two payments share an id.
    int paymentId = 100;
    for (const Case &c : cases) {
        addMoneyBill(c.bill);
        for (double amount : c.payments)
            addPaymentOf(paymentId++, c.bill.id, amount);
        EXPECT_DOUBLE_EQ(GetBillOpenAmount(QString::number(c.bill.id)), c.open) << c.label;
    }
    // An unknown or empty id gives 0 rather than throwing.
    EXPECT_EQ(GetBillOpenAmount("999"), 0);
    EXPECT_EQ(GetBillOpenAmount(""), 0);
}

TEST_F(BillGrids, PaymentStateOfABill)
{
    // This sets bill 1's due to 100 at rate 2 and its currency codes and symbol directly in the
    // table.
    exec("UPDATE faktury SET suma_kuhrade = 100, kurz = 2, domaca_menaIso = 'SKK', cudzia_menaZobr = '€', "
         "cudzia_menaIso = 'EUR' WHERE id = 1");
    addPaymentOf(70, 1, 50);
    // "Kč" shows up only for an unknown bill. Bill 1's labels carry "Sk" instead.
    const BillPaymentState state = GetBillPaymentState("1", "Kč");
    // 100 x 2 = 200,00 due, and less the 50 payment leaves 150,00. Labels use a decimal comma and
    // two places, the rate uses eight places, and the suggested payment is the amount left without
    // a symbol.
    EXPECT_EQ(state.totalDueLabel, "200,00 Sk");
    EXPECT_EQ(state.leftToPayLabel, "150,00 Sk");
    EXPECT_EQ(state.rate, "2,00000000");
    EXPECT_EQ(state.suggestedPayment, "150,00");
    EXPECT_FALSE(state.paid);
    EXPECT_EQ(state.foreignIso, "EUR");
    EXPECT_EQ(state.homeIso, "SKK");
    EXPECT_EQ(state.foreignSymbol, "€");

    exec("UPDATE faktury SET uhradena = 1 WHERE id = 1");
    EXPECT_TRUE(GetBillPaymentState("1", "Kč").paid);
    // Once the bill is marked paid, the suggestion drops to 0,00 while the payments stay as they
    // are.
    EXPECT_EQ(GetBillPaymentState("1", "Kč").suggestedPayment, "0,00");

    // For an unknown bill, both labels fall back to the passed symbol, the rate to 1 and the ISO
    // code to empty.
    const BillPaymentState none = GetBillPaymentState("999", "Kč");
    EXPECT_EQ(none.totalDueLabel, "0,00 Kč");
    EXPECT_EQ(none.leftToPayLabel, "0,00 Kč");
    EXPECT_EQ(none.rate, "1,00000000");
    EXPECT_EQ(none.foreignIso, "");
}

TEST_F(BillGrids, PaidFlag)
{
    addMoneyBill({.id = 2, .number = "F2", .paid = 1});
    // The fixture's bill 1 has no paid flag.
    EXPECT_FALSE(IsBillPaid("1"));
    EXPECT_TRUE(IsBillPaid("2"));
    EXPECT_FALSE(IsBillPaid(""));
    EXPECT_FALSE(IsBillPaid("999"));
}

} // namespace

namespace {

// The bill id reached the statements unquoted as the caller passed it.
TEST_F(BillGrids, BillIdIsCheckedBeforeItReachesSql)
{
    // Ids that are not plain numbers make every loader throw ESQLiteException. Afterwards faktury
    // still holds its one row, so the second text removed nothing.
    for (const QString &id : {QString("1 OR 1=1"), QString("1; DROP TABLE faktury")}) {
        EXPECT_THROW(LoadPaymentRows(id), ESQLiteException) << id;
        EXPECT_THROW(LoadBillLineRows(id), ESQLiteException) << id;
        EXPECT_THROW(LoadTakenOverLineRows(id), ESQLiteException) << id;
        EXPECT_THROW(GetBillOpenAmount(id), ESQLiteException) << id;
        EXPECT_THROW(IsBillPaid(id), ESQLiteException) << id;
    }
    EXPECT_EQ(count("faktury"), 1);
}

} // namespace

namespace {

// The lines statement joined the items with an inner join, so a line
// stored without an item vanished from the editor and was lost on the
// next save.
TEST_F(BillGrids, LineWithoutAnItemLoadsAndIsSavedAgain)
{
    // This line of bill 1 has no item: price 7.25, quantity 2, no discount, adds-VAT flag set.
    exec("INSERT INTO sp_polozky (id_faktura, id_polozka, cena, pocet, zlava, zaratat_dph) "
         "VALUES (1, NULL, 7.25, 2, 0, 1)");
    addMoneyBill({.id = 9, .number = "F9"});
    for (const bool advance : {false, true}) {
        BillIsAdvance = advance;
        const std::vector<BillLineRow> lines = LoadBillLineRows("1");
        ASSERT_EQ(lines.size(), 2u) << advance;
        // Row order is not assumed. The itemless row is whichever one is not item 30.
        const BillLineRow &lost = lines[0].itemId == "30" ? lines[1] : lines[0];
        // With no item there is no code, name, unit, item id or VAT rate, so the total is 7.25 x 2
        // = 14.5 whether or not the bill is an advance bill.
        EXPECT_EQ(texts(lost), QStringList({"", "", "2", "0", "7.25", "0", "14.5", "", "1", ""})) << advance;

        // Bill 9 is emptied before each save, so each pass checks only the rows it saved itself.
        exec("DELETE FROM sp_polozky WHERE id_faktura = 9");
        SaveBillLines("9", stored(lines));
        // COALESCE shows the missing item as "NULL". Reals read back as text like "2.0", and
        // ordering by price puts 7.25 first.
        EXPECT_EQ(column("SELECT COALESCE(id_polozka, 'NULL') || '|' || cena || '|' || pocet FROM sp_polozky "
                         "WHERE id_faktura = 9 ORDER BY cena"),
                  QStringList({"NULL|7.25|2.0", "30|100.0|2.0"}))
            << advance;
    }
}

// Taking over an advance bill's lines ignored their discount, so the new
// bill's totals were overstated.
TEST_F(BillGrids, TakenOverLinesCountTheirDiscount)
{
    addMoneyBill({.id = 2, .number = "Z1", .type = 2});
    // Price 5, quantity 3, discount 20 %, no VAT.
    addLineOf(2, 31, 5, 3, 20, 0);
    const std::vector<BillLineRow> lines = LoadTakenOverLineRows("2");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].total, 12);  // 5 x 3 less 20 %
}

} // namespace

// The figures a printed bill line states: each line checks by hand, its
// unit price with no more decimals than that takes.
#include "app/bills/billlinecells.h"
#include "app/bills/billlines.h"
#include "app/printing/printedlinefigures.h"
#include "platform/widgets/stringgrid.h"
#include "services/numbers.h"
#include "tests/app/printedlinecheck.h"
#include "tests/services/qstringprint.h"

#include <gtest/gtest.h>
#include <random>

using namespace bralvo;

namespace {

TEST(PrintedLineFigures, FiguresPrintTheDecimalsTheyHave)
{
    const struct {
        double value;
        int maxDecimals;
        const char *text;
    } cases[] = {
        {2, 4, "2,00"}, {1.125, 4, "1,125"}, {1.0 / 3, 4, "0,3333"}, {1234.5, 4, "1 234,50"},
        {0.125, 2, "0,13"}, {-4.00005, 4, "-4,0001"}, {125.5, 4, "125,50"}, {19.999, 2, "20,00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::FigureText(app::PrintedFigure(c.value, c.maxDecimals)), QString::fromUtf8(c.text)) << c.value;
}

// The unit price for the true price, the printed quantity and discount
// and the printed total in cents.
TEST(PrintedLineFigures, UnitPriceTakesTheDecimalsTheLineNeedsToCheck)
{
    const auto gross = [](double net, double vat) { return net + vat / 100.0 * net; };
    const struct {
        const char *what;
        double unitPrice, quantity, discount;
        qint64 totalCents;
        const char *printed;
    } cases[] = {
        {"a price of cents", 50, 2, 0, 10000, "50,00"},
        {"a discount", 100, 1.5, 10, 13500, "100,00"},
        {"12,79 at 20 % x 125,50", gross(12.79, 20), 125.5, 0, 192617, "15,348"},
        {"42,50 at 19 % x 4", gross(42.5, 19), 4, 0, 20230, "50,575"},
        {"42,50 at 19 % x 1: the cent is enough", gross(42.5, 19), 1, 0, 5058, "50,58"},
        {"a credit line", gross(42.5, 19), -4, 0, -20230, "50,575"},
        {"a quantity of three decimals", 42.5, 1.125, 0, 4781, "42,50"},
        {"a third off", gross(10, 20), 7, 33.33, 5600, "12,00"},
        // 8,75935 x 101 = 884,69: 8,7594 (its rounding) gives 884,70.
        {"the neighbour of four decimals", gross(7.33, 19.5), 101, 0, 88469, "8,7593"},
        // 15,28405 x 300 = 4 585,22: no price of four decimals gives it.
        {"five decimals where four cannot check", gross(12.79, 19.5), 300, 0, 458522, "15,28405"},
        {"nothing checks: a quantity of 0 beside a total", gross(12.79, 20), 0, 0, 500, "15,348"},
        {"nothing checks: twenty million units", 0.123456789, 20000000, 0, 246913578, "0,1235"},
        // The exact line is 1 962 244 407,274998; its binary form prints
        // ,28. No noise digits (63 028,0200001) are made up to fit it.
        {"nothing checks: a total a cent off its exact line", 63028.02, 46697, 33.33, 196224440728, "63 028,02"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const app::DecimalFigure quantity = app::PrintedFigure(c.quantity, 4), discount = app::PrintedFigure(c.discount, 2);
        const app::DecimalFigure price = app::CheckableUnitPrice(c.unitPrice, quantity, discount, c.totalCents);
        EXPECT_EQ(app::FigureText(price), QString::fromUtf8(c.printed));
    }
}

// Lines of a fixed seed, totalled as the stored bill totals them (price,
// with its VAT on an advance bill's line that adds it, x quantity less
// the discount, unrounded), printed in euros: each one checks by hand,
// and a price of cents at a VAT rate of whole percent never needs more
// than four decimals. Prices up to 99 999,99 and quantities up to 9 999
// keep a line below a billion, where a printed amount's fifteen
// significant digits still round its cent as its exact value does.
TEST(PrintedLineFigures, EveryPrintedLineChecksByHand)
{
    std::mt19937 random(20250612);
    const double rates[] = {0, 5, 10, 19, 20, 23, 19.5};
    const double discounts[] = {0, 0, 10, 12.5, 33.33, 100};
    const double quantityScales[] = {1, 100, 1000};  // whole, cents, thousandths
    std::uniform_int_distribution<int> cents(1, 9999999), units(1, 9999), pick(0, 1000);
    for (int i = 0; i < 4000; ++i) {
        app::BillLineValues line;
        line.unit = "m2";
        line.unitPrice = cents(random) / 100.0;
        line.vat = rates[pick(random) % std::size(rates)];
        line.quantity = units(random) / quantityScales[pick(random) % std::size(quantityScales)];
        line.discount = discounts[pick(random) % std::size(discounts)];
        line.addsVat = pick(random) % 2 == 0;
        const bool advance = pick(random) % 2 == 0;
        const double price = advance && line.addsVat ? line.unitPrice + line.unitPrice * (line.vat / 100) : line.unitPrice;
        line.total = price * line.quantity - price * line.quantity * line.discount / 100;
        app::BillLines lines;
        lines.append(line);
        platform::StringGrid grid;
        grid.setColumnCount(10);
        app::ShowBillLines(grid, lines, QString::fromUtf8("€"));
        const auto cell = [&](int column) {
            return app::PrintedLineCell(grid, lines, advance, QString::fromUtf8("€"), column, 1);
        };
        const QString unitPrice = cell(app::kColUnitPrice).chopped(2), quantity = cell(app::kColQuantity).chopped(3);
        const QString discount = cell(app::kColDiscount).chopped(1), total = cell(app::kColTotal).chopped(2);
        const std::string shown = (unitPrice + " x " + quantity + " less " + discount + "% is not " + total).toStdString();
        ASSERT_TRUE(test::lineChecksOut(unitPrice, quantity, discount, total)) << i << ": " << shown;
        if (line.vat == std::floor(line.vat)) {
            ASSERT_LE(unitPrice.size() - unitPrice.indexOf(u',') - 1, 4) << i << ": " << shown;
        }
    }
}

} // namespace

// The bill lines grid as the view of the bill's lines.
#include "app/bills/billlinecells.h"

#include "app/bills/billlines.h"
#include "app/printing/printedlinefigures.h"
#include "platform/conversionerror.h"
#include "platform/formatfloat.h"
#include "platform/regionalsettings.h"
#include "platform/widgets/stringgrid.h"
#include "services/gridhelpers.h"
#include "services/numbers.h"

#include <cmath>

namespace bralvo::app {

namespace {

QString money(double value)
{
    return services::FormatMoney(value);
}

QString percent(double value)
{
    // Prints up to two decimals with no trailing zeros and the regional decimal separator, then
    // appends "%".
    return platform::FormatFloat(QStringLiteral("##0.##"), value, platform::regionalSettings()) + QLatin1Char('%');
}

void showLine(platform::StringGrid &grid, int row, const BillLineValues &line, const QString &mainCurrency)
{
    // Row 0 is the header, so the caller passes the line's index plus 1.
    const QString symbol = QLatin1Char(' ') + mainCurrency;
    grid.setCell(kColCode, row, line.code);
    grid.setCell(kColName, row, line.name);
    grid.setCell(kColQuantity, row, money(line.quantity) + QLatin1Char(' ') + line.unit);
    grid.setCell(kColDiscount, row, percent(line.discount));
    grid.setCell(kColUnitPrice, row, money(line.unitPrice) + symbol);
    grid.setCell(kColVat, row, percent(line.vat));
    grid.setCell(kColTotal, row, money(line.total) + symbol);
    grid.setCell(kColUnit, row, line.unit);
    grid.setCell(kColAddsVat, row, line.addsVat ? QStringLiteral("1") : QStringLiteral("0"));
    // Every column from the item id column on is emptied, except the last, which always gets the
    // item id.
    for (int col = kColItemId; col < grid.columnCount(); ++col)
        grid.setCell(col, row, col == grid.columnCount() - 1 ? line.itemId : QString());
}

} // namespace

void SetupBillLinesColumns(platform::StringGrid &grid, bool showVat)
{
    // A width of -1 hides the column. The width string has one entry for each of the ten columns.
    const QString vatWidth = showVat ? QStringLiteral("60") : QStringLiteral("-1");
    services::SetupGridColumns(grid,
                               {{257, ""}, {191, ""}, {192, ""}, {193, ""}, {194, ""}, {195, ""}, {196, ""},
                                {-1, "merna_jednotka"}, {-1, "add_dph"}, {-1, "id"}},
                               QStringLiteral("70;285;84;60;100;") + vatWidth + QStringLiteral(";100;-1;-1;-1"));
}

double ShownPercent(double value)
{
    // Example: 19.999 becomes 1999.9, rounds to 2000 and gives 20.
    return std::round(value * 100.0) / 100.0;
}

double CellTextNumber(const QString &text)
{
    QString number = text.trimmed();
    // What follows the number after a blank is a unit or a symbol, unless
    // the blank groups thousands ("1 234,50 Sk").
    const QChar group = platform::regionalSettings().thousandSeparator;
    int end = 0;
    // Scans as long as the characters can belong to a number. Example with a blank as group
    // separator: in "1 234,50 Sk" the first blank is kept because a digit follows it, and the scan
    // stops at the blank before "S", leaving "1 234,50".
    while (end < number.size()) {
        const QChar c = number[end];
        const bool grouping = c == group && end + 1 < number.size() && number[end + 1].isDigit();
        // The exponent of a stored number's general form ("1,2E19").
        const bool exponent = (c == u'E' || c == u'e') && end > 0 && number[end - 1].isDigit()
            && end + 1 < number.size() && (number[end + 1].isDigit() || number[end + 1] == u'-' || number[end + 1] == u'+');
        if (!(c.isDigit() || c == u',' || c == u'.' || c == u'-' || c == u'+' || grouping || exponent))
            break;
        ++end;
    }
    number.truncate(end);
    // The group separators are dropped before parsing, so "1 234,50" is parsed as "1234,50".
    number.remove(group);
    try {
        return services::ParseStoredNumber(number);
    } catch (const platform::ConversionError &) {
        // Text that ParseStoredNumber rejects gives 0 and is not reported.
        return 0;
    }
}

void ShowBillLines(platform::StringGrid &grid, const BillLines &lines, const QString &mainCurrency)
{
    // The grid update is batched for the lifetime of this object.
    const platform::StringGrid::BulkUpdate once(grid);
    // Two extra rows: the header at row 0 and the input row at the end.
    grid.setRowCount(lines.count() + 2);
    for (int index = 0; index < lines.count(); ++index)
        showLine(grid, index + 1, lines.at(index), mainCurrency);
    const int input = grid.rowCount() - 1;
    for (int col = 0; col < grid.columnCount(); ++col)
        grid.setCell(col, input, QString());
}

double PrintedUnitPrice(const BillLineValues &line, bool advanceBill)
{
    if (!advanceBill || !line.addsVat)
        return line.unitPrice;
    // Adds VAT without rounding: 10.00 at 20% gives 12.0.
    return line.unitPrice + line.vat / 100.0 * line.unitPrice;
}

QString PrintedLineCell(const platform::StringGrid &grid, const BillLines &lines, bool advanceBill,
                        const QString &mainCurrency, int column, int row)
{
    // Only the quantity and unit price cells of real line rows are rebuilt. The header, the input
    // row and other columns come straight from the grid.
    if ((column != kColUnitPrice && column != kColQuantity) || row < 1 || row > lines.count())
        return grid.cell(column, row);
    const BillLineValues &line = lines.at(row - 1);
    // The figures as the other cells print them: the quantity here, the
    // discount and the total as the grid shows them.
    const DecimalFigure quantity = PrintedFigure(line.quantity, 4);
    if (column == kColQuantity)
        return FigureText(quantity) + QLatin1Char(' ') + line.unit;
    const DecimalFigure discount = PrintedFigure(line.discount, 2);
    const qint64 totalCents = PrintedFigure(line.total, 2).units;
    const DecimalFigure price = CheckableUnitPrice(PrintedUnitPrice(line, advanceBill), quantity, discount, totalCents);
    return FigureText(price) + QLatin1Char(' ') + mainCurrency;
}

} // namespace bralvo::app

// The bill lines grid as the bill editor shows its lines: row 0 the
// header, rows 1 to RowCount-2 the lines, the last row the empty input
// row; columns code, name, quantity, discount, unit price, VAT, total, and
// the hidden unit, VAT-added flag and item id. The grid is a view of
// BillLines: it is rewritten whole from them and never read back for a
// number.
#pragma once

#include <QString>

namespace bralvo::platform { class StringGrid; }

namespace bralvo::app {

class BillLines;
struct BillLineValues;

enum LineColumn {
    kColCode = 0, kColName, kColQuantity, kColDiscount, kColUnitPrice, kColVat, kColTotal,
    kColUnit, kColAddsVat, kColItemId
};

// The number of a money or percent text as the program writes it
// (grouped thousands, a unit or symbol after a blank) or as the database
// gives a number back (its general form, "1,2E19"); 0 when none.
double CellTextNumber(const QString &text);

// A rate or percentage as the grid and the summary show it: to the
// hundredth. VAT rates are told apart by this, so 19.999 is the "20%" slot.
double ShownPercent(double value);

// The columns, their UI titles (257, 191-196) and widths; the VAT column
// is hidden unless showVat (the bill shows VAT and is not billed without).
// Rows stay.
void SetupBillLinesColumns(platform::StringGrid &grid, bool showVat);

// Row count = lines + 2; every cell of every line row written from its
// line (quantity with its unit, discount and VAT as percent, amounts in
// the main currency); the input row emptied. The header stays.
void ShowBillLines(platform::StringGrid &grid, const BillLines &lines, const QString &mainCurrency);

// The unit price a printed line stands on: the one its total was
// computed from. An advance bill's line that adds VAT totals with VAT, so
// its unit price is with VAT (not rounded); every other line's is its
// stored price.
double PrintedUnitPrice(const BillLineValues &line, bool advanceBill);

// The text of a line cell (column, grid row) on the printed bill: the
// grid's text, except the quantity and the unit price. The quantity
// prints to as many decimals as it has (2 to 4), with its unit; the unit
// price, in the main currency, with the decimals that make the printed
// unit price x quantity, less the printed discount, round to the printed
// total (CheckableUnitPrice). Rows outside the lines give the grid's text.
QString PrintedLineCell(const platform::StringGrid &grid, const BillLines &lines, bool advanceBill,
                        const QString &mainCurrency, int column, int row);

} // namespace bralvo::app

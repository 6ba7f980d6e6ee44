// The overview window's grid (sgTabulky) in each overview's layout, and
// filled from the data layer's rows: row 0 the titles, one row a result
// row, one empty row at the end. The window's amount formatting follows.
#pragma once

#include <QString>

namespace bralvo::platform { class StringGrid; }

namespace bralvo::app {

// Column count, row-0 titles and widths.
void SetupBillsTableGrid(platform::StringGrid &grid);
void SetupCustomersTableGrid(platform::StringGrid &grid);
void SetupCategoriesTableGrid(platform::StringGrid &grid);
void SetupItemsTableGrid(platform::StringGrid &grid);
// Two rows, row 1 emptied; then the query's rows (bills: dates as
// "dd.mm.yyyy").
void FillBillsTableGrid(platform::StringGrid &grid, const QString &sql);
void FillCustomersTableGrid(platform::StringGrid &grid, const QString &sql);
void FillSummaryTableGrid(platform::StringGrid &grid, const QString &sql);

} // namespace bralvo::app

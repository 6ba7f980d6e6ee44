/*
 * Prepares the overview grid's columns for each overview and fills the grid from the data layer's
 * row sets. Each Setup function passes its column list and a semicolon-separated width string to
 * the shared helper. Each Fill function runs its query and hands the result to fill, which keeps
 * row 0 and rewrites every row below it.
 */
#include "app/charts/overviewgrids.h"

#include "db/overviews.h"
#include "platform/widgets/stringgrid.h"
#include "services/gridhelpers.h"

#include <vector>

namespace bralvo::app {

namespace {

using services::SetupGridColumns;

// Blanks every column of the row: row 1 before filling, and the trailing row after.
void clearRow(platform::StringGrid &grid, int row)
{
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setCell(c, row, QString());
}

// The rows in the grid's columns (the query's beyond them dropped), the
// grid growing once.
void fill(platform::StringGrid &grid, db::OverviewRows rows)
{
    // Held until return, so every resize and cell write below falls inside one bulk update.
    const platform::StringGrid::BulkUpdate bulk(grid);
    grid.setRowCount(2);
    clearRow(grid, 1);
    const int count = rows.rows;
    // No result rows: the grid stays at the title row and one empty row.
    if (count == 0)
        return;
    const int columns = grid.columnCount();
    std::vector<QString> texts;
    texts.reserve(std::size_t(count) * columns);
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < columns; ++c)
            texts.push_back(c < rows.columns ? std::move(rows.cells[std::size_t(r) * rows.columns + c]) : QString());
    // One row per result row, plus the title row and the trailing empty row.
    grid.setRowCount(count + 2);
    grid.takeRows(1, texts);
    clearRow(grid, grid.rowCount() - 1);
}

} // namespace

void SetupBillsTableGrid(platform::StringGrid &grid)
{
    SetupGridColumns(grid,
                     {{197, ""}, {198, ""}, {199, ""}, {200, ""}, {201, ""}, {202, ""}, {203, ""}, {204, ""},
                      {-1, "mena_faktury"}, {-1, "domaca_mena"}, {-1, "uhradena"}, {-1, "celkom_v_domacej"},
                      {-1, "id"}},
                     QStringLiteral("78;90;70;165;200;115;115;154;-1;-1;-1;-1;-1"));
    services::FitDateColumn(grid, 2);
}

void SetupCustomersTableGrid(platform::StringGrid &grid)
{
    SetupGridColumns(grid, {{240, ""}, {241, ""}, {242, ""}, {243, ""}, {244, ""}, {-1, "domaca_mena"}},
                     QStringLiteral("200;100;130;120;-1;-1"));
}

void SetupCategoriesTableGrid(platform::StringGrid &grid)
{
    SetupGridColumns(grid, {{245, ""}, {246, ""}, {247, ""}, {-1, "domaca_mena"}}, QStringLiteral("200;132;120;-1"));
}

void SetupItemsTableGrid(platform::StringGrid &grid)
{
    SetupGridColumns(grid, {{245, ""}, {246, ""}, {247, ""}, {-1, "domaca_mena"}}, QStringLiteral("350;132;120;-1"));
}

void FillBillsTableGrid(platform::StringGrid &grid, const QString &sql)
{
    fill(grid, db::BillsTableRows(sql));
}

void FillCustomersTableGrid(platform::StringGrid &grid, const QString &sql)
{
    fill(grid, db::CustomersTableRows(sql));
}

void FillSummaryTableGrid(platform::StringGrid &grid, const QString &sql)
{
    fill(grid, db::SummaryTableRows(sql));
}

} // namespace bralvo::app

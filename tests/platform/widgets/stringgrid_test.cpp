// The string grid: cells, title row, hidden columns, cell painter.
#include "platform/widgets/stringgrid.h"

#include "platform/widgets/gridrowsource.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

using bralvo::platform::StringGrid;

namespace {

// Rows whose cells are made up from their place: "c<col>r<row>".
class PlaceRows : public bralvo::platform::GridRowSource {
public:
    explicit PlaceRows(int rows) : m_rows(rows) {}
    int rowCount() const override { return m_rows; }
    // Columns 0 to 2 give the place text, e.g. text(1, 4) is "c1r4"; column 3 and beyond stay
    // empty, so adopted rows also hold empty cells.
    QString text(int col, int row) const override
    {
        return col < 3 ? QStringLiteral("c%1r%2").arg(col).arg(row) : QString();
    }

private:
    int m_rows;
};

// Every cell as the grid reads it and as the view shows it: a title in
// the header, a data row in the view's rows.
QStringList allCells(const StringGrid &grid)
{
    QStringList cells;
    for (int row = 0; row < grid.rowCount(); ++row)
        for (int col = 0; col < grid.columnCount(); ++col) {
            // Grid rows below fixedRows() are read from the header; later rows are shifted up by
            // windowTop() into the model's rows, so each entry checks the grid's own text and what
            // the view shows at once.
            const QVariant shown = row < grid.fixedRows()
                                       ? grid.model()->headerData(col, Qt::Horizontal, Qt::DisplayRole)
                                       : grid.model()->index(row - grid.windowTop(), col).data();
            cells << grid.cell(col, row) + "|" + shown.toString();
        }
    return cells;
}

} // namespace

TEST(StringGrid, AddressesCellsByColumnThenRow)
{
    StringGrid grid;
    grid.setColumnCount(3);
    grid.setRowCount(4);
    // Column comes first: (2, 1) is written, while (1, 2) stays empty and proves the two are not
    // swapped.
    grid.setCell(2, 1, "x");
    EXPECT_EQ(grid.cell(2, 1), "x");
    EXPECT_EQ(grid.cell(1, 2), "");
    grid.setCell(5, 5, "outside");  // ignored, never grows the grid
    EXPECT_EQ(grid.cell(5, 5), "");
    EXPECT_EQ(grid.rowCount(), 4);
}

TEST(StringGrid, TitleRowIsNeverSelected)
{
    StringGrid grid;
    grid.setColumnCount(2);
    grid.setRowCount(3);
    grid.setCell(0, 0, "Kód");
    grid.setCell(0, 1, "A1");
    // Row 0 holds the titles, so asking for it as the current row must leave another row current.
    grid.setCurrentRowIndex(0);
    EXPECT_NE(grid.currentRowIndex(), 0);
    grid.setCurrentCell(0, 1);
    EXPECT_NE(grid.currentRowIndex(), 0);
    // The titles are the header's, not rows of the view.
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Kód");
    grid.setCurrentRowIndex(1);
    EXPECT_EQ(grid.currentRowIndex(), 1);
    // Model row 0 is grid row 1, which holds "A1".
    EXPECT_EQ(grid.currentIndex().data().toString(), "A1");
}

TEST(StringGrid, WidthMinusOneHidesAColumn)
{
    StringGrid grid;
    grid.setColumnCount(3);
    grid.setColWidth(1, -1);
    grid.setColWidth(2, 70);
    EXPECT_EQ(grid.colWidth(1), -1);
    EXPECT_EQ(grid.colWidth(2), 70);
    // Giving a hidden column a width again shows it, and colWidth reports that width instead of
    // -1.
    grid.setColWidth(1, 40);
    EXPECT_EQ(grid.colWidth(1), 40);
}

TEST(StringGrid, CellPainterSeesEveryPaintedCell)
{
    StringGrid grid;
    grid.setColumnCount(2);
    grid.setRowCount(2);
    grid.resize(300, 200);
    QList<QPoint> seen;
    // The painter only records grid coordinates; (0, 0) and (1, 1) are the first and last cells of
    // the 2 x 2 grid.
    grid.setCellPainter([&](QPainter &, const QRect &, int col, int row, bool) {
        seen.append(QPoint(col, row));
        return true;
    });
    grid.show();
    QImage image(grid.size(), QImage::Format_ARGB32);
    // Rendering into an image paints every cell at once, so the painter has run before the checks.
    grid.render(&image);
    EXPECT_TRUE(seen.contains(QPoint(0, 0)));
    EXPECT_TRUE(seen.contains(QPoint(1, 1)));
}

// A grid reading its rows from a source behaves as the same grid holding
// the texts: every step below is taken on both and every cell compared.
TEST(StringGrid, AdoptedRowsBehaveAsTexts)
{
    StringGrid texts, adopted;
    for (StringGrid *grid : {&texts, &adopted}) {
        grid->setColumnCount(4);
        grid->setRowCount(2);
        grid->setCell(1, 0, "title");
    }
    const PlaceRows source(5);
    // Eight rows: two leading rows, five copied from the source into rows 2 to 6, and row 7 left
    // empty; adoptRows(2, ..., 8) must give the same cells.
    texts.setRowCount(8);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 4; ++col)
            texts.setCell(col, row + 2, source.text(col, row));
    adopted.adoptRows(2, std::make_unique<PlaceRows>(5), 8);
    ASSERT_EQ(allCells(adopted), allCells(texts));

    // The formatter reads column 0 of the same row, so a formatted cell depends on another cell,
    // e.g. grid row 3 of column 1, "c1r1", becomes "c1r1/c0r1".
    const auto money = [](StringGrid &grid) {
        return [&grid](int row, const QString &text) { return text + "/" + grid.cell(0, row); };
    };
    const struct {
        const char *step;
        std::function<void(StringGrid &)> take;
    } steps[] = {
        {"write into a source row", [](StringGrid &g) { g.setCell(2, 3, "written"); }},
        {"format a whole column", [&](StringGrid &g) { g.formatRows(1, 1, g.rowCount() - 2, money(g)); }},
        {"format part of a column", [&](StringGrid &g) { g.formatRows(2, 3, 4, money(g)); }},
        {"format it again", [&](StringGrid &g) { g.formatRows(1, 2, 6, money(g)); }},
        {"write over a formatted cell", [](StringGrid &g) { g.setCell(1, 4, "over"); }},
        {"write past the source", [](StringGrid &g) { g.setCell(0, 7, "last"); }},
        {"shrink", [](StringGrid &g) { g.setRowCount(5); }},
        {"grow", [](StringGrid &g) { g.setRowCount(6); }},
        {"more columns", [](StringGrid &g) { g.setColumnCount(5); }},
        {"clear", [](StringGrid &g) { g.clearCells(); }},
    };
    // The steps build on each other in order, and comparing after each one shows the first step at
    // which the two grids part.
    for (const auto &step : steps) {
        step.take(texts);
        step.take(adopted);
        EXPECT_EQ(allCells(adopted), allCells(texts)) << step.step;
    }
}

// A grid of text cells addressed as (column, row), the way the windows
// think of their lists: row 0 holds the titles and is fixed, the data
// rows follow, and a hidden column is one of width -1. The title rows
// stand above the rows as the view's header (StringGridTitles): the rows
// scroll under them, and no title cell is ever current or selected.
//
// The cells live in a compact model of their own (StringGridModel): a
// text per cell and, for the few cells that need it, extra values by
// role. Filling many cells goes inside a BulkUpdate, which announces the
// change once instead of once per cell.
//
// A grid longer than its view span shows its rows through a window that
// moves as the user scrolls or steps: the table view then holds only the
// window's rows, and a scroll bar of the grid's own spans every row. Row
// numbers in this class's methods and signals are always the grid's.
#pragma once

#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QScrollBar;
QT_END_NAMESPACE

namespace bralvo::platform {

class GridRowSource;
class StringGridModel;

class StringGrid : public QTableView {
    Q_OBJECT
public:
    // Paints one cell itself and returns true, or returns false to leave
    // the cell to the default drawing. `selected` is the current row's look.
    using CellPainter =
        std::function<bool(QPainter &painter, const QRect &rect, int col, int row, bool selected)>;

    // Many cell writes announced as one change; nests.
    class BulkUpdate {
    public:
        explicit BulkUpdate(StringGrid &grid);
        ~BulkUpdate();
        BulkUpdate(const BulkUpdate &) = delete;
        BulkUpdate &operator=(const BulkUpdate &) = delete;

    private:
        StringGridModel &m_model;
    };

    // Rows the view holds at once unless told otherwise.
    static constexpr int kDefaultViewSpan = 16384;

    explicit StringGrid(QWidget *parent = nullptr);

    int rowCount() const;
    // Cells keep their place; cells beyond a smaller size are dropped.
    void setRowCount(int rows);
    int columnCount() const;
    void setColumnCount(int columns);

    // Cell text; a cell outside the grid reads as "" and ignores writes.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    // Moves texts (row-major, columnCount() per row) into the rows from
    // firstRow on; texts past the last row are left where they are.
    void takeRows(int firstRow, std::vector<QString> &texts);
    // The grid becomes `rows` rows: the rows above firstRow keep their
    // texts, the source's rows follow (read from it, not copied), any
    // rows after them are empty. For long lists kept compactly.
    void adoptRows(int firstRow, std::unique_ptr<GridRowSource> source, int rows);
    // Each cell of the column in rows first to last becomes
    // format(row, its present text); the rows of a source are formatted
    // when they are read, so `format` must stay valid with the grid.
    void formatRows(int col, int first, int last,
                    const std::function<QString(int row, const QString &text)> &format);
    // A value of another role kept with the cell (a number beside its
    // text, a background); invalid when never set or outside the grid.
    QVariant cellData(int col, int row, int role) const;
    void setCellData(int col, int row, int role, const QVariant &value);

    // Rows above this number are titles: drawn fixed, never selected;
    // with 0 the grid has no title rows and no header.
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);

    // The height of a grid row; a row outside the window has the height
    // rows are given by default.
    int rowHeight(int row) const;

    // A width of -1 hides the column; any other width shows it.
    void setColWidth(int col, int width);
    int colWidth(int col) const;

    // The current cell's row and column (-1 when none); a title row is
    // never made current.
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int col);
    // The current data row (-1 when none).
    int currentRowIndex() const { return currentRow(); }
    void setCurrentRowIndex(int row);

    // The most rows the view holds at once; a longer grid is windowed.
    // A window should be many pages long, since it moves when the rows
    // shown come within a quarter of it from its edge.
    int viewSpan() const;
    void setViewSpan(int rows);
    // The grid row of the view's row 0: the first row under the titles
    // unless the grid is windowed.
    int windowTop() const;
    // Hide the view's own: they must reach the grid's ends, not the window's.
    void scrollToTop();
    void scrollToBottom();

    void setCellPainter(CellPainter painter);
    const CellPainter &cellPainter() const { return m_cellPainter; }

    // Empties every cell's text but keeps its other values and the sizes.
    void clearCells();
    // Empties every cell and forgets its other values; sizes stay.
    void clear();

signals:
    // The user clicked or double-clicked a cell.
    void cellClicked(int row, int column);
    void cellDoubleClicked(int row, int column);

protected:
    void changeEvent(QEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    // The top row under the titles is shown whole, also at the end.
    void keepTopRowWhole();
    // The grid row of a row the view holds, and back.
    int gridRow(int viewRow) const;
    QModelIndex viewIndex(int row, int col) const;

    // Window handling: on or off as the grid's length asks.
    void updateWindowing();
    void syncGridBar();
    void viewScrolled(int value);
    // value: the bar's, 0 at the first row under the titles.
    void gridBarMoved(int value);
    // Moves the window when `row` lies outside it or near its edge.
    void keepInWindow(int row);
    // Moves the window to start at `top` (kept inside the grid); the rows
    // shown and the current cell stay the grid rows they were.
    void moveWindow(int top);
    // Makes the grid row's cell current without scrolling, or parks it
    // while its row is outside the window.
    void placeCurrent(int row, int col);
    void parkOrSetCurrent(int row, int col);

    StringGridModel *m_model;
    int m_fixedRows = 1;
    CellPainter m_cellPainter;
    QScrollBar *m_gridBar = nullptr;  // only while windowed
    Qt::ScrollBarPolicy m_viewBarPolicy = Qt::ScrollBarAsNeeded;
    // The current cell while its row is outside the window; -1 otherwise.
    int m_parkedRow = -1;
    int m_parkedCol = -1;
    bool m_syncing = false;
    bool m_wheeling = false;
};

} // namespace bralvo::platform

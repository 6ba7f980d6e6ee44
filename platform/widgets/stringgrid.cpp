// The text grid addressed by (column, row) with its cell-painter hook.
#include "platform/widgets/stringgrid.h"

#include "platform/widgets/gridrowsource.h"
#include "platform/widgets/stringgridmodel.h"
#include "platform/widgets/stringgridtitles.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace bralvo::platform {

namespace {

// Routes painting through the grid's cell painter when it has one.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(StringGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The painter gets the grid row, not the view row: windowTop() plus the row inside the
        // window. The painter's state is saved and restored around the call, so whatever the
        // painter changes does not reach the default drawing or the next cell. When the painter
        // returns false, the cell is drawn as usual.
        const auto &custom = m_grid->cellPainter();
        const bool selected = option.state & QStyle::State_Selected;
        if (custom) {
            painter->save();
            const bool done = custom(*painter, option.rect, index.column(), m_grid->windowTop() + index.row(), selected);
            painter->restore();
            if (done)
                return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    StringGrid *m_grid;
};

} // namespace

// Starts a bulk on the model; the destructor ends it. The model announces every cell once, when
// the outermost bulk ends.
StringGrid::BulkUpdate::BulkUpdate(StringGrid &grid) : m_model(*grid.m_model)
{
    m_model.beginBulk();
}

StringGrid::BulkUpdate::~BulkUpdate()
{
    m_model.endBulk();
}

StringGrid::StringGrid(QWidget *parent) : QTableView(parent), m_model(new StringGridModel(this))
{
    // Title cells take the palette's button brush as their background; changeEvent takes it again
    // when the palette changes.
    m_model->setTitleBrush(palette().button());
    setModel(m_model);
    setHorizontalHeader(new StringGridTitles(*this, *m_model));
    // The vertical header is still used to place the rows (keepTopRowWhole reads its offsets); it
    // is only hidden.
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows scroll by whole rows, so the top one is never cut by the
    // titles above it; the style may prefer scrolling by pixels.
    setVerticalScrollMode(ScrollPerItem);
    setItemDelegate(new CellDelegate(this));
    // The view's rows are turned into grid rows before the signals go out, so a windowed grid
    // reports the rows callers know.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { emit cellClicked(gridRow(index.row()), index.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { emit cellDoubleClicked(gridRow(index.row()), index.column()); });
    m_model->setViewSpan(kDefaultViewSpan);
    // Whether the grid is windowed is checked again every time the model's rows change.
    connect(m_model, &QAbstractItemModel::modelReset, this, &StringGrid::updateWindowing);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &StringGrid::updateWindowing);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &StringGrid::updateWindowing);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &StringGrid::viewScrolled);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &StringGrid::syncGridBar);
    // Title rows that came or went change the height kept above the rows.
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] {
        // The header is laid out again only when its height changes, so writing the text of a
        // title cell does not cause a relayout.
        if (horizontalHeader()->height() != horizontalHeader()->sizeHint().height())
            updateGeometries();
    });
    // With the grid's default of one fixed row, the grid starts with one title row and one data
    // row.
    setRowCount(2);
    setColumnCount(1);
}

int StringGrid::rowCount() const
{
    return m_model->gridRows();
}

void StringGrid::setRowCount(int rows)
{
    m_model->setRows(rows);
}

int StringGrid::columnCount() const
{
    return m_model->columnCount();
}

void StringGrid::setColumnCount(int columns)
{
    m_model->setColumns(columns);
}

QString StringGrid::cell(int col, int row) const
{
    return m_model->text(col, row);
}

void StringGrid::setCell(int col, int row, const QString &text)
{
    m_model->setText(col, row, text);
}

void StringGrid::takeRows(int firstRow, std::vector<QString> &texts)
{
    m_model->takeRows(firstRow, texts);
}

void StringGrid::adoptRows(int firstRow, std::unique_ptr<GridRowSource> source, int rows)
{
    m_model->adoptRows(firstRow, std::move(source), rows);
}

void StringGrid::formatRows(int col, int first, int last,
                            const std::function<QString(int row, const QString &text)> &format)
{
    m_model->formatRows(col, first, last, format);
}

QVariant StringGrid::cellData(int col, int row, int role) const
{
    return m_model->extra(col, row, role);
}

void StringGrid::setCellData(int col, int row, int role, const QVariant &value)
{
    m_model->setExtra(col, row, role, value);
}

void StringGrid::setFixedRows(int rows)
{
    // A negative count becomes 0. With no title rows the header is hidden, and updateGeometries
    // resizes the space above the rows.
    m_fixedRows = qMax(0, rows);
    m_model->setFixedRows(m_fixedRows);
    horizontalHeader()->setVisible(m_fixedRows > 0);
    updateGeometries();
}

void StringGrid::setColWidth(int col, int width)
{
    // Any negative width hides the column, and colWidth then reads -1. For example, setColWidth(2,
    // -5) followed by colWidth(2) gives -1.
    if (width < 0) {
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    setColumnWidth(col, width);
}

int StringGrid::colWidth(int col) const
{
    return isColumnHidden(col) ? -1 : columnWidth(col);
}

int StringGrid::currentRow() const
{
    // While the current cell is parked (its row is outside the window), the parked cell is
    // reported instead of the view's own current index.
    if (m_parkedRow >= 0)
        return m_parkedRow;
    const QModelIndex index = currentIndex();
    return index.isValid() ? gridRow(index.row()) : -1;
}

int StringGrid::currentColumn() const
{
    return m_parkedRow >= 0 ? m_parkedCol : currentIndex().column();
}

void StringGrid::setCurrentCell(int row, int col)
{
    // Title rows and cells outside the grid are ignored. The window is moved first, so that
    // viewIndex can map the row into the view.
    if (row < m_fixedRows || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    keepInWindow(row);
    setCurrentIndex(viewIndex(row, col));
}

int StringGrid::gridRow(int viewRow) const
{
    // For example, with the window's top at grid row 1000, view row 5 is grid row 1005.
    return viewRow + m_model->viewTop();
}

QModelIndex StringGrid::viewIndex(int row, int col) const
{
    // A row outside the window maps to a view row outside the model, and the table model gives an
    // invalid index for it.
    return m_model->index(row - m_model->viewTop(), col);
}

void StringGrid::setCurrentRowIndex(int row)
{
    if (row < m_fixedRows || row >= rowCount())
        return;
    // The current column is kept; when there is none (-1), column 0 is used.
    setCurrentCell(row, qMax(0, currentColumn()));
}

void StringGrid::setCellPainter(CellPainter painter)
{
    m_cellPainter = std::move(painter);
    // Repaints the visible cells so the new painter takes effect at once.
    viewport()->update();
}

void StringGrid::clearCells()
{
    m_model->clearTexts();
}

void StringGrid::clear()
{
    m_model->clearCells();
}

void StringGrid::scrollContentsBy(int dx, int dy)
{
    // Scrolling can leave the top row cut at the end of the range, so it is lined up again
    // afterwards.
    QTableView::scrollContentsBy(dx, dy);
    keepTopRowWhole();
}

void StringGrid::updateGeometries()
{
    QTableView::updateGeometries();
    keepTopRowWhole();
}

void StringGrid::keepTopRowWhole()
{
    // Scrolled to its end by rows, the view lines the last row up with
    // its bottom edge and cuts the top row under the titles; the rows
    // from the bar's value on fit whole when they start at the top.
    const QScrollBar *bar = verticalScrollBar();
    // This applies only when scrolling by rows, only when the bar has a range, and only at its
    // end. For example, with maximum 90 and value 90, rows 90 and on are laid out from the top.
    if (verticalScrollMode() != ScrollPerItem || bar->maximum() <= 0 || bar->value() != bar->maximum())
        return;
    QHeaderView *rows = verticalHeader();
    if (rows->offset() == rows->sectionPosition(rows->logicalIndex(bar->value())))
        return;
    // Puts row bar->value() at the top edge. Nothing is done when it is already there, which
    // spares a repaint.
    rows->setOffsetToSectionPosition(bar->value());
    viewport()->update();
}

void StringGrid::changeEvent(QEvent *event)
{
    // Takes the new button brush before the base class handles the change.
    if (event->type() == QEvent::PaletteChange)
        m_model->setTitleBrush(palette().button());
    QTableView::changeEvent(event);
}

} // namespace bralvo::platform

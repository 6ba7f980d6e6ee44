// How a long StringGrid moves the window of rows its view holds.
//
// The view's own vertical scroll bar keeps working on the window (the
// view scrolls with it, per row) but is hidden; the grid's bar beside it
// spans every row. When the user scrolls the grid's bar or the wheel, or
// steps the cursor, to rows within a quarter of the window from its
// edge, the window is centred on them again, with the rows on screen
// and the current cell left where they were. The view's own scrolling
// to show the current cell never moves the window: it runs inside the
// selection's signals.
#include "platform/widgets/stringgrid.h"

#include "platform/widgets/stringgridmodel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>

#include <utility>

namespace bralvo::platform {

int StringGrid::viewSpan() const
{
    return m_model->viewSpan();
}

void StringGrid::setViewSpan(int rows)
{
    m_model->setViewSpan(rows);
}

int StringGrid::windowTop() const
{
    return m_model->viewTop();
}

int StringGrid::rowHeight(int row) const
{
    const int viewRow = row - m_model->viewTop();
    if (viewRow < 0 || viewRow >= m_model->rowCount())
        return verticalHeader()->defaultSectionSize();
    return QTableView::rowHeight(viewRow);
}

void StringGrid::scrollToTop()
{
    QTableView::scrollToTop();
    if (m_gridBar)
        m_gridBar->setValue(0);
}

void StringGrid::scrollToBottom()
{
    QTableView::scrollToBottom();
    if (m_gridBar)
        m_gridBar->setValue(m_gridBar->maximum());
}

void StringGrid::updateWindowing()
{
    m_parkedRow = -1;
    const bool windowed = m_model->windowed();
    if (windowed && !m_gridBar) {
        m_gridBar = new QScrollBar(Qt::Vertical, this);
        connect(m_gridBar, &QScrollBar::valueChanged, this, &StringGrid::gridBarMoved);
        m_viewBarPolicy = verticalScrollBarPolicy();
        setVerticalScrollMode(ScrollPerItem);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        verticalScrollBar()->hide();
        addScrollBarWidget(m_gridBar, Qt::AlignTop);
    } else if (!windowed && m_gridBar) {
        delete m_gridBar;
        m_gridBar = nullptr;
        verticalScrollBar()->show();
        setVerticalScrollBarPolicy(m_viewBarPolicy);
    }
    syncGridBar();
}

void StringGrid::syncGridBar()
{
    if (!m_gridBar)
        return;
    // The bar spans the rows under the titles: its value 0 is the first.
    const QScrollBar *view = verticalScrollBar();
    const int titles = m_model->titleRows();
    const int outside = m_model->gridRows() - titles - m_model->rowCount();
    const bool syncing = std::exchange(m_syncing, true);
    m_gridBar->setRange(0, view->maximum() + outside);
    m_gridBar->setPageStep(view->pageStep());
    m_gridBar->setSingleStep(view->singleStep());
    m_gridBar->setValue(m_model->viewTop() - titles + view->value());
    m_syncing = syncing;
}

void StringGrid::viewScrolled(int value)
{
    if (m_syncing)
        return;
    if (m_wheeling)
        keepInWindow(m_model->viewTop() + value);
    syncGridBar();
}

void StringGrid::gridBarMoved(int value)
{
    if (m_syncing)
        return;
    const int row = value + m_model->titleRows();
    keepInWindow(row);
    const bool syncing = std::exchange(m_syncing, true);
    verticalScrollBar()->setValue(row - m_model->viewTop());
    m_syncing = syncing;
}

void StringGrid::keepInWindow(int row)
{
    if (!m_model->windowed())
        return;
    const int span = m_model->viewSpan();
    const int top = m_model->viewTop();
    const int margin = span / 4;
    const bool nearTop = row - top < margin && top > m_model->titleRows();
    const bool nearBottom = top + span - row < 2 * margin && top + span < m_model->gridRows();
    if (nearTop || nearBottom)
        moveWindow(row - span / 2);
}

void StringGrid::moveWindow(int top)
{
    const int first = m_model->viewTop() + verticalScrollBar()->value();
    const int row = currentRow(), col = currentColumn();
    const bool syncing = std::exchange(m_syncing, true);
    m_model->setViewTop(top);
    placeCurrent(row, col);
    verticalScrollBar()->setValue(first - m_model->viewTop());
    m_syncing = syncing;
    syncGridBar();
}

void StringGrid::placeCurrent(int row, int col)
{
    const bool autoScrolls = hasAutoScroll();
    setAutoScroll(false);
    parkOrSetCurrent(row, col);
    setAutoScroll(autoScrolls);
}

void StringGrid::parkOrSetCurrent(int row, int col)
{
    m_parkedRow = -1;
    if (row < 0)
        return;
    const int top = m_model->viewTop();
    if (row >= top && row < top + m_model->rowCount()) {
        setCurrentIndex(viewIndex(row, qMax(0, col)));
        return;
    }
    selectionModel()->clear();
    m_parkedRow = row;
    m_parkedCol = col;
}

void StringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // A click or a key chose a cell: one parked outside the window is gone.
    if (!m_syncing)
        m_parkedRow = -1;
    QTableView::currentChanged(current, previous);
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (m_model->windowed()) {
        const bool toAnEnd = (action == MoveHome || action == MoveEnd) && (modifiers & Qt::ControlModifier);
        // A step of up to a page from the current cell, wherever it is,
        // lands inside the window.
        if (toAnEnd) {
            const int end = action == MoveHome ? m_model->titleRows() : m_model->gridRows() - 1;
            moveWindow(end);
            // The view finds the end from a current cell of its own.
            if (m_parkedRow >= 0) {
                const bool syncing = std::exchange(m_syncing, true);
                placeCurrent(end, m_parkedCol);
                m_syncing = syncing;
                // Already current there, the cell is not scrolled to by
                // the view's own step.
                scrollTo(currentIndex());
            }
        } else if (currentRow() >= 0)
            keepInWindow(currentRow());
    }
    return QTableView::moveCursor(action, modifiers);
}

void StringGrid::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls the view's own bar, as in a grid shown whole.
    const bool wheeling = std::exchange(m_wheeling, true);
    QTableView::wheelEvent(event);
    m_wheeling = wheeling;
}

} // namespace bralvo::platform

// The compact cell store behind StringGrid.
#include "platform/widgets/stringgridmodel.h"

#include "platform/widgets/gridrowsource.h"

#include <QFont>

#include <algorithm>

namespace bralvo::platform {

StringGridModel::StringGridModel(QObject *parent) : QAbstractTableModel(parent) {}

StringGridModel::~StringGridModel() = default;

int StringGridModel::rowCount(const QModelIndex &parent) const
{
    // Title rows are not model rows, because the header shows them. For example, 10 rows with 1
    // title row gives 9 view rows. A windowed grid always shows m_span rows.
    return parent.isValid() ? 0 : windowed() ? m_span : m_rows - titleRows();
}

int StringGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    const int col = index.column();
    // Adds the window's top to turn a view row into a grid row. setViewTop never puts the top
    // above the title rows.
    const int row = index.row() + viewTop();
    if (!inside(col, row))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text(col, row);
    return extra(col, row, role);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header answers, and only with the cells of title row 0: a section is a
    // column.
    return orientation == Qt::Horizontal ? titleData(section, 0, role) : QVariant();
}

QVariant StringGridModel::titleData(int col, int row, int role) const
{
    // A title cell's own extra values come first. Otherwise titles default to a bold font and the
    // title brush.
    if (!inside(col, row) || row >= titleRows())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text(col, row);
    const QVariant own = extra(col, row, role);
    if (own.isValid())
        return own;
    if (role == Qt::FontRole) {
        QFont bold;  // only the weight: family and size stay the grid's
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::BackgroundRole)
        return m_titleBrush;
    return {};
}

bool StringGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = index.row() + viewTop();
    if (!inside(index.column(), row))
        return false;
    // Display and edit roles write the text; any other role goes to the cell's extras.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        setText(index.column(), row, value.toString());
    else
        setExtra(index.column(), row, role, value);
    return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell is flagged editable; the grid itself turns editing off with NoEditTriggers.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void StringGridModel::setRows(int rows)
{
    rows = qMax(0, rows);
    if (rows == m_rows)
        return;
    // Turns a source into plain cells, copying only the rows that stay; resize then drops the
    // rest.
    materialize(qMin(rows, m_rows));
    const int shown = rowCount();
    const int shownAfter = rows - qMin(m_fixedRows, rows);
    const auto resize = [this, rows] {
        m_cells.resize(std::size_t(rows) * m_columns);
        m_rows = rows;
        dropExtrasOutside();
    };
    // Reset when the grid is windowed or would become windowed. Otherwise only the tail changes.
    // For example, 10 rows with 1 title going to 15 inserts view rows 9 to 13.
    if (windowed() || (m_span > 0 && shownAfter > m_span)) {
        // The rows the view sees are not simply added or removed.
        beginResetModel();
        resize();
        endResetModel();
    } else if (shownAfter > shown) {
        beginInsertRows({}, shown, shownAfter - 1);
        resize();
        endInsertRows();
    } else if (shownAfter < shown) {
        beginRemoveRows({}, shownAfter, shown - 1);
        resize();
        endRemoveRows();
    } else {
        // For example, going from 1 row to 0 with one fixed row: 0 rows were shown before and 0
        // after.
        resize();  // only titles came or went
    }
    announceTitles();
}

void StringGridModel::setColumns(int columns)
{
    columns = qMax(0, columns);
    if (columns == m_columns)
        return;
    // The whole grid becomes plain cells. Each row is then copied with the new stride, so columns
    // past the new count are lost: going from 3 columns to 2 loses column 2.
    materialize(m_rows);
    beginResetModel();
    std::vector<QString> cells(std::size_t(m_rows) * columns);
    const int kept = qMin(columns, m_columns);
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < kept; ++col)
            cells[std::size_t(row) * columns + col] = std::move(m_cells[std::size_t(row) * m_columns + col]);
    m_cells.swap(cells);
    m_columns = columns;
    dropExtrasOutside();
    endResetModel();
}

QString StringGridModel::text(int col, int row) const
{
    if (!inside(col, row))
        return QString();
    // Text is read in this order: with no source, the vector; else a text written since the source
    // was adopted; else the source row, formatted; else "".
    if (!m_source)
        return m_cells[std::size_t(row) * m_columns + col];
    if (const auto written = m_written.constFind(key(col, row)); written != m_written.cend())
        return *written;
    return sourced(row) ? sourceText(col, row) : QString();
}

void StringGridModel::setText(int col, int row, const QString &text)
{
    if (!inside(col, row))
        return;
    if (m_source)
        m_written.insert(key(col, row), text);
    else
        m_cells[std::size_t(row) * m_columns + col] = text;
    announce(col, row);
}

bool StringGridModel::sourced(int row) const
{
    // Rows m_sourceFirst up to m_sourceFirst + source rows - 1 come from the source.
    return m_source && row >= m_sourceFirst && row - m_sourceFirst < m_source->rowCount();
}

QString StringGridModel::sourceText(int col, int row) const
{
    // The formats of the column run in the order they were added, each on the result of the one
    // before.
    QString text = m_source->text(col, row - m_sourceFirst);
    if (const auto formats = m_formats.constFind(col); formats != m_formats.cend())
        for (const CellFormat &format : *formats)
            text = format(row, text);
    return text;
}

void StringGridModel::materialize(int rows)
{
    if (!m_source)
        return;
    // The cells are read through text() while the source, the written texts and the formats still
    // exist, so each of them shows up in the result.
    std::vector<QString> cells(std::size_t(rows) * m_columns);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < m_columns; ++col)
            cells[std::size_t(row) * m_columns + col] = text(col, row);
    m_source.reset();
    m_written.clear();
    m_formats.clear();
    // The cells beyond `rows` are dropped by the caller's resize.
    cells.resize(std::size_t(m_rows) * m_columns);
    m_cells.swap(cells);
}

void StringGridModel::adoptRows(int firstRow, std::unique_ptr<GridRowSource> source, int rows)
{
    // firstRow is held within the grid, and the grid grows to hold the source. For example,
    // firstRow 1 with a 500-row source and rows 0 makes 501 rows.
    firstRow = qBound(0, firstRow, m_rows);
    rows = qMax(rows, firstRow + source->rowCount());
    beginResetModel();
    materialize(m_rows);
    QHash<quint64, QString> kept;
    // Only non-empty cells above firstRow are kept; the texts from firstRow on give way to the
    // source.
    for (int row = 0; row < firstRow; ++row)
        for (int col = 0; col < m_columns; ++col)
            if (const QString &cell = m_cells[std::size_t(row) * m_columns + col]; !cell.isEmpty())
                kept.insert(key(col, row), cell);
    // The swap with an empty vector frees the cells' memory, not just their contents.
    std::vector<QString>().swap(m_cells);
    m_written.swap(kept);
    m_source = std::move(source);
    m_sourceFirst = firstRow;
    m_rows = rows;
    m_top = 0;
    dropExtrasOutside();
    endResetModel();
}

void StringGridModel::formatRows(int col, int first, int last, const CellFormat &format)
{
    if (col < 0 || col >= m_columns)
        return;
    first = qMax(first, 0);
    // The range is held within the grid, and a column outside the grid is ignored.
    last = qMin(last, m_rows - 1);
    bool lazily = false;
    for (int row = first; row <= last; ++row) {
        const bool written = m_source && m_written.contains(key(col, row));
        // Source rows that have not been written are formatted when read. Rows already written,
        // and rows outside the source, are formatted now through setText.
        if (sourced(row) && !written)
            lazily = true;
        else
            setText(col, row, format(row, text(col, row)));
    }
    if (!lazily)
        return;
    // Only the source's rows in the range are formatted as they are read.
    const int sourceFirst = m_sourceFirst, sourceLast = m_sourceFirst + m_source->rowCount() - 1;
    // A range that covers every source row stores the format as it is. Otherwise a wrapper leaves
    // rows outside first to last unchanged.
    const bool whole = first <= sourceFirst && last >= sourceLast;
    m_formats[col].push_back(whole ? format : CellFormat([format, first, last](int row, const QString &text) {
        return row >= first && row <= last ? format(row, text) : text;
    }));
    announceCells(first, last, col, col);
}

void StringGridModel::takeRows(int firstRow, std::vector<QString> &texts)
{
    if (firstRow < 0 || firstRow >= m_rows || m_columns == 0)
        return;
    materialize(m_rows);
    const std::size_t start = std::size_t(firstRow) * m_columns;
    // Only whole rows are moved, and no more than the cells from firstRow on. For example, 8 texts
    // with 3 columns move 6 texts, which is 2 rows.
    const std::size_t count = std::min(texts.size() / m_columns * m_columns, m_cells.size() - start);
    std::move(texts.begin(), texts.begin() + std::ptrdiff_t(count), m_cells.begin() + std::ptrdiff_t(start));
    if (count > 0)
        announceCells(firstRow, firstRow + int(count / m_columns) - 1, 0, m_columns - 1);
}

QVariant StringGridModel::extra(int col, int row, int role) const
{
    const auto found = m_extras.constFind(key(col, row));
    // Gives an invalid value when the cell has no extras, or none for this role.
    return found == m_extras.cend() ? QVariant() : found->value(role);
}

void StringGridModel::setExtra(int col, int row, int role, const QVariant &value)
{
    if (!inside(col, row))
        return;
    // An invalid value removes the role; the cell's entry stays even when it ends up empty.
    if (value.isValid())
        m_extras[key(col, row)].insert(role, value);
    else if (auto found = m_extras.find(key(col, row)); found != m_extras.end())
        found->remove(role);
    announce(col, row);
}

void StringGridModel::clearTexts()
{
    // Drops any source and leaves the cells empty while keeping the sizes; extras stay.
    materialize(0);
    m_cells.resize(std::size_t(m_rows) * m_columns);
    for (QString &cell : m_cells)
        cell.clear();
    announceAll();
}

void StringGridModel::clearCells()
{
    materialize(0);
    m_cells.resize(std::size_t(m_rows) * m_columns);
    for (QString &cell : m_cells)
        cell.clear();
    m_extras.clear();
    announceAll();
}

void StringGridModel::setFixedRows(int rows)
{
    rows = qMax(0, rows);
    if (rows == m_fixedRows)
        return;
    // The number of title rows decides which rows the view holds, so the model is reset.
    beginResetModel();
    m_fixedRows = rows;
    endResetModel();
    announceTitles();
}

void StringGridModel::endBulk()
{
    // Only the end of the outermost bulk announces anything; surplus end calls are ignored.
    if (m_bulk > 0 && --m_bulk == 0)
        announceAll();
}

void StringGridModel::setViewSpan(int rows)
{
    rows = qMax(0, rows);
    if (rows == m_span)
        return;
    beginResetModel();
    m_span = rows;
    // A new span starts the window again at its first row.
    m_top = 0;
    endResetModel();
}

void StringGridModel::setViewTop(int top)
{
    // The top is held so the window stays inside the grid. For example, with 100000 rows, span
    // 16384 and 1 title row, the top stays between 1 and 83616.
    top = windowed() ? qBound(titleRows(), top, m_rows - m_span) : titleRows();
    if (top == viewTop())
        return;
    m_top = top;
    announceCells(titleRows(), m_rows - 1, 0, m_columns - 1);
}

void StringGridModel::dropExtrasOutside()
{
    for (auto it = m_extras.begin(); it != m_extras.end();) {
        // A key holds the row in its high 32 bits and the column in its low 32 bits.
        const int row = int(it.key() >> 32);
        const int col = int(it.key() & 0xffffffffu);
        it = inside(col, row) ? std::next(it) : m_extras.erase(it);
    }
}

void StringGridModel::announce(int col, int row)
{
    announceCells(row, row, col, col);
}

void StringGridModel::announceCells(int firstRow, int lastRow, int firstCol, int lastCol)
{
    // Nothing is announced during a bulk; endBulk makes up for it with announceAll.
    if (m_bulk > 0 || firstCol > lastCol)
        return;
    // Any title rows in the range change the header, which is announced for the same columns.
    if (firstRow < titleRows() && firstRow <= lastRow)
        emit headerDataChanged(Qt::Horizontal, firstCol, lastCol);
    const int top = viewTop();
    // The range is clipped to the window. For example, with the top at 1000, grid rows 990 to 1010
    // become view rows 0 to 10.
    firstRow = qMax(firstRow, top) - top;
    lastRow = qMin(lastRow - top, rowCount() - 1);
    if (firstRow > lastRow)
        return;
    emit dataChanged(index(firstRow, firstCol), index(lastRow, lastCol));
}

void StringGridModel::announceTitles()
{
    if (m_bulk == 0 && m_columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

void StringGridModel::announceAll()
{
    // Covers every cell, titles included.
    announceCells(0, m_rows - 1, 0, m_columns - 1);
}

} // namespace bralvo::platform

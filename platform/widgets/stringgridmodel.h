// The cells of a StringGrid: one text per cell, kept row-major in one
// block, and the few cells that carry more (a number beside the text, a
// background) in a side table. Rows above fixedRows() are titles: bold,
// in the title brush; they are no rows of the item model, which holds the
// data rows only, so a view scrolls its rows under titles drawn apart
// (the horizontal header's data is the first title row).
//
// A block of rows may instead come from a GridRowSource (adoptRows): its
// cells are read from it, a cell written afterwards is kept on the side,
// and a column formatted (formatRows) is formatted as it is read. Any
// change of size or wholesale clearing turns the grid back into texts.
//
// Changes made inside a bulk update (beginBulk/endBulk, nested) send no
// signal per cell; the outermost endBulk announces the whole grid once.
// Outside it every changed cell is announced with dataChanged.
//
// A grid of more data rows than the view span is windowed: the view sees
// only viewSpan() rows, from grid row viewTop() on, so that a view keeping
// something per row (a table's row header) does not grow with a list of
// a million bills. Every method except the item-model ones speaks of grid
// rows; the item-model ones (rowCount, index, data, flags, setData and
// the signals) speak of the rows the view sees.
#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QHash>
#include <QMap>
#include <functional>
#include <memory>
#include <vector>

namespace bralvo::platform {

class GridRowSource;

class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject *parent = nullptr);
    ~StringGridModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The first title row's cells, for the horizontal header.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A title cell's look and text by role (text, bold font, background),
    // its own values first; invalid for a row below the titles.
    QVariant titleData(int col, int row, int role) const;

    // Cells keep their (column, row) place; cells beyond the new size go.
    void setRows(int rows);
    void setColumns(int columns);

    // "" outside the grid; writes outside it are ignored.
    QString text(int col, int row) const;
    void setText(int col, int row, const QString &text);
    // Moves texts (row-major, columnCount() per row) into the rows from
    // firstRow on; texts past the last row stay in the vector.
    void takeRows(int firstRow, std::vector<QString> &texts);
    // The grid becomes `rows` rows: the rows above firstRow keep their
    // texts, the source's rows follow from firstRow, any rows after them
    // are empty. Extras stay.
    void adoptRows(int firstRow, std::unique_ptr<GridRowSource> source, int rows);
    // Each cell of the column in rows first to last becomes
    // format(row, its text): at once for texts, as it is read for rows of
    // a source.
    using CellFormat = std::function<QString(int row, const QString &text)>;
    void formatRows(int col, int first, int last, const CellFormat &format);
    // Extra roles of one cell; an invalid QVariant when never set.
    QVariant extra(int col, int row, int role) const;
    void setExtra(int col, int row, int role, const QVariant &value);
    // Empties every text; extras and sizes stay.
    void clearTexts();
    // Empties every text and drops every extra; sizes stay.
    void clearCells();

    // All the grid's rows, seen by the view or not.
    int gridRows() const { return m_rows; }
    // The most rows the view sees at once; 0 lets it see every row.
    int viewSpan() const { return m_span; }
    void setViewSpan(int rows);
    bool windowed() const { return m_span > 0 && m_rows - titleRows() > m_span; }
    // The grid row the view's row 0 shows: the first data row unless
    // windowed.
    int viewTop() const { return windowed() ? qBound(titleRows(), m_top, m_rows - m_span) : titleRows(); }
    // Moves the window to start at grid row `top`, kept among the data
    // rows, and announces every cell the view sees as changed.
    void setViewTop(int top);

    // The title rows the grid has: fixedRows, or fewer in a shorter grid.
    int titleRows() const { return qMin(m_fixedRows, m_rows); }
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);
    void setTitleBrush(const QBrush &brush) { m_titleBrush = brush; }

    void beginBulk() { ++m_bulk; }
    void endBulk();

private:
    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < m_columns && row < m_rows; }
    static quint64 key(int col, int row) { return (quint64(quint32(row)) << 32) | quint32(col); }
    void dropExtrasOutside();
    void announce(int col, int row);
    // dataChanged for the cells of the grid rows and columns given that
    // the view sees; nothing inside a bulk update.
    void announceCells(int firstRow, int lastRow, int firstCol, int lastCol);
    void announceAll();
    // headerDataChanged for every title cell: the titles came or went.
    void announceTitles();
    bool sourced(int row) const;
    QString sourceText(int col, int row) const;
    // Back to one text per cell, keeping the first `rows` rows.
    void materialize(int rows);

    std::vector<QString> m_cells;  // row-major, m_rows x m_columns; empty while sourced
    std::unique_ptr<GridRowSource> m_source;
    int m_sourceFirst = 0;
    QHash<quint64, QString> m_written;           // cells written while sourced
    QHash<int, std::vector<CellFormat>> m_formats;  // per column, applied in order
    int m_rows = 0;
    int m_columns = 0;
    int m_fixedRows = 1;
    int m_span = 0;
    int m_top = 0;
    QHash<quint64, QMap<int, QVariant>> m_extras;
    QBrush m_titleBrush;
    int m_bulk = 0;
};

} // namespace bralvo::platform

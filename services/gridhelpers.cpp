// Column widths, money columns and the owner drawing of grids and lists.
#include "services/gridhelpers.h"

#include "platform/conversionerror.h"
#include "platform/widgets/stringgrid.h"
#include "services/numbers.h"
#include "services/uitexts.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace bralvo::services {

namespace {

void writeClipped(QPainter &painter, const QRect &rect, int x, int y, const QString &text)
{
    // save and restore keep the clip rectangle from reaching later painting.
    painter.save();
    painter.setClipRect(rect);
    // drawText takes a baseline, so the ascent is added to turn the text's top into its baseline.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
    painter.restore();
}

int topIndex(const QListWidget &list)
{
    // The item under point (1, 1) is the first visible row; an empty list gives 0.
    const QModelIndex top = list.indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

} // namespace

void SetGridColWidths(platform::StringGrid &grid, const QString &widths, bool same)
{
    // An empty widths text leaves every width as it was.
    if (widths.isEmpty())
        return;
    const QStringList parts = widths.split(QLatin1Char(';'));
    if (same) {
        // With same, only the first field is read; a field that is not a number becomes width 0.
        const int w = parts.first().trimmed().toInt();
        for (int col = 0; col < grid.columnCount(); ++col)
            grid.setColWidth(col, w);
        return;
    }
    // Fields past the column count are ignored, and columns past the last field keep their widths.
    for (int col = 0; col < parts.size() && col < grid.columnCount(); ++col)
        grid.setColWidth(col, parts[col].trimmed().toInt());
}

void SetupGridColumns(platform::StringGrid &grid, std::initializer_list<GridTitle> titles, const QString &widths)
{
    grid.setColumnCount(int(titles.size()));
    // Only raises the row count to two; a grid with more rows keeps them.
    if (grid.rowCount() < 2)
        grid.setRowCount(2);
    int col = 0;
    for (const GridTitle &title : titles)
        grid.setCell(col++, 0, title.text >= 0 ? MessageText(title.text) : QLatin1String(title.fixed));
    SetGridColWidths(grid, widths, false);
}

void FitDateColumn(platform::StringGrid &grid, int col)
{
    if (col < 0 || col >= grid.columnCount() || grid.isColumnHidden(col))
        return;
    // Bold, as a marked row is painted; the widest digit in every place.
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    // Eight digits and two dots: with 7 px digits and 3 px dots that is 56 + 6 = 62 px, and with
    // the 12 px margin the column gets 74 px.
    const int date = 8 * digit + 2 * metrics.horizontalAdvance(QLatin1Char('.'));
    // The column is only widened, never narrowed.
    grid.setColWidth(col, std::max(grid.columnWidth(col), date + 12));
}

void FormatGridMoneyColumns(platform::StringGrid &grid, const QString &columns)
{
    // With fewer than three rows there is no data row between the title row and the totals row.
    if (grid.rowCount() < 3 || columns.isEmpty())
        return;
    for (const QString &part : columns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int col = part.trimmed().toInt(&ok);
        if (!ok)
            continue;
        // Rows 1 to rowCount - 2: with five rows that is rows 1 to 3, leaving the title row 0 and
        // the totals row 4 as they are.
        for (int row = 1; row <= grid.rowCount() - 2; ++row) {
            // A cell that holds no number keeps its text rather than
            // breaking off the whole column.
            try {
                grid.setCell(col, row, FormatMoney(ParseNumber(grid.cell(col, row))));
            } catch (const platform::ConversionError &) {
            }
        }
    }
}

void DrawGridCell(QPainter &painter, const platform::StringGrid &grid, int row, int col,
                  QFont::Weight weight, bool italic, int vOffset, int alignment,
                  const QColor &fontColor, int fontSize, const QString &fontName,
                  const QRect &rect)
{
    QFont font = painter.font();
    if (!fontName.isEmpty())
        font.setFamily(fontName);
    if (fontSize > 0)
        font.setPointSize(fontSize);
    font.setWeight(weight);
    font.setItalic(italic);
    painter.setFont(font);
    painter.setPen(fontColor);
    // Fills with the brush the caller set, before the text is written.
    painter.fillRect(rect, painter.brush());

    const QFontMetrics metrics = painter.fontMetrics();
    const int colWidth = grid.columnWidth(col);
    // A text wider than its cell ends in "..." rather than losing digits
    // at the left, where a cut amount would read as a smaller one.
    const int room = colWidth - (alignment == AlignLeft ? 4 : alignment == AlignRight ? 3 : 0);
    const QString text = metrics.elidedText(grid.cell(col, row), Qt::ElideRight, std::max(room, 0));
    const int textWidth = metrics.horizontalAdvance(text);
    // Within a row taller than the text, the text stands in the middle,
    // level with the cells the grid paints itself.
    const int top = rect.bottom() + 1 - grid.rowHeight(row);
    // Example: a row 24 px high with 16 px text gives (24 - 16) / 2 = 4, which beats a vOffset of
    // 2; a vOffset of 6 would win instead.
    const int y = top + std::max(vOffset, (grid.rowHeight(row) - metrics.height()) / 2);
    switch (alignment) {
    case AlignLeft: writeClipped(painter, rect, rect.left() + 4, y, text); break;
    case AlignCenter: writeClipped(painter, rect, rect.left() + std::max(0, (colWidth - textWidth) / 2), y, text); break;
    // The text ends 3 px before the column's right edge; the edge is measured from the column
    // width, not from the rect's width.
    case AlignRight: writeClipped(painter, rect, rect.left() + colWidth - textWidth - 3, y, text); break;
    default: break;
    }
}

void DrawGridCellPlain(QPainter &painter, const platform::StringGrid &grid, int row, int col,
                       int alignment, const QColor &fontColor, int fontSize,
                       const QString &fontName, const QRect &rect)
{
    // A normal, upright font with the text at least 2 px below the row's top.
    DrawGridCell(painter, grid, row, col, QFont::Normal, false, 2, alignment, fontColor, fontSize,
                 fontName, rect);
}

void DrawListBoxItem(QPainter &painter, QListWidget &list, const QRect &rect, QChar alignment,
                     QWidget &window, int index, int indent)
{
    painter.fillRect(rect, painter.brush());
    // An index with no item paints an empty text over the filled background.
    const QString text = list.item(index) ? list.item(index)->text() : QString();
    const int itemHeight = rect.height();
    const int textHeight = painter.fontMetrics().height();
    // Items lower than 18 px are written from their top; taller ones have the text centred.
    const int y = itemHeight < 18 ? rect.top() : rect.top() + (itemHeight - textHeight) / 2;
    if (alignment == 'L') {
        painter.drawText(QPoint(indent, y + painter.fontMetrics().ascent()), text);
    } else if (alignment == 'R' || alignment == 'P') {
        // How many items fit in the list's height, times 1000 and rounded; for a height of 203 and
        // items 20 px high, 200 / 20 * 1000 = 10000.
        const double fitting = std::round((list.height() - 3.0) / qMax(1, itemHeight) * 1000.0);
        // With fitting 10000, nine items give a margin of 20 px and ten or more give 3 px.
        const int margin = list.count() * 1000.0 < fitting ? 20 : 3;
        const int x = rect.right() + 1 - painter.fontMetrics().horizontalAdvance(text) - margin -
                      indent - 1;
        painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
    }
    // Every painted item syncs the tops again, so lists sharing the tag follow scrolling as it is
    // drawn.
    SyncListBoxTops(list, window);
}

void SyncListBoxTops(QListWidget &list, QWidget &window)
{
    const QVariant tag = list.property("tag");
    const int top = topIndex(list);
    for (QListWidget *other : window.findChildren<QListWidget *>()) {
        if (other == &list || other->property("tag") != tag)
            continue;
        // Only lists whose current row is at or below this list's current row, and that have an
        // item at the top row, are scrolled.
        if (other->currentRow() >= list.currentRow() && other->item(top))
            other->scrollToItem(other->item(top), QAbstractItemView::PositionAtTop);
    }
}

void SetComboDropDownWidth(QComboBox &combo)
{
    const QFontMetrics metrics(combo.font());
    int width = combo.width();
    for (int i = 0; i < combo.count(); ++i)
        width = qMax(width, metrics.horizontalAdvance(combo.itemText(i)) + 24);
    combo.view()->setMinimumWidth(width);
}

} // namespace bralvo::services

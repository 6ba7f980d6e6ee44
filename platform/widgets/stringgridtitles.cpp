// The fixed title rows of a StringGrid, drawn as its horizontal header.
#include "platform/widgets/stringgridtitles.h"

#include "platform/widgets/stringgrid.h"
#include "platform/widgets/stringgridmodel.h"

#include <QPainter>
#include <QStyleOptionViewItem>

namespace bralvo::platform {

StringGridTitles::StringGridTitles(StringGrid &grid, StringGridModel &model)
    : QHeaderView(Qt::Horizontal, &grid), m_grid(grid), m_model(model)
{
    // The program sets the widths; the user neither drags nor sorts them.
    setSectionResizeMode(QHeaderView::Fixed);
    // Sections ignore clicks and are never highlighted, so a title never selects or sorts a
    // column.
    setSectionsClickable(false);
    setHighlightSections(false);
}

QSize StringGridTitles::sizeHint() const
{
    // Sums the heights of grid rows 0 to titleRows()-1; these lie above viewTop(), so
    // StringGrid::rowHeight gives each the vertical header's default size: two titles at 24 pixels
    // make 48.
    int height = 0;
    for (int row = 0; row < m_model.titleRows(); ++row)
        height += m_grid.rowHeight(row);
    return {QHeaderView::sizeHint().width(), height};
}

void StringGridTitles::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QRect cell = rect;
    // Title rows are stacked downward inside the section's rect, each moved down by the height of
    // the one above it.
    for (int row = 0; row < m_model.titleRows(); ++row) {
        cell.setHeight(m_grid.rowHeight(row));
        // Saved and restored around each title, so one title's pen or font never carries into the
        // next.
        painter->save();
        paintTitle(*painter, cell, logicalIndex, row);
        painter->restore();
        cell.translate(0, cell.height());
    }
}

void StringGridTitles::paintTitle(QPainter &painter, const QRect &rect, int col, int row) const
{
    // The grid's lines run along the right and bottom edges of each cell,
    // as the view draws them under its rows.
    const QRect inner = m_grid.showGrid() ? rect.adjusted(0, 0, -1, -1) : rect;
    const auto &custom = m_grid.cellPainter();
    // A cell painter returning true has drawn the title itself; otherwise the style draws it as an
    // item-view cell.
    if (!custom || !custom(painter, inner, col, row, false)) {
        QStyleOptionViewItem option;
        option.initFrom(&m_grid);
        option.rect = inner;
        // Titles never look selected or focused, whatever state initFrom copied from the grid.
        option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = m_model.titleData(col, row, Qt::DisplayRole).toString();
        // The title's own font attributes (bold), the rest the grid's.
        option.font = qvariant_cast<QFont>(m_model.titleData(col, row, Qt::FontRole)).resolve(m_grid.font());
        option.fontMetrics = QFontMetrics(option.font);
        const QVariant alignment = m_model.titleData(col, row, Qt::TextAlignmentRole);
        option.displayAlignment = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : Qt::AlignLeft | Qt::AlignVCenter;
        option.backgroundBrush = qvariant_cast<QBrush>(m_model.titleData(col, row, Qt::BackgroundRole));
        const QVariant foreground = m_model.titleData(col, row, Qt::ForegroundRole);
        if (foreground.isValid())
            option.palette.setBrush(QPalette::Text, qvariant_cast<QBrush>(foreground));
        option.textElideMode = m_grid.textElideMode();
        option.widget = &m_grid;
        m_grid.style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, &m_grid);
    }
    if (!m_grid.showGrid())
        return;
    // The lines are drawn on the full rect, one pixel outside the inner rect the cell was painted
    // in, in the colour the style gives table grid lines.
    QStyleOptionViewItem option;
    option.initFrom(&m_grid);
    const int line = m_grid.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &m_grid);
    painter.setPen(QColor::fromRgba(static_cast<QRgb>(line)));
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

} // namespace bralvo::platform

// The title rows of a StringGrid, drawn above its rows and never scrolled
// with them: the grid's horizontal header, so that column widths, hidden
// columns and sideways scrolling stay the data's. Each title row is
// drawn as a cell of its own, through the grid's cell painter when that
// paints it, else bold on the title background, as the grid's cells are.
// A click on a title selects nothing.
#pragma once

#include <QHeaderView>

namespace bralvo::platform {

class StringGrid;
class StringGridModel;

class StringGridTitles : public QHeaderView {
public:
    StringGridTitles(StringGrid &grid, StringGridModel &model);

    // As wide as the columns, as high as the title rows.
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    void paintTitle(QPainter &painter, const QRect &rect, int col, int row) const;

    StringGrid &m_grid;
    StringGridModel &m_model;
};

} // namespace bralvo::platform

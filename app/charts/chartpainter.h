// The one drawing of an overview chart, on screen and on paper alike: a
// bar chart (the value axis with its marks and grid, the slots' borders,
// the bars and their upright labels), a pie, and blocks of the legend,
// each as its layout measured it and its placement put it.
#pragma once

#include <QPointF>
#include <QRectF>

class QPainter;

namespace bralvo::app {

class BarPlacement;
class ChartLayout;

class ChartPainter {
public:
    ChartPainter(QPainter &painter, const ChartLayout &layout);

    // The bars of the placement's slots; only those the shown rectangle
    // meets, all of them for a null one.
    void paintBars(const BarPlacement &place, const QRectF &shown = QRectF());
    // Slices clockwise from the top, the whole turn shared by the values'
    // sizes, in the middle of the area under the title.
    void paintPie(const QRectF &area);
    // Entries First .. First + Count - 1 of the legend, Rows to a column,
    // the block's top left at Origin; only those Shown meets unless null.
    void paintLegend(QPointF origin, int first, int count, int rows, const QRectF &shown = QRectF());
    // Where entry I's caption lies in a block of Rows to a column.
    static QRectF legendTextRect(const ChartLayout &layout, QPointF origin, int first, int i, int rows);

private:
    void paintTitle(const QRectF &rect);

    QPainter &m_painter;
    const ChartLayout &m_layout;
};

} // namespace bralvo::app

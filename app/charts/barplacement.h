// Where a bar chart's parts lie in an area: the title on top, the value
// axis with its marks at the left, the plot with one slot a row, each bar
// half as wide as its slot in its middle, and under the plot each bar's
// label upright, its end at the axis. A window of the slots (from First,
// Count of them) fills the plot, so a chart too wide for one sheet goes
// on over further sheets at the same scale.
#pragma once

#include <QRectF>
#include <utility>

namespace bralvo::app {

class ChartLayout;

class BarPlacement {
public:
    BarPlacement(const ChartLayout &layout, const QRectF &area, int first, int count);
    // The whole chart in the area.
    BarPlacement(const ChartLayout &layout, const QRectF &area);

    // The least area that shows Count slots whole with their labels.
    static QSizeF leastSize(const ChartLayout &layout, int count);
    // The most slots an area of the width holds, at least one.
    static int slotsIn(const ChartLayout &layout, double width);
    // The least height of an area that shows the labels and some plot.
    static double leastHeight(const ChartLayout &layout);

    const QRectF &area() const { return m_area; }
    const QRectF &plot() const { return m_plot; }
    int first() const { return m_first; }
    int count() const { return m_count; }
    double slotWidth() const { return m_slot; }
    // Whether the row's bar stands in this window of slots.
    bool shows(int row) const { return row >= m_first && row < m_first + m_count; }
    // The height of a value on the plot.
    double yOf(double value) const;
    QRectF barRect(int row) const;
    // Where the row's upright label lies: a line wide, as high as the text.
    QRectF labelRect(int row) const;
    QRectF markRect(int mark) const;
    double tickLeft() const;
    QRectF titleRect() const;
    // The window's slots the rectangle meets, widened by one on each side.
    std::pair<int, int> slotsMeeting(const QRectF &rect) const;

private:
    const ChartLayout &m_layout;
    QRectF m_area, m_plot;
    int m_first, m_count;
    double m_slot = 0, m_low = 0, m_high = 1;
};

} // namespace bralvo::app

/*
 * Turns a ChartLayout's measured texts into rectangles inside an area. The constructor fixes the
 * plot, the slot width and the value scale once, and the other methods place bars, labels, marks
 * and the title from them. The static sizes add the same margins as the constructor, so an area of
 * leastSize(count) gives a plot exactly count leastSlots wide.
 */
#include "app/charts/barplacement.h"

#include "app/charts/chartlayout.h"

#include <algorithm>
#include <cmath>

namespace bralvo::app {

namespace {

// Every room is a part of the axis font's line, so the chart keeps its
// proportions on screen and on paper.
double margin(const ChartLayout &l) { return l.line() / 2; }
double labelGap(const ChartLayout &l) { return l.line() / 2; }
double tick(const ChartLayout &l) { return l.line() / 3; }
double markGap(const ChartLayout &l) { return l.line() / 4; }
// A slot as wide as an upright label's line, and a little air.
double leastSlot(const ChartLayout &l) { return 1.25 * l.line(); }
double leastPlotHeight(const ChartLayout &l) { return 12 * l.line(); }
double axisWidth(const ChartLayout &l) { return l.widestMark() + markGap(l) + tick(l); }
double labelsBand(const ChartLayout &l)
{
    // Without rows no labels are drawn, so the band shrinks to half a line.
    return l.rowCount() > 0 ? l.longestLabel() + labelGap(l) : l.line() / 2;
}
double above(const ChartLayout &l) { return margin(l) + l.titleHeight() + l.line() / 2; }

} // namespace

BarPlacement::BarPlacement(const ChartLayout &layout, const QRectF &area, int first, int count)
    : m_layout(layout), m_area(area), m_first(first), m_count(std::max(1, count))
{
    const double left = area.left() + margin(layout) + axisWidth(layout);
    const double top = area.top() + above(layout);
    const double bottom = area.bottom() - margin(layout) - labelsBand(layout);
    // The max keeps the plot at least one unit wide and high in a too small area, so m_slot, which
    // slotsMeeting divides by, stays above zero.
    m_plot = QRectF(QPointF(left, top), QPointF(std::max(left + 1, area.right() - margin(layout)),
                                                std::max(top + 1, bottom)));
    m_slot = m_plot.width() / m_count;
    m_low = layout.chart().scale.minimum;
    m_high = layout.chart().scale.maximum;
    // A flat or inverted scale becomes one unit high, so yOf never divides by zero.
    if (!(m_high > m_low))
        m_high = m_low + 1;
}

BarPlacement::BarPlacement(const ChartLayout &layout, const QRectF &area)
    : BarPlacement(layout, area, 0, layout.slotCount())
{
}

QSizeF BarPlacement::leastSize(const ChartLayout &layout, int count)
{
    return {2 * margin(layout) + axisWidth(layout) + count * leastSlot(layout), leastHeight(layout)};
}

int BarPlacement::slotsIn(const ChartLayout &layout, double width)
{
    return std::max(1, int(std::floor((width - 2 * margin(layout) - axisWidth(layout)) / leastSlot(layout))));
}

double BarPlacement::leastHeight(const ChartLayout &layout)
{
    return above(layout) + leastPlotHeight(layout) + labelsBand(layout) + margin(layout);
}

double BarPlacement::yOf(double value) const
{
    // A linear map from the scale to the plot: with low 0, high 100, bottom 500 and height 400,
    // the value 25 gives 500 - 0.25 * 400 = 400.
    return m_plot.bottom() - (value - m_low) / (m_high - m_low) * m_plot.height();
}

QRectF BarPlacement::barRect(int row) const
{
    const double value = m_layout.chart().rows[std::size_t(row)].value;
    // The bar starts a quarter slot in and is half a slot wide, so it is centred in its slot. The
    // row counts from m_first, so a later sheet's first bar stands at the plot's left.
    const double left = m_plot.left() + (row - m_first + 0.25) * m_slot;
    // Clamping puts the base at the plot's edge when the scale lacks zero and cuts values outside
    // the scale. min and max keep the rectangle upright for negative values.
    const double zero = std::clamp(yOf(0), m_plot.top(), m_plot.bottom());
    const double end = std::clamp(yOf(value), m_plot.top(), m_plot.bottom());
    return QRectF(QPointF(left, std::min(zero, end)), QPointF(left + m_slot / 2, std::max(zero, end)));
}

QRectF BarPlacement::labelRect(int row) const
{
    const double line = m_layout.line();
    const double middle = m_plot.left() + (row - m_first + 0.5) * m_slot;
    return QRectF(middle - line / 2, m_plot.bottom() + labelGap(m_layout), line, m_layout.labelLength(row));
}

double BarPlacement::tickLeft() const { return m_plot.left() - tick(m_layout); }

QRectF BarPlacement::markRect(int mark) const
{
    const ChartLayout::Mark &m = m_layout.marks()[std::size_t(mark)];
    const double line = m_layout.line();
    // The mark's text ends markGap left of the tick and is centred on its value's height.
    return QRectF(tickLeft() - markGap(m_layout) - m.width, yOf(m.value) - line / 2, m.width, line);
}

QRectF BarPlacement::titleRect() const
{
    return QRectF(m_area.left(), m_area.top() + margin(m_layout), m_area.width(), m_layout.titleHeight());
}

std::pair<int, int> BarPlacement::slotsMeeting(const QRectF &rect) const
{
    // For example, with the plot's left at 0, a slot of 20, first 0 and a rectangle from 45 to 65,
    // from = 2 - 1 = 1 and to = 4 + 1 = 5. The pair is clipped to the window, and its end is
    // exclusive.
    const int from = m_first + int(std::floor((rect.left() - m_plot.left()) / m_slot)) - 1;
    const int to = m_first + int(std::ceil((rect.right() - m_plot.left()) / m_slot)) + 1;
    return {std::max(m_first, from), std::min(m_first + m_count, to)};
}

} // namespace bralvo::app

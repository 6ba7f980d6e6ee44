/*
 * Draws a chart through one QPainter from the sizes a ChartLayout has already measured. paintBars
 * and paintPie each draw the title first through paintTitle, then their plot. paintLegend places
 * marker squares and captions where legendTextRect says, so code that asks where a caption lies
 * gets the same answer the drawing uses. Each public paint method saves the painter's state on
 * entry and restores it at the end, so fonts, pens and render hints set here stay inside. Bars and
 * legend take an optional shown rectangle and skip what lies outside it; a null one draws
 * everything.
 */
#include "app/charts/chartpainter.h"

#include "app/charts/barplacement.h"
#include "app/charts/chartlayout.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace bralvo::app {

namespace {

const QColor kGrid(215, 215, 215);
const QColor kAxis(110, 110, 110);

// Width 0 with cosmetic set keeps the line one device pixel thin whatever the transform or
// resolution, so grid lines look alike on screen and in a PDF.
QPen hairline(const QColor &colour)
{
    QPen pen(colour, 0);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

ChartPainter::ChartPainter(QPainter &painter, const ChartLayout &layout) : m_painter(painter), m_layout(layout) {}

void ChartPainter::paintTitle(const QRectF &rect)
{
    // Nothing is drawn for an empty title, though paintPie still keeps the title's height free
    // above its plot.
    if (m_layout.title().isEmpty())
        return;
    m_painter.setFont(m_layout.fonts().title);
    m_painter.setPen(Qt::black);
    m_painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, m_layout.title());
}

void ChartPainter::paintBars(const BarPlacement &place, const QRectF &shown)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    paintTitle(place.titleRect());
    const QRectF plot = place.plot();
    // A null shown rectangle takes every slot of the placement, first() up to first() + count();
    // otherwise only the slot range the rectangle meets, so repainting a small region skips the
    // rest.
    const auto [from, to] = shown.isNull() ? std::pair(place.first(), place.first() + place.count())
                                           : place.slotsMeeting(shown);
    // The value axis's grid and marks, then the slots' borders in its pen.
    m_painter.setFont(m_layout.fonts().axis);
    for (int i = 0; i < int(m_layout.marks().size()); ++i) {
        const double y = place.yOf(m_layout.marks()[std::size_t(i)].value);
        m_painter.setPen(hairline(kGrid));
        m_painter.drawLine(QLineF(plot.left(), y, plot.right(), y));
        m_painter.setPen(hairline(kAxis));
        m_painter.drawLine(QLineF(place.tickLeft(), y, plot.left(), y));
        m_painter.setPen(Qt::black);
        m_painter.drawText(place.markRect(i), Qt::AlignRight | Qt::AlignVCenter, m_layout.marks()[std::size_t(i)].text);
    }
    // Slot borders start at first() + 1 because the left edge of slot first() is the value axis
    // drawn next; e.g. with first 10 and slot width 20, the border before slot 12 is 40 right of
    // the plot's left.
    m_painter.setPen(hairline(kGrid));
    for (int k = std::max(from, place.first() + 1); k < to; ++k) {
        const double x = plot.left() + (k - place.first()) * place.slotWidth();
        m_painter.drawLine(QLineF(x, plot.top(), x, plot.bottom()));
    }
    // The axes go on after the grid so they lie over its lines.
    m_painter.setPen(hairline(kAxis));
    m_painter.drawLine(QLineF(plot.bottomLeft(), plot.topLeft()));
    m_painter.drawLine(QLineF(plot.bottomLeft(), plot.bottomRight()));
    // A window can hold more slots than there are rows; slots past rowCount() stay empty, so both
    // loops stop at the smaller of the two.
    const int rows = m_layout.rowCount();
    for (int row = from; row < std::min(to, rows); ++row)
        m_painter.fillRect(place.barRect(row), m_layout.colour(row));
    // Each label upright under its bar, read from the bottom up.
    m_painter.setPen(Qt::black);
    for (int row = from; row < std::min(to, rows); ++row) {
        const QRectF label = place.labelRect(row);
        m_painter.save();
        // Rotating -90 about the label's bottom left makes the text run upward from there; a
        // baseline one ascent to the right keeps the glyphs' tops on the rect's left edge, inside
        // it.
        m_painter.translate(label.left(), label.bottom());
        m_painter.rotate(-90);
        m_painter.drawText(QPointF(0, m_layout.ascent()), m_layout.label(row));
        m_painter.restore();
    }
    m_painter.restore();
}

void ChartPainter::paintPie(const QRectF &area)
{
    m_painter.save();
    // Half a line's height of margin on every side, above the title too.
    const double room = m_layout.line() / 2;
    paintTitle(QRectF(area.left(), area.top() + room, area.width(), m_layout.titleHeight()));
    const QRectF plot = area.adjusted(room, room + m_layout.titleHeight(), -room, -room);
    // Slices are sized by absolute value, so a negative value still gets a slice of its magnitude;
    // a zero total (no rows, or all zero) draws no pie, which also keeps the division below away
    // from zero.
    double total = 0;
    for (const db::ChartRow &row : m_layout.chart().rows)
        total += std::abs(row.value);
    if (total > 0 && plot.isValid()) {
        // The disc takes 70 percent of the plot's smaller side, e.g. 210 across in a 400 by 300
        // plot, centred in it.
        const double diameter = 0.7 * std::min(plot.width(), plot.height());
        const QRectF disc(plot.center() - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter));
        // A rim where the slice is wide enough to keep its colour seen.
        const double rimWidth = std::max(1.0, diameter / 300);
        m_painter.setRenderHint(QPainter::Antialiasing);
        double start = 0;
        for (int row = 0; row < m_layout.rowCount(); ++row) {
            // Qt counts angles counter-clockwise from three o'clock, so starting at 90 - start and
            // sweeping -span runs clockwise from twelve; a quarter of the total spans 90 degrees.
            const double span = 360 * std::abs(m_layout.chart().rows[std::size_t(row)].value) / total;
            QPainterPath path(disc.center());
            path.arcTo(disc, 90 - start, -span);
            path.closeSubpath();
            // span·π·diameter/360 is the slice's arc length: at diameter 300 the rim is 1 wide,
            // and a slice under about 2.3 degrees (an arc under 6) is drawn without it, so white
            // doesn't cover its colour.
            m_painter.setPen(span * std::numbers::pi * diameter / 360 > 6 * rimWidth ? QPen(Qt::white, rimWidth)
                                                                                      : QPen(Qt::NoPen));
            m_painter.setBrush(m_layout.colour(row));
            m_painter.drawPath(path);
            start += span;
        }
    }
    m_painter.restore();
}

QRectF ChartPainter::legendTextRect(const ChartLayout &layout, QPointF origin, int first, int i, int rows)
{
    const int k = i - first;
    // Entries fill a column top to bottom before the next one, e.g. entry 7 past first with 3 rows
    // sits in column 2, row 1; rows of 0 puts every entry in the first place.
    const int column = rows > 0 ? k / rows : 0;
    const int row = rows > 0 ? k % rows : 0;
    // The marker sits at its column's left edge, then a third of the cell's spare room, then the
    // text; e.g. cell 120, marker 10 and text 80 give spare 10 and text from 20 to 100 in the
    // cell.
    const double spare = (layout.legendCell() - layout.legendMarker() - layout.legendText()) / 3;
    const double left = origin.x() + column * layout.legendCell() + layout.legendMarker() + spare;
    return {left, origin.y() + row * layout.legendRow(), layout.legendText(), layout.legendRow()};
}

void ChartPainter::paintLegend(QPointF origin, int first, int count, int rows, const QRectF &shown)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    m_painter.setFont(m_layout.fonts().legend);
    const double marker = m_layout.legendMarker();
    const double spare = (m_layout.legendCell() - marker - m_layout.legendText()) / 3;
    for (int i = first; i < first + count && i < m_layout.rowCount(); ++i) {
        const QRectF text = legendTextRect(m_layout, origin, first, i, rows);
        // Widened left by a whole cell, so an entry whose marker alone meets the region is still
        // drawn.
        if (!shown.isNull() && !shown.intersects(text.adjusted(-m_layout.legendCell(), 0, 0, 0)))
            continue;
        // The marker square is centred on its caption's row.
        m_painter.fillRect(QRectF(text.left() - marker - spare, text.center().y() - marker / 2, marker, marker),
                           m_layout.colour(i));
        m_painter.setPen(Qt::black);
        m_painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_layout.caption(i));
    }
    m_painter.restore();
}

} // namespace bralvo::app

/*
 * A widget that shows a chart's legend entries in columns, sized to hold them all. The layout
 * gives the measures and ChartPainter paints. Both setChartLayout and setColumns resize the
 * widget.
 */
#include "app/charts/chartlegend.h"

#include "app/charts/chartlayout.h"
#include "app/charts/chartpainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace bralvo::app {

ChartLegend::ChartLegend(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChartLegend"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void ChartLegend::setChartLayout(std::shared_ptr<const ChartLayout> layout)
{
    m_layout = std::move(layout);
    // Re-applying the current column count resizes the widget to the new layout's cells.
    setColumns(m_columns);
}

int ChartLegend::count() const { return m_layout ? m_layout->rowCount() : 0; }

// This needs a layout set, while count gives 0 without one.
QString ChartLegend::caption(int i) const { return m_layout->caption(i); }

// This rounds up, so 7 entries in 3 columns take 3 rows.
int ChartLegend::rows() const { return (count() + m_columns - 1) / m_columns; }

void ChartLegend::setColumns(int columns)
{
    // At least one column, so rows() never divides by zero.
    m_columns = std::max(1, columns);
    if (m_layout)
        resize(int(std::ceil(m_columns * m_layout->legendCell())) + 2 * kPad,
               int(std::ceil(rows() * m_layout->legendRow())) + 2 * kPad);
    else
        resize(2 * kPad, 2 * kPad);
    update();
}

QRectF ChartLegend::textRect(int i) const
{
    return ChartPainter::legendTextRect(*m_layout, QPointF(kPad, kPad), 0, i, rows());
}

void ChartLegend::paintEvent(QPaintEvent *event)
{
    if (!m_layout)
        return;
    QPainter painter(this);
    // A long legend scrolls: only the entries in view are painted.
    ChartPainter(painter, *m_layout).paintLegend(QPointF(kPad, kPad), 0, count(), rows(), event->rect());
}

} // namespace bralvo::app

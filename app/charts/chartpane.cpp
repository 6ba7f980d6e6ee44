/*
 * Holds the chart view and its legend in two scroll areas and sets both geometries by hand in
 * arrange. arrange runs on every resize, and after the view reports a new drawing through its
 * changed callback. refresh hands the legend the view's shared layout and sets the view's minimum
 * size, so the chart's area scrolls when the pane is smaller than the chart can be drawn.
 */
#include "app/charts/chartpane.h"

#include "app/charts/chartlayout.h"
#include "app/charts/chartlegend.h"
#include "app/charts/overviewchartview.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <cmath>

namespace bralvo::app {

ChartPane::ChartPane(OverviewChartView &view, QWidget *parent) : QWidget(parent), m_view(view)
{
    m_chartArea = new QScrollArea(this);
    m_chartArea->setObjectName(QStringLiteral("ChartArea"));
    m_chartArea->setFrameShape(QFrame::NoFrame);
    // The view grows to fill the area but never below the minimum size refresh sets.
    m_chartArea->setWidgetResizable(true);
    m_chartArea->setWidget(&view);
    m_legend = new ChartLegend;
    m_legendArea = new QScrollArea(this);
    m_legendArea->setObjectName(QStringLiteral("LegendArea"));
    m_legendArea->setWidget(m_legend);
    m_legendArea->setBackgroundRole(QPalette::Base);
    // Runs after every new layout of the view.
    m_view.changed = [this] { refresh(); };
}

void ChartPane::refresh()
{
    m_legend->setChartLayout(m_view.sharedLayout());
    m_view.setMinimumSize(m_view.leastSize());
    arrange();
}

void ChartPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ChartPane::arrange()
{
    const int width = this->width(), height = this->height();
    const int entries = m_legend->count();
    // Without entries the legend is hidden and the chart takes the whole pane.
    m_legendArea->setVisible(entries > 0);
    if (entries == 0) {
        m_chartArea->setGeometry(0, 0, width, height);
        return;
    }
    const ChartLayout &layout = *m_legend->chartLayout();
    const int frame = 2 * m_legendArea->frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int pad = 2 * ChartLegend::kPad;
    // The fewest columns that hold every entry in the height, as many as
    // two fifths of the width allow; past that the legend scrolls.
    const int widest = layout.legendColumnsIn(0.4 * width - frame - scrollBar - pad);
    const double rowsHeld = std::floor((height - frame - pad) / layout.legendRow());
    // E.g. 50 entries with room for 20 rows: 1 column needs 50 rows, 2 need 25, 3 need 17, so 3,
    // if widest allows that many.
    int columns = 1;
    while (columns < widest && (entries + columns - 1) / columns > rowsHeld)
        ++columns;
    m_legend->setColumns(columns);
    int legendWidth = m_legend->width() + frame;
    // A legend taller than the pane gets a vertical scroll bar, so its width is added.
    if (m_legend->height() + frame > height)
        legendWidth += scrollBar;
    // One entry wider than the room: the legend scrolls sideways.
    legendWidth = std::min(legendWidth, int(0.6 * width));
    const int spacing = 6;
    m_legendArea->setGeometry(width - legendWidth, 0, legendWidth, height);
    // A gap of spacing between chart and legend; max keeps the width from going negative in a very
    // narrow pane.
    m_chartArea->setGeometry(0, 0, std::max(0, width - legendWidth - spacing), height);
}

} // namespace bralvo::app

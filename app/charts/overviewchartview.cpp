/*
 * Draws the chart on screen. Each change of chart, title or font builds a fresh shared ChartLayout
 * in screen fonts through layOut, which repaints and calls the changed callback so the pane can
 * size the legend and the view again. With no chart there is no layout: the accessors fall back to
 * an empty chart, and paintEvent leaves only the background.
 */
#include "app/charts/overviewchartview.h"

#include "app/charts/barplacement.h"
#include "app/charts/chartlayout.h"
#include "app/charts/chartpainter.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace bralvo::app {

namespace {

ChartFonts screenFonts(const QFont &font)
{
    QFont title = font;
    title.setBold(true);
    // The title is two points above the widget's font, or 11 pt where the font is sized in pixels
    // and pointSizeF is not positive.
    title.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() + 2 : 11);
    return {font, font, title};
}

} // namespace

OverviewChartView::OverviewChartView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

OverviewChartView::~OverviewChartView() = default;

void OverviewChartView::layOut(std::shared_ptr<const db::OverviewChart> chart)
{
    // Measured against this widget as its device; a null chart leaves no layout.
    m_layout = chart ? std::make_shared<const ChartLayout>(std::move(chart), m_title, screenFonts(font()), this)
                     : nullptr;
    update();
    if (changed)
        changed();
}

void OverviewChartView::setChart(db::OverviewChart chart)
{
    layOut(std::make_shared<const db::OverviewChart>(std::move(chart)));
}

void OverviewChartView::clear() { layOut(nullptr); }

const db::OverviewChart &OverviewChartView::chart() const
{
    // A function-local static, so the reference returned stays valid.
    static const db::OverviewChart none;
    return m_layout ? m_layout->chart() : none;
}

std::shared_ptr<const db::OverviewChart> OverviewChartView::sharedChart() const
{
    return m_layout ? m_layout->sharedChart() : std::make_shared<const db::OverviewChart>();
}

bool OverviewChartView::axesShown() const { return m_layout && m_layout->bars(); }

BarPlacement OverviewChartView::placement() const
{
    // An empty layout with no device, so placement() works before any chart is set.
    static const ChartLayout none(std::make_shared<const db::OverviewChart>(), QString(), ChartFonts(), nullptr);
    return BarPlacement(m_layout ? *m_layout : none, QRectF(rect()));
}

QSize OverviewChartView::leastSize() const
{
    // A pie, or no chart at all, asks a fixed 200 by 200.
    if (!m_layout || !m_layout->bars())
        return {200, 200};
    const QSizeF least = BarPlacement::leastSize(*m_layout, m_layout->slotCount());
    return {int(std::ceil(least.width())), int(std::ceil(least.height()))};
}

void OverviewChartView::setTitle(const QString &title)
{
    // The same title does not lay the chart out again.
    if (title == m_title)
        return;
    m_title = title;
    if (m_layout)
        layOut(m_layout->sharedChart());
}

void OverviewChartView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Text sizes depend on the font, so a font change measures again.
    if (event->type() == QEvent::FontChange && m_layout)
        layOut(m_layout->sharedChart());
}

void OverviewChartView::paintEvent(QPaintEvent *event)
{
    if (!m_layout)
        return;
    QPainter painter(this);
    ChartPainter paint(painter, *m_layout);
    if (m_layout->bars())
        paint.paintBars(BarPlacement(*m_layout, QRectF(rect())), event->rect());
    else
        paint.paintPie(QRectF(rect()));
}

} // namespace bralvo::app

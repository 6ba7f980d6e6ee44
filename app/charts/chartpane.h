// The chart and its legend side by side in the overview window: the
// legend takes the columns its entries need up to about two fifths of
// the width, the chart the rest; either scrolls where its content needs
// more room than it has.
#pragma once

#include <QWidget>

class QScrollArea;

namespace bralvo::app {

class ChartLegend;
class OverviewChartView;

class ChartPane : public QWidget {
public:
    ChartPane(OverviewChartView &view, QWidget *parent);
    ChartLegend &legend() const { return *m_legend; }
    QScrollArea &legendArea() const { return *m_legendArea; }
    QScrollArea &chartArea() const { return *m_chartArea; }
    // Takes the chart's drawing and sizes again.
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    OverviewChartView &m_view;
    QScrollArea *m_chartArea, *m_legendArea;
    ChartLegend *m_legend;
};

} // namespace bralvo::app

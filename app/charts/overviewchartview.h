// The overview window's chart on screen (Chart1). A drawing is one value
// of the data layer, laid out once when it arrives (ChartLayout) and
// painted by ChartPainter, only what the window shows of it. A pie is
// drawn flat; bars stand one a row in their own slot, at least 35 slots,
// each with its label upright under it. The title is the one text a
// language file may give the chart (its first line).
#pragma once

#include "db/overviews.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace bralvo::app {

class BarPlacement;
class ChartLayout;

class OverviewChartView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    explicit OverviewChartView(QWidget *parent = nullptr);
    ~OverviewChartView() override;

    // Shows the drawing: lays it out once and repaints.
    void setChart(db::OverviewChart chart);
    // Empties the drawing: nothing is shown.
    void clear();
    bool drawn() const { return m_layout != nullptr; }
    // The drawing shown; an empty bar chart when there is none.
    const db::OverviewChart &chart() const;
    std::shared_ptr<const db::OverviewChart> sharedChart() const;
    // Whether the value axis is shown (a bar chart is drawn).
    bool axesShown() const;
    // The layout of the drawing shown; null when there is none.
    const ChartLayout *chartLayout() const { return m_layout.get(); }
    std::shared_ptr<const ChartLayout> sharedLayout() const { return m_layout; }
    // Where the bar chart's parts lie in the widget as it is now.
    BarPlacement placement() const;
    // The least size that keeps every bar label whole and apart.
    QSize leastSize() const;

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // Called after every change of the drawing.
    std::function<void()> changed;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layOut(std::shared_ptr<const db::OverviewChart> chart);

    std::shared_ptr<const ChartLayout> m_layout;
    QString m_title;
};

} // namespace bralvo::app

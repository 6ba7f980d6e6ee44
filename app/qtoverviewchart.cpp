#include "app/qtoverviewchart.h"

#include "services/numbers.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QPieSeries>
#include <QStackedBarSeries>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace bralvo::app {

namespace {

// About this many marks on the value axis.
constexpr int kValueMarks = 8;

// The round step (1, 2 or 5 times a power of ten) that gives at most
// kValueMarks intervals over the span.
double roundStep(double span)
{
    const double raw = std::max(span, 1e-9) / kValueMarks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * power >= raw * (1 - 1e-9))
            return factor * power;
    return 10 * power;
}

// The value axis with marks in the program's number format (QValueAxis
// writes its labels through printf, with a point and no groups): a
// category axis whose labels stand on round values.
QCategoryAxis *valueAxis(double minimum, double maximum)
{
    auto *axis = new QCategoryAxis;
    axis->setRange(minimum, maximum);
    axis->setStartValue(minimum);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const double step = std::max(roundStep(maximum - minimum), 0.01);
    // Money has two decimals: marks never need more.
    const int decimals = std::clamp(-int(std::floor(std::log10(step))), 0, 2);
    const double first = std::ceil(minimum / step - 1e-9);
    for (int i = 0;; ++i) {
        const double value = (first + i) * step;
        if (value > maximum + step * 1e-9)
            break;
        axis->append(services::FormatNumberDecimals(decimals, value), value);
    }
    return axis;
}

} // namespace

void QtOverviewChart::clear()
{
    m_chart.removeAllSeries();
    // A removed axis is no longer the chart's to free.
    for (QAbstractAxis *axis : m_chart.axes()) {
        m_chart.removeAxis(axis);
        delete axis;
    }
    m_bars.clear();
    m_valueMin = 0;
    m_valueMax = 5000;
}

void QtOverviewChart::setAxisRange(db::ChartAxis axis, double minimum, double maximum)
{
    // The category axis sizes itself to the rows; depth has no meaning here.
    if (axis != db::ChartAxis::Left)
        return;
    m_valueMin = minimum;
    m_valueMax = maximum;
    rebuildBars();
}

void QtOverviewChart::addPieSeries(const std::vector<db::ChartSlice> &slices)
{
    auto *series = new QPieSeries;
    for (const db::ChartSlice &s : slices)
        series->append(s.label, s.value);
    m_chart.addSeries(series);
}

void QtOverviewChart::addBarSeries(double x, double y, const QString &xLabel, const QString &title)
{
    m_bars.push_back({std::max(0, int(x) - 1), y, xLabel, title});
    rebuildBars();
}

// The range asked for, widened to hold the zero line and every bar, so
// negative sums stand inside it too. Sums that are all 0 leave no span:
// then the empty chart's 0 to 5000.
std::pair<double, double> QtOverviewChart::valueRange() const
{
    double low = std::min(0.0, m_valueMin);
    double high = std::max(0.0, m_valueMax);
    for (const Bar &b : m_bars) {
        low = std::min(low, 1.03 * b.y);
        high = std::max(high, b.y);
    }
    if (!(high > low))
        high = low + 5000;
    return {low, high};
}

// One stacked series whose set i is non-zero only in slot i: one bar per
// slot, one legend entry per bar.
void QtOverviewChart::rebuildBars()
{
    m_chart.removeAllSeries();
    // A removed axis is no longer the chart's to free.
    for (QAbstractAxis *axis : m_chart.axes()) {
        m_chart.removeAxis(axis);
        delete axis;
    }
    int slotCount = kMinimumSlots;
    for (const Bar &b : m_bars)
        slotCount = std::max(slotCount, b.slot + 1);
    QStringList categories;
    for (int i = 0; i < slotCount; ++i)
        categories << QString(i + 1, QLatin1Char(' '));  // distinct blank slotCount
    auto *series = new QStackedBarSeries;
    for (const Bar &b : m_bars) {
        // The axis drops a repeated category: shorten-alike labels get
        // invisible marks to stay apart.
        QString label = b.label;
        while (categories.contains(label))
            label += QChar(0x200B);
        categories[b.slot] = label;
        auto *set = new QBarSet(b.title);
        for (int i = 0; i < slotCount; ++i)
            *set << (i == b.slot ? b.y : 0.0);
        series->append(set);
    }
    m_chart.addSeries(series);
    auto *categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    // Month and date labels stand upright: 35 slots leave each a few
    // pixels of width, and across they were cut to "20...".
    categoryAxis->setLabelsAngle(-90);
    const auto [low, high] = valueRange();
    QCategoryAxis *values = valueAxis(low, high);
    m_chart.addAxis(categoryAxis, Qt::AlignBottom);
    m_chart.addAxis(values, Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(values);
}

} // namespace bralvo::app

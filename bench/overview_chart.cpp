// The overview window's customer chart of 35, 300, 1,000 and 5,000 rows
// against a bare QPainter loop drawing the same bars. One drawing is what
// pressing "Vykresliť graf" costs: the rows handed over as the data layer
// does, the chart laid out once, the whole chart painted (scaled into a
// sheet-sized image, so every bar and label is drawn) and the first
// screen of the legend painted. The bare loop paints the same
// bars, upright labels and legend lines into an image of the same size.
// After the runs a table gives the time per row at each size, its growth
// from 35 rows and the ratio to the bare loop; a drawing that grows in
// proportion to its rows keeps the time per row flat.
#include "app/charts/barplacement.h"
#include "app/charts/chartlayout.h"
#include "app/charts/chartlegend.h"
#include "app/charts/chartpainter.h"
#include "app/charts/chartpalette.h"
#include "app/charts/chartpane.h"
#include "app/charts/overviewchartview.h"
#include "services/numbers.h"

#include "timesreporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <vector>

using namespace bralvo;

namespace {

constexpr int kSizes[] = {35, 300, 1000, 5000};
const QSize kImage(1200, 800);
const QRect kLegendScreen(0, 0, 420, 700);

struct Row {
    QString label, caption;
    double value;
};

// Customers with names of the usual length and sums in the thousands.
std::vector<Row> customerRows(int count)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        const QString label = QStringLiteral("Odberateľ %1 s.r.o.").arg(i + 1, 4, 10, QLatin1Char('0'));
        const double value = 1000 + 37.5 * ((i * 7919) % count);
        rows.push_back({label, label + QStringLiteral(" = ") + services::FormatMoney(value) + QStringLiteral(" €"), value});
    }
    return rows;
}

struct Window {
    app::OverviewChartView *view = new app::OverviewChartView;
    app::ChartPane pane{*view, nullptr};
    Window()
    {
        pane.resize(1000, 700);
        pane.show();
        QCoreApplication::processEvents();
    }
};

// What the data layer and the window do for one drawing of bars.
void drawChart(Window &w, const std::vector<Row> &rows, QImage &image)
{
    db::OverviewChart chart;
    double highest = 0;
    for (const Row &r : rows) {
        chart.rows.push_back({r.label, r.value, r.caption});
        highest = std::max(highest, r.value);
    }
    chart.scale = {0, 1.03 * highest};
    w.view->setChart(std::move(chart));
    const app::ChartLayout &layout = *w.view->chartLayout();
    const QSizeF least = app::BarPlacement::leastSize(layout, layout.slotCount());
    image.fill(Qt::white);
    QPainter p(&image);
    p.save();
    p.scale(kImage.width() / least.width(), kImage.height() / least.height());
    app::ChartPainter(p, layout).paintBars(app::BarPlacement(layout, QRectF(QPointF(0, 0), least)));
    p.restore();
    w.pane.legend().render(&p, QPoint(), QRegion(kLegendScreen));
}

// The same bars, labels and legend lines with plain QPainter calls.
void bareDraw(const std::vector<Row> &rows, QImage &image)
{
    image.fill(Qt::white);
    QPainter p(&image);
    const std::vector<QColor> colours = app::ChartColours(int(rows.size()));
    const int slotTotal = std::max(35, int(rows.size()));
    const double slot = (kImage.width() - 60.0) / slotTotal;
    double highest = 0;
    for (const Row &r : rows)
        highest = std::max(highest, r.value);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double height = 500 * rows[i].value / (1.03 * highest);
        p.fillRect(QRectF(60 + (i + 0.25) * slot, 550 - height, slot / 2, height), colours[i]);
        p.save();
        p.translate(60 + (i + 0.5) * slot, 560);
        p.rotate(-90);
        p.drawText(QPointF(-200, 0), rows[i].label);
        p.restore();
    }
    const int lineHeight = p.fontMetrics().height() + 4;
    for (std::size_t i = 0; i < rows.size() && int(i + 1) * lineHeight < kLegendScreen.height(); ++i) {
        p.fillRect(QRectF(4, 4 + i * lineHeight, 9, 9), colours[i]);
        p.drawText(QPointF(18, 14 + i * lineHeight), rows[i].caption);
    }
}

void chartDrawing(benchmark::State &state)
{
    const std::vector<Row> rows = customerRows(int(state.range(0)));
    Window w;
    QImage image(kImage, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        drawChart(w, rows, image);
}

void bareDrawing(benchmark::State &state)
{
    const std::vector<Row> rows = customerRows(int(state.range(0)));
    QImage image(kImage, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        bareDraw(rows, image);
}

class PerRowReporter : public TimesReporter {
public:
    void printTable() const
    {
        std::printf("\n%6s %12s %14s %12s %14s %8s\n", "rows", "chart (ms)", "per row (us)", "growth", "QPainter (ms)",
                    "ratio");
        double first = -1;
        for (int rows : kSizes) {
            const double chart = m_times.value(QStringLiteral("chart/customers/%1").arg(rows), -1);
            const double bare = m_times.value(QStringLiteral("qpainter/customers/%1").arg(rows), -1);
            if (chart <= 0 || bare <= 0) {
                std::printf("%6d failed\n", rows);
                continue;
            }
            const double perRow = 1000 * chart / rows;
            if (first < 0)
                first = perRow;
            std::printf("%6d %12.2f %14.2f %12.2f %14.2f %8.2f\n", rows, chart, perRow, perRow / first, bare,
                        chart / bare);
        }
        std::printf("(growth: time per row against 35 rows; flat is 1.00 or less)\n");
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int rows : kSizes) {
        benchmark::RegisterBenchmark("chart/customers", chartDrawing)->Arg(rows)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("qpainter/customers", bareDrawing)->Arg(rows)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    PerRowReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    benchmark::Shutdown();
    return 0;
}

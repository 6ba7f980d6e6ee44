#include "app/charts/qtoverviewchart.h"

#include "app/charts/chartpalette.h"

#include "services/numbers.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QValueAxis>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace bralvo::app {

namespace {

// About this many marks on the value axis.
constexpr int kValueMarks = 8;
// Room between the category axis and the top of an upright label.
constexpr double kLabelGap = 6;
// The least height of the bars' area when the labels take their room.
constexpr double kLeastPlotHeight = 160;
// The value axis and the chart's own margins beside the slots.
constexpr double kBesideSlots = 130;
// The frame the legend keeps around its entries.
constexpr int kLegendPad = 4;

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

// The value axis's marks in the program's number format (QValueAxis
// writes its labels through printf, with a point and no groups): a
// category axis whose labels stand on round values.
void setValueMarks(QCategoryAxis &axis, double minimum, double maximum)
{
    for (const QString &label : axis.categoriesLabels())
        axis.remove(label);
    axis.setRange(minimum, maximum);
    axis.setStartValue(minimum);
    const double step = std::max(roundStep(maximum - minimum), 0.01);
    // Money has two decimals: marks never need more.
    const int decimals = std::clamp(-int(std::floor(std::log10(step))), 0, 2);
    const double first = std::ceil(minimum / step - 1e-9);
    for (int i = 0;; ++i) {
        const double value = (first + i) * step;
        if (value > maximum + step * 1e-9)
            break;
        axis.append(services::FormatNumberDecimals(decimals, value), value);
    }
}

int ceilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

} // namespace

// --- legend

LegendMetrics::LegendMetrics(const std::vector<LegendEntry> &entries, const QFont &font, QPaintDevice *device)
    : m_entries(entries), m_font(font)
{
    const QFontMetricsF metrics(font, device);
    for (const LegendEntry &e : entries)
        m_textWidth = std::max(m_textWidth, metrics.horizontalAdvance(e.text));
    // A little over the advance: the last glyph's ink may reach past it.
    m_textWidth = std::ceil(m_textWidth + metrics.averageCharWidth() / 2);
    m_marker = std::round(metrics.height() * 0.7);
    m_rowHeight = std::ceil(metrics.lineSpacing() * 1.25);
    m_cellWidth = m_marker + metrics.averageCharWidth() + m_textWidth + 2 * metrics.averageCharWidth();
}

int LegendMetrics::columnsIn(double width) const
{
    return std::max(1, int(std::floor(width / m_cellWidth)));
}

QRectF LegendMetrics::textRect(QPointF origin, int first, int i, int rows) const
{
    const int k = i - first;
    const int column = rows > 0 ? k / rows : 0;
    const int row = rows > 0 ? k % rows : 0;
    const double left = origin.x() + column * m_cellWidth + m_marker + (m_cellWidth - m_marker - m_textWidth) / 3;
    return {left, origin.y() + row * m_rowHeight, m_textWidth, m_rowHeight};
}

void LegendMetrics::paint(QPainter &painter, QPointF origin, int first, int count, int rows, const QRectF &shown) const
{
    painter.save();
    painter.setFont(m_font);
    for (int i = first; i < first + count && i < int(m_entries.size()); ++i) {
        const QRectF text = textRect(origin, first, i, rows);
        if (!shown.isNull() && !shown.intersects(text.adjusted(-m_cellWidth, 0, 0, 0)))
            continue;
        const QRectF marker(text.left() - m_marker - (m_cellWidth - m_marker - m_textWidth) / 3,
                            text.center().y() - m_marker / 2, m_marker, m_marker);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_entries[i].color);
        painter.drawRect(marker);
        painter.setPen(Qt::black);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_entries[i].text);
    }
    painter.restore();
}

ChartLegend::ChartLegend(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChartLegend"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void ChartLegend::setEntries(std::vector<LegendEntry> entries)
{
    m_metrics.reset();
    m_entries = std::move(entries);
    setColumns(m_columns);
}

const LegendMetrics &ChartLegend::metrics() const
{
    if (!m_metrics)
        m_metrics.emplace(m_entries, font(), const_cast<ChartLegend *>(this));
    return *m_metrics;
}

void ChartLegend::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_metrics.reset();
    QWidget::changeEvent(event);
}

int ChartLegend::rows() const { return ceilDiv(int(m_entries.size()), m_columns); }

void ChartLegend::setColumns(int columns)
{
    m_columns = std::max(1, columns);
    const LegendMetrics &m = metrics();
    resize(int(std::ceil(m_columns * m.cellWidth())) + 2 * kLegendPad,
           int(std::ceil(rows() * m.rowHeight())) + 2 * kLegendPad);
    update();
}

QRectF ChartLegend::textRect(int i) const
{
    return metrics().textRect(QPointF(kLegendPad, kLegendPad), 0, i, rows());
}

void ChartLegend::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A long legend scrolls: only the entries in view are painted.
    metrics().paint(painter, QPointF(kLegendPad, kLegendPad), 0, int(m_entries.size()), rows(), event->rect());
}

// --- drawing

// The bars or the slices of the chart, painted in one pass in the
// chart's own coordinates; only what the view shows of them.
class ChartDrawing : public QGraphicsItem {
public:
    explicit ChartDrawing(QtOverviewChart &owner, QChart &chart) : QGraphicsItem(&chart), m_owner(owner), m_chart(chart)
    {
        setFlag(ItemUsesExtendedStyleOption);
        // Over the grid, as Qt Charts' own bars stand.
        setZValue(7);
    }
    QRectF boundingRect() const override { return m_area; }
    // The chart was laid out anew.
    void follow()
    {
        prepareGeometryChange();
        m_area = m_chart.rect();
        update();
    }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        painter->save();
        painter->setClipRect(m_area);
        if (m_owner.axesShown())
            paintBars(*painter, option->exposedRect);
        else if (!m_owner.slices().empty())
            paintPie(*painter);
        painter->restore();
    }

private:
    void paintBars(QPainter &painter, const QRectF &exposed) const
    {
        const QRectF plot = m_chart.plotArea();
        const double slot = plot.width() / m_owner.slotCount();
        const std::pair<double, double> range = m_owner.valueRange();
        const double low = range.first, high = range.second;
        const auto yOf = [&](double v) { return plot.bottom() - (v - low) / (high - low) * plot.height(); };
        const double zero = yOf(0);
        // The slots the view shows, and one on either side for the edges.
        const int from = std::max(0, int(std::floor((exposed.left() - plot.left()) / slot)) - 1);
        const int to = int(std::ceil((exposed.right() - plot.left()) / slot)) + 1;
        // The slots' borders, as the value axis draws its grid.
        painter.setPen(m_owner.gridPen());
        for (int i = std::max(from, 1); i < std::min(to, m_owner.slotCount()); ++i)
            painter.drawLine(QLineF(plot.left() + i * slot, plot.top(), plot.left() + i * slot, plot.bottom()));
        painter.setPen(Qt::NoPen);
        for (const QtOverviewChart::Bar &b : m_owner.bars()) {
            if (b.slot < from || b.slot > to)
                continue;
            const double left = plot.left() + (b.slot + 0.25) * slot;
            painter.fillRect(QRectF(QPointF(left, std::min(zero, yOf(b.y))), QPointF(left + slot / 2, std::max(zero, yOf(b.y)))),
                             b.colour);
        }
    }
    // Slices clockwise from the top, the whole turn shared by the values'
    // sizes, as Qt Charts' pie draws them.
    void paintPie(QPainter &painter) const
    {
        const QRectF plot = m_chart.plotArea();
        double total = 0;
        for (const QtOverviewChart::Slice &s : m_owner.slices())
            total += std::abs(s.value);
        if (!(total > 0))
            return;
        const double diameter = 0.7 * std::min(plot.width(), plot.height());
        const QRectF disc(plot.center() - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter));
        painter.setRenderHint(QPainter::Antialiasing);
        double start = 0;
        for (const QtOverviewChart::Slice &s : m_owner.slices()) {
            const double span = 360 * std::abs(s.value) / total;
            QPainterPath path(disc.center());
            path.arcTo(disc, 90 - start, -span);
            path.closeSubpath();
            // A rim where the slice is wide enough to keep its colour seen.
            painter.setPen(span * std::numbers::pi * diameter / 360 > 6 ? QPen(Qt::white, 1) : QPen(Qt::NoPen));
            painter.setBrush(s.colour);
            painter.drawPath(path);
            start += span;
        }
    }

    QtOverviewChart &m_owner;
    QChart &m_chart;
    QRectF m_area;
};

// --- chart

QtOverviewChart::QtOverviewChart(QChart &chart) : m_chart(chart)
{
    m_chart.legend()->hide();
    m_drawing = new ChartDrawing(*this, m_chart);
    m_placing = QObject::connect(&m_chart, &QChart::plotAreaChanged, &m_chart, [this] {
        m_drawing->follow();
        placeLabels();
    });
}

QtOverviewChart::~QtOverviewChart() { QObject::disconnect(m_placing); }

void QtOverviewChart::clear()
{
    removeLabels();
    m_bars.clear();
    m_slices.clear();
    m_valueMin = 0;
    m_valueMax = 5000;
    showAxes(false);
    m_drawing->update();
    notify();
}

void QtOverviewChart::setAxisRange(db::ChartAxis axis, double minimum, double maximum)
{
    // The category axis sizes itself to the rows; depth has no meaning here.
    if (axis != db::ChartAxis::Left)
        return;
    m_valueMin = minimum;
    m_valueMax = maximum;
}

void QtOverviewChart::addPieSeries(const std::vector<db::ChartSlice> &slices)
{
    m_slices.clear();
    for (const db::ChartSlice &s : slices)
        m_slices.push_back({s.value, s.label, QColor()});
}

void QtOverviewChart::addBarSeries(double x, double y, const QString &xLabel, const QString &title)
{
    m_bars.push_back({std::max(0, int(x) - 1), y, xLabel, title, QColor()});
}

void QtOverviewChart::endDraw()
{
    const std::vector<QColor> colours = ChartColours(int(m_bars.empty() ? m_slices.size() : m_bars.size()));
    for (std::size_t i = 0; i < m_bars.size(); ++i)
        m_bars[i].colour = colours[i];
    for (std::size_t i = 0; i < m_slices.size(); ++i)
        m_slices[i].colour = colours[i];
    removeLabels();
    // A pie without axes; bars, and the empty bar chart, on them.
    const bool bars = m_slices.empty();
    showAxes(bars);
    if (bars)
        layOutBars();
    m_drawing->follow();
    notify();
}

void QtOverviewChart::drawLike(const QtOverviewChart &other)
{
    clear();
    m_view3D = other.m_view3D;
    m_valueMin = other.m_valueMin;
    m_valueMax = other.m_valueMax;
    m_bars = other.m_bars;
    m_slices = other.m_slices;
    // Drawn, or emptied and never drawn since.
    if (!m_bars.empty() || !m_slices.empty() || other.axesShown())
        endDraw();
}

void QtOverviewChart::notify()
{
    if (changed)
        changed();
}

std::vector<LegendEntry> QtOverviewChart::legendEntries() const
{
    std::vector<LegendEntry> entries;
    entries.reserve(m_bars.size() + m_slices.size());
    for (const Slice &s : m_slices)
        entries.push_back({s.colour, s.label});
    for (const Bar &b : m_bars)
        entries.push_back({b.colour, b.title});
    return entries;
}

int QtOverviewChart::slotCount() const
{
    int slotTotal = kMinimumSlots;
    for (const Bar &b : m_bars)
        slotTotal = std::max(slotTotal, b.slot + 1);
    return slotTotal;
}

bool QtOverviewChart::axesShown() const { return m_slots && m_slots->isVisible(); }

QPen QtOverviewChart::gridPen() const { return m_values ? m_values->gridLinePen() : QPen(); }

QSizeF QtOverviewChart::minimumSize() const
{
    if (m_labels.empty())
        return {200, 200};
    // A slot as wide as an upright label's line, and a little air.
    const double lineHeight = m_labels.front()->boundingRect().height();
    const QMargins margins = m_chart.margins();
    return {kBesideSlots + slotCount() * (lineHeight + 3),
            m_labelLength + kLabelGap + kLeastPlotHeight + 2 * margins.top()};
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

void QtOverviewChart::removeLabels()
{
    // From the last: an item leaving its parent moves the siblings after it.
    for (auto label = m_labels.rbegin(); label != m_labels.rend(); ++label)
        delete *label;
    m_labels.clear();
    m_labelLength = 0;
    QMargins margins = m_chart.margins();
    margins.setBottom(margins.top());
    m_chart.setMargins(margins);
}

void QtOverviewChart::showAxes(bool on)
{
    if (!m_slots) {
        if (!on)
            return;
        // The slots' axis only holds the line: an axis of a category or a
        // mark per row costs more than in proportion to the rows, and it
        // would cut its labels to its slots and to a third of the chart's
        // height. The chart draws the slots' lines and labels itself.
        m_slots = new QValueAxis;
        m_slots->setLabelsVisible(false);
        m_slots->setGridLineVisible(false);
        m_slots->setTickCount(2);
        m_slots->setMinorTickCount(0);
        m_values = new QCategoryAxis;
        m_values->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        m_chart.addAxis(m_slots, Qt::AlignBottom);
        m_chart.addAxis(m_values, Qt::AlignLeft);
    }
    // Hidden rather than removed: a removed axis leaves its drawing on the
    // chart until the event loop it was removed in deletes it, which a
    // dialog opened meanwhile shows beside the new one.
    m_slots->setVisible(on);
    m_values->setVisible(on);
}

// The slots of the rows (at least kMinimumSlots) and the value marks.
void QtOverviewChart::updateAxes()
{
    m_slots->setRange(0, slotCount());
    const auto [low, high] = valueRange();
    setValueMarks(*m_values, low, high);
}

// One text item per bar, upright under its slot, and the room below the
// axis for the longest.
void QtOverviewChart::layOutBars()
{
    updateAxes();
    m_labels.reserve(m_bars.size());
    for (const Bar &b : m_bars) {
        auto *label = new QGraphicsSimpleTextItem(&m_chart);
        label->setFont(m_slots->labelsFont());
        label->setBrush(m_slots->labelsBrush());
        // The leading blank kept the text off the axis; the gap does that.
        label->setText(b.label.startsWith(QLatin1Char(' ')) ? b.label.mid(1) : b.label);
        label->setRotation(-90);
        label->setZValue(10);
        label->setData(0, b.slot);
        m_labelLength = std::max(m_labelLength, label->boundingRect().width());
        m_labels.push_back(label);
    }
    QMargins margins = m_chart.margins();
    margins.setBottom(margins.top() + int(std::ceil(m_labelLength + kLabelGap)));
    m_chart.setMargins(margins);
    placeLabels();
}

// Each label upright under the middle of its slot, its end at the axis.
void QtOverviewChart::placeLabels()
{
    if (m_labels.empty())
        return;
    const QRectF plot = m_chart.plotArea();
    const double slot = plot.width() / slotCount();
    for (QGraphicsSimpleTextItem *label : m_labels) {
        const QRectF own = label->boundingRect();
        const double middle = plot.left() + (label->data(0).toInt() + 0.5) * slot;
        label->setPos(middle - own.height() / 2, plot.bottom() + kLabelGap + own.width());
    }
}

// --- pane

ChartPane::ChartPane(QChartView &view, QtOverviewChart &chart, QWidget *parent)
    : QWidget(parent), m_view(view), m_chart(chart)
{
    m_chartArea = new QScrollArea(this);
    m_chartArea->setObjectName(QStringLiteral("ChartArea"));
    m_chartArea->setFrameShape(QFrame::NoFrame);
    m_chartArea->setWidgetResizable(true);
    m_chartArea->setWidget(&view);
    m_legend = new ChartLegend;
    m_legendArea = new QScrollArea(this);
    m_legendArea->setObjectName(QStringLiteral("LegendArea"));
    m_legendArea->setWidget(m_legend);
    m_legendArea->setBackgroundRole(QPalette::Base);
    m_chart.changed = [this] { refresh(); };
}

void ChartPane::refresh()
{
    m_legend->setEntries(m_chart.legendEntries());
    m_view.setMinimumSize(m_chart.minimumSize().toSize());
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
    const int entries = int(m_legend->entries().size());
    m_legendArea->setVisible(entries > 0);
    if (entries == 0) {
        m_chartArea->setGeometry(0, 0, width, height);
        return;
    }
    const LegendMetrics &metrics = m_legend->metrics();
    const int frame = 2 * m_legendArea->frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The fewest columns that hold every entry in the height, as many as
    // two fifths of the width allow; past that the legend scrolls.
    const int widest = metrics.columnsIn(0.4 * width - frame - scrollBar - 2 * kLegendPad);
    const double rowsHeld = std::floor((height - frame - 2 * kLegendPad) / metrics.rowHeight());
    int columns = 1;
    while (columns < widest && ceilDiv(entries, columns) > rowsHeld)
        ++columns;
    m_legend->setColumns(columns);
    int legendWidth = m_legend->width() + frame;
    if (m_legend->height() + frame > height)
        legendWidth += scrollBar;
    // One entry wider than the room: the legend scrolls sideways.
    legendWidth = std::min(legendWidth, int(0.6 * width));
    const int spacing = 6;
    m_legendArea->setGeometry(width - legendWidth, 0, legendWidth, height);
    m_chartArea->setGeometry(0, 0, std::max(0, width - legendWidth - spacing), height);
}

// --- printing

namespace {

// Draws the chart into the target at a size that keeps its bar labels
// whole, scaled to the target. A copy is laid out at that size, so the
// chart on screen keeps its own layout throughout.
void renderChart(const QtOverviewChart &overview, QPainter &painter, const QRectF &target)
{
    QChartView view;
    QtOverviewChart copy(*view.chart());
    copy.drawLike(overview);
    QChart &chart = *view.chart();
    const QSizeF least = copy.minimumSize();
    const double width = std::max(least.width(), 900.0);
    const double height = std::max(least.height(), width * target.height() / target.width());
    chart.resize(width, height);
    if (chart.layout())
        chart.layout()->activate();
    const double scale = std::min(target.width() / width, target.height() / height);
    const QRectF fit(target.left() + (target.width() - width * scale) / 2, target.top(), width * scale,
                     height * scale);
    view.scene()->render(&painter, fit, chart.mapRectToScene(QRectF(QPointF(0, 0), QSizeF(width, height))));
}

} // namespace

void PrintOverviewChart(QChartView &view, QtOverviewChart &chart, QPainter &painter, QPagedPaintDevice &device)
{
    const QRectF page = painter.viewport();
    QFont font = view.font();
    font.setPointSizeF(9);
    const std::vector<LegendEntry> entries = chart.legendEntries();
    const LegendMetrics metrics(entries, font, painter.device());
    const int count = int(entries.size());
    const int columns = metrics.columnsIn(page.width());
    const double gap = metrics.rowHeight();
    const double legendHeight = ceilDiv(count, columns) * metrics.rowHeight();
    // The whole legend below the chart when it takes under half the
    // sheet; else the chart keeps the upper part and the legend goes on.
    const double chartHeight = count == 0                                   ? page.height()
                               : legendHeight + gap <= 0.45 * page.height() ? page.height() - legendHeight - gap
                                                                            : 0.55 * page.height();
    renderChart(chart, painter, QRectF(page.topLeft(), QSizeF(page.width(), chartHeight)));
    double top = page.top() + chartHeight + gap;
    for (int first = 0; first < count;) {
        int rows = int(std::floor((page.bottom() - top) / metrics.rowHeight()));
        if (rows < 1 && top > page.top()) {
            device.newPage();
            top = page.top();
            continue;
        }
        rows = std::max(1, rows);
        const int onPage = std::min(count - first, rows * columns);
        metrics.paint(painter, QPointF(page.left(), top), first, onPage, ceilDiv(onPage, columns));
        first += onPage;
        if (first < count) {
            device.newPage();
            top = page.top();
        }
    }
}

} // namespace bralvo::app

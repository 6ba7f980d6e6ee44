#include "app/charts/chartlayout.h"

#include "app/charts/chartpalette.h"
#include "services/numbers.h"

#include <QFontMetricsF>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace bralvo::app {

namespace {

// About this many marks on the value axis.
constexpr int kValueMarks = 8;

std::atomic<int> g_made{0};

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

} // namespace

ChartLayout::ChartLayout(std::shared_ptr<const db::OverviewChart> chart, const QString &title, const ChartFonts &fonts,
                         QPaintDevice *device)
    : m_chart(std::move(chart)), m_title(title), m_fonts(fonts), m_device(device)
{
    ++g_made;
    const int rows = rowCount();
    m_colours = ChartColours(rows);

    const QFontMetricsF axis(m_fonts.axis, device);
    m_line = axis.height();
    m_ascent = axis.ascent();
    if (bars()) {
        m_labelLengths.reserve(std::size_t(rows));
        for (const db::ChartRow &row : m_chart->rows) {
            m_labelLengths.push_back(axis.horizontalAdvance(row.label));
            m_longestLabel = std::max(m_longestLabel, m_labelLengths.back());
        }
        // The marks in the program's number format, on round values; money
        // has two decimals, so marks never need more.
        const double low = m_chart->scale.minimum, high = m_chart->scale.maximum;
        const double step = std::max(roundStep(high - low), 0.01);
        const int decimals = std::clamp(-int(std::floor(std::log10(step))), 0, 2);
        const double first = std::ceil(low / step - 1e-9);
        for (int i = 0;; ++i) {
            const double value = (first + i) * step;
            if (value > high + step * 1e-9)
                break;
            const QString text = services::FormatNumberDecimals(decimals, value);
            m_marks.push_back({value, text, axis.horizontalAdvance(text)});
            m_widestMark = std::max(m_widestMark, m_marks.back().width);
        }
    }

    const QFontMetricsF legend(m_fonts.legend, device);
    for (const db::ChartRow &row : m_chart->rows)
        m_legendText = std::max(m_legendText, legend.horizontalAdvance(row.caption));
    // A little over the advance: the last glyph's ink may reach past it.
    m_legendText = std::ceil(m_legendText + legend.averageCharWidth() / 2);
    m_legendMarker = std::round(legend.height() * 0.7);
    m_legendRow = std::ceil(legend.lineSpacing() * 1.25);
    m_legendCell = m_legendMarker + legend.averageCharWidth() + m_legendText + 2 * legend.averageCharWidth();

    if (!m_title.isEmpty())
        m_titleHeight = std::ceil(QFontMetricsF(m_fonts.title, device).height() * 1.5);
}

int ChartLayout::made() { return g_made; }

int ChartLayout::slotCount() const { return std::max(kMinimumSlots, rowCount()); }

int ChartLayout::legendColumnsIn(double width) const
{
    return std::max(1, int(std::floor(width / m_legendCell)));
}

} // namespace bralvo::app

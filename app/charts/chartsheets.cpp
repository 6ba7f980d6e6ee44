/*
 * Splits a chart into printed sheets. The constructor measures the chart in paper fonts and
 * measures again with a smaller legend font when one legend cell is wider than the page.
 * placeChart then fixes the chart's height and each sheet's window of bars, and placeLegend fills
 * the room below the chart and further sheets with blocks of entries. placeLegend writes into the
 * last sheet placeChart pushed and starts below m_chartHeight, so it must run second. paint draws
 * one sheet from its record with the same ChartPainter the screen uses.
 */
#include "app/charts/chartsheets.h"

#include "app/charts/barplacement.h"
#include "app/charts/chartpainter.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace bralvo::app {

namespace {

constexpr double kAxisPoints = 7, kLegendPoints = 9, kTitlePoints = 11, kLeastPoints = 6;

ChartFonts paperFonts(double legendPoints)
{
    ChartFonts fonts{QApplication::font(), QApplication::font(), QApplication::font()};
    fonts.axis.setPointSizeF(kAxisPoints);
    fonts.legend.setPointSizeF(legendPoints);
    fonts.title.setPointSizeF(kTitlePoints);
    fonts.title.setBold(true);
    return fonts;
}

} // namespace

ChartSheets::ChartSheets(std::shared_ptr<const db::OverviewChart> chart, const QString &title, QPaintDevice &device,
                         const QSizeF &page)
    : m_page(page)
{
    m_layout = std::make_unique<ChartLayout>(chart, title, paperFonts(kLegendPoints), &device);
    // A caption wider than the sheet: the legend's type gets smaller, as
    // far as it still reads.
    if (m_layout->legendCell() > page.width()) {
        // E.g. a 600-wide cell on a 450-wide page: 9 × 450 / 600 = 6.75, rounded down to the
        // tenth, 6.7 pt; never under 6.
        const double points = std::max(kLeastPoints, std::floor(kLegendPoints * page.width() / m_layout->legendCell()
                                                                * 10) / 10);
        m_layout = std::make_unique<ChartLayout>(chart, title, paperFonts(points), &device);
    }
    placeChart();
    placeLegend();
}

void ChartSheets::placeChart()
{
    const ChartLayout &l = *m_layout;
    const int rows = l.rowCount();
    const int columns = l.legendColumnsIn(m_page.width());
    // Rows the legend needs at the columns that fit, e.g. 25 entries in 3 columns take 9 rows.
    const double legendHeight = std::ceil(double(rows) / columns) * l.legendRow();
    const double gap = l.legendRow();
    // The whole legend below the chart when it takes under half the
    // sheet; else the chart keeps the upper part and the legend goes on.
    m_chartHeight = rows == 0                                    ? m_page.height()
                    : legendHeight + gap <= 0.45 * m_page.height() ? m_page.height() - legendHeight - gap
                                                                   : 0.55 * m_page.height();
    if (!l.bars()) {
        m_sheets.push_back({true, 0, 0, 0, 0, 0, 0});
        return;
    }
    // Every bar sheet has the chart's height: one scale on all of them.
    m_chartHeight = std::max(m_chartHeight, std::min(m_page.height(), BarPlacement::leastHeight(l)));
    const int perSheet = BarPlacement::slotsIn(l, m_page.width());
    if (rows <= perSheet) {
        // The one window holds every row and, as far as the sheet allows, as many slots as the
        // layout counts.
        m_sheets.push_back({true, 0, std::max(rows, std::min(l.slotCount(), perSheet)), 0, 0, 0, 0});
        return;
    }
    // Bars over several sheets take every sheet whole; the legend follows
    // on sheets of its own.
    m_chartHeight = m_page.height();
    const int sheets = (rows + perSheet - 1) / perSheet;
    // Rows spread evenly over the fewest sheets, e.g. 25 rows at 10 a sheet make 3 sheets of 9, 9
    // and 7.
    const int per = (rows + sheets - 1) / sheets;
    for (int first = 0; first < rows; first += per)
        m_sheets.push_back({true, first, per, 0, 0, 0, 0});
}

void ChartSheets::placeLegend()
{
    const ChartLayout &l = *m_layout;
    const int count = l.rowCount();
    const int columns = l.legendColumnsIn(m_page.width());
    // One row's gap below the chart; where the chart fills the page this leaves no room and the
    // legend starts on a new sheet.
    double top = m_chartHeight + l.legendRow();
    for (int first = 0; first < count;) {
        const int rows = int(std::floor((m_page.height() - top) / l.legendRow()));
        // No whole row fits: a fresh, chartless sheet, filled from its top.
        if (rows < 1) {
            m_sheets.push_back({});
            top = 0;
            continue;
        }
        Sheet &sheet = m_sheets.back();
        sheet.firstEntry = first;
        sheet.entries = std::min(count - first, rows * columns);
        // A short last block takes only the rows it fills, e.g. 7 entries in 3 columns take 3
        // rows.
        sheet.rows = (sheet.entries + columns - 1) / columns;
        sheet.legendTop = top;
        first += sheet.entries;
        if (first < count) {
            m_sheets.push_back({});
            top = 0;
        }
    }
}

void ChartSheets::paint(QPainter &painter, int index) const
{
    const Sheet &s = sheet(index);
    ChartPainter paint(painter, *m_layout);
    const QRectF chartArea(0, 0, m_page.width(), m_chartHeight);
    // Sheets holding only legend have chart false and draw no chart.
    if (s.chart && m_layout->bars())
        paint.paintBars(BarPlacement(*m_layout, chartArea, s.firstSlot, s.slotCount));
    else if (s.chart)
        paint.paintPie(chartArea);
    if (s.entries > 0)
        paint.paintLegend(QPointF(0, s.legendTop), s.firstEntry, s.entries, s.rows);
}

} // namespace bralvo::app

// A chart on paper: the sheets it takes in type that reads (bar labels
// and value marks 7 pt, the legend 9 pt, never under 6 pt). Bars that do
// not fit one sheet at that size go on over further sheets, each with
// its value axis at the same scale and its labels, the whole sheet high;
// the legend follows the chart: below it where it takes under half the
// sheet, else after it and over further sheets.
#pragma once

#include "app/charts/chartlayout.h"

#include <QSizeF>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace bralvo::app {

class ChartSheets {
public:
    // What one sheet holds: a window of the bars (or the pie) in the
    // chart's height, and a block of the legend.
    struct Sheet {
        bool chart = false;
        int firstSlot = 0, slotCount = 0;
        int firstEntry = 0, entries = 0, rows = 0;
        double legendTop = 0;
    };

    // Page: the printable area in the device's units; painting starts at
    // its top left.
    ChartSheets(std::shared_ptr<const db::OverviewChart> chart, const QString &title, QPaintDevice &device,
                const QSizeF &page);

    int count() const { return int(m_sheets.size()); }
    const Sheet &sheet(int i) const { return m_sheets[std::size_t(i)]; }
    const ChartLayout &layout() const { return *m_layout; }
    double chartHeight() const { return m_chartHeight; }
    void paint(QPainter &painter, int sheet) const;

private:
    void placeChart();
    void placeLegend();

    std::unique_ptr<ChartLayout> m_layout;
    QSizeF m_page;
    double m_chartHeight = 0;
    std::vector<Sheet> m_sheets;
};

} // namespace bralvo::app

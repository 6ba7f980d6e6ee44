// The measures of one chart drawing in one set of fonts on one device:
// every text the chart shows is measured here once (the bars' labels,
// the value axis's marks, the legend's captions, the title), so that
// painting and placing on any area costs no measuring at all. The screen
// makes one layout per drawing, paper one per print.
#pragma once

#include "db/overviews.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <vector>

class QPaintDevice;

namespace bralvo::app {

// The fonts of a chart: the axis's (bar labels, value marks), the
// legend's and the title's.
struct ChartFonts {
    QFont axis;
    QFont legend;
    QFont title;
};

class ChartLayout {
public:
    // A bar chart has at least this many slots, one a row.
    static constexpr int kMinimumSlots = 35;

    struct Mark {
        double value;
        QString text;
        double width;
    };

    ChartLayout(std::shared_ptr<const db::OverviewChart> chart, const QString &title, const ChartFonts &fonts,
                QPaintDevice *device);

    // How many layouts were made in this process: one a drawing, however
    // many rows it has.
    static int made();

    const db::OverviewChart &chart() const { return *m_chart; }
    const std::shared_ptr<const db::OverviewChart> &sharedChart() const { return m_chart; }
    bool bars() const { return m_chart->kind == db::ChartKind::Bar; }
    int rowCount() const { return int(m_chart->rows.size()); }
    const QColor &colour(int row) const { return m_colours[std::size_t(row)]; }
    const ChartFonts &fonts() const { return m_fonts; }
    QPaintDevice *device() const { return m_device; }

    // The bar chart's slots: one a row, at least kMinimumSlots.
    int slotCount() const;
    // A row's label as it stands under its bar, and its length.
    const QString &label(int row) const { return m_chart->rows[std::size_t(row)].label; }
    double labelLength(int row) const { return m_labelLengths[std::size_t(row)]; }
    double longestLabel() const { return m_longestLabel; }
    // The axis font's line: an upright label's width, a mark's height.
    double line() const { return m_line; }
    double ascent() const { return m_ascent; }
    // The value axis's marks at round values over the chart's scale.
    const std::vector<Mark> &marks() const { return m_marks; }
    double widestMark() const { return m_widestMark; }

    // The legend: a cell per caption, as wide as the widest; the entries
    // run down the columns.
    const QString &caption(int row) const { return m_chart->rows[std::size_t(row)].caption; }
    double legendCell() const { return m_legendCell; }
    double legendRow() const { return m_legendRow; }
    double legendMarker() const { return m_legendMarker; }
    double legendText() const { return m_legendText; }
    // The columns that fit in the width, at least one.
    int legendColumnsIn(double width) const;

    const QString &title() const { return m_title; }
    // The title's height, 0 without a title.
    double titleHeight() const { return m_titleHeight; }

private:
    std::shared_ptr<const db::OverviewChart> m_chart;
    QString m_title;
    ChartFonts m_fonts;
    QPaintDevice *m_device;
    std::vector<QColor> m_colours;
    std::vector<double> m_labelLengths;
    double m_longestLabel = 0, m_line = 0, m_ascent = 0;
    std::vector<Mark> m_marks;
    double m_widestMark = 0;
    double m_legendCell = 0, m_legendRow = 0, m_legendMarker = 0, m_legendText = 0;
    double m_titleHeight = 0;
};

} // namespace bralvo::app

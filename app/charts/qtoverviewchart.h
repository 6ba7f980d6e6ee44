// The overview window's chart. A pie is drawn flat (the 3D switch is only
// remembered). Bars stand one per row in their own slot, at least 35
// slots, so every row has a place and each bar keeps its own legend entry,
// and the value axis writes its marks in the program's number format.
//
// Qt's legend and axis cut what they cannot fit ("2026 - 01 = 123 4...");
// here the amounts live only in the legend, so the chart draws both
// itself: the bar labels stand upright below their bars, as long as the
// longest needs, and the legend (ChartLegend) lays its entries out whole
// in columns. Where the space is short, the chart and the legend scroll
// (ChartPane) or, on paper, the legend goes on over further pages.
#pragma once

#include "db/overviews.h"

#include <QColor>
#include <QFont>
#include <QMetaObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QCategoryAxis;
class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QPagedPaintDevice;
class QPainter;
class QPaintDevice;
class QPen;
class QValueAxis;
class QScrollArea;

namespace bralvo::app {

struct LegendEntry {
    QColor color;
    QString text;
};

// The measures of a legend in one font on one device: every entry gets a
// cell as wide as the widest, the entries run down the columns.
class LegendMetrics {
public:
    LegendMetrics(const std::vector<LegendEntry> &entries, const QFont &font, QPaintDevice *device);

    double cellWidth() const { return m_cellWidth; }
    double rowHeight() const { return m_rowHeight; }
    // The columns that fit in the width, at least one.
    int columnsIn(double width) const;
    // Where the text of entry i of a block of rows x columns starting at
    // first lies, the block's top left at origin.
    QRectF textRect(QPointF origin, int first, int i, int rows) const;
    // Paints entries first .. first + count - 1, rows to a column; only
    // those that meet Shown unless it is null.
    void paint(QPainter &painter, QPointF origin, int first, int count, int rows, const QRectF &shown = QRectF()) const;

private:
    const std::vector<LegendEntry> &m_entries;
    QFont m_font;
    double m_cellWidth = 0, m_rowHeight = 0, m_marker = 0, m_textWidth = 0;
};

// The legend on screen: a widget sized to hold every entry whole in the
// columns it is given.
class ChartLegend : public QWidget {
public:
    explicit ChartLegend(QWidget *parent = nullptr);
    void setEntries(std::vector<LegendEntry> entries);
    const std::vector<LegendEntry> &entries() const { return m_entries; }
    // Lays the entries out in the columns and resizes to them.
    void setColumns(int columns);
    int columns() const { return m_columns; }
    int rows() const;
    // Where entry i's text is drawn, in the widget.
    QRectF textRect(int i) const;
    // Measured once for the entries and the font in use.
    const LegendMetrics &metrics() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::vector<LegendEntry> m_entries;
    int m_columns = 1;
    mutable std::optional<LegendMetrics> m_metrics;
};

class ChartDrawing;

// The chart of the overview window. A drawing's rows are gathered as they
// come and laid out once at its end: the axes (kept from one drawing to
// the next, hidden under a pie) come from Qt Charts, the bars and the
// slices are painted by one item of the chart, row after row, so a chart
// of thousands of rows costs in proportion to its rows.
class QtOverviewChart : public db::OverviewChart {
public:
    struct Bar {
        int slot;  // from 0
        double y;
        QString label, title;
        QColor colour;
    };
    struct Slice {
        double value;
        QString label;
        QColor colour;
    };

    explicit QtOverviewChart(QChart &chart);
    ~QtOverviewChart() override;

    // Empties the drawing.
    void clear();
    void setView3D(bool on) override { m_view3D = on; }
    void setAxisRange(db::ChartAxis axis, double minimum, double maximum) override;
    void addPieSeries(const std::vector<db::ChartSlice> &slices) override;
    void addBarSeries(double x, double y, const QString &xLabel, const QString &title) override;
    void endDraw() override;
    // Draws what Other draws (a copy to print at another size).
    void drawLike(const QtOverviewChart &other);

    bool view3D() const { return m_view3D; }
    const std::vector<Bar> &bars() const { return m_bars; }
    const std::vector<Slice> &slices() const { return m_slices; }
    // The bar chart's slots: one per row, at least kMinimumSlots.
    int slotCount() const;
    static constexpr int kMinimumSlots = 35;
    // The value axis's range as drawn.
    std::pair<double, double> valueRange() const;
    // Whether the bar chart's axes are shown (not under a pie).
    bool axesShown() const;
    // The pen of the value axis's grid, for the slots' borders.
    QPen gridPen() const;

    // The legend's entries, one per bar or slice, with its colour.
    std::vector<LegendEntry> legendEntries() const;
    // The bar labels as drawn (one text item per bar, upright).
    const std::vector<QGraphicsSimpleTextItem *> &barLabels() const { return m_labels; }
    // The smallest chart that keeps every bar label whole and apart.
    QSizeF minimumSize() const;
    // Called after every change of the drawing.
    std::function<void()> changed;

private:
    void layOutBars();
    void updateAxes();
    void showAxes(bool on);
    void removeLabels();
    void placeLabels();
    void notify();

    QChart &m_chart;
    bool m_view3D = false;
    double m_valueMin = 0, m_valueMax = 5000;
    std::vector<Bar> m_bars;
    std::vector<Slice> m_slices;
    ChartDrawing *m_drawing = nullptr;
    QValueAxis *m_slots = nullptr;
    QCategoryAxis *m_values = nullptr;
    std::vector<QGraphicsSimpleTextItem *> m_labels;
    double m_labelLength = 0;
    QMetaObject::Connection m_placing;
};

// The chart view and the legend side by side: the legend takes the
// columns its entries need up to about two fifths of the width, the chart
// the rest; either scrolls where its content needs more room.
class ChartPane : public QWidget {
public:
    ChartPane(QChartView &view, QtOverviewChart &chart, QWidget *parent);
    ChartLegend &legend() const { return *m_legend; }
    QScrollArea &legendArea() const { return *m_legendArea; }
    QScrollArea &chartArea() const { return *m_chartArea; }
    // Takes the chart's entries and sizes again.
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    QChartView &m_view;
    QtOverviewChart &m_chart;
    QScrollArea *m_chartArea, *m_legendArea;
    ChartLegend *m_legend;
};

// Prints the chart with its whole legend on the device: the chart above,
// the legend in columns below it and on further pages where the rest of
// the sheet cannot hold it.
void PrintOverviewChart(QChartView &view, QtOverviewChart &chart, QPainter &painter, QPagedPaintDevice &device);

} // namespace bralvo::app

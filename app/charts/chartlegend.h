// The chart's legend on screen: a caption a row, each after a marker in
// its row's colour, every one whole in the columns it is given; the
// widget takes the size they need and its scroll area shows the rest.
#pragma once

#include <QWidget>
#include <memory>

namespace bralvo::app {

class ChartLayout;

class ChartLegend : public QWidget {
public:
    explicit ChartLegend(QWidget *parent = nullptr);

    // The drawing's captions, as its layout measured them; none for null.
    void setChartLayout(std::shared_ptr<const ChartLayout> layout);
    const ChartLayout *chartLayout() const { return m_layout.get(); }
    int count() const;
    QString caption(int i) const;
    // Lays the entries out in the columns and resizes to them.
    void setColumns(int columns);
    int columns() const { return m_columns; }
    int rows() const;
    // Where entry i's caption is drawn, in the widget.
    QRectF textRect(int i) const;
    // The frame the legend keeps around its entries.
    static constexpr int kPad = 4;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<const ChartLayout> m_layout;
    int m_columns = 1;
};

} // namespace bralvo::app

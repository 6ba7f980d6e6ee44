// The colours of a chart's slices and bars: saturated, none near the white
// of the page, and each far from the one drawn beside it, also around the
// pie from the last slice back to the first.
#pragma once

#include <QColor>
#include <vector>

namespace bralvo::app {

// Euclidean distance of two colours in RGB, 0 to 255 a channel.
double ColourDistance(const QColor &a, const QColor &b);

// The colours of Count rows in order.
std::vector<QColor> ChartColours(int count);

} // namespace bralvo::app

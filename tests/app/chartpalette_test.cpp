// The chart palette over any number of rows: every colour off white, and
// each apart from the one beside it, the last from the first too.
#include "app/charts/chartpalette.h"

#include <gtest/gtest.h>

using bralvo::app::ChartColours;
using bralvo::app::ColourDistance;

TEST(ChartPalette, EveryColourIsOffWhiteAndApartFromItsNeighbours)
{
    for (int count = 1; count <= 700; ++count) {
        const std::vector<QColor> colours = ChartColours(count);
        ASSERT_EQ(int(colours.size()), count);
        for (int i = 0; i < count; ++i) {
            ASSERT_GE(ColourDistance(colours[i], Qt::white), 80) << count << " rows, colour " << i;
            if (count > 1) {
                ASSERT_GE(ColourDistance(colours[i], colours[(i + 1) % count]), 60) << count << " rows, colour " << i;
            }
        }
    }
}

// Where a window opens: its frame, title bar included, inside the free
// area of the screen (under window managers: freeareawm_test.cpp).
#include "platform/widgets/freearea.h"

#include <gtest/gtest.h>

using bralvo::platform::PlacedInside;

namespace {

struct Placing {
    const char *what;
    QRect free;
    QSize size;
    QPoint centre;
    QRect inside;  // expected
};

// IceWM's frame: borders of 5, a title bar of 24 lines.
const QMargins kFrame(5, 24, 5, 5);

TEST(PlacedInside, TheFrameLiesInTheFreeAreaAsNearTheCentreAsItFits)
{
    const QRect screen(0, 0, 1024, 742);  // a task bar below
    const Placing cases[] = {
        {"centred where it fits", screen, QSize(400, 200), QPoint(512, 371), QRect(313, 281, 400, 200)},
        // The tall box of the issue: sized for the free area, centred
        // over a maximised window it would lose its title bar.
        {"as tall as the free area", screen, QSize(827, 713), QPoint(512, 380), QRect(99, 24, 827, 713)},
        {"centred too low", screen, QSize(400, 300), QPoint(512, 700), QRect(313, 437, 400, 300)},
        {"centred too far right", screen, QSize(400, 300), QPoint(1000, 371), QRect(619, 231, 400, 300)},
        {"centred above the screen", screen, QSize(400, 300), QPoint(100, 0), QRect(5, 24, 400, 300)},
        {"larger than the free area", screen, QSize(1100, 800), QPoint(512, 371), QRect(5, 24, 1100, 800)},
        {"a panel at the left and top", QRect(60, 30, 964, 738), QSize(400, 300), QPoint(0, 0), QRect(65, 54, 400, 300)},
    };
    for (const Placing &c : cases) {
        SCOPED_TRACE(c.what);
        const QRect inside = PlacedInside(c.free, kFrame, c.size, c.centre);
        EXPECT_EQ(inside, c.inside);
        if (c.size.width() + 10 <= c.free.width() && c.size.height() + 29 <= c.free.height()) {
            EXPECT_TRUE(c.free.contains(inside.marginsAdded(kFrame)));
        }
    }
}

} // namespace

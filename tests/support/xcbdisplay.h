// A connection of the test's own to the display in DISPLAY, and the
// screen it names, as the pager client and another program's window open
// theirs.
#pragma once

#include <QString>

struct xcb_connection_t;
struct xcb_screen_t;

namespace bralvo::test {

struct XcbDisplay {
    xcb_connection_t *connection = nullptr;  // always set: disconnect it even after an error
    const xcb_screen_t *screen = nullptr;    // null after an error
    QString error;                           // empty when connected
};

XcbDisplay ConnectToDisplay();

} // namespace bralvo::test

/*
 * Opens an XCB connection to DISPLAY and picks the screen it names, or returns an error text.
 */
#include "tests/support/xcbdisplay.h"

#include <xcb/xcb.h>

namespace bralvo::test {

XcbDisplay ConnectToDisplay()
{
    XcbDisplay d;
    int screenNo = 0;
    d.connection = xcb_connect(nullptr, &screenNo);
    if (xcb_connection_has_error(d.connection)) {
        d.error = QStringLiteral("cannot connect to the display \"%1\"").arg(qEnvironmentVariable("DISPLAY"));
        return d;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d.connection));
    // The iterator stops early if fewer screens exist than the number that was asked for.
    for (int i = 0; i < screenNo && it.rem; ++i)
        xcb_screen_next(&it);
    d.screen = it.data;
    return d;
}

} // namespace bralvo::test

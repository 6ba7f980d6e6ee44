/*
 * Reads which window the X11 window manager names active and checks whether it belongs to this
 * program. AnotherProgramIsActive takes Qt's xcb connection, managerActiveWindow reads
 * _NET_ACTIVE_WINDOW from the first screen's root window, and isOurs matches that id against the
 * native ids of the application's windows.
 */
#include "platform/widgets/activeprogram.h"

#include "platform/widgets/xatom.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace bralvo::platform {

namespace {

// _NET_ACTIVE_WINDOW of the first screen; 0 when unset.
xcb_window_t managerActiveWindow(xcb_connection_t *c)
{
    const xcb_atom_t name = XAtom(c, "_NET_ACTIVE_WINDOW", true);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (name == XCB_ATOM_NONE || !screens.rem)
        return 0;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, screens.data->root, name, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t active = 0;
    // The reply must hold 32-bit items with at least one window id; a missing reply, another
    // format or an empty property leave 0.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        active = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return active;
}

bool isOurs(xcb_window_t window)
{
    // Only windows that already have a native handle are compared, since only those have an X11 id
    // to match.
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == window)
            return true;
    return false;
}

} // namespace

bool AnotherProgramIsActive()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    const xcb_window_t active = managerActiveWindow(c);
    return active != 0 && !isOurs(active);
}

} // namespace bralvo::platform

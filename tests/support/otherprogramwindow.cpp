#include "tests/support/otherprogramwindow.h"

#include "tests/support/xcbdisplay.h"

#include <xcb/xcb.h>

#include <cstring>

namespace bralvo::test {

OtherProgramWindow::OtherProgramWindow(const QRect &geometry)
{
    const XcbDisplay display = ConnectToDisplay();
    m_connection = display.connection;
    m_error = display.error;
    if (!display.screen)
        return;
    const xcb_screen_t *screen = display.screen;
    m_window = xcb_generate_id(m_connection);
    const std::uint32_t values[] = {screen->white_pixel};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, std::int16_t(geometry.x()),
                      std::int16_t(geometry.y()), std::uint16_t(geometry.width()), std::uint16_t(geometry.height()), 1,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const char title[] = "another program";
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(std::strlen(title)), title);
    // Takes the keyboard when the manager gives it (ICCCM input hint).
    const std::uint32_t hints[9] = {1 /* InputHint */, 1 /* input */};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                        hints);
    xcb_map_window(m_connection, m_window);
    xcb_flush(m_connection);
}

OtherProgramWindow::~OtherProgramWindow()
{
    xcb_disconnect(m_connection);
}

} // namespace bralvo::test

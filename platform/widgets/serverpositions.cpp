#include "platform/widgets/serverpositions.h"

#include "platform/widgets/xatom.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

namespace bralvo::platform {

namespace {

class ServerPositions : public QAbstractNativeEventFilter {
public:
    explicit ServerPositions(xcb_connection_t *connection)
        : m_connection(connection),
          m_managerSet{XAtom(connection, "_NET_WM_STATE"), XAtom(connection, "WM_STATE"),
                       XAtom(connection, "_NET_FRAME_EXTENTS")}
    {
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        const bool sent = event->response_type & 0x80;
        switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: {
            // Only a notice another client sent: the server's own are in
            // the parent's coordinates, which the toolkit translates itself.
            auto *configure = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            if (!sent || configure->event != configure->window)
                break;
            // A window already gone keeps the notice as it came. The
            // server's word is as of now: a notice that waited in the queue
            // while the window moved on does not take it back.
            if (const std::optional<QPoint> at = serverPosition(configure->window)) {
                configure->x = std::int16_t(at->x());
                configure->y = std::int16_t(at->y());
            }
            if (xcb_get_geometry_reply_t *size = xcb_get_geometry_reply(
                    m_connection, xcb_get_geometry(m_connection, configure->window), nullptr)) {
                configure->width = size->width;
                configure->height = size->height;
                std::free(size);
            }
            break;
        }
        // A manager that places the window inside its frame after its
        // notice (IceWM moves the frame's inner window) tells nothing more:
        // whenever it has put the window in a frame, shown it, or set what
        // it says of the window's state and frame, the program asks.
        case XCB_PROPERTY_NOTIFY: {
            const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (std::find(std::begin(m_managerSet), std::end(m_managerSet), property->atom) != std::end(m_managerSet))
                tellPosition(property->window);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto *reparent = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
            if (reparent->event == reparent->window)
                tellPosition(reparent->window);
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            if (map->event == map->window)
                tellPosition(map->window);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    std::optional<QPoint> serverPosition(xcb_window_t window) const
    {
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        if (!screens.rem)
            return std::nullopt;
        xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, screens.data->root, 0, 0), nullptr);
        std::optional<QPoint> at;
        if (reply)
            at = QPoint(reply->dst_x, reply->dst_y);
        std::free(reply);
        return at;
    }

    // When the toolkit has one of the program's top-level windows
    // elsewhere than the server shows it, the window is sent the notice a
    // manager owes it, with the server's position and size.
    void tellPosition(xcb_window_t window) const
    {
        QWindow *ours = nullptr;
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (w->handle() && w->winId() == window)
                ours = w;
        if (!ours)
            return;
        const std::optional<QPoint> at = serverPosition(window);
        if (!at || *at == ours->position() * ours->devicePixelRatio())
            return;
        xcb_get_geometry_reply_t *size =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (!size)
            return;
        xcb_configure_notify_event_t notice{};
        notice.response_type = XCB_CONFIGURE_NOTIFY;
        notice.event = window;
        notice.window = window;
        notice.x = std::int16_t(at->x());
        notice.y = std::int16_t(at->y());
        notice.width = size->width;
        notice.height = size->height;
        notice.border_width = size->border_width;
        std::free(size);
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&notice));
        xcb_flush(m_connection);
    }

    xcb_connection_t *m_connection;
    // The properties a manager sets as it takes a window on and changes it.
    xcb_atom_t m_managerSet[3];
};

} // namespace

void TakeWindowPositionsFromServer()
{
    static ServerPositions *installed = nullptr;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (installed || !connection)
        return;
    installed = new ServerPositions(connection);  // lives as long as the application
    qGuiApp->installNativeEventFilter(installed);
}

} // namespace bralvo::platform

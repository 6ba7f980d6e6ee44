#include "platform/widgets/serverpositions.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace bralvo::platform {

namespace {

class ServerPositions : public QAbstractNativeEventFilter {
public:
    explicit ServerPositions(xcb_connection_t *connection) : m_connection(connection) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        // Only a notice another client sent: the server's own are in the
        // parent's coordinates, which the toolkit translates itself.
        const bool sent = event->response_type & 0x80;
        if (!sent || (event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY)
            return false;
        auto *configure = reinterpret_cast<xcb_configure_notify_event_t *>(event);
        if (configure->event != configure->window)
            return false;
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        if (!screens.rem)
            return false;
        xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, configure->window, screens.data->root, 0, 0),
            nullptr);
        // A window already gone keeps the notice as it came.
        if (reply) {
            configure->x = reply->dst_x;
            configure->y = reply->dst_y;
        }
        std::free(reply);
        return false;
    }

private:
    xcb_connection_t *m_connection;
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

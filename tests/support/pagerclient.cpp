#include "tests/support/pagerclient.h"

#include "tests/support/xcbdisplay.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace bralvo::test {

namespace {

// A property's reply, freed with the object.
struct Property {
    xcb_get_property_reply_t *reply = nullptr;
    ~Property() { std::free(reply); }
    int length() const { return reply ? xcb_get_property_value_length(reply) : 0; }
    const void *value() const { return reply ? xcb_get_property_value(reply) : nullptr; }
    std::uint32_t firstCard() const
    {
        return length() >= 4 ? *static_cast<const std::uint32_t *>(value()) : 0;
    }
};

Property readProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    Property p;
    p.reply = xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr);
    return p;
}

} // namespace

PagerClient::PagerClient()
{
    const XcbDisplay display = ConnectToDisplay();
    m_connection = display.connection;
    m_error = display.error;
    if (display.screen)
        m_root = display.screen->root;
}

PagerClient::~PagerClient()
{
    xcb_disconnect(m_connection);
}

std::uint32_t PagerClient::atom(const char *name) const
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const std::uint32_t a = reply ? reply->atom : 0;
    std::free(reply);
    return a;
}

QString PagerClient::windowManagerName() const
{
    if (!m_error.isEmpty())
        return {};
    const Property check = readProperty(m_connection, m_root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (!check.firstCard())
        return {};
    const Property name = readProperty(m_connection, check.firstCard(), atom("_NET_WM_NAME"), atom("UTF8_STRING"));
    return QString::fromUtf8(static_cast<const char *>(name.value()), name.length());
}

void PagerClient::sendToRoot(std::uint32_t window, std::uint32_t type, const std::uint32_t (&data)[5]) const
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data, sizeof data);
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

void PagerClient::minimise(std::uint32_t window) const
{
    sendToRoot(window, atom("WM_CHANGE_STATE"), {std::uint32_t(State::Iconic), 0, 0, 0, 0});
}

void PagerClient::activate(std::uint32_t window) const
{
    constexpr std::uint32_t fromPager = 2;
    sendToRoot(window, atom("_NET_ACTIVE_WINDOW"), {fromPager, XCB_CURRENT_TIME, 0, 0, 0});
}

PagerClient::State PagerClient::state(std::uint32_t window) const
{
    const xcb_atom_t wmState = atom("WM_STATE");
    const Property p = readProperty(m_connection, window, wmState, wmState);
    if (p.length() < 4)
        return State::Unknown;
    switch (p.firstCard()) {
    case 0:
        return State::Withdrawn;
    case 1:
        return State::Normal;
    case 3:
        return State::Iconic;
    default:
        return State::Unknown;
    }
}

std::uint32_t PagerClient::transientFor(std::uint32_t window) const
{
    return readProperty(m_connection, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).firstCard();
}

bool PagerClient::viewable(std::uint32_t window) const
{
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    const bool shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return shown;
}

QList<std::uint32_t> PagerClient::stacking() const
{
    const Property p = readProperty(m_connection, m_root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    const auto *ids = static_cast<const std::uint32_t *>(p.value());
    QList<std::uint32_t> windows;
    for (int i = 0; i < p.length() / 4; ++i)
        windows.append(ids[i]);
    return windows;
}

} // namespace bralvo::test

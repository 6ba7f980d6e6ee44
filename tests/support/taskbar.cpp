#include "tests/support/taskbar.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace bralvo::test {

std::vector<std::uint32_t> TaskBar::rootCards(const char *name, std::uint32_t type) const
{
    if (!error().isEmpty())
        return {};
    xcb_connection_t *c = connection();
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root(), atom(name), type, 0, 4096), nullptr);
    std::vector<std::uint32_t> cards;
    if (reply && reply->format == 32) {
        const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        cards.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return cards;
}

int TaskBar::currentDesktop() const
{
    const std::vector<std::uint32_t> v = rootCards("_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL);
    return v.empty() ? -1 : int(v.front());
}

int TaskBar::desktopCount() const
{
    const std::vector<std::uint32_t> v = rootCards("_NET_NUMBER_OF_DESKTOPS", XCB_ATOM_CARDINAL);
    return v.empty() ? -1 : int(v.front());
}

void TaskBar::switchDesktop(int desktop) const
{
    sendToRoot(root(), atom("_NET_CURRENT_DESKTOP"), {std::uint32_t(desktop), XCB_CURRENT_TIME, 0, 0, 0});
}

std::uint32_t TaskBar::activeWindow() const
{
    const std::vector<std::uint32_t> v = rootCards("_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return v.empty() ? 0 : v.front();
}

bool TaskBar::above(std::uint32_t window, const std::vector<std::uint32_t> &others) const
{
    const QList<std::uint32_t> order = stacking();
    const auto at = std::find(order.begin(), order.end(), window);
    if (at == order.end())
        return false;
    return std::none_of(at + 1, order.end(), [&](std::uint32_t w) {
        return std::find(others.begin(), others.end(), w) != others.end();
    });
}

} // namespace bralvo::test

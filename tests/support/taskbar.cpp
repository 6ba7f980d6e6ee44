/*
 * Answers a test's questions about the X window manager by reading root-window properties and the
 * window tree over the XCB connection that PagerClient provides. The property readers (current and
 * count of desktops, work area, active window) all go through rootCards, which turns a 32-bit
 * property into a vector. frameOf and onTopAt climb from a client window to the root's child that
 * holds it, then compare geometry or the root's child order. All the queries here return their
 * empty answer (-1, 0, false, an empty rect) when error() is set.
 */
#include "tests/support/taskbar.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace bralvo::test {

// Asks for up to 4096 32-bit values from offset 0; the value length comes back in bytes, so
// dividing by 4 gives the count.
std::vector<std::uint32_t> TaskBar::rootCards(const char *name, std::uint32_t type) const
{
    if (!error().isEmpty())
        return {};
    xcb_connection_t *c = connection();
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root(), atom(name), type, 0, 4096), nullptr);
    std::vector<std::uint32_t> cards;
    // A failed request (null reply) or a property of another format yields an empty vector.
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

QRect TaskBar::workArea() const
{
    const std::vector<std::uint32_t> v = rootCards("_NET_WORKAREA", XCB_ATOM_CARDINAL);
    // _NET_WORKAREA holds x, y, width and height per desktop: desktop 2 reads v[8] to v[11]. An
    // unset current desktop (-1) reads desktop 0.
    const std::size_t at = 4 * std::size_t(std::max(0, currentDesktop()));
    if (v.size() < at + 4)
        return {};
    return QRect(int(v[at]), int(v[at + 1]), int(v[at + 2]), int(v[at + 3]));
}

std::uint32_t TaskBar::activeWindow() const
{
    const std::vector<std::uint32_t> v = rootCards("_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return v.empty() ? 0 : v.front();
}

bool TaskBar::above(std::uint32_t window, const std::vector<std::uint32_t> &others) const
{
    // Later entries count as higher: window is above when none of others comes after it.
    const QList<std::uint32_t> order = stacking();
    const auto at = std::find(order.begin(), order.end(), window);
    if (at == order.end())
        return false;
    // With order {A, W, B}, W is above {A} but not {A, B}; an empty others list gives true.
    return std::none_of(at + 1, order.end(), [&](std::uint32_t w) {
        return std::find(others.begin(), others.end(), w) != others.end();
    });
}

namespace {

// The window's ancestor that is a child of the root (its manager's frame,
// or the window itself when unframed); 0 when there is none.
xcb_window_t topLevelOf(xcb_connection_t *c, xcb_window_t window)
{
    // Gives up after 16 levels and returns 0, as when a query fails.
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}

bool shownAt(xcb_connection_t *c, xcb_window_t window, QPoint global)
{
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    // An unmapped or unviewable window cannot cover the point.
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!shown)
        return false;
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    // The box includes the border on both sides and is half-open: with x 100, width 50 and border
    // 1, points 100 to 151 are inside.
    const bool at = g && global.x() >= g->x && global.x() < g->x + g->width + 2 * g->border_width
                    && global.y() >= g->y && global.y() < g->y + g->height + 2 * g->border_width;
    std::free(g);
    return at;
}

} // namespace

QRect TaskBar::frameOf(std::uint32_t window) const
{
    if (!error().isEmpty() || !viewable(window))
        return {};
    xcb_connection_t *c = connection();
    const xcb_window_t frame = topLevelOf(c, window);
    xcb_get_geometry_reply_t *g = frame ? xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr) : nullptr;
    QRect shown;
    // Same outer size as shownAt uses: border counted on both sides.
    if (g)
        shown = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    std::free(g);
    return shown;
}

bool TaskBar::onTopAt(std::uint32_t window, QPoint global) const
{
    if (!error().isEmpty())
        return false;
    xcb_connection_t *c = connection();
    const xcb_window_t frame = topLevelOf(c, window);
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root()), nullptr);
    // Frees the tree reply (possibly null) before returning false.
    if (!frame || !tree)
        return std::free(tree), false;
    // The root's children come bottom first.
    const xcb_window_t *children = xcb_query_tree_children(tree);
    xcb_window_t top = 0;
    // Walks from the topmost child down and stops at the first one shown at the point, so any
    // unmanaged popup above the frame wins.
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && !top; --i)
        if (shownAt(c, children[i], global))
            top = children[i];
    std::free(tree);
    // When nothing is shown at the point, top stays 0 and cannot equal a found frame.
    return top == frame;
}

} // namespace bralvo::test

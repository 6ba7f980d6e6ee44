// The rest of what a task bar and a desktop pager do, beyond minimising
// and activating (PagerClient): switching desktops and reading what the
// window manager announces on the root window: the desktop and the active
// window. Window ids are the X windows (QWidget::winId).
#pragma once

#include "tests/support/pagerclient.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

namespace bralvo::test {

class TaskBar : public PagerClient {
public:
    // _NET_CURRENT_DESKTOP and _NET_NUMBER_OF_DESKTOPS; -1 when unset.
    int currentDesktop() const;
    int desktopCount() const;
    // Asks the manager to show that desktop, as a pager's click does.
    void switchDesktop(int desktop) const;

    // The free area of the current desktop (_NET_WORKAREA: the screen
    // less the manager's panels); empty when the manager gives none.
    QRect workArea() const;

    // _NET_ACTIVE_WINDOW; 0 when none.
    std::uint32_t activeWindow() const;
    // window stands above every other window of the list in the stacking
    // order; false when it is not managed at all.
    bool above(std::uint32_t window, const std::vector<std::uint32_t> &others) const;

    // The window with its manager's frame (title bar and borders
    // included) where the X server shows it; empty while it does not show.
    QRect frameOf(std::uint32_t window) const;

    // At that point of the screen the window (in its manager's frame) is
    // the topmost thing shown: no other window, nor a popup of the
    // manager's own (a desktop name, a window-cycling list), would take a
    // click there.
    bool onTopAt(std::uint32_t window, QPoint global) const;

private:
    std::vector<std::uint32_t> rootCards(const char *name, std::uint32_t type) const;
};

} // namespace bralvo::test

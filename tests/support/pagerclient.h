// What a task bar or pager does to the program's windows, from a
// connection of its own to the display: it asks the window manager to
// minimise or activate a window, and reads the window's state as the
// manager set it. Needs a display with a window manager (see
// xvfb-openbox.sh); every call works on the X window ids (QWidget::winId).
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

struct xcb_connection_t;

namespace bralvo::test {

class PagerClient {
public:
    PagerClient();  // connects to $DISPLAY
    ~PagerClient();
    PagerClient(const PagerClient &) = delete;
    PagerClient &operator=(const PagerClient &) = delete;

    // Empty when connected; else why not.
    QString error() const { return m_error; }
    // The window manager's name as it announces it on the root window;
    // empty when none runs.
    QString windowManagerName() const;

    // The requests a task bar sends: minimise (ICCCM WM_CHANGE_STATE) and
    // activate as a click on the window's button does (_NET_ACTIVE_WINDOW
    // from a pager).
    void minimise(std::uint32_t window) const;
    void activate(std::uint32_t window) const;

    enum class State { Withdrawn = 0, Normal = 1, Iconic = 3, Unknown = -1 };
    // WM_STATE as the window manager set it.
    State state(std::uint32_t window) const;
    // WM_TRANSIENT_FOR of the window; 0 when unset.
    std::uint32_t transientFor(std::uint32_t window) const;
    // The window is mapped and all its ancestors are: it shows.
    bool viewable(std::uint32_t window) const;
    // The managed windows in the manager's stacking order, bottom first
    // (_NET_CLIENT_LIST_STACKING).
    QList<std::uint32_t> stacking() const;

protected:
    std::uint32_t atom(const char *name) const;
    void sendToRoot(std::uint32_t window, std::uint32_t type, const std::uint32_t (&data)[5]) const;
    xcb_connection_t *connection() const { return m_connection; }
    std::uint32_t root() const { return m_root; }

private:
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    QString m_error;
};

} // namespace bralvo::test

// A wait of the window thread on something outside the program (the
// print server, the desktop opener, a download) that keeps the windows
// alive but lets nothing the user does meanwhile act: they repaint, and
// timers, sockets and posted events run, while clicks, keys, wheel turns,
// touches, shortcuts and requests to close a window are dropped. Dropped,
// not put aside: input the window system holds back or hands over late is
// drained and dropped too when the wait ends, so a click made during the
// wait never runs its handler afterwards (a second print dialog, a page
// opened twice).
//
// A window that becomes modal during the wait (a message box a timer
// opened) takes input as usual. Outside the window thread of a GUI
// application the wait does nothing.
#pragma once

#include <QElapsedTimer>
#include <QPointer>

class QWindow;

namespace bralvo::platform {

class BusyWait {
public:
    // A wait cursor shows once the wait has lasted this long.
    static constexpr int kCursorAfterMs = 300;

    BusyWait();
    // When the wait polled: drops the input still pending; restores the
    // cursor.
    ~BusyWait();
    BusyWait(const BusyWait &) = delete;
    BusyWait &operator=(const BusyWait &) = delete;

    // Processes the pending events, dropping user input; call it every
    // few tens of milliseconds while waiting.
    void poll();

private:
    void processDroppingInput();

    bool m_active = false;
    bool m_polled = false;
    bool m_cursorSet = false;
    QElapsedTimer m_clock;
    QPointer<QWindow> m_modal;  // the modal window the wait began under
};

} // namespace bralvo::platform

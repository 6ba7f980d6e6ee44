// Clicks sent through the X server itself (its XTEST extension), as a
// user's mouse makes them: they reach the program over its window-system
// connection and are read, queued and held back as real input is. QTest's
// events are handed to Qt directly and never wait in that queue, so they
// cannot show what happens to input that arrives while the program waits.
// Needs the xcb platform on the display named in DISPLAY.
#pragma once

#include <QPoint>

class QWidget;
struct _XDisplay;

namespace bralvo::test {

class XServerInput {
public:
    XServerInput();   // opens DISPLAY; isOpen() tells whether it could
    ~XServerInput();
    XServerInput(const XServerInput &) = delete;
    XServerInput &operator=(const XServerInput &) = delete;

    // The display is open and has the XTEST extension.
    bool isOpen() const { return m_display != nullptr && m_hasTest; }
    // Moves the pointer to a point of the screen and clicks the left
    // button there; returns once the server has taken the click.
    void click(QPoint global);
    // A click in the middle of the widget.
    void click(const QWidget &widget);
    // Moves the pointer to a point of the screen, as a user's hand does
    // between clicks (it also wakes the program to read held-back input).
    void move(QPoint global);
    // Asks the window to close as a window manager does for its title
    // bar's close button (WM_DELETE_WINDOW).
    void askToClose(const QWidget &window);
    // Presses and releases the key of that X key name ("Escape",
    // "Return") as a keyboard does; it goes to the window with the focus.
    void pressKey(const char *keyName);

private:
    _XDisplay *m_display = nullptr;
    bool m_hasTest = false;
};

} // namespace bralvo::test

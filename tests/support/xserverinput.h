// Clicks and keys sent through the X server itself (its XTEST extension),
// as a user's mouse and keyboard make them: they reach the program over
// its window-system connection and are read, queued and held back as real
// input is, and keys go to the window the window manager gave the input
// focus. QTest's events are handed to Qt directly and never wait in that
// queue, so they cannot show what happens to input that arrives while the
// program waits, nor where the keyboard really goes.
// Needs the xcb platform on the display named in DISPLAY.
#pragma once

#include <QPoint>
#include <QString>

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
    // Presses and releases the key that gives the X key symbol (XK_F5,
    // XK_Escape, XK_Tab ...), Shift held when the symbol needs it; returns
    // once the server has taken the key.
    void key(unsigned long keySymbol);
    // A window manager's Alt+Tab, to the first window of its list or
    // further down: holds one key down (XK_Alt_L) while another is
    // pressed and released (XK_Tab) that many times, then lets it go once
    // the manager has taken the keyboard or names another window active
    // (ten seconds at most); a press that reached the program instead is
    // made again. Only for keys the manager takes: a program's
    // shortcut is a chord(). The program's events run meanwhile, as under
    // a user's hand: a program held still answers the manager late (a
    // window it lands on hands the keyboard on), and the manager settles
    // elsewhere than it would.
    void keyWhileHeld(unsigned long heldSymbol, unsigned long keySymbol, int presses = 1);
    // A key with a modifier held, as a user's shortcut (XK_Control_L and
    // XK_p: Ctrl+P): the modifier down, the key pressed and released, the
    // modifier up; returns once the server has taken them.
    void chord(unsigned long modifierSymbol, unsigned long keySymbol);
    // Types the text key by key (Latin-1 characters), as key() does.
    void type(const QString &text);

    // The window the window manager names active (_NET_ACTIVE_WINDOW on
    // the root window) and the window that has the X input focus, where
    // keys go; 0 when none.
    unsigned long activeWindow() const;
    unsigned long inputFocus() const;

private:
    _XDisplay *m_display = nullptr;
    bool m_hasTest = false;
};

} // namespace bralvo::test

// Real pointer and key input through XTEST.
#include "tests/support/xserverinput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <chrono>
#include <thread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace bralvo::test {

namespace {

void runProgramFor(std::chrono::milliseconds span)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < span.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int IgnoreError(Display *, XErrorEvent *)
{
    return 0;
}

// What a window manager did with a key it binds, as seen from the window
// that has the input focus: a grab takes the focus from it (FocusOut,
// NotifyGrab) and its end gives it back (FocusIn, NotifyUngrab); a key
// the manager let by reaches the window itself.
class KeyboardGrabWatch {
public:
    KeyboardGrabWatch(Display *display, KeyCode watchedKey) : m_display(display), m_key(watchedKey)
    {
        int revertTo = 0;
        XGetInputFocus(m_display, &m_window, &revertTo);
        if (m_window == None || m_window == PointerRoot)
            m_window = DefaultRootWindow(m_display);
        selectEvents(kWatched);
    }
    ~KeyboardGrabWatch()
    {
        selectEvents(NoEventMask);
        XEvent event;
        while (XCheckWindowEvent(m_display, m_window, kWatched, &event)) {
        }
    }
    KeyboardGrabWatch(const KeyboardGrabWatch &) = delete;
    KeyboardGrabWatch &operator=(const KeyboardGrabWatch &) = delete;

    bool grabbed()
    {
        readEvents();
        return m_grabbed;
    }
    // Presses of the watched key that reached the focus window instead of
    // the manager, since the last call.
    int passedBy()
    {
        readEvents();
        const int passed = m_passedBy;
        m_passedBy = 0;
        return passed;
    }

private:
    static constexpr long kWatched = FocusChangeMask | KeyPressMask;

    void readEvents()
    {
        XSync(m_display, False);
        XEvent event;
        while (XCheckWindowEvent(m_display, m_window, kWatched, &event)) {
            if (event.type == FocusOut && event.xfocus.mode == NotifyGrab)
                m_grabbed = true;
            else if (event.type == FocusIn && event.xfocus.mode == NotifyUngrab)
                m_grabbed = false;
            else if (event.type == KeyPress && event.xkey.keycode == m_key)
                ++m_passedBy;
        }
    }
    // The window belongs to another program and may go at any time.
    void selectEvents(long mask)
    {
        XSync(m_display, False);
        const XErrorHandler previous = XSetErrorHandler(IgnoreError);
        XSelectInput(m_display, m_window, mask);
        XSync(m_display, False);
        XSetErrorHandler(previous);
    }

    Display *m_display;
    KeyCode m_key;
    Window m_window = None;
    bool m_grabbed = false;
    int m_passedBy = 0;
};

} // namespace

XServerInput::XServerInput() : m_display(XOpenDisplay(nullptr))
{
    int event = 0, error = 0, major = 0, minor = 0;
    m_hasTest = m_display && XTestQueryExtension(m_display, &event, &error, &major, &minor);
}

XServerInput::~XServerInput()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void XServerInput::click(QPoint global)
{
    if (!isOpen())
        return;
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XSync(m_display, False);
}

void XServerInput::move(QPoint global)
{
    if (!isOpen())
        return;
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    XSync(m_display, False);
}

void XServerInput::askToClose(const QWidget &window)
{
    if (!isOpen())
        return;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window.window()->winId());
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, event.xclient.window, False, NoEventMask, &event);
    XSync(m_display, False);
}

void XServerInput::key(unsigned long keySymbol)
{
    if (!isOpen())
        return;
    const KeyCode code = XKeysymToKeycode(m_display, keySymbol);
    if (code == 0)
        return;
    // The symbol on the key's second level needs Shift ("A", ":").
    const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != keySymbol
                         && XkbKeycodeToKeysym(m_display, code, 0, 1) == keySymbol;
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    if (shifted)
        XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    XSync(m_display, False);
}

void XServerInput::keyWhileHeld(unsigned long heldSymbol, unsigned long keySymbol, int presses)
{
    if (!isOpen())
        return;
    const KeyCode held = XKeysymToKeycode(m_display, heldSymbol);
    if (held == 0)
        return;
    const unsigned long activeBefore = activeWindow();
    KeyboardGrabWatch grab(m_display, XKeysymToKeycode(m_display, keySymbol));
    XTestFakeKeyEvent(m_display, held, True, CurrentTime);
    XSync(m_display, False);
    for (int i = 0; i < presses; ++i) {
        // A hand's pace: the manager takes each press before the next, and
        // the program answers what the manager did meanwhile (a window of
        // the list handing the keyboard on to its modal window).
        if (i > 0)
            runProgramFor(std::chrono::milliseconds(150));
        key(keySymbol);
    }
    // The key is let go once the manager has taken the keyboard or moved
    // on (it names another window active), as a user's hand lets go after
    // seeing it: let go before the manager has taken over, the release
    // never reaches it and it keeps the keyboard, waiting for it. A busy
    // manager takes the keyboard late, so the wait is for that, not for a
    // time. The program runs meanwhile, as it does while a user holds the
    // key. On a busy display the manager's key now and then reaches the
    // program instead and no grab begins; a user seeing nothing happen
    // presses Tab again, a moment later.
    QElapsedTimer heldFor;
    heldFor.start();
    int pressedAgain = 0;
    while (heldFor.elapsed() < 10000 && activeWindow() == activeBefore && !grab.grabbed()) {
        if (grab.passedBy() > 0 && pressedAgain < 5) {
            ++pressedAgain;
            runProgramFor(std::chrono::milliseconds(100 * pressedAgain));
            key(keySymbol);
        }
        runProgramFor(std::chrono::milliseconds(20));
    }
    XTestFakeKeyEvent(m_display, held, False, CurrentTime);
    XSync(m_display, False);
}

void XServerInput::chord(unsigned long modifierSymbol, unsigned long keySymbol)
{
    if (!isOpen())
        return;
    const KeyCode modifier = XKeysymToKeycode(m_display, modifierSymbol);
    const KeyCode code = XKeysymToKeycode(m_display, keySymbol);
    if (modifier == 0 || code == 0)
        return;
    XTestFakeKeyEvent(m_display, modifier, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XTestFakeKeyEvent(m_display, modifier, False, CurrentTime);
    XSync(m_display, False);
}

void XServerInput::type(const QString &text)
{
    // Latin-1 characters are their own key symbols.
    for (const QChar c : text)
        key(static_cast<unsigned long>(c.unicode()));
}

unsigned long XServerInput::activeWindow() const
{
    if (!m_display)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    unsigned long active = 0;
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False),
                           0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success
        && data && count == 1 && format == 32)
        active = *reinterpret_cast<const unsigned long *>(data);
    if (data)
        XFree(data);
    return active;
}

unsigned long XServerInput::inputFocus() const
{
    if (!m_display)
        return 0;
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(m_display, &focus, &revertTo);
    // PointerRoot (1): keys go to whatever lies under the pointer.
    return focus == PointerRoot ? 0 : focus;
}

void XServerInput::click(const QWidget &widget)
{
    click(widget.mapToGlobal(widget.rect().center()));
}

} // namespace bralvo::test

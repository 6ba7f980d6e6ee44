// Real pointer input through XTEST.
#include "tests/support/xserverinput.h"

#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace bralvo::test {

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

void XServerInput::pressKey(const char *keyName)
{
    if (!isOpen())
        return;
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XSync(m_display, False);
}

void XServerInput::click(const QWidget &widget)
{
    click(widget.mapToGlobal(widget.rect().center()));
}

} // namespace bralvo::test

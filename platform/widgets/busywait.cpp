// Waits that drop the user's input instead of queueing it.
#include "platform/widgets/busywait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

namespace bralvo::platform {
namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Swallows user input on its way to any object while it lives, unless
// another window became modal since the wait began.
class InputDropper : public QObject {
public:
    explicit InputDropper(QWindow *modal) : m_modal(modal) { QCoreApplication::instance()->installEventFilter(this); }
    ~InputDropper() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (QGuiApplication::modalWindow() != m_modal)
            return false;
        // The user's request to close a window (its title bar's button)
        // counts as input: the window may be the one the wait works for.
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return isUserInput(event->type());
    }

private:
    QWindow *m_modal;
};

} // namespace

BusyWait::BusyWait()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    m_active = app && QThread::currentThread() == app->thread();
    if (m_active)
        m_modal = QGuiApplication::modalWindow();
    m_clock.start();
}

BusyWait::~BusyWait()
{
    if (!m_active)
        return;
    if (m_polled)
        processDroppingInput();
    if (m_cursorSet)
        QGuiApplication::restoreOverrideCursor();
}

void BusyWait::poll()
{
    if (!m_active)
        return;
    m_polled = true;
    if (!m_cursorSet && m_clock.elapsed() >= kCursorAfterMs) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }
    processDroppingInput();
}

// Every kind of event is processed, input included: excluding input would
// only make the window system keep it and hand it over after the wait.
void BusyWait::processDroppingInput()
{
    const InputDropper dropper(m_modal);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace bralvo::platform

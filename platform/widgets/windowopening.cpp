#include "platform/widgets/windowopening.h"

#include <QShowEvent>
#include <QWidget>

namespace bralvo::platform {

WindowOpening::WindowOpening(QWidget &window) : QObject(&window), m_window(window)
{
    window.installEventFilter(this);
}

// A show sent by the window system (restored, mapped again; Qt sends the
// same when the program un-minimises a window) never opens the window; nor
// does one that only follows the window it lies in.
bool WindowOpening::opens(const QShowEvent &event)
{
    if (event.spontaneous() || m_open)
        return false;
    m_open = true;
    return true;
}

// Closed: hidden by the program, the window itself and not merely with a
// window it lies in (Qt marks it hidden before it sends the event).
bool WindowOpening::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Hide && !event->spontaneous() && m_window.isHidden())
        m_open = false;
    return false;
}

} // namespace bralvo::platform

// A field left by the user, told from the window losing the keyboard.
#include "platform/widgets/fieldleaving.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace bralvo::platform {

bool IsOwnFocusMove(const QWidget &control, const QEvent &event)
{
    if (event.type() != QEvent::FocusIn && event.type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent &>(event).reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    if (event.type() == QEvent::FocusIn)
        return true;
    // Only a shown window loses the keyboard: in one not shown, only its
    // own code moves the focus.
    const QWidget &window = *control.window();
    if (!window.isVisible())
        return true;
    // Qt names the new active window before it takes the focus from the
    // old one, and hides a frame before it hands its focus on.
    return control.isVisible() && QApplication::activeWindow() == &window;
}

LeavingCheck::LeavingCheck(QWidget &field, std::function<void()> check)
    : QObject(&field), m_field(field), m_check(std::move(check))
{
    field.installEventFilter(this);
}

bool LeavingCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_field && event->type() == QEvent::FocusOut && IsOwnFocusMove(m_field, *event))
        m_check();
    return false;
}

} // namespace bralvo::platform

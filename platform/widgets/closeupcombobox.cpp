// A combo box that reports when its drop-down list closes.
#include "platform/widgets/closeupcombobox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>

namespace bralvo::platform {

namespace {

// The control a click at the widget gives the focus to, as Qt does for a
// click: the nearest one up to the window that takes focus by click.
QWidget *clickFocusTarget(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

void CloseUpComboBox::showPopup()
{
    m_pressOutside = false;
    QComboBox::showPopup();
    // The list's own window (created with the first showing).
    view()->window()->installEventFilter(this);
}

void CloseUpComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit closeUp();
    if (m_pressOutside)
        passOnPress();
    m_pressOutside = false;
}

// Qt closes the list each time the combo box hides, open or not: hidden
// with its window (minimised, taken to another desktop) a combo box whose
// list is not open closes none, and the window moves on nowhere.
void CloseUpComboBox::hideEvent(QHideEvent *event)
{
    if (view()->window()->isVisible())
        QComboBox::hideEvent(event);
    else
        QWidget::hideEvent(event);
}

bool CloseUpComboBox::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *list = view()->window();
    if (watched == list && event->type() == QEvent::MouseButtonPress) {
        const auto &press = static_cast<const QMouseEvent &>(*event);
        const QPoint at = press.globalPosition().toPoint();
        // A press on the combo box itself only closes the list, as always.
        const bool onList = list->rect().contains(list->mapFromGlobal(at));
        const bool onCombo = rect().contains(mapFromGlobal(at));
        m_pressOutside = !onList && !onCombo;
        m_pressAt = at;
        m_pressButton = press.button();
    }
    return QComboBox::eventFilter(watched, event);
}

void CloseUpComboBox::passOnPress()
{
    QWidget *under = QApplication::widgetAt(m_pressAt);
    // Only within the combo box's own window: another window would first
    // have to be activated, and may be blocked by this one.
    if (!under || under->window() != window() || under == this || isAncestorOf(under))
        return;
    if (QWidget *target = clickFocusTarget(under))
        target->setFocus(Qt::MouseFocusReason);
    // A button is not pressed by a click that closed a list: its release
    // went to the list.
    if (qobject_cast<QAbstractButton *>(under))
        return;
    // The press places the caret or picks the date section under it.
    const QPointF local = under->mapFromGlobal(m_pressAt);
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(m_pressAt), m_pressButton, m_pressButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(under, &press);
}

} // namespace bralvo::platform

// Control events in the platform's terms.
#include "platform/widgets/controlevents.h"

#include "platform/widgets/fieldleaving.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace bralvo::platform {

int virtualKeyOf(int qtKey)
{
    // Qt's codes for A to Z and 0 to 9 are the characters' own codes, which are also the
    // virtual-key codes, so they pass through unchanged.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;  // the same codes
    // Function keys run on from 112: F1 gives 112, F5 gives 116 and F24 gives 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Help: return 47;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    // Keys with no code here get 0, which key() treats as typing only.
    default: return 0;
    }
}

int shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    int shift = 0;
    // Each modifier and held button sets its own bit, so Shift+Ctrl with the left button held
    // gives 1 | 4 | 8 = 13.
    if (modifiers & Qt::ShiftModifier) shift |= kShiftShift;
    if (modifiers & Qt::AltModifier) shift |= kShiftAlt;
    if (modifiers & Qt::ControlModifier) shift |= kShiftCtrl;
    if (buttons & Qt::LeftButton) shift |= kShiftLeft;
    if (buttons & Qt::RightButton) shift |= kShiftRight;
    if (buttons & Qt::MiddleButton) shift |= kShiftMiddle;
    return shift;
}

namespace {

int buttonOf(Qt::MouseButton button)
{
    // Any button that is neither right nor middle, extra buttons included, reports as left.
    return button == Qt::RightButton ? kMouseRight : button == Qt::MiddleButton ? kMouseMiddle : kMouseLeft;
}

} // namespace

ControlEventRouter::ControlEventRouter(QWidget *widget, ControlEvents events)
    : QObject(widget), m_widget(widget), m_events(std::move(events))
{
    // The router is the widget's child, so it is destroyed with the widget. Mouse tracking is
    // needed for moves with no button held, and children are looked up once, here.
    widget->installEventFilter(this);
    if (m_events.onMouseMove)
        widget->setMouseTracking(true);
    if (m_events.watchChildren) {
        for (QWidget *child : widget->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
}

void ControlEventRouter::watch(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool ControlEventRouter::key(QObject *watched, QKeyEvent *event)
{
    const int shift = shiftStateOf(event->modifiers());
    // Keys without a virtual-key code only type their character.
    int vk = virtualKeyOf(event->key());
    if (event->type() == QEvent::KeyRelease) {
        if (vk == 0 || !m_events.onKeyUp)
            return false;
        m_events.onKeyUp(vk, shift);
        // vk is nonzero on entry, so the event is swallowed only when the handler set the key to 0
        // through its reference.
        return vk == 0;
    }
    if (vk != 0 && m_events.onKeyDown) {
        m_events.onKeyDown(vk, shift);
        if (vk == 0)
            return true;
    }
    // onKeyPress sees only the first character of the event's text.
    if (!m_events.onKeyPress || event->text().isEmpty())
        return false;
    const QChar typed = event->text().at(0);
    QChar back = typed;
    m_events.onKeyPress(back);
    if (back == typed)
        return false;
    // A null character from the handler swallows the key; any other changed character is sent as a
    // new press with key 0, and the original is swallowed.
    if (!back.isNull()) {
        // The handler typed another character: it goes in place of this one.
        QKeyEvent replaced(QEvent::KeyPress, 0, event->modifiers(), QString(back));
        // m_resending makes the filter let the resent press through, so the handler is not called
        // on its own replacement.
        m_resending = true;
        QApplication::sendEvent(watched, &replaced);
        m_resending = false;
    }
    return true;
}

bool ControlEventRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_resending)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return key(watched, static_cast<QKeyEvent *>(event));
    // The window losing the keyboard (to another window, a popup) is no
    // exit, and the keyboard coming back no entry.
    case QEvent::FocusIn:
        // A FocusIn that follows a focus loss flagged in m_away fires no onEnter; std::exchange
        // also clears the flag.
        if (watched == m_widget && !std::exchange(m_away, false) && m_events.onEnter)
            m_events.onEnter();
        break;
    case QEvent::FocusOut:
        if (watched != m_widget)
            break;
        // Only a move that IsOwnFocusMove accepts reports onExit; otherwise m_away holds back the
        // next onEnter.
        m_away = !IsOwnFocusMove(*m_widget, *event);
        if (!m_away && m_events.onExit)
            m_events.onExit();
        break;
    case QEvent::Resize:
        if (watched == m_widget && m_events.onResize)
            m_events.onResize();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        if (!m_events.childMouse && watched != m_widget)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Positions are mapped from global, so a press in a child reports coordinates in the
        // control's own frame.
        const QPoint at = m_widget->mapFromGlobal(mouse->globalPosition().toPoint());
        // On release, buttons() no longer holds the released button, so button() is added back; a
        // left release still carries kShiftLeft (8).
        const int shift = shiftStateOf(mouse->modifiers(), mouse->buttons() | mouse->button());
        // A double click reports only onDblClick, never a mouse down, and leaves m_pressed as it
        // was.
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (m_events.onDblClick)
                m_events.onDblClick();
            break;
        }
        const bool down = event->type() == QEvent::MouseButtonPress;
        if (down && m_events.onMouseDown)
            m_events.onMouseDown(buttonOf(mouse->button()), shift, at.x(), at.y());
        if (!down && m_events.onMouseUp)
            m_events.onMouseUp(buttonOf(mouse->button()), shift, at.x(), at.y());
        // A click needs a left press and then a left release inside the control's rect; any left
        // release clears m_pressed, so releasing outside drops the click.
        if (m_events.clickFromMouse && mouse->button() == Qt::LeftButton) {
            if (down)
                m_pressed = true;
            else if (std::exchange(m_pressed, false) && m_widget->rect().contains(at) && m_events.onClick)
                m_events.onClick();
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_events.onMouseMove && (m_events.childMouse || watched == m_widget)) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint at = m_widget->mapFromGlobal(mouse->globalPosition().toPoint());
            m_events.onMouseMove(shiftStateOf(mouse->modifiers(), mouse->buttons()), at.x(), at.y());
        }
        break;
    default:
        break;
    }
    // Only key handling can swallow an event; everything else still reaches the widget.
    return false;
}

} // namespace bralvo::platform

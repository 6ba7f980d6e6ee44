// Focus highlight and arrow/Enter navigation of the record windows.
#include "app/fields/fieldkeys.h"

#include "services/windowhelpers.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWidget>

namespace bralvo::app {

// The window owns the filter as its QObject parent, so it is deleted with the window; m_slot picks
// the colour slot both highlight calls use.
FieldKeys::FieldKeys(QWidget &window, int slot) : QObject(&window), m_slot(slot) {}

void FieldKeys::highlight(QWidget *control)
{
    m_highlighted << control;
    control->installEventFilter(this);
}

void FieldKeys::moveOnKeys(QWidget *control)
{
    m_moving << control;
    control->installEventFilter(this);
}

void FieldKeys::memoKeys(QPlainTextEdit *memo)
{
    // Tab leaves the memo as it leaves an edit, so moving on works alike.
    memo->setTabChangesFocus(true);
    m_memos << memo;
    memo->installEventFilter(this);
}

// Down, Return and Enter become a Tab press and Up a Shift+Backtab press; any other key returns
// false and is left alone, while true makes the filter swallow the original key.
bool FieldKeys::MoveFocusByKey(QWidget &from, int key)
{
    int step = 0;
    if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)
        step = Qt::Key_Tab;
    else if (key == Qt::Key_Up)
        step = Qt::Key_Backtab;
    else
        return false;
    // The window's tab chain decides where, exactly as Tab would.
    QKeyEvent tab(QEvent::KeyPress, step, step == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    // Sent synchronously to the control itself, so the control's own Tab handling moves the focus
    // before this returns.
    QCoreApplication::sendEvent(&from, &tab);
    return true;
}

bool FieldKeys::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    if (!control)
        return false;
    const QEvent::Type type = event->type();
    // Focus events are only watched, never eaten: returning false lets the control still take or
    // lose the focus as usual.
    if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && m_highlighted.contains(watched)) {
        if (type == QEvent::FocusIn)
            services::HighlightOnEnter(*control, 1, m_slot);
        else
            services::RestoreColorOnExit(*control, m_slot);
        return false;
    }
    if (type != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Memos are checked before m_moving: without Ctrl, Enter and the arrows move on and other keys
    // reach the memo; with Ctrl only Enter is handled here, as a new line.
    if (m_memos.contains(watched)) {
        if (!(key->modifiers() & Qt::ControlModifier))
            return MoveFocusByKey(*control, key->key());
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The cast holds because only memoKeys adds to m_memos.
            static_cast<QPlainTextEdit *>(control)->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        return false;
    }
    if (m_moving.contains(watched))
        return MoveFocusByKey(*control, key->key());
    return false;
}

} // namespace bralvo::app

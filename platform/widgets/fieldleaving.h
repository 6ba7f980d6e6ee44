// When a field is left. A field's leaving check (its text reformatted or
// stripped, or refused with a message) belongs to the user moving on from
// it within its window: Tab, a click into another control, the window's
// own code moving the focus. The window losing the keyboard to another
// window, another program or a popup, being minimised or taken to another
// desktop, or a frame of the main window hidden for a moment on its way
// back, is no leaving: the text, the caret and the selection stay as they
// were, and the user goes on typing where they left off.
#pragma once

#include <QObject>
#include <functional>

class QEvent;
class QWidget;

namespace bralvo::platform {

// True for a focus event of the window's own: a focus in or out whose
// reason is neither the window's activation nor a popup. A focus out
// also needs the control still shown in the active window; the window
// system taking the keyboard away (an inner window deactivated with its
// main window, a frame hidden while it is shown anew) moves the focus for
// other reasons too, but never so. A window not shown loses no keyboard:
// every focus move in it is its own.
bool IsOwnFocusMove(const QWidget &control, const QEvent &event);

// Runs `check` each time the focus leaves `field` as IsOwnFocusMove says:
// what a window hooks where it would have taken a line edit's
// editingFinished, which also fires when the window merely loses the
// keyboard. Lives as a child of the field.
class LeavingCheck : public QObject {
public:
    LeavingCheck(QWidget &field, std::function<void()> check);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_field;
    std::function<void()> m_check;
};

} // namespace bralvo::platform

// A window's opening steps (clearing its changed mark, filling its lists,
// scrolling, applying the language, resetting its flags) belong to its
// opening alone. Qt shows an open window again without the program
// opening it: the window manager restores it from minimised or maps it
// back after a desktop switch, the program brings a minimised modal group
// back, or the window shows again with the window it lies in. What the
// user did in the window meanwhile stays as the user left it.
#pragma once

#include <QObject>

class QShowEvent;
class QWidget;

namespace bralvo::platform {

// Watches one window; a child of it, so it goes with it.
class WindowOpening : public QObject {
public:
    explicit WindowOpening(QWidget &window);

    // Asked from the window's showEvent: true when this show opens the
    // window (its first show, or the first after the program hid or
    // closed the window itself); false for a show of the open window again.
    bool opens(const QShowEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    bool m_open = false;
};

} // namespace bralvo::platform

// The part of the screen a window manager leaves to windows: the screen
// less its panels (a task bar, a tool bar). A window laid out for more
// than that takes what there is: its minimum size shrinks to the free
// area less the manager's frame, so the manager neither places it under
// a panel nor squeezes it below a minimum it cannot give.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>

class QWidget;

namespace bralvo::platform {

// The free area of the screen the window is on (the primary screen before
// the window has one); empty without a screen.
QRect FreeArea(const QWidget &window);

// Keeps the window's minimum size at `designed`, or lower where the free
// area less the manager's frame is smaller; follows the free area as
// panels come and go and the window changes screens. A child of the
// window, so it goes with it.
class FreeAreaMinimum : public QObject {
public:
    FreeAreaMinimum(QWidget &window, QSize designed);

    // The minimum for that free area and frame (both margins together).
    static QSize fitted(QSize designed, QSize free, QSize frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void follow(QScreen *screen);

    QWidget &m_window;
    QSize m_designed;
    QPointer<QScreen> m_screen;
    QMetaObject::Connection m_screenChange;
};

} // namespace bralvo::platform

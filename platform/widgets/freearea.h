// The part of the screen a window manager leaves to windows (the screen
// less its panels: a task bar, a tool bar) and the frame it puts around
// each window (title bar and borders). Both are known here alone: the
// main window, the bill editor, the message boxes and every dialog the
// program shows, the toolkit's and the report library's included, size
// and place themselves by these, so the manager neither places a window
// under a panel nor its title bar above the screen.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>

class QWidget;

namespace bralvo::platform {

// The free area of the screen the window is on (the screen of the window
// it opens over before it has one of its own, else the primary screen);
// empty without a screen.
QRect FreeArea(const QWidget &window);

// The frame the manager puts around the window: as the X server shows it
// once the manager has framed the window; before that the manager's word
// where it gives one (_NET_REQUEST_FRAME_EXTENTS, for a window that
// exists on the server); else an allowance a little larger than the
// common managers' frames.
QMargins WindowFrame(const QWidget &window);

// Where the window's inside may lie: the free area less its frame.
QRect FreeInside(const QWidget &window);

// The inside of a window of that size whose frame is centred on `centre`
// and moved into the free area; where the frame is larger than the free
// area its top left corner lies on the free area's.
QRect PlacedInside(const QRect &free, const QMargins &frame, QSize size, QPoint centre);

// From now on every window and dialog the program shows (the toolkit's
// file dialogs and the report library's windows included) opens with its
// whole frame in the free area: no larger than the free area less its
// frame (where its minimum allows), centred over the window it belongs to
// or moved in from where the program put it; and, while it opens, moved
// back in when the manager's frame is larger than allowed for. A window
// the manager maximises, or shows again of its own accord, is the
// manager's. Installs once, on X11 alone: elsewhere no manager frames
// the windows.
void KeepWindowsInFreeArea();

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

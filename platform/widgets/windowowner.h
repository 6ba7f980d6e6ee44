// Top-level windows and the window each belongs to. A window manager
// minimises, restores and stacks a window together with the window it is
// transient for, and on X11 only a dialog-type window carries that link
// (WM_TRANSIENT_FOR). A modal window without it floats free: minimised
// from it, the program came back without it and took no click.
#pragma once

#include <QList>
#include <QObject>
#include <initializer_list>

class QWidget;

namespace bralvo::platform {

// The window that a window about to open belongs to: the modal window on
// top, else the active window, else fallback. Never window itself, a
// window inside it, nor a window that belongs to it (transient for it or
// a window inside it, at any depth); nullptr when there is none.
QWidget *OwnerWindowFor(const QWidget &window, QWidget *fallback = nullptr);

// The windows that window belongs to, nearest first: the one it is
// transient for, else the one its parent widget lies in, and so on up.
// Never holds window itself; ends at any loop.
QList<QWidget *> OwnerChain(const QWidget &window);

// The window's type becomes a dialog's (so it can be transient for
// another), keeping the title bar's buttons a plain window has and the
// window's state. Changes nothing on a window of another type; hides a
// shown window, as every change of window flags does.
void MakeDialogType(QWidget &window);

// Makes window transient for owner's window. The window manager reads the
// link when the window is shown: call it before showing. Refused (false,
// nothing changes) when owner's window is window or belongs to it: no
// window is ever its own owner, at any depth.
bool SetTransientOwner(QWidget &window, const QWidget &owner);

// While it lives, for the whole application:
// - a modal window becomes transient for the window it belongs to: the
//   modal window open under it (with a parent widget too), else its
//   parent widget's window, else OwnerWindowFor with the main window as
//   fallback; shown again by the window manager (restored, back from
//   another desktop) it keeps its link;
// - when any window of the program comes back from minimised, or a window
//   that the modal window blocks is activated, while the modal window or
//   a window it belongs to is minimised (or goes down after, as some
//   window managers take it down late, while the main window still
//   shows), the whole group comes back, the windows it belongs to first,
//   the modal one on top and active: the program never waits on a window
//   that cannot be seen, and a manager that brings back only the window
//   it was asked for (Alt+Tab onto the modal one) leaves none behind;
// - when the modal window is activated, the windows it belongs to come up
//   under it: a manager that raises only the window it lands on (IceWM's
//   Alt+Tab) would leave them under another program's window.
class ModalWindowKeeper : public QObject {
public:
    explicit ModalWindowKeeper(QWidget &mainWindow);
    ~ModalWindowKeeper() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ownModalWindow(QWidget &window);
    // Brings the modal window and the windows it belongs to back after
    // each delay (ms) while any of them is down; after the first, only
    // while shown still shows.
    void bringBackModalGroup(QWidget &shown, std::initializer_list<int> delays);
    // Raises the windows the modal window belongs to, farthest first, and
    // the modal window over them.
    static void raiseGroupUnder(QWidget &modal);

    QWidget &m_mainWindow;
};

} // namespace bralvo::platform

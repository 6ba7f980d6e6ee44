#include "platform/widgets/windowowner.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace bralvo::platform {

namespace {

bool isOwnable(const QWidget &w)
{
    switch (w.windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return w.isWindow();
    }
}

// Far more than any stack of windows the program opens; a walk never
// goes further, whatever the links are.
constexpr int kMaxChain = 64;

} // namespace

QList<QWidget *> OwnerChain(const QWidget &window)
{
    QList<QWidget *> chain;
    const QWidget *w = &window;
    while (chain.size() < kMaxChain) {
        QWidget *next = nullptr;
        if (QWindow *handle = w->windowHandle(); handle && handle->transientParent()) {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->windowHandle() == handle->transientParent())
                    next = top;
        } else if (w->parentWidget()) {
            next = w->parentWidget()->window();
        }
        if (!next || next == &window || chain.contains(next))
            break;
        chain.append(next);
        w = next;
    }
    return chain;
}

namespace {

// A candidate owner: a shown window that is not the window nor inside it,
// nor one that belongs to the window (one of its modal windows): linked
// to such a one, the window would be its own owner.
QWidget *usableOwner(const QWidget &window, QWidget *candidate)
{
    if (!candidate)
        return nullptr;
    candidate = candidate->window();
    if (candidate == &window || window.isAncestorOf(candidate) || !candidate->isVisible()
        || OwnerChain(*candidate).contains(&window))
        return nullptr;
    return candidate;
}

void restore(QWidget &w)
{
    w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    w.show();
}

} // namespace

QWidget *OwnerWindowFor(const QWidget &window, QWidget *fallback)
{
    for (QWidget *candidate : {QApplication::activeModalWidget(), QApplication::activeWindow(), fallback})
        if (QWidget *owner = usableOwner(window, candidate))
            return owner;
    return nullptr;
}

void MakeDialogType(QWidget &window)
{
    Qt::WindowFlags flags = window.windowFlags();
    if ((flags & Qt::WindowType_Mask) != Qt::Window)
        return;
    // A plain window without chosen buttons has them all; a dialog would not.
    if (!(flags & Qt::CustomizeWindowHint))
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                 | Qt::WindowCloseButtonHint;
    const Qt::WindowStates state = window.windowState();
    window.setWindowFlags((flags & ~Qt::WindowType_Mask) | Qt::Dialog);
    window.setWindowState(state);
}

bool SetTransientOwner(QWidget &window, const QWidget &owner)
{
    QWidget *top = owner.window();
    if (top == &window || OwnerChain(*top).contains(&window))
        return false;
    window.winId();  // the native windows must exist to be linked
    top->winId();
    window.windowHandle()->setTransientParent(top->windowHandle());
    return true;
}

ModalWindowKeeper::ModalWindowKeeper(QWidget &mainWindow) : QObject(&mainWindow), m_mainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

ModalWindowKeeper::~ModalWindowKeeper()
{
    qApp->removeEventFilter(this);
}

bool ModalWindowKeeper::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::WindowActivate && type != QEvent::WindowStateChange)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto &w = static_cast<QWidget &>(*watched);
    if (!isOwnable(w))
        return false;
    if (type == QEvent::Show) {
        // Sent before the window maps, while the link can still be set. A
        // window the window manager shows again (back from minimised, from
        // another desktop) keeps the link it was opened with: the modal
        // window on top of it now belongs to it.
        if (!event->spontaneous() && w.isModal())
            ownModalWindow(w);
    } else if (type == QEvent::WindowActivate) {
        // A window the modal one blocks, clicked or picked from a task bar.
        if (&w != QApplication::activeModalWidget())
            bringBackModalGroup(w, {0, 250, 1000, 2500});
        else
            raiseGroupUnder(w);
    } else if (static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized) {
        // Any window of the group back (the modal one too, as a manager's
        // Alt+Tab brings back just the window it lands on): the rest follow.
        if (!w.isMinimized())
            bringBackModalGroup(w, {0, 250, 1000, 2500});
    } else if (w.isMinimized() && &w == QApplication::activeModalWidget()) {
        // Taken down late, after the window it blocks came back: looked at
        // once the manager had time to take the others down with it.
        bringBackModalGroup(m_mainWindow, {500, 1500, 3000});
    }
    return false;
}

void ModalWindowKeeper::ownModalWindow(QWidget &window)
{
    // Over another modal window it belongs to that one, with a parent
    // widget too: linked past it to the main window, the two are siblings
    // to the manager, which then restacks them apart on a restore and
    // cycles between them on Alt+Tab, never out of the program.
    QWidget *owner = usableOwner(window, QApplication::activeModalWidget());
    // Else Qt's own link to the parent's window, renewed: one left from an
    // opening over another window points at a window long gone.
    if (!owner && window.parentWidget())
        owner = window.parentWidget()->window();
    if (!owner)
        owner = OwnerWindowFor(window, &m_mainWindow);
    if (owner)
        SetTransientOwner(window, *owner);
}

void ModalWindowKeeper::raiseGroupUnder(QWidget &modal)
{
    QList<QWidget *> group = OwnerChain(modal);
    std::reverse(group.begin(), group.end());
    for (QWidget *w : group)
        if (w->isVisible() && !w->isMinimized())
            w->raise();
    modal.raise();
}

void ModalWindowKeeper::bringBackModalGroup(QWidget &shown, std::initializer_list<int> delays)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    // After the event: the window manager may still be restoring the
    // window, or only now be taking the rest of the group down (each
    // manager in its own order): looked at again a little later, while the
    // window still shows.
    for (const int delay : delays) {
        const QPointer<QWidget> shownWindow(&shown);
        QTimer::singleShot(delay, modal, [delay, modal = QPointer<QWidget>(modal), shownWindow] {
            if (!modal || !modal->isModal())
                return;
            if (delay > 0 && (!shownWindow || !shownWindow->isVisible() || shownWindow->isMinimized()))
                return;
            // The windows it belongs to first, so that it comes back on top.
            QList<QWidget *> group = OwnerChain(*modal);
            std::reverse(group.begin(), group.end());
            group.append(modal);
            if (std::none_of(group.cbegin(), group.cend(), [](QWidget *w) { return w->isMinimized(); }))
                return;
            for (QWidget *w : group)
                if (w->isMinimized())
                    restore(*w);
            modal->raise();
            modal->activateWindow();
        });
    }
}

} // namespace bralvo::platform

// Opening, finding and closing the main window's MDI children by name.
#include "platform/widgets/mdihost.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QShortcut>

namespace bralvo::platform {

namespace {

const char *const kNameKeptOut = "bralvoNameKeptOutOfTitle";

bool namesFrame(const QMainWindow &main, const QMdiSubWindow &frame)
{
    return frame.windowTitle().isEmpty()
           || main.windowTitle().contains(QLatin1Char('[') + frame.windowTitle() + QLatin1Char(']'));
}

// The frame's system menu, in the order the toolkit builds it: restore,
// move, size, minimise, maximise, stay on top, a separator, close.
enum SystemMenuEntry { Restore, Move, Size, Minimize, Maximize, StayOnTop, Separator, Close, EntryCount };

// A frame without a border has every entry of its system menu hidden, so
// the icon in the menu bar opened an empty menu that still took the next
// key. It offers what the menu bar's buttons do.
void offerWindowCommands(const QMdiSubWindow &frame, QMenu &menu)
{
    const QList<QAction *> entries = menu.actions();
    if (entries.size() != EntryCount || !frame.windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    const Qt::WindowStates state = frame.windowState();
    const auto offer = [&](SystemMenuEntry entry, bool enabled) {
        entries[entry]->setVisible(true);
        entries[entry]->setEnabled(enabled);
    };
    offer(Restore, state & (Qt::WindowMinimized | Qt::WindowMaximized));
    offer(Minimize, !(state & Qt::WindowMinimized));
    offer(Maximize, !(state & Qt::WindowMaximized));
    offer(Close, true);
}

// The system menu names a key at its close entry (Ctrl+W or Ctrl+F4, as
// the desktop has it), but its entries are hidden while the menu is, and a
// hidden entry's key does nothing; once the menu has been open, the shown
// entry and a key of the frame's own would take the key from each other.
// So the entry only names the key, and the frame holds it, with Ctrl+F4
// beside it where the desktop names another: they close the window while
// the keyboard is in it, as the entry does. A frame whose system menu was
// taken away (the start menu) is not closed by them.
void offerCloseKeys(QMdiSubWindow &frame, const QMenu &menu)
{
    const QList<QAction *> entries = menu.actions();
    if (entries.size() != EntryCount)
        return;
    QAction &entry = *entries[Close];
    QList<QKeySequence> keys = entry.shortcuts();
    if (!keys.isEmpty()) {
        entry.setShortcuts({});
        entry.setText(entry.text() + QLatin1Char('\t') + keys.first().toString(QKeySequence::NativeText));
    }
    if (!keys.contains(QKeySequence(Qt::CTRL | Qt::Key_F4)))
        keys << QKeySequence(Qt::CTRL | Qt::Key_F4);
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, &frame);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &frame, [&frame] {
            if (frame.systemMenu())
                frame.close();
        });
    }
}

// A maximised frame that holds its controls in the menu bar writes its own
// title into the main window's, and takes its child's title whenever the
// child's changes: a frame whose title stays empty is never named there.
class UnnamedFrame : public QObject {
public:
    explicit UnnamedFrame(QMdiSubWindow &frame) : QObject(&frame)
    {
        frame.installEventFilter(this);
        frame.setWindowTitle(QString());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowTitleChange) {
            auto *frame = static_cast<QWidget *>(watched);
            if (!frame->windowTitle().isEmpty())
                frame->setWindowTitle(QString());
        }
        return false;
    }
};

} // namespace

void MdiHost::openMaximized(QWidget *child)
{
    QMdiSubWindow *frame = m_area.addSubWindow(child);
    if (QMenu *menu = frame->systemMenu()) {
        QObject::connect(menu, &QMenu::aboutToShow, frame, [frame, menu] { offerWindowCommands(*frame, *menu); });
        offerCloseKeys(*frame, *menu);
    }
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setObjectName(child->objectName() + "_frame");
    frame->showMaximized();
    m_area.setActiveSubWindow(frame);
}

void MdiHost::closeAll()
{
    const QList<QMdiSubWindow *> frames = m_area.subWindowList(QMdiArea::CreationOrder);
    for (auto it = frames.crbegin(); it != frames.crend(); ++it)
        (*it)->close();
}

bool MdiHost::isOpen(const QString &name) const
{
    for (QMdiSubWindow *frame : m_area.subWindowList())
        if (frame->widget() && frame->widget()->objectName() == name && !frame->isHidden())
            return true;
    return false;
}

void MdiHost::maximizeOthers(const QString &closingName)
{
    for (QMdiSubWindow *frame : m_area.subWindowList()) {
        if (frame->widget() && frame->widget()->objectName() != closingName) {
            frame->raise();
            frame->showMaximized();
        }
    }
}

void MdiHost::restoreMenuBarControls()
{
    // A popup closed as the main window went down (a calendar) leaves the
    // area without a current window: the frame on top is the one shown.
    QMdiSubWindow *frame = m_area.currentSubWindow();
    if (!frame) {
        const QList<QMdiSubWindow *> stacked = m_area.subWindowList(QMdiArea::StackingOrder);
        for (auto it = stacked.crbegin(); it != stacked.crend() && !frame; ++it)
            if ((*it)->isVisible())
                frame = *it;
    }
    auto *main = qobject_cast<QMainWindow *>(m_area.window());
    QMenuBar *bar = main ? qobject_cast<QMenuBar *>(main->menuWidget()) : nullptr;
    if (!frame || !bar || !frame->isVisible() || !frame->isMaximized() || frame->property(kNameKeptOut).toBool())
        return;
    const bool controlsShown = bar->cornerWidget(Qt::TopLeftCorner) || bar->cornerWidget(Qt::TopRightCorner);
    if (controlsShown && namesFrame(*main, *frame))
        return;
    // Maximised anew (shown controls never lack the name: while they show,
    // the frame names itself in every title the main window takes, so it
    // is the controls that are gone). Only a framed window turning
    // maximised hands its controls over; the frame flag is put back after,
    // which keeps them.
    // The frame's state carries "active", and a state change that carries it
    // asks the window manager to activate the main window, even when Qt
    // counts it active already: while the manager switches to another
    // program (Alt held, the keyboard grabbed) that request stops the switch
    // and takes the keyboard back. So "active" is left out of the state and
    // the area makes the frame its active one, and that only while the main
    // window has the keyboard; else the user types in another window of ours
    // (a modal window over the main window too) and the controls come back
    // when the main window is activated.
    const bool keyboardElsewhere = QApplication::activeWindow() != main;
    const Qt::WindowStates normal = frame->windowState()
        & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowActive);
    // Changing the frame's flags hides it for a moment, and a hidden frame
    // hands the focus on to its next widget: the one the user left keeps it.
    QWidget *focused = QApplication::focusWidget();
    if (!frame->isAncestorOf(focused))
        focused = main->focusWidget();
    const bool frameless = frame->windowFlags().testFlag(Qt::FramelessWindowHint);
    frame->setWindowFlag(Qt::FramelessWindowHint, false);
    frame->setWindowState(normal);
    frame->setWindowState(normal | Qt::WindowMaximized);
    frame->show();
    if (frameless) {
        frame->setWindowFlag(Qt::FramelessWindowHint, true);
        frame->setWindowState(normal | Qt::WindowMaximized);
        frame->show();
    }
    if (!keyboardElsewhere)
        m_area.setActiveSubWindow(frame);
    if (focused && frame->isAncestorOf(focused) && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
}

void MdiHost::keepNameOutOfTitle(QWidget &child)
{
    auto *frame = qobject_cast<QMdiSubWindow *>(child.parentWidget());
    if (!frame || frame->property(kNameKeptOut).toBool())
        return;
    frame->setProperty(kNameKeptOut, true);
    new UnnamedFrame(*frame);
}

int MdiHost::count() const
{
    return int(m_area.subWindowList().size());
}

void MdiHost::closeFrameOf(QWidget &child)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(child.parentWidget()))
        frame->close();
    else
        child.close();
}

} // namespace bralvo::platform

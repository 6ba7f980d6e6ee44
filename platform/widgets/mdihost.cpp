// Opening, finding and closing the main window's MDI children by name.
#include "platform/widgets/mdihost.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QMdiSubWindow>

namespace bralvo::platform {

void MdiHost::openMaximized(QWidget *child)
{
    QMdiSubWindow *frame = m_area.addSubWindow(child);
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
    QMdiSubWindow *frame = m_area.currentSubWindow();
    auto *main = qobject_cast<QMainWindow *>(m_area.window());
    QMenuBar *bar = main ? qobject_cast<QMenuBar *>(main->menuWidget()) : nullptr;
    if (!frame || !bar || !frame->isVisible() || !frame->isMaximized())
        return;
    const bool controlsShown = bar->cornerWidget(Qt::TopLeftCorner) || bar->cornerWidget(Qt::TopRightCorner);
    // The controls can come back with the frame while the name does not
    // (the frame shown again while a modal window keeps the main window
    // from being activated).
    const bool nameShown = frame->windowTitle().isEmpty()
                           || main->windowTitle().contains(QLatin1Char('[') + frame->windowTitle() + QLatin1Char(']'));
    if (controlsShown && nameShown)
        return;
    // Changing the frame's flags hides it for a moment, and a hidden frame
    // hands the focus on to its next widget: the one the user left keeps it.
    QWidget *focused = QApplication::focusWidget();
    if (!frame->isAncestorOf(focused))
        focused = main->focusWidget();
    // Only a framed window turning maximised hands its controls over; the
    // frame flag is put back after, which keeps them.
    const bool frameless = frame->windowFlags().testFlag(Qt::FramelessWindowHint);
    frame->setWindowFlag(Qt::FramelessWindowHint, false);
    frame->showNormal();
    frame->showMaximized();
    if (frameless) {
        frame->setWindowFlag(Qt::FramelessWindowHint, true);
        frame->showMaximized();
    }
    m_area.setActiveSubWindow(frame);
    if (focused && frame->isAncestorOf(focused) && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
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

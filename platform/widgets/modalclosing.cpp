#include "platform/widgets/modalclosing.h"

#include "platform/widgets/activeprogram.h"
#include "platform/widgets/windowowner.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace bralvo::platform {

namespace {

bool isClosingModalWindow(const QObject &watched, const QEvent &event)
{
    if (event.type() != QEvent::Hide || !watched.isWidgetType())
        return false;
    const auto &w = static_cast<const QWidget &>(watched);
    if (!w.isWindow() || !w.isModal())
        return false;
    const Qt::WindowType type = w.windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

// The windows the closed one belongs to, nearest first, held so that one
// gone by the time they are looked at is passed over.
QList<QPointer<QWidget>> ownersOf(const QWidget &closed)
{
    QList<QPointer<QWidget>> owners;
    for (QWidget *owner : OwnerChain(closed))
        owners << owner;
    return owners;
}

bool canTakeKeys(const QWidget *w)
{
    return w && w->isVisible() && !w->isMinimized();
}

} // namespace

ModalClosingActivation::ModalClosingActivation(QWidget &mainWindow) : QObject(&mainWindow), m_mainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

ModalClosingActivation::~ModalClosingActivation()
{
    qApp->removeEventFilter(this);
}

bool ModalClosingActivation::eventFilter(QObject *watched, QEvent *event)
{
    if (isClosingModalWindow(*watched, *event))
        activateOwnerOf(static_cast<QWidget &>(*watched));
    return false;
}

void ModalClosingActivation::activateOwnerOf(QWidget &closed)
{
    // Another window of ours has the keyboard: nothing to do.
    QWidget *active = QApplication::activeWindow();
    if (active && active != &closed && active->isVisible())
        return;
    // A modal window closed while the user works in another program takes
    // nothing from it. Whether the user is there is told by the keyboard
    // right before the close: Qt's active window is already gone as the
    // window hides, but its focus window still holds the window that had
    // the window system's focus last. The manager's word alone cannot
    // tell: it may already have moved on to the next window of its focus
    // history, another program's (IceWM does, after an Alt+Tab away and
    // back), and the keyboard was then left to it.
    if (!active && !QGuiApplication::focusWindow() && AnotherProgramIsActive())
        return;
    // After the event: a question box closes and then, at once, the window
    // it was asked over. The window manager gets the request after both.
    QTimer::singleShot(0, this, [this, owners = ownersOf(closed)] {
        QWidget *target = QApplication::activeModalWidget();
        for (auto it = owners.begin(); !canTakeKeys(target) && it != owners.end(); ++it)
            target = *it;
        if (!canTakeKeys(target))
            target = &m_mainWindow;
        if (canTakeKeys(target) && QApplication::activeWindow() != target)
            target->activateWindow();
    });
}

} // namespace bralvo::platform

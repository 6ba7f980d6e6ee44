#include "platform/widgets/modalclosing.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

// The top-level widget of a native window; nullptr for a window of its own
// (a QWindow no widget holds).
QWidget *widgetOf(const QWindow *window)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            return top;
    return nullptr;
}

// The windows the closed one belongs to, nearest first: its parent
// widget's window and the window it is transient for, then theirs.
QList<QPointer<QWidget>> ownersOf(QWidget &closed)
{
    QList<QPointer<QWidget>> owners;
    QList<QWidget *> visited{&closed};
    for (int i = 0; i < visited.size() && visited.size() < 32; ++i) {
        QWidget *w = visited.at(i);
        QWidget *parent = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        QWidget *transient = w->windowHandle() ? widgetOf(w->windowHandle()->transientParent()) : nullptr;
        for (QWidget *owner : {parent, transient}) {
            if (owner && !visited.contains(owner)) {
                visited << owner;
                owners << owner;
            }
        }
    }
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
    // A modal window closed while the user works in another program
    // takes nothing from it.
    QWidget *active = QApplication::activeWindow();
    if (active && active != &closed && active->isVisible())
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

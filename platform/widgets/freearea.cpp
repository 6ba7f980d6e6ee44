#include "platform/widgets/freearea.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace bralvo::platform {

namespace {

// Before the manager has framed the window its frame is unknown: taken
// as a little more than the common managers' (a title bar of up to 26
// lines, borders of up to 6 pixels), so the first placement already fits.
constexpr QSize kFrameBeforeMapping(12, 32);

QScreen *screenOf(const QWidget &window)
{
    QScreen *screen = window.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

QRect FreeArea(const QWidget &window)
{
    QScreen *screen = screenOf(window);
    return screen ? screen->availableGeometry() : QRect();
}

FreeAreaMinimum::FreeAreaMinimum(QWidget &window, QSize designed)
    : QObject(&window), m_window(window), m_designed(designed)
{
    window.installEventFilter(this);
    apply();
}

QSize FreeAreaMinimum::fitted(QSize designed, QSize free, QSize frame)
{
    if (free.isEmpty())
        return designed;
    return designed.boundedTo((free - frame).expandedTo(QSize(0, 0)));
}

bool FreeAreaMinimum::eventFilter(QObject *watched, QEvent *event)
{
    // A move or resize follows the manager's framing and a change of screen.
    if (watched == &m_window
        && (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize))
        apply();
    return false;
}

void FreeAreaMinimum::apply()
{
    QScreen *screen = screenOf(m_window);
    follow(screen);
    const QRect frame = m_window.frameGeometry(), inner = m_window.geometry();
    const bool framed = m_window.isVisible() && frame != inner;
    const QSize margins = framed ? frame.size() - inner.size() : kFrameBeforeMapping;
    const QSize minimum = fitted(m_designed, FreeArea(m_window).size(), margins);
    if (m_window.minimumSize() != minimum)
        m_window.setMinimumSize(minimum);
}

void FreeAreaMinimum::follow(QScreen *screen)
{
    if (screen == m_screen)
        return;
    m_screen = screen;
    disconnect(m_screenChange);
    if (screen)
        m_screenChange = connect(screen, &QScreen::availableGeometryChanged, this, [this] { apply(); });
}

} // namespace bralvo::platform

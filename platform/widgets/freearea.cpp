#include "platform/widgets/freearea.h"

#include "platform/widgets/windowowner.h"
#include "platform/widgets/xatom.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace bralvo::platform {

namespace {

// What a manager adds around a window when it has not said: a little more
// than the common managers' title bar (up to 32 lines) and borders (up to
// 8 pixels).
constexpr QMargins kFrameAllowance(8, 40, 8, 8);
// How long a manager may take to say what frame it will put around a
// window; it answers within milliseconds when it answers at all.
constexpr int kFrameAnswerWait = 300;
// How long after it is shown a window is moved back into the free area
// when the manager framed it otherwise than allowed for; later moves are
// the user's.
constexpr int kOpeningTime = 3000;
constexpr int kMostCorrections = 3;

QScreen *screenOf(const QWidget &window)
{
    const QWidget &top = *window.window();
    // A window not yet shown opens over the one it belongs to.
    if (!top.windowHandle() && top.parentWidget())
        return screenOf(*top.parentWidget());
    QScreen *screen = top.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

xcb_connection_t *xConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screens.rem ? screens.data->root : 0;
}

// The window's id on the X server; 0 before it exists there.
xcb_window_t serverWindow(const QWidget &window)
{
    const QWidget &top = *window.window();
    return top.testAttribute(Qt::WA_WState_Created) ? xcb_window_t(top.internalWinId()) : 0;
}

std::vector<std::uint32_t> cardinals(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                     std::uint32_t most)
{
    std::vector<std::uint32_t> values;
    if (name == XCB_ATOM_NONE)
        return values;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, most), nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// The window as the X server shows it: its inside and the frame around
// it (the manager's window that holds it, borders included); nothing
// while it is not shown.
struct Shown {
    QRect inside;
    QMargins frame;
};

std::optional<Shown> shownOnServer(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable)
        return std::nullopt;
    // The ancestor that is a child of the root: the manager's frame.
    xcb_window_t frame = window;
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr);
        if (!tree)
            return std::nullopt;
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        frame = parent;
    }
    xcb_get_geometry_reply_t *own = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_get_geometry_reply_t *outer = xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
    xcb_translate_coordinates_reply_t *at = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, rootWindow(c), 0, 0), nullptr);
    std::optional<Shown> shown;
    if (own && outer && at) {
        const QRect inside(at->dst_x, at->dst_y, own->width, own->height);
        const QRect whole(outer->x, outer->y, outer->width + 2 * outer->border_width,
                          outer->height + 2 * outer->border_width);
        const QMargins margins(inside.left() - whole.left(), inside.top() - whole.top(),
                               whole.right() - inside.right(), whole.bottom() - inside.bottom());
        if (frame == window)
            shown = Shown{inside, QMargins()};
        else if (margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0)
            shown = Shown{inside, margins};
    }
    std::free(own);
    std::free(outer);
    std::free(at);
    return shown;
}

// The frame the manager says it put around a window it manages (shown or
// minimised: WM_STATE normal or iconic); nothing for a window it does not
// manage now.
std::optional<QMargins> managedFrame(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_atom_t stateName = XAtom(c, "WM_STATE", true);
    const std::vector<std::uint32_t> state = cardinals(c, window, stateName, stateName, 2);
    if (state.empty() || (state.front() != 1 && state.front() != 3))
        return std::nullopt;
    const std::vector<std::uint32_t> v =
        cardinals(c, window, XAtom(c, "_NET_FRAME_EXTENTS", true), XCB_ATOM_CARDINAL, 4);
    if (v.size() != 4)
        return std::nullopt;
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// Whether the manager running now answers _NET_REQUEST_FRAME_EXTENTS:
// one that announces it may still leave it unanswered (fluxbox), and is
// then not asked again.
QHash<xcb_window_t, bool> managerAnswers;

std::optional<QMargins> askManager(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_window_t root = rootWindow(c);
    const std::vector<std::uint32_t> check =
        cardinals(c, root, XAtom(c, "_NET_SUPPORTING_WM_CHECK", true), XCB_ATOM_WINDOW, 1);
    const xcb_atom_t request = XAtom(c, "_NET_REQUEST_FRAME_EXTENTS", true);
    const xcb_atom_t extents = XAtom(c, "_NET_FRAME_EXTENTS", true);
    if (check.empty() || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE)
        return std::nullopt;
    const xcb_window_t manager = check.front();
    if (!managerAnswers.value(manager, true))
        return std::nullopt;
    const std::vector<std::uint32_t> supported =
        cardinals(c, root, XAtom(c, "_NET_SUPPORTED", true), XCB_ATOM_ATOM, 4096);
    if (std::find(supported.begin(), supported.end(), request) == supported.end())
        return std::nullopt;
    // An answer left from an earlier showing is not taken for this one.
    xcb_delete_property(c, window, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
    QElapsedTimer waited;
    waited.start();
    do {
        const std::vector<std::uint32_t> v = cardinals(c, window, extents, XCB_ATOM_CARDINAL, 4);
        if (v.size() == 4 && std::all_of(v.begin(), v.end(), [](std::uint32_t m) { return m < 1000; })) {
            managerAnswers.insert(manager, true);
            return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
        }
        QThread::msleep(5);
    } while (waited.elapsed() < kFrameAnswerWait);
    if (!managerAnswers.contains(manager))
        managerAnswers.insert(manager, false);
    return std::nullopt;
}

bool placeable(const QWidget &w)
{
    const Qt::WindowType type = w.windowType();
    return w.isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet)
           && !(w.windowFlags() & Qt::X11BypassWindowManagerHint) && !w.testAttribute(Qt::WA_DontShowOnScreen)
           && !(w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// The shown window the window belongs to: the one it is transient for,
// else its parent's window, else the one it opens over.
const QWidget *ownerOf(const QWidget &window)
{
    const QWidget *owner = nullptr;
    if (const QWindow *handle = window.windowHandle(); handle && handle->transientParent())
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowHandle() == handle->transientParent())
                owner = top;
    if (!owner && window.parentWidget())
        owner = window.parentWidget()->window();
    if (!owner)
        owner = OwnerWindowFor(window);
    return owner && owner != &window && owner->isVisible() && !owner->isMinimized() ? owner : nullptr;
}

QWidget *widgetOf(const QWindow &window)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == &window)
            return w;
    return nullptr;
}

class FreeAreaPlacement : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show && watched->isWindowType()) {
            // The window's own show is over (a dialog centred by the
            // toolkit, a window maximised by its own code); the server
            // shows it next. A window the manager shows again keeps the
            // place it had.
            if (QWidget *w = widgetOf(static_cast<QWindow &>(*watched)); w && !event->spontaneous() && placeable(*w))
                open(*w);
            return false;
        }
        if ((type != QEvent::Hide && type != QEvent::Move && type != QEvent::Resize
             && type != QEvent::WindowStateChange)
            || !watched->isWidgetType())
            return false;
        auto &w = static_cast<QWidget &>(*watched);
        if (!w.isWindow())
            return false;
        if (type == QEvent::Hide)
            closed(w);
        else if (type == QEvent::WindowStateChange)
            forget(w);  // maximised, minimised: the manager places it now
        else
            keepIn(w);
        return false;
    }

private:
    struct Opening {
        QPointer<QWidget> window;
        QElapsedTimer since;
        int corrections = 0;
    };

    void open(QWidget &w)
    {
        const QRect free = FreeArea(w);
        if (free.isEmpty())
            return;
        const QMargins frame = WindowFrame(w);
        const QSize size = w.size().boundedTo(free.marginsRemoved(frame).size()).expandedTo(w.minimumSize());
        // The program's own place stands for the frame's corner, as a
        // move of a window does; else the toolkit's or none: centred.
        const bool placedByProgram = w.testAttribute(Qt::WA_Moved);
        QPoint centre = free.center();
        if (placedByProgram)
            centre = QRect(w.pos(), size.grownBy(frame)).center();
        else if (const QWidget *owner = ownerOf(w))
            centre = owner->frameGeometry().center();
        const QRect target = PlacedInside(free, frame, size, centre);
        if (target != w.geometry()) {
            // A window the toolkit centred is centred again when shown
            // again, as a dialog is.
            w.setGeometry(target);
            if (!placedByProgram)
                markCentred(w);
        }
        watch(w);
    }

    void markCentred(QWidget &w)
    {
        m_centred.erase(std::remove_if(m_centred.begin(), m_centred.end(),
                                       [&](const QPointer<QWidget> &p) { return p.isNull() || p == &w; }),
                        m_centred.end());
        m_centred.push_back(&w);
    }

    void closed(QWidget &w)
    {
        const auto centred = std::find(m_centred.begin(), m_centred.end(), &w);
        if (centred == m_centred.end())
            return;
        m_centred.erase(centred);
        w.setAttribute(Qt::WA_Moved, false);
    }

    void watch(QWidget &w)
    {
        prune();
        auto it = std::find_if(m_opening.begin(), m_opening.end(), [&](const Opening &o) { return o.window == &w; });
        if (it == m_opening.end())
            it = m_opening.insert(m_opening.end(), Opening{&w, {}, 0});
        it->since.start();
        it->corrections = 0;
        // A manager may frame the window without moving it again.
        const QPointer<QWidget> window(&w);
        for (const int delay : {50, 200, 600, 1500})
            QTimer::singleShot(delay, this, [this, window] {
                if (window)
                    keepIn(*window);
            });
    }

    void forget(QWidget &w)
    {
        m_opening.erase(std::remove_if(m_opening.begin(), m_opening.end(),
                                       [&](const Opening &o) { return o.window == &w; }),
                        m_opening.end());
    }

    void prune()
    {
        m_opening.erase(std::remove_if(m_opening.begin(), m_opening.end(),
                                       [](const Opening &o) {
                                           return !o.window || !o.window->isVisible()
                                                  || o.since.elapsed() > kOpeningTime;
                                       }),
                        m_opening.end());
    }

    // Moves the framed window into the free area while it opens.
    void keepIn(QWidget &w)
    {
        prune();
        const auto it =
            std::find_if(m_opening.begin(), m_opening.end(), [&](const Opening &o) { return o.window == &w; });
        if (it == m_opening.end() || it->corrections >= kMostCorrections || !placeable(w))
            return;
        xcb_connection_t *c = xConnection();
        const xcb_window_t id = serverWindow(w);
        QRect inside = w.geometry();
        QMargins frame;
        if (c && id) {
            const std::optional<Shown> shown = shownOnServer(c, id);
            if (!shown)
                return;
            inside = shown->inside;
            frame = shown->frame;
        } else {
            const QRect outer = w.frameGeometry();
            frame = QMargins(inside.left() - outer.left(), inside.top() - outer.top(), outer.right() - inside.right(),
                             outer.bottom() - inside.bottom());
        }
        const QRect free = FreeArea(w);
        const QRect outer = inside.marginsAdded(frame);
        if (free.isEmpty() || free.contains(outer))
            return;
        const QSize size = inside.size().boundedTo(free.marginsRemoved(frame).size()).expandedTo(w.minimumSize());
        const QRect target = PlacedInside(free, frame, size, outer.center());
        if (target == inside)
            return;
        ++it->corrections;
        if (!w.testAttribute(Qt::WA_Moved))
            markCentred(w);
        w.setGeometry(target);
    }

    std::vector<Opening> m_opening;
    // The windows placed here that the toolkit centres when shown.
    std::vector<QPointer<QWidget>> m_centred;
};

} // namespace

QRect FreeArea(const QWidget &window)
{
    QScreen *screen = screenOf(window);
    return screen ? screen->availableGeometry() : QRect();
}

QMargins WindowFrame(const QWidget &window)
{
    const QWidget &top = *window.window();
    if (top.windowFlags() & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint))
        return QMargins();
    xcb_connection_t *c = xConnection();
    const xcb_window_t id = serverWindow(top);
    if (c && id) {
        if (const std::optional<Shown> shown = shownOnServer(c, id))
            return shown->frame;
        // A window the manager has (minimised, say) is not asked about
        // again: its answer would replace what it set for the window.
        if (const std::optional<QMargins> set = managedFrame(c, id))
            return *set;
        if (const std::optional<QMargins> told = askManager(c, id))
            return *told;
    } else if (!c && top.isVisible()) {
        // Elsewhere than on X the toolkit's word, once it has framed it.
        const QRect outer = top.frameGeometry(), inside = top.geometry();
        if (outer != inside)
            return QMargins(inside.left() - outer.left(), inside.top() - outer.top(), outer.right() - inside.right(),
                            outer.bottom() - inside.bottom());
    }
    return kFrameAllowance;
}

QRect FreeInside(const QWidget &window)
{
    return FreeArea(window).marginsRemoved(WindowFrame(window));
}

QRect PlacedInside(const QRect &free, const QMargins &frame, QSize size, QPoint centre)
{
    QRect outer(QPoint(0, 0), size.grownBy(frame));
    outer.moveCenter(centre);
    if (outer.right() > free.right())
        outer.moveRight(free.right());
    if (outer.bottom() > free.bottom())
        outer.moveBottom(free.bottom());
    if (outer.left() < free.left())
        outer.moveLeft(free.left());
    if (outer.top() < free.top())
        outer.moveTop(free.top());
    return outer.marginsRemoved(frame);
}

void KeepWindowsInFreeArea()
{
    static FreeAreaPlacement *installed = nullptr;
    // Only a window manager frames and places windows; elsewhere (the
    // offscreen platform) a window stays where and as large as it is put.
    if (installed || !qApp || !xConnection())
        return;
    installed = new FreeAreaPlacement;  // lives as long as the application
    qApp->installEventFilter(installed);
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
    const QMargins frame = WindowFrame(m_window);
    const QSize margins(frame.left() + frame.right(), frame.top() + frame.bottom());
    QSize minimum = fitted(m_designed, FreeArea(m_window).size(), margins);
    // A maximised window has the size the manager gives it: a minimum above
    // it would ask for another size, which fluxbox takes for leaving the
    // maximised state.
    if (m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        minimum = minimum.boundedTo(m_window.size());
    // A Wayland compositor keeps its panels to itself, so the free area is
    // the whole screen there, and a window larger than the size it gives a
    // maximised one is a protocol error that ends the program: the
    // compositor's sizes stand.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        minimum = QSize(0, 0);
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

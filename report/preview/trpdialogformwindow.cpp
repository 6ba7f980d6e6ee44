// A dialog page's window on screen.
#include "report/preview/trpdialogformwindow.h"

#include "platform/font.h"
#include "platform/widgets/controlevents.h"
#include "report/model/trpview.h"
#include "report/preview/trpdialogform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>


namespace bralvo::report {

namespace {

// Fallback codes for ExecModal when no non-zero result was set during the run: a dialog accepted
// through exec maps to kModalOk, and any other end (Esc, an allowed close, reject) maps to
// kModalCancel.
constexpr int kModalOk = 1;
constexpr int kModalCancel = 2;

// The tool styles replace the whole flag set, so a tool window never keeps Qt::Dialog, while
// bsNone only adds the frameless hint to it. For example, bsSizeToolWin gives Qt::Tool alone and
// bsNone gives Qt::Dialog plus FramelessWindowHint.
Qt::WindowFlags flagsFor(TFormBorderStyle style)
{
    Qt::WindowFlags flags = Qt::Dialog;
    if (style == bsNone)
        flags |= Qt::FramelessWindowHint;
    if (style == bsToolWindow || style == bsSizeToolWin)
        flags = Qt::Tool;
    return flags;
}

} // namespace

// The page is passed as the form's owner component, so TrpDialogForm's constructor decides from
// the page's tag whether the form is parentless and skips its design settings.
TrpDialogFormWindow::TrpDialogFormWindow(TrpDialogPage &page)
    : m_page(page), m_form(std::make_unique<TrpDialogForm>(&page))
{
}

TrpDialogFormWindow::~TrpDialogFormWindow() = default;

// Negative sizes are clamped to 0. Equal minimum and maximum mean SetBorderStyle pinned the size,
// which would clamp a plain resize back, so setFixedSize moves both limits to the new size
// instead.
void TrpDialogFormWindow::SetBounds(int left, int top, int width, int height)
{
    m_form->move(left, top);
    const QSize size(std::max(width, 0), std::max(height, 0));
    if (m_form->minimumSize() == m_form->maximumSize())
        m_form->setFixedSize(size);  // a dialog border keeps the page's size fixed
    else
        m_form->resize(size);
}

QRect TrpDialogFormWindow::Bounds() const
{
    return QRect(m_form->pos(), m_form->size());
}

void TrpDialogFormWindow::SetCaption(const QString &caption)
{
    m_form->setWindowTitle(caption);
}

// System colours (negative) leave the window's own palette.
void TrpDialogFormWindow::SetColor(int color)
{
    QPalette palette = m_form->palette();
    palette.setColor(QPalette::Window, color < 0 ? QApplication::palette().color(QPalette::Window)
                                                 : ColorToQColor(color));
    m_form->setPalette(palette);
}

void TrpDialogFormWindow::SetFont(const platform::Font &font)
{
    QFont f(font.name(), std::max(font.size(), 1));
    f.setBold(font.style() & platform::fsBold);
    f.setItalic(font.style() & platform::fsItalic);
    f.setUnderline(font.style() & platform::fsUnderline);
    f.setStrikeOut(font.style() & platform::fsStrikeOut);
    m_form->setFont(f);
}

// The result is stored even when no modal run is active, so ExecModal returns it. During exec, a
// non-zero result ends the loop through done with that code, and 0 leaves the loop running.
void TrpDialogFormWindow::SetModalResult(int result)
{
    m_modalResult = result;
    if (m_running && result != 0)
        m_form->done(result);
}

bool TrpDialogFormWindow::IsVisible() const
{
    return m_form->isVisible();
}

void TrpDialogFormWindow::Hide()
{
    m_form->hide();
}

void TrpDialogFormWindow::SetBorderStyle(TFormBorderStyle style)
{
    // The size is read first because setWindowFlags re-creates the native window. Stay-on-top is
    // carried over because flagsFor never sets it, and bsSingle and bsDialog then pin the size
    // read here.
    const QSize size = m_form->size();
    m_form->setWindowFlags(flagsFor(style) | (m_form->windowFlags() & Qt::WindowStaysOnTopHint));
    if (style == bsSingle || style == bsDialog) {
        m_form->setFixedSize(size);
    } else {
        m_form->setMinimumSize(0, 0);
        m_form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TrpDialogFormWindow::SetStayOnTop(bool on)
{
    m_form->setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

// Centred on the screen, or on the active window for the owner-centred
// positions; designed and default positions keep the page's Left and Top.
void TrpDialogFormWindow::placeWindow()
{
    // The owner-centred positions fall back to the primary screen when no window is active. An
    // invalid area (no screen, or a designed or default position) leaves the place SetBounds gave.
    // Example: a 200x100 form on an area centred at (640,400) moves to (540,350).
    QRect area;
    QWidget *active = QApplication::activeWindow();
    if ((m_position == poMainFormCenter || m_position == poOwnerFormCenter) && active)
        area = active->frameGeometry();
    else if (m_position == poScreenCenter || m_position == poDesktopCenter
             || m_position == poMainFormCenter || m_position == poOwnerFormCenter)
        area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    if (area.isValid())
        m_form->move(area.center() - QPoint(m_form->width() / 2, m_form->height() / 2));
    if (m_windowState == wsMaximized)
        m_form->setWindowState(Qt::WindowMaximized);
    else if (m_windowState == wsMinimized)
        m_form->setWindowState(Qt::WindowMinimized);
}

QWidget *TrpDialogFormWindow::Widget() const
{
    return m_form.get();
}

void TrpDialogFormWindow::routeEvents(const std::function<void()> &onModify)
{
    TrpDialogPage *page = &m_page;
    // Every page handler runs through guarded, so an exception goes to the page's FailModalRun
    // instead of escaping a Qt event handler. The lambdas capture the page pointer rather than
    // this.
    const auto guarded = [page](const std::function<void()> &event) {
        try {
            event();
        } catch (...) {
            page->FailModalRun(std::current_exception());
        }
    };
    m_form->OnModify = [onModify](TrpDialogForm *) {
        if (onModify)
            onModify();
    };
    m_form->OnCloseQuery = [page, guarded] {
        // canClose starts true, so a DoCloseQuery that throws lets the window close once the
        // failure has been passed to the page.
        bool canClose = true;
        guarded([&] { page->DoCloseQuery(canClose); });
        return canClose;
    };
    using Event = TrpDialogPage::DialogEvent;
    m_form->OnActivate = [page, guarded, onModify] {
        if (onModify)
            onModify();
        guarded([&] { page->DoEvent(Event::Activate); });
    };
    m_form->OnDeactivate = [page, guarded] { guarded([&] { page->DoEvent(Event::Deactivate); }); };
    m_form->OnClick = [page, guarded] { guarded([&] { page->DoEvent(Event::Click); }); };
    m_form->OnResize = [page, guarded] { guarded([&] { page->DoEvent(Event::Resize); }); };
    m_form->OnShow = [page, guarded] { guarded([&] { page->DoEvent(Event::Show); }); };
    // Key-down and key-up handlers come from one factory and differ only in the down flag passed
    // to DoKey.
    const auto key = [page, guarded](bool down) {
        return [page, guarded, down](int qtKey, Qt::KeyboardModifiers modifiers, bool &handled) {
            // Keys without a virtual-key code only type their character.
            int vk = platform::virtualKeyOf(qtKey);
            // Returning here leaves handled false, so the form goes on to OnKeyPress for the key's
            // character.
            if (vk == 0)
                return;
            guarded([&] { page->DoKey(down, vk, platform::shiftStateOf(modifiers)); });
            handled = vk == 0;
        };
    };
    m_form->OnKeyDown = key(true);
    m_form->OnKeyUp = key(false);
    m_form->OnKeyPress = [page, guarded](QChar &ch) { guarded([&] { page->DoKeyPress(ch); }); };
}

// Called after exec returns, so later events (hiding, destruction) no longer reach the page.
void TrpDialogFormWindow::unrouteEvents()
{
    m_form->OnCloseQuery = nullptr;
    m_form->OnModify = nullptr;
    m_form->OnActivate = m_form->OnDeactivate = m_form->OnClick = m_form->OnResize = m_form->OnShow = nullptr;
    m_form->OnKeyDown = m_form->OnKeyUp = nullptr;
    m_form->OnKeyPress = nullptr;
}

int TrpDialogFormWindow::ExecModal(const std::function<void()> &onModify)
{
    // Order: reset the result, place the window, route events, then exec. m_running brackets exec
    // so that SetModalResult only calls done inside the loop. Hide is sent to the page after the
    // handlers are unrouted, outside guarded.
    m_modalResult = 0;
    placeWindow();
    routeEvents(onModify);
    m_running = true;
    const int code = m_form->exec();
    m_running = false;
    unrouteEvents();
    // Example: SetModalResult(3) during the run keeps 3, while a close with no result set gives
    // Rejected and so kModalCancel.
    if (m_modalResult == 0)
        m_modalResult = code == QDialog::Accepted ? kModalOk : kModalCancel;
    m_page.DoEvent(TrpDialogPage::DialogEvent::Hide);
    return m_modalResult;
}

} // namespace bralvo::report

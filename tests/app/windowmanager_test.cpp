// The program under a real window manager (run through
// tests/support/xvfb-openbox.sh with QT_QPA_PLATFORM=xcb): what a task
// bar does to its windows goes through the manager, as on a desktop.
#include "tests/app/windowmanagerfixture.h"
#include "tests/support/otherprogramwindow.h"

#include "report/model/trpresources.h"
#include "report/preview/reportwindows.h"
#include "report/preview/trppreviewform.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolButton>

#include <X11/keysym.h>

namespace bralvo::test {
namespace {

class UnderWindowManager : public WindowManagerFixture {
protected:
    bool waitUntilMainShowsTheList() const { return waitUntilMainShows(listName()); }
};

// The preview went down with the program, but a click on the program's
// task bar button brought back the main window alone: the modal preview
// stayed minimised and the program took no click until the preview was
// found. The main window's title had lost the bill list's name.
TEST_F(UnderWindowManager, ProgramMinimisedFromThePreviewComesBackWithIt)
{
    app::TfZoznamFaktur &list = openList();
    ASSERT_TRUE(waitUntilMainShowsTheList()) << m_main->windowTitle().toStdString();

    bool previewShown = false, previewBack = false, previewClosed = false, billOpened = false;
    onModal("TrpPreviewForm", [&](QWidget &preview) {
        // The user's click on the task bar comes once the manager has
        // mapped and focused the preview: a request sent while it still
        // takes the window on is one it may drop (fluxbox does).
        previewShown = QTest::qWaitForWindowExposed(&preview) && waitForState(preview, PagerClient::State::Normal)
                       && waitUntilActive(preview);
        EXPECT_EQ(m_taskbar.transientFor(preview.winId()), m_main->winId());
        m_taskbar.minimise(preview.winId());
        EXPECT_TRUE(waitForState(preview, PagerClient::State::Iconic));
        EXPECT_TRUE(waitForState(*m_main, PagerClient::State::Iconic));

        m_taskbar.activate(m_main->winId());
        EXPECT_TRUE(waitForState(*m_main, PagerClient::State::Normal));
        previewBack = waitForState(preview, PagerClient::State::Normal)
                      && QTest::qWaitFor([&] { return m_taskbar.viewable(preview.winId()) && preview.isActiveWindow(); },
                                         5000);
        EXPECT_TRUE(waitUntilMainShowsTheList()) << m_main->windowTitle().toStdString();

        // The program answers again: the user closes the preview and opens
        // a new bill from the list, with real clicks, which reach their
        // buttons only when the preview came back (a preview left hidden
        // still holds the program).
        XServerInput input;
        // The manager stacks the windows it brought back in steps of its own.
        QTest::qWait(200);
        input.click(*static_cast<report::TrpPreviewForm &>(preview).CancelB);
        previewClosed = QTest::qWaitFor([&] { return !preview.isVisible(); }, 2000);
        onModal("fFaktura", [&](QWidget &bill) {
            billOpened = true;
            // The editor too goes down and comes back with the main window.
            EXPECT_EQ(m_taskbar.transientFor(bill.winId()), m_main->winId());
            editor().setModified(false);
            editor().reject();
        });
        EXPECT_TRUE(list.bitPridatFakturu->text().startsWith(QString::fromUtf8("Vytvoriť novú faktúru")));
        // The next click comes once the manager has given the main window
        // the keyboard back.
        EXPECT_TRUE(waitUntilActive(*m_main)) << "the main window did not become active again";
        input.click(*list.bitPridatFakturu);
        EXPECT_TRUE(QTest::qWaitFor([&] { return billOpened; }, 2000)) << "the list's button took no click";
        // A preview left hidden is closed all the same.
        if (preview.isVisible())
            preview.close();
    });
    list.bitTlacitZoznamFaktur->click();
    ASSERT_TRUE(previewShown);
    EXPECT_TRUE(previewBack) << "the preview stayed minimised";
    EXPECT_TRUE(previewClosed) << "the preview took no click";
    EXPECT_TRUE(waitUntilMainShowsTheList()) << m_main->windowTitle().toStdString();
}

// The program minimises its main window itself (as before the backup at
// closing); brought back from the task bar, it had lost the list's
// controls and name as well.
TEST_F(UnderWindowManager, MainWindowBroughtBackKeepsTheInnerWindowsControls)
{
    openList();
    ASSERT_TRUE(waitUntilMainShowsTheList()) << m_main->windowTitle().toStdString();
    m_main->showMinimized();
    ASSERT_TRUE(waitForState(*m_main, PagerClient::State::Iconic));
    m_taskbar.activate(m_main->winId());
    ASSERT_TRUE(waitForState(*m_main, PagerClient::State::Normal));
    EXPECT_TRUE(waitUntilMainShowsTheList()) << m_main->windowTitle().toStdString();
}

// A modal window open over the bill list, as the user opens it; closed
// by the program.
enum class OpenModal { ListPreview, NewBill, DatabaseManager };

const char *name(OpenModal m)
{
    switch (m) {
    case OpenModal::ListPreview: return "ListPreview";
    case OpenModal::NewBill: return "NewBill";
    case OpenModal::DatabaseManager: return "DatabaseManager";
    }
    return "";
}

class OverTheList : public WindowManagerFixture, public ::testing::WithParamInterface<OpenModal> {
protected:
    // Runs action in the modal window once the manager shows it active;
    // the window closes after it. False when it never came.
    // With elsewhere, the window opens while the user works in another
    // program, and the user then comes to it from the task bar.
    bool inModalWindow(std::function<void(QWidget &)> action, OtherProgramWindow *elsewhere = nullptr)
    {
        app::TfZoznamFaktur &list = openList();
        if (!waitUntilMainShows(listName()))
            return false;
        if (elsewhere) {
            if (!QTest::qWaitFor([&] { return m_taskbar.viewable(elsewhere->id()); }, 5000))
                return false;
            m_taskbar.activate(elsewhere->id());
            if (!QTest::qWaitFor(
                    [&] { return m_taskbar.activeWindow() == elsewhere->id() && !QApplication::activeWindow(); },
                    5000))
                return false;
        }
        const char *objectName = GetParam() == OpenModal::ListPreview ? "TrpPreviewForm"
                                 : GetParam() == OpenModal::NewBill   ? "fFaktura"
                                                                      : "fDBmanager";
        bool ran = false;
        onModalNamed(objectName, [&](QWidget &modal) {
            if (elsewhere && QTest::qWaitForWindowExposed(&modal))
                m_taskbar.activate(modal.winId());
            if (QTest::qWaitForWindowExposed(&modal) && waitForState(modal, PagerClient::State::Normal)
                && waitUntilActive(modal)) {
                ran = true;
                action(modal);
            }
            if (GetParam() == OpenModal::NewBill)
                editor().setModified(false);
            modal.close();
        });
        switch (GetParam()) {
        case OpenModal::ListPreview: list.bitTlacitZoznamFakturClick(); break;
        case OpenModal::NewBill: list.bitPridatFakturuClick(); break;
        case OpenModal::DatabaseManager: m_main->menuDBmanagerClick(); break;
        }
        return ran;
    }
};

// Back from another desktop with a modal window open, the main window's
// title had lost the bill list's name, until the modal window closed. The
// inner window gives its name up when the program loses the keyboard
// from the main window (here to another program, as the modal window
// opens): nothing activated the main window again to bring it back.
TEST_P(OverTheList, TheTitleNamesTheListAfterADesktopSwitchAwayAndBack)
{
    OtherProgramWindow elsewhere;
    ASSERT_TRUE(elsewhere.error().isEmpty()) << elsewhere.error().toStdString();
    const int home = m_taskbar.currentDesktop();
    ASSERT_GE(home, 0);
    ASSERT_GE(m_taskbar.desktopCount(), 2);
    const int away = home == 0 ? 1 : 0;
    bool switched = false, named = false;
    const bool ran = inModalWindow([&](QWidget &modal) {
        m_taskbar.switchDesktop(away);
        // The user stays away until the program knows it lost the keyboard.
        switched = QTest::qWaitFor(
            [&] {
                return m_taskbar.currentDesktop() == away && !m_taskbar.viewable(m_main->winId())
                       && !QApplication::activeWindow();
            },
            5000);
        m_taskbar.switchDesktop(home);
        switched = switched && QTest::qWaitFor(
                                   [&] {
                                       return m_taskbar.currentDesktop() == home
                                              && m_taskbar.viewable(m_main->winId())
                                              && m_taskbar.viewable(modal.winId());
                                   },
                                   5000);
        named = waitUntilMainShows(listName());
    }, &elsewhere);
    ASSERT_TRUE(ran) << "no modal window over the list";
    EXPECT_TRUE(switched) << "the manager did not switch the desktops";
    EXPECT_TRUE(named) << mainTitleAndControls();
}

// A modal window the program closes while the user types in another
// program: the main window took the keyboard from it.
TEST_P(OverTheList, ClosedWhileAnotherProgramIsActiveTakesNothingFromIt)
{
    std::unique_ptr<OtherProgramWindow> other;
    bool otherActive = false;
    const bool ran = inModalWindow([&](QWidget &) {
        other = std::make_unique<OtherProgramWindow>();
        if (!other->error().isEmpty())
            return;
        (void)QTest::qWaitFor([&] { return m_taskbar.viewable(other->id()); }, 5000);
        m_taskbar.activate(other->id());
        otherActive = QTest::qWaitFor(
            [&] { return m_taskbar.activeWindow() == other->id() && !QApplication::activeWindow(); }, 5000);
    });
    ASSERT_TRUE(ran) << "no modal window over the list";
    ASSERT_TRUE(other && other->error().isEmpty()) << (other ? other->error().toStdString() : "");
    ASSERT_TRUE(otherActive) << "the manager did not activate the other program's window";
    // The program had its chance once the modal window went.
    QElapsedTimer since;
    since.start();
    std::uint32_t active = other->id();
    while (since.elapsed() < 2000 && active == other->id()) {
        QTest::qWait(50);
        active = m_taskbar.activeWindow();
    }
    EXPECT_EQ(active, other->id()) << "the main window is 0x" << std::hex << m_main->winId();
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
}

// The user goes to another program and comes back with Alt+Tab, then
// closes the modal window with Esc: the keyboard goes back to the main
// window and stays there. IceWM named the other program active from its
// focus history as the modal window went, and the keyboard was left to it.
TEST_P(OverTheList, ClosedAfterTheUserCameBackGivesTheMainWindowTheKeyboard)
{
    // The other program is where the user was before this one.
    OtherProgramWindow other;
    ASSERT_NO_FATAL_FAILURE(cameBackFrom(other));
    bool away = false, back = false, closed = false;
    const bool ran = inModalWindow([&](QWidget &modal) {
        away = altTabTo(other.id())
               && QTest::qWaitFor([&] { return !QApplication::activeWindow(); }, 5000);
        back = altTabTo(modal.winId()) && waitUntilActive(modal);
        if (GetParam() == OpenModal::NewBill)
            editor().setModified(false);
        m_input.key(XK_Escape);
        closed = QTest::qWaitFor([&] { return !modal.isVisible(); }, 2000);
    });
    ASSERT_TRUE(ran) << "no modal window over the list";
    ASSERT_TRUE(away) << "Alt+Tab did not reach the other program";
    ASSERT_TRUE(back) << "Alt+Tab did not come back to the modal window";
    ASSERT_TRUE(closed) << "Esc did not close the modal window";
    // Long enough for any manager to have settled on its choice.
    QTest::qWait(2000);
    EXPECT_EQ(m_taskbar.activeWindow(), m_main->winId())
        << "the other program is 0x" << std::hex << other.id() << ", the main window 0x" << m_main->winId();
    EXPECT_EQ(QApplication::activeWindow(), m_main.get());
    EXPECT_EQ(windowTakingKeys(), m_main.get()) << "a typed key went elsewhere";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, OverTheList,
                         ::testing::Values(OpenModal::ListPreview, OpenModal::NewBill, OpenModal::DatabaseManager),
                         [](const auto &info) { return std::string(name(info.param)); });

} // namespace
} // namespace bralvo::test

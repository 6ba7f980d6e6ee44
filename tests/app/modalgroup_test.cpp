// A modal window over the print preview under a real window manager:
// whichever of the program's windows the user minimises, a task bar's
// click on the main window brings the whole group back with the modal
// window on top and taking clicks, and the window thread goes idle. Run
// under more than one manager (tests/app/CMakeLists.txt): each groups and
// restores transient windows in its own way.
#include "tests/app/windowmanagerfixture.h"
#include "services/messagebox.h"

#include "report/preview/trppreviewform.h"
#include "report/preview/trpsearchdialog.h"
#include "services/qtmessageboxes.h"

#include <QPushButton>
#include <X11/keysym.h>
#include <algorithm>
#include <QToolButton>
#include <utility>

namespace bralvo::test {
namespace {

using namespace std::chrono_literals;

enum class Dialog { Search, Print, ErrorBox };
enum class Minimised { TheDialog, ThePreview, TheMainWindow };

const char *name(Dialog d)
{
    switch (d) {
    case Dialog::Search: return "Search";
    case Dialog::Print: return "Print";
    case Dialog::ErrorBox: return "ErrorBox";
    }
    return "";
}
const char *name(Minimised m)
{
    switch (m) {
    case Minimised::TheDialog: return "TheDialog";
    case Minimised::ThePreview: return "ThePreview";
    case Minimised::TheMainWindow: return "TheMainWindow";
    }
    return "";
}

// The button that closes the dialog as the user's Cancel or OK would.
QPushButton *closingButton(QWidget &dialog, Dialog kind)
{
    switch (kind) {
    case Dialog::Search: return static_cast<report::TrpSearchDialog &>(dialog).CancelB;
    case Dialog::Print: return static_cast<report::TrpPrintDialog &>(dialog).CancelB;
    case Dialog::ErrorBox:
        if (auto *box = qobject_cast<services::MessageBox *>(&dialog); box && !box->buttons().isEmpty())
            return qobject_cast<QPushButton *>(box->buttons().constFirst());
        return nullptr;
    }
    return nullptr;
}

class ModalOverPreview : public WindowManagerFixture,
                         public ::testing::WithParamInterface<std::tuple<Dialog, Minimised>> {
protected:
    void TearDown() override
    {
        // Runs before the fixture's own TearDown so that the message box seam and the print server
        // are restored even when an assertion ended the case early, and any error the print server
        // collected during the case is reported as a failure.
        closeDown();  // a failed case left the server down
        if (s_server && !s_server->error().isEmpty())
            ADD_FAILURE() << s_server->error().toStdString();
        WindowManagerFixture::TearDown();
    }

    // Opens the dialog over the preview as the user does: a click on the
    // search or print button; the error box is the print server's, shown
    // when the print dialog's OK finds the server down.
    void open(Dialog kind, report::TrpPreviewForm &preview)
    {
        // For the error box the print server is stopped first. The real message boxes replace the
        // current seam so that a real window appears, and the print dialog is handed to a handler
        // of its own, because the filter in onDialogOver accepts only a MessageBox in this case.
        if (kind == Dialog::ErrorBox) {
            s_server->stop();
            // The seam returned here is the one in use before; keeping it non-null also marks the
            // case as the error box's, which is what makes closeDown do anything.
            m_savedBoxes = platform::setMessageBoxSeam(&m_realBoxes);
            onModalNamed("TrpPrintDialog", [this](QWidget &dialog) {
                if (waitUntilActive(dialog))
                    m_input.click(*static_cast<report::TrpPrintDialog &>(dialog).OkB);
                // A print dialog that is still open after 5 s is closed directly, so the modal
                // loop under it can return.
                if (!QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000))
                    dialog.close();
            });
        }
        // The error box case also clicks the print button, since it reaches the box through the
        // print dialog's OK.
        m_input.click(kind == Dialog::Search ? *preview.FindB : *preview.PrintB);
    }
    // The print server back after the error box's case.
    void closeDown()
    {
        // Only the error box case set m_savedBoxes; in the other cases there is nothing to
        // restore.
        if (!m_savedBoxes)
            return;
        // std::exchange clears m_savedBoxes as it restores the seam, so the second call (the test
        // body calls it at the end of its run, and TearDown calls it again) returns at once.
        platform::setMessageBoxSeam(std::exchange(m_savedBoxes, nullptr));
        const QString restarted = s_server->restart();
        EXPECT_TRUE(restarted.isEmpty()) << restarted.toStdString();
    }

    // The next modal window of that kind over the preview.
    void onDialogOver(const QWidget &preview, Dialog kind, std::function<void(QWidget &)> action)
    {
        onModalWindow(
            [&preview, kind](QWidget &w) {
                // The preview itself is never the target. For Search and Print any other modal
                // window matches; for the error box only a services::MessageBox does.
                return &w != &preview && (kind != Dialog::ErrorBox || qobject_cast<services::MessageBox *>(&w));
            },
            std::move(action));
    }

    services::QtMessageBoxes m_realBoxes;
    platform::MessageBoxSeam *m_savedBoxes = nullptr;
};

TEST_P(ModalOverPreview, TaskBarActivatingTheMainWindowBringsTheGroupBackIdle)
{
    // Each of the 3 × 3 combinations made at INSTANTIATE_TEST_SUITE_P runs once.
    const Dialog kind = std::get<0>(GetParam());
    const Minimised minimised = std::get<1>(GetParam());
    // For example, Print with ThePreview gives "Print dialog, ThePreview minimised", which is the
    // label passed to the idle watch.
    const QString what = QStringLiteral("%1 dialog, %2 minimised").arg(name(kind), name(minimised));
    app::TfZoznamFaktur &list = openList();
    ASSERT_TRUE(waitUntilMainShows(listName())) << m_main->windowTitle().toStdString();

    // These flags are set inside the modal handlers and read only after every modal window is
    // gone, so a failed step inside a handler shows up as a false flag rather than an aborted
    // handler.
    bool previewShown = false, dialogShown = false, minimisedDown = false, idle = false, back = false,
         acted = false, dialogDone = false;
    QString whyNotBack, dialogName;
    onModalNamed("TrpPreviewForm", [&](QWidget &previewWindow) {
        auto &preview = static_cast<report::TrpPreviewForm &>(previewWindow);
        // The conditions are short-circuited in order: exposed by Qt, normal state in the manager,
        // search button enabled, then active. A later check does not run if an earlier one failed.
        previewShown = QTest::qWaitForWindowExposed(&preview) && waitForState(preview, PagerClient::State::Normal)
                       && QTest::qWaitFor([&] { return preview.FindB->isEnabled(); }, 10000)
                       && waitUntilActive(preview);
        if (previewShown) {
            onDialogOver(preview, kind, [&](QWidget &dialog) {
                dialogName = QString::fromLatin1(dialog.metaObject()->className());
                // The user's hand comes after the manager has mapped and
                // focused the dialog.
                dialogShown = QTest::qWaitForWindowExposed(&dialog)
                              && waitForState(dialog, PagerClient::State::Normal) && waitUntilActive(dialog);
                // Picks which of the three windows the task bar minimises, following the test's
                // second parameter.
                QWidget &target = minimised == Minimised::TheDialog    ? dialog
                                  : minimised == Minimised::ThePreview ? static_cast<QWidget &>(preview)
                                                                       : *m_main;
                m_taskbar.minimise(target.winId());
                // waitUntilSettled covers all three windows because the manager may take the whole
                // transient group down with the one minimised.
                minimisedDown = waitForState(target, PagerClient::State::Iconic)
                                && waitUntilSettled({&dialog, &preview, m_main.get()});

                m_taskbar.activate(m_main->winId());
                // The window thread must become idle within 2 s of the task bar's activation of
                // the main window.
                idle = m_watch.waitIdle(2000ms, what);
                // The preview and the main window, by their window ids in the type m_taskbar.above
                // takes; the dialog has to be stacked above both of them.
                const std::vector<std::uint32_t> below{std::uint32_t(preview.winId()),
                                                       std::uint32_t(m_main->winId())};
                // "Back" needs four things at once: the dialog mapped, active for the manager,
                // stacked above the other two windows, and active for Qt.
                back = QTest::qWaitFor(
                    [&] {
                        return m_taskbar.viewable(dialog.winId()) && m_taskbar.activeWindow() == dialog.winId()
                               && m_taskbar.above(dialog.winId(), below) && dialog.isActiveWindow();
                    },
                    5000);
                // The separate conditions are recorded only on failure, to show which of the four
                // did not hold.
                if (!back)
                    whyNotBack = QStringLiteral("mapped %1, active %2, on top %3, Qt active %4, state %5, Qt "
                                                "minimised %6")
                                     .arg(m_taskbar.viewable(dialog.winId()))
                                     .arg(m_taskbar.activeWindow() == dialog.winId())
                                     .arg(m_taskbar.above(dialog.winId(), below))
                                     .arg(dialog.isActiveWindow())
                                     .arg(int(m_taskbar.state(dialog.winId())))
                                     .arg(dialog.isMinimized());
                // The button is clicked only when the dialog came back. A null button (an error
                // box without a push button) leaves acted false.
                if (QPushButton *button = closingButton(dialog, kind); back && button) {
                    m_input.click(*button);
                    acted = QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000);
                }
                // Closing whatever is still open lets the preview's modal loop go on, whichever
                // step failed.
                if (dialog.isVisible())
                    dialog.close();
                // Set last, so the wait below at 40 s sees the handler as finished.
                dialogDone = true;
            });
            open(kind, preview);
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialogDone; }, 40000)) << "no dialog over the preview";
            closeDown();
        }
        // The preview is closed on every path, so the list's call that showed it can return.
        preview.close();
    });
    ASSERT_TRUE(waitUntilActive(*m_main));
    m_input.click(*list.bitTlacitZoznamFaktur);
    // Either flag ends this wait. On a timeout the message names the active modal window and the
    // active window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewShown || dialogDone; }, 20000))
        << "no preview; modal window: "
        << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className() : "none")
        << ", active: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    // Waits until no modal window is left, so every handler has run to its end before the flags
    // are checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 40000));
    ASSERT_TRUE(previewShown);
    ASSERT_TRUE(dialogShown) << dialogName.toStdString();
    EXPECT_TRUE(minimisedDown) << "the window manager did not minimise it";
    EXPECT_TRUE(idle) << "the window thread kept busy after the main window was activated";
    EXPECT_TRUE(back) << whyNotBack.toStdString();
    EXPECT_TRUE(acted) << "a click on the button of " << dialogName.toStdString() << " did nothing";
    EXPECT_TRUE(waitUntilMainShows(listName())) << m_main->windowTitle().toStdString();
}

// The values are combined into nine cases, each named "<dialog>_<window>", for example
// "ErrorBox_TheMainWindow".
INSTANTIATE_TEST_SUITE_P(
    EveryDialogAndWindow, ModalOverPreview,
    ::testing::Combine(::testing::Values(Dialog::Search, Dialog::Print, Dialog::ErrorBox),
                       ::testing::Values(Minimised::TheDialog, Minimised::ThePreview, Minimised::TheMainWindow)),
    [](const auto &info) {
        return std::string(name(std::get<0>(info.param))) + "_" + name(std::get<1>(info.param));
    });

// After a switch to another desktop and back the main window's title had
// lost the inner window's name, and the menu bar its controls.
class MainWindowTitle : public WindowManagerFixture {};

TEST_F(MainWindowTitle, NamesTheInnerWindowAfterADesktopSwitchAwayAndBack)
{
    openList();
    ASSERT_TRUE(waitUntilMainShows(listName())) << m_main->windowTitle().toStdString();
    const int home = m_taskbar.currentDesktop();
    // currentDesktop is checked to be 0 or more, and the count to be at least 2, so that a second
    // desktop exists to switch to.
    ASSERT_GE(home, 0);
    ASSERT_GE(m_taskbar.desktopCount(), 2);
    // Any desktop other than home will do: home 0 gives away 1, and home 2 gives away 0.
    const int away = home == 0 ? 1 : 0;
    // Two rounds show the title holds up after repeated switches; SCOPED_TRACE marks which round
    // failed.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m_taskbar.switchDesktop(away);
        // Leaving counts only once the main window is no longer viewable, and returning counts
        // only once it is viewable again.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_taskbar.currentDesktop() == away && !m_taskbar.viewable(m_main->winId()); }, 5000));
        QTest::qWait(200);
        m_taskbar.switchDesktop(home);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_taskbar.currentDesktop() == home && m_taskbar.viewable(m_main->winId()); }, 5000));
        EXPECT_TRUE(waitUntilMainShows(listName())) << m_main->windowTitle().toStdString();
    }
}

// Under fluxbox the database manager minimised and the main window
// activated from the task bar left the title without the inner window.
TEST_F(MainWindowTitle, NamesTheInnerWindowAfterTheDatabaseManagerWasMinimised)
{
    openList();
    ASSERT_TRUE(waitUntilMainShows(listName())) << m_main->windowTitle().toStdString();
    bool shown = false, minimisedDown = false, back = false, closed = false;
    onModalNamed("fDBmanager", [&](QWidget &manager) {
        // The database manager is opened modally from the menu at 392, and this handler runs while
        // it is shown.
        shown = QTest::qWaitForWindowExposed(&manager) && waitForState(manager, PagerClient::State::Normal);
        QTest::qWait(200);
        m_taskbar.minimise(manager.winId());
        minimisedDown = waitForState(manager, PagerClient::State::Iconic);
        m_taskbar.activate(m_main->winId());
        // The manager has to be mapped again and active for Qt after the task bar activated the
        // main window, not the manager itself.
        back = QTest::qWaitFor([&] { return m_taskbar.viewable(manager.winId()) && manager.isActiveWindow(); }, 5000);
        // The close is asked for the way the title bar's close button asks; a direct close follows
        // only if that did nothing.
        m_input.askToClose(manager);
        closed = QTest::qWaitFor([&] { return !manager.isVisible(); }, 2000);
        if (manager.isVisible())
            manager.close();
    });
    m_main->menuDBmanagerClick();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(minimisedDown) << "the window manager did not minimise it";
    EXPECT_TRUE(back) << "the database manager stayed down";
    EXPECT_TRUE(closed) << "the title bar's close did nothing";
    EXPECT_TRUE(waitUntilMainShows(listName())) << m_main->windowTitle().toStdString();
}

// The main window minimised with the search dialog open over the preview
// takes the whole group down; a manager whose Alt+Tab lands on minimised
// windows (fluxbox) then brought back the search dialog alone: the preview
// and the main window stayed minimised and the title had lost the list's
// name.
class AltTabOntoAMinimisedGroup : public WindowManagerFixture {};

TEST_F(AltTabOntoAMinimisedGroup, BringsItAllBack)
{
    // Here the whole group is minimised through the main window and brought back with Alt+Tab
    // instead of the task bar.
    app::TfZoznamFaktur &list = openList();
    ASSERT_TRUE(waitUntilMainShows(listName())) << m_main->windowTitle().toStdString();
    bool previewShown = false, dialogShown = false, down = false, back = false, named = false, acted = false;
    QString whyNotBack;
    onModalNamed("TrpPreviewForm", [&](QWidget &previewWindow) {
        auto &preview = static_cast<report::TrpPreviewForm &>(previewWindow);
        previewShown = QTest::qWaitForWindowExposed(&preview) && waitForState(preview, PagerClient::State::Normal)
                       && QTest::qWaitFor([&] { return preview.FindB->isEnabled(); }, 10000)
                       && waitUntilActive(preview);
        // Without a ready preview there is nothing to open the search dialog over; closing it lets
        // the list's call return and the outer assertion report it.
        if (!previewShown) {
            preview.close();
            return;
        }
        // Any modal window other than the preview is taken as the search dialog opened by FindB at
        // 458.
        onModalWindow([&](QWidget &w) { return &w != &preview; }, [&](QWidget &dialog) {
            dialogShown = QTest::qWaitForWindowExposed(&dialog) && waitForState(dialog, PagerClient::State::Normal)
                          && waitUntilActive(dialog);
            const std::vector<const QWidget *> group{m_main.get(), &preview, &dialog};
            m_taskbar.minimise(m_main->winId());
            // "Down" also requires the dialog itself to be iconic, so the manager took the whole
            // group down, not just the main window.
            down = waitForState(*m_main, PagerClient::State::Iconic) && waitUntilSettled(group)
                   && m_taskbar.state(dialog.winId()) == PagerClient::State::Iconic;

            // Tab is pressed while Alt_L is held down, the way the manager's window switching is
            // started.
            m_input.keyWhileHeld(XK_Alt_L, XK_Tab);
            const auto normal = [&](const QWidget *w) {
                return m_taskbar.state(w->winId()) == PagerClient::State::Normal && m_taskbar.viewable(w->winId());
            };
            back = QTest::qWaitFor(
                [&] {
                    // All three windows have to be normal and mapped, the dialog active for both
                    // the manager and Qt, and the stacking has to run dialog over preview over
                    // main window.
                    return std::all_of(group.begin(), group.end(), normal)
                           && m_taskbar.activeWindow() == dialog.winId() && dialog.isActiveWindow()
                           && m_taskbar.above(dialog.winId(), {std::uint32_t(preview.winId()),
                                                               std::uint32_t(m_main->winId())})
                           && m_taskbar.above(preview.winId(), {std::uint32_t(m_main->winId())});
                },
                5000);
            // Each window's state, mapping and activity are recorded only when the group did not
            // come back in 5 s.
            if (!back)
                for (const QWidget *w : group)
                    whyNotBack += QStringLiteral("%1: state %2, shown %3, active %4; ")
                                      .arg(QString::fromLatin1(w->metaObject()->className()))
                                      .arg(int(m_taskbar.state(w->winId())))
                                      .arg(m_taskbar.viewable(w->winId()))
                                      .arg(m_taskbar.activeWindow() == w->winId());
            // The title is checked whether or not the group came back, since a lost name is
            // reported on its own.
            named = waitUntilMainShows(listName());
            if (back) {
                // The cast holds because the dialog was opened by the preview's search button.
                m_input.click(*static_cast<report::TrpSearchDialog &>(dialog).CancelB);
                acted = QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000);
            }
            if (dialog.isVisible())
                dialog.close();
        });
        m_input.click(*preview.FindB);
        (void)QTest::qWaitFor([&] { return dialogShown || !preview.isVisible(); }, 20000);
        (void)QTest::qWaitFor([&] { return QApplication::activeModalWidget() == &preview; }, 20000);
        // The preview is closed once the search dialog is finished or it is no longer visible, so
        // the outer waits at 465 and 466 can end.
        preview.close();
    });
    ASSERT_TRUE(waitUntilActive(*m_main));
    m_input.click(*list.bitTlacitZoznamFaktur);
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewShown; }, 20000)) << "no preview";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 40000));
    ASSERT_TRUE(dialogShown) << "no search dialog over the preview";
    ASSERT_TRUE(down) << "the manager did not take the group down";
    EXPECT_TRUE(back) << whyNotBack.toStdString();
    EXPECT_TRUE(named) << mainTitleAndControls();
    EXPECT_TRUE(acted) << "a click on the search dialog's Cancel did nothing";
}

} // namespace
} // namespace bralvo::test

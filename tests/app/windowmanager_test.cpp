// The program under a real window manager (run through
// tests/support/xvfb-openbox.sh with QT_QPA_PLATFORM=xcb): what a task
// bar does to its windows goes through the manager, as on a desktop.
#include "tests/app/windowmanagerfixture.h"

#include "report/model/trpresources.h"
#include "report/preview/reportwindows.h"
#include "report/preview/trppreviewform.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolButton>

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
        previewShown = QTest::qWaitForWindowExposed(&preview);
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

} // namespace
} // namespace bralvo::test

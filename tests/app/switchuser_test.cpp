// The "Prepnúť užívateľa" window left with the keyboard's Esc and with
// the window manager's close, on a real display under a window manager
// (run through tests/support/xvfb-openbox.sh with QT_QPA_PLATFORM=xcb):
// the keys come through the X server as a user's keyboard sends them.
#include "app/shell/appstate.h"
#include "app/start/tflogin.h"
#include "app/shell/tfmain.h"
#include "db/currentuser.h"
#include "tests/app/appfixture.h"
#include "tests/support/modalhelper.h"
#include "tests/support/xserverinput.h"

#include <X11/keysym.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace bralvo::test {
namespace {

class SwitchUserOnADisplay : public AppFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(m_input.isOpen()) << "no X server with XTEST in DISPLAY";
        AppFixture::SetUp();
        chooseSlovak();
        withDatabase({addUser("Eva Adminová", "eva", "", 1), addUser("Jozef", "jozef", "", 0)});
        const QString programDir = services::ProgramDir;
        m_main = std::make_unique<app::TfMain>(QStringList{"bralvo", "vybranaDB"});
        services::ProgramDir = programDir;
        onNextModal([](QWidget &login) {  // two users: the start asks for a login
            login.findChild<QComboBox *>("cbLogin")->setEditText("jozef");
            login.findChild<QPushButton *>("bitOK")->click();
        });
        ASSERT_EQ(m_main->StartupSequenceRun(), app::StartupSequence::Outcome::Started);
        ASSERT_EQ(db::CurrentUserLogin(), "jozef");
        m_main->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    }
    void TearDown() override
    {
        m_main.reset();
        AppFixture::TearDown();
    }

    // Opens the window from the menu; once the window manager has made it
    // the active window, leave runs. A window still open after 10 s is
    // closed by the test, which then fails.
    bool switchUserAndLeave(const std::function<void(QWidget &)> &leave)
    {
        app::TfLogin &login = m_main->loginWindow();
        bool left = false;
        bool stuck = false;
        QTimer poll;
        poll.setInterval(10);
        QElapsedTimer shown;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!login.isVisible())
                return;
            if (!shown.isValid()) {
                shown.start();
                return;
            }
            if (!left && QApplication::activeWindow() == &login && login.focusWidget()) {
                left = true;
                leave(login);
            } else if (shown.elapsed() > 10000) {
                stuck = true;
                login.reject();
            }
        });
        poll.start();
        m_main->menuItem("menuSwitchUser")->trigger();
        poll.stop();
        return left && !stuck;
    }
    void expectRunningOnAsJozef()
    {
        EXPECT_EQ(db::CurrentUserLogin(), "jozef");
        EXPECT_FALSE(app::ExitWithoutConfirm);
        EXPECT_FALSE(m_main->programEnding());
        EXPECT_TRUE(m_main->isVisible());
        EXPECT_FALSE(m_main->loginWindow().isVisible());
        EXPECT_NE(m_main->startMenu(), nullptr);
        EXPECT_TRUE(QDir(m_folders.dataRoot() + "Backups").entryList(QDir::Files).isEmpty());
    }

    XServerInput m_input;
    std::unique_ptr<app::TfMain> m_main;
};

// Esc ended the whole program at once: no question, no backup. The user
// at work stays logged in and the program runs on; so it does when the
// window manager closes the window.
TEST_F(SwitchUserOnADisplay, EscAndTheManagersCloseKeepTheUserAtWork)
{
    EXPECT_TRUE(switchUserAndLeave([this](QWidget &) { m_input.key(XK_Escape); }));
    expectRunningOnAsJozef();
    EXPECT_TRUE(switchUserAndLeave([this](QWidget &login) { m_input.askToClose(login); }));
    expectRunningOnAsJozef();
    // The program still takes input: the window opens again and logs in.
    EXPECT_TRUE(switchUserAndLeave([](QWidget &login) {
        login.findChild<QComboBox *>("cbLogin")->setEditText("eva");
        login.findChild<QPushButton *>("bitOK")->click();
    }));
    EXPECT_EQ(db::CurrentUserLogin(), "eva");
}

} // namespace
} // namespace bralvo::test

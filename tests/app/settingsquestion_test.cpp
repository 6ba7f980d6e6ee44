// A question over the settings window, left for another program with
// Alt+Tab and come back to the same way, under a real window manager
// (tests/app/CMakeLists.txt names them). IceWM brought back only the
// question: the settings window stayed under the other program's window
// until the question was answered. The window a question belongs to
// comes back with it, under it.
#include "tests/app/windowmanagerfixture.h"
#include "tests/support/otherprogramwindow.h"
#include "services/messagebox.h"

#include "services/qtmessageboxes.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <utility>

namespace bralvo::test {
namespace {

class SettingsQuestion : public WindowManagerFixture {
protected:
    void TearDown() override
    {
        if (m_savedBoxes)
            platform::setMessageBoxSeam(std::exchange(m_savedBoxes, nullptr));
        WindowManagerFixture::TearDown();
    }

    services::QtMessageBoxes m_realBoxes;
    platform::MessageBoxSeam *m_savedBoxes = nullptr;
};

TEST_F(SettingsQuestion, AltTabBackBringsTheSettingsWindowUpWithItsQuestion)
{
    m_savedBoxes = platform::setMessageBoxSeam(&m_realBoxes);
    // Another program the user worked in before this one, over the whole
    // screen: whatever of the program it covers shows only when raised.
    OtherProgramWindow other(QGuiApplication::primaryScreen()->geometry());
    ASSERT_NO_FATAL_FAILURE(cameBackFrom(other));

    bool shown = false, clickable = false, asked = false, left = false, back = false, up = false, answered = false;
    std::string stacking;
    onModalNamed("fSettings", [&](QWidget &settingsWindow) {
        shown = true;
        QWidget &settings = settingsWindow;
        auto *pages = settings.findChild<QTabWidget *>(QStringLiteral("PgCtrlCorvane"));
        auto *subPages = settings.findChild<QTabWidget *>(QStringLiteral("PgCtrlSettings"));
        auto *folders = settings.findChild<QListWidget *>(QStringLiteral("lbBackupDirs"));
        auto *remove = settings.findChild<QPushButton *>(QStringLiteral("bitDeleteDir"));
        if (pages && subPages && folders && remove && waitUntilActive(settings)) {
            pages->setCurrentIndex(0);
            subPages->setCurrentIndex(1);  // "Zálohy"
            folders->addItem(QStringLiteral("/tmp/zalohy/"));
            folders->setCurrentRow(folders->count() - 1);
            bool opened = false, done = false;
            onModalWindow([](QWidget &w) { return qobject_cast<services::MessageBox *>(&w) != nullptr; },
                          [&](QWidget &questionWindow) {
                              opened = true;
                              auto &question = static_cast<services::MessageBox &>(questionWindow);
                              asked = waitUntilActive(question);
                              left = asked && altTabTo(other.id())
                                     && QTest::qWaitFor([&] { return !QApplication::activeWindow(); }, 3000);
                              back = left && altTabTo(question.winId()) && waitUntilActive(question);
                              const auto id = [](const QWidget &w) { return std::uint32_t(w.winId()); };
                              // The part of the settings window beside the question
                              // (its top left corner) shows, not the other program.
                              const QPoint corner = onScreen(settings) + QPoint(10, 10);
                              const auto groupUp = [&] {
                                  return m_taskbar.above(id(settings), {other.id()})
                                         && m_taskbar.above(id(question), {id(settings), other.id()})
                                         && m_taskbar.onTopAt(id(settings), corner);
                              };
                              up = back && QTest::qWaitFor(groupUp, 5000);
                              if (back && !up) {
                                  for (std::uint32_t w : m_taskbar.stacking())
                                      stacking += w == other.id() ? "other "
                                                  : w == id(settings) ? "settings "
                                                  : w == id(question) ? "question "
                                                  : w == m_main->winId() ? "main " : "";
                              }
                              QWidget &no = *question.button(services::MessageBox::No);
                              const auto at = [&] { return onScreen(no) + no.rect().center(); };
                              if (back && QTest::qWaitFor([&] { return m_taskbar.onTopAt(question.winId(), at()); },
                                                          5000)) {
                                  m_input.click(at());
                                  answered = QTest::qWaitFor([&] { return !question.isVisible(); }, 3000);
                              }
                              if (question.isVisible())
                                  question.reject();
                              done = true;
                          });
            // The user clicks "Odobrať" where it shows, once nothing covers it.
            const auto at = [&] { return onScreen(*remove) + remove->rect().center(); };
            clickable = QTest::qWaitFor([&] { return m_taskbar.onTopAt(settings.winId(), at()); }, 5000);
            // A click the X server drops on a loaded machine is clicked
            // again, as a user would.
            for (int tries = 0; clickable && !opened && tries < 3; ++tries) {
                m_input.click(at());
                (void)QTest::qWaitFor([&] { return opened; }, 15000);
            }
            if (opened)
                (void)QTest::qWaitFor([&] { return done; }, 60000);
        }
        static_cast<QDialog &>(settings).reject();
    });
    m_main->menuNastaveniaClick();
    ASSERT_TRUE(shown) << "the settings window never showed";
    ASSERT_TRUE(clickable) << "something stays over \"Odobrať\"";
    ASSERT_TRUE(asked) << "no question over the settings window";
    ASSERT_TRUE(left) << "Alt+Tab did not reach the other program";
    ASSERT_TRUE(back) << "Alt+Tab did not bring the question back";
    EXPECT_TRUE(up) << "the settings window stays under the other program; stacking (bottom first): " << stacking;
    EXPECT_TRUE(answered) << "a click on \"Nie\" did not answer the question";
}

} // namespace
} // namespace bralvo::test

// A changed bill's closing question taken away and brought back by the
// window manager, under real window managers (tests/app/CMakeLists.txt):
// the bill's restore was taken for a new opening, its changed mark was
// cleared, and after "Nie" the next Esc closed the bill without asking,
// the typed text lost. Every key and click goes through the X server.
#include "tests/app/windowmanagerfixture.h"
#include "services/messagebox.h"

#include "platform/messageboxseam.h"
#include "services/qtmessageboxes.h"


#include <X11/keysym.h>

namespace bralvo::test {
namespace {

// How the question leaves the screen: minimised from one of the windows
// of its group (the manager takes the group down together), or the whole
// desktop switched away.
enum class Away { MainWindowMinimised, QuestionMinimised, BillMinimised, DesktopSwitched };
// How the user brings it back: the main window's task bar button, Alt+Tab,
// or the desktop switched back.
enum class Back { TaskBarActivatesTheMainWindow, AltTab, DesktopSwitchedBack };

const char *name(Away a)
{
    switch (a) {
    case Away::MainWindowMinimised: return "MainWindowMinimised";
    case Away::QuestionMinimised: return "QuestionMinimised";
    case Away::BillMinimised: return "BillMinimised";
    case Away::DesktopSwitched: return "DesktopSwitched";
    }
    return "";
}
const char *name(Back b)
{
    switch (b) {
    case Back::TaskBarActivatesTheMainWindow: return "TaskBarActivatesTheMainWindow";
    case Back::AltTab: return "AltTab";
    case Back::DesktopSwitchedBack: return "DesktopSwitchedBack";
    }
    return "";
}

bool isMessageBox(QWidget &w)
{
    return qobject_cast<services::MessageBox *>(&w) != nullptr;
}

class ChangedBillQuestion : public WindowManagerFixture,
                            public ::testing::WithParamInterface<std::tuple<Away, Back>> {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        // The program's own question boxes: real windows the manager
        // minimises, stacks and focuses with the rest.
        m_seamBefore = platform::setMessageBoxSeam(&m_realBoxes);
    }
    void TearDown() override
    {
        if (m_home >= 0 && m_taskbar.currentDesktop() != m_home)
            m_taskbar.switchDesktop(m_home);
        platform::setMessageBoxSeam(m_seamBefore);
        WindowManagerFixture::TearDown();
    }

    // Takes the question's group off the screen; true once the manager
    // has done so.
    bool takeAway(Away away, QWidget &question, QWidget &bill)
    {
        const std::vector<const QWidget *> group{&question, &bill, m_main.get()};
        if (away == Away::DesktopSwitched) {
            m_home = m_taskbar.currentDesktop();
            m_taskbar.switchDesktop(m_home == 0 ? 1 : 0);
            return QTest::qWaitFor([&] { return !m_taskbar.viewable(question.winId()); }, 5000)
                   && waitUntilSettled(group);
        }
        QWidget &target = away == Away::MainWindowMinimised ? *m_main
                          : away == Away::BillMinimised     ? bill
                                                            : question;
        m_taskbar.minimise(target.winId());
        return waitForState(target, PagerClient::State::Iconic) && waitUntilSettled(group);
    }
    void bringBack(Back back)
    {
        switch (back) {
        case Back::TaskBarActivatesTheMainWindow: m_taskbar.activate(m_main->winId()); break;
        case Back::AltTab: m_input.keyWhileHeld(XK_Alt_L, XK_Tab); break;
        case Back::DesktopSwitchedBack: m_taskbar.switchDesktop(m_home); break;
        }
    }
    // The question shows again on top of its group and takes the user's hand.
    bool questionBack(QWidget &question, QWidget &bill)
    {
        const std::vector<std::uint32_t> below{std::uint32_t(bill.winId()), std::uint32_t(m_main->winId())};
        return QTest::qWaitFor(
                   [&] {
                       return m_taskbar.viewable(question.winId()) && m_taskbar.activeWindow() == question.winId()
                              && m_taskbar.above(question.winId(), below) && question.isActiveWindow();
                   },
                   5000)
               && waitUntilActive(question);
    }

    // The user's click on an answer, once nothing lies over it: a manager
    // shows popups of its own over the middle of the screen for a moment
    // (openbox names the desktop it switched to), and a click on one of
    // them never reaches the question. The place is the X server's: while
    // openbox slides a restored window in, the program's word on where it
    // stands lags behind.
    void answer(QWidget &question, services::MessageBox::StandardButton which)
    {
        QWidget &button = *static_cast<services::MessageBox &>(question).button(which);
        const auto at = [&] { return onScreen(button) + button.rect().center(); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_taskbar.onTopAt(question.winId(), at()); }, 5000))
            << "something stays over the answer";
        m_input.click(at());
    }
    // What the manager and the program say of the windows, for a failure's message.
    std::string windowsNow(std::initializer_list<const QWidget *> windows)
    {
        QString text;
        for (const QWidget *w : windows)
            text += QStringLiteral("%1: state %2, shown %3, active %4/%5; ")
                        .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                       : w->objectName())
                        .arg(int(m_taskbar.state(w->winId())))
                        .arg(m_taskbar.viewable(w->winId()))
                        .arg(m_taskbar.activeWindow() == w->winId())
                        .arg(w->isActiveWindow());
        return text.toStdString();
    }

    services::QtMessageBoxes m_realBoxes;
    platform::MessageBoxSeam *m_seamBefore = nullptr;
    int m_home = -1;
};

TEST_P(ChangedBillQuestion, AnsweredNoAfterItCameBackTheBillKeepsItsChangesAndAsksAgain)
{
    const Away away = std::get<0>(GetParam());
    const Back back = std::get<1>(GetParam());
    openList();
    ASSERT_TRUE(waitUntilMainShows(listName())) << m_main->windowTitle().toStdString();
    ASSERT_TRUE(waitUntilActive(*m_main));

    bool billShown = false, typed = false, asked = false, wentAway = false, cameBack = false, answered = false,
         keptOpen = false, keptChanged = false, askedAgain = false, closed = false, done = false;
    QString keptText;
    std::string whyNotBack, whyNotActive;
    onModalNamed("fFaktura", [&](QWidget &window) {
        auto &bill = static_cast<app::TfFaktura &>(window);
        billShown = waitUntilActive(bill);
        m_input.click(*bill.eInternaPoznamka);
        typed = QTest::qWaitFor([&] { return bill.eInternaPoznamka->hasFocus(); }, 3000);
        m_input.type("X1");
        typed = typed && QTest::qWaitFor([&] { return bill.isModified() && bill.eInternaPoznamka->text() == "X1"; },
                                         3000);
        onModalWindow(isMessageBox, [&](QWidget &question) {
            asked = true;
            if (waitUntilActive(question)) {
                wentAway = takeAway(away, question, bill);
                bringBack(back);
                cameBack = questionBack(question, bill);
                if (!cameBack)
                    whyNotBack = windowsNow({&question, &bill, m_main.get()});
            }
            if (cameBack)
                answer(question, services::MessageBox::No);
            answered = QTest::qWaitFor([&] { return !question.isVisible(); }, 3000);
            if (question.isVisible())
                static_cast<services::MessageBox &>(question).reject();
        });
        if (typed)
            m_input.key(XK_Escape);
        const bool settled = QTest::qWaitFor([&] { return answered || !bill.isVisible(); }, 40000);
        EXPECT_TRUE(settled) << "the question was never answered";
        keptOpen = bill.isVisible();
        keptChanged = bill.isModified();
        keptText = bill.eInternaPoznamka->text();

        // The next Esc asks again; "Áno" closes the bill.
        const bool billActive = keptOpen && waitUntilActive(bill);
        if (keptOpen && !billActive)
            whyNotActive = "the bill did not become active after \"Nie\": " + windowsNow({&bill, m_main.get()});
        if (billActive) {
            onModalWindow(isMessageBox, [&](QWidget &question) {
                askedAgain = true;
                if (waitUntilActive(question))
                    answer(question, services::MessageBox::Yes);
                else
                    whyNotActive = windowsNow({&question, &bill, m_main.get()});
                if (!QTest::qWaitFor([&] { return !question.isVisible(); }, 3000)) {
                    whyNotActive += "the click on \"Áno\" did not answer: " + windowsNow({&question, &bill, m_main.get()});
                    static_cast<services::MessageBox &>(question).reject();
                }
            });
            m_input.key(XK_Escape);
            closed = QTest::qWaitFor([&] { return !bill.isVisible(); }, 5000);
        }
        if (bill.isVisible()) {
            bill.setModified(false);
            bill.reject();
        }
        done = true;
    });
    m_input.key(XK_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000)) << "F5 opened no bill";
    ASSERT_TRUE(billShown);
    ASSERT_TRUE(typed) << "the typed text never reached the bill";
    ASSERT_TRUE(asked) << "Esc in the changed bill asked nothing";
    EXPECT_TRUE(wentAway) << "the window manager did not take the group away";
    EXPECT_TRUE(cameBack) << "the question did not come back on top and active: " << whyNotBack;
    EXPECT_TRUE(answered) << "a click on \"Nie\" did not answer the question";
    EXPECT_TRUE(keptOpen) << "\"Nie\" closed the bill";
    EXPECT_TRUE(keptChanged) << "the bill forgot it was changed";
    EXPECT_EQ(keptText.toStdString(), "X1");
    EXPECT_TRUE(askedAgain) << "the next Esc closed the changed bill without asking";
    EXPECT_TRUE(closed) << "\"Áno\" did not close the bill " << whyNotActive;
}

INSTANTIATE_TEST_SUITE_P(
    MinimisedAndBroughtBack, ChangedBillQuestion,
    ::testing::Combine(::testing::Values(Away::MainWindowMinimised, Away::QuestionMinimised, Away::BillMinimised),
                       ::testing::Values(Back::TaskBarActivatesTheMainWindow, Back::AltTab)),
    [](const auto &info) {
        return std::string(name(std::get<0>(info.param))) + "_" + name(std::get<1>(info.param));
    });
INSTANTIATE_TEST_SUITE_P(DesktopSwitchedAwayAndBack, ChangedBillQuestion,
                         ::testing::Values(std::tuple(Away::DesktopSwitched, Back::DesktopSwitchedBack)),
                         [](const auto &info) {
                             return std::string(name(std::get<0>(info.param))) + "_" + name(std::get<1>(info.param));
                         });
} // namespace
} // namespace bralvo::test

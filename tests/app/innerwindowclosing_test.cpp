// Closing a maximised inner window, each way the user has: the main
// window's title names the window left on top, and none once the start
// menu is back (the start menu is never named), and the menu bar carries
// no control of a closed window.
#include "tests/app/recordsfixture.h"
#include "tests/app/showsnothing.h"

#include "app/shell/tfmenu.h"
#include "app/records/tfodberatelia.h"
#include "services/uitexts.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace bralvo::test {
namespace {

struct ClosingWay {
    const char *name;
    std::function<void(QMdiSubWindow &frame)> close;
};

// The menu bar's icon of the inner window, then the entry that closes it
// in the menu the icon opens.
void closeByIconMenu(QMdiSubWindow &frame)
{
    QWidget *icon = frame.window()->findChild<QMenuBar *>()->cornerWidget(Qt::TopLeftCorner);
    ASSERT_NE(icon, nullptr) << "no icon in the menu bar";
    QTest::mouseClick(icon, Qt::LeftButton, {}, icon->rect().center());
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the icon opened no menu";
    // The close entry comes last, after a separator.
    QAction *close = menu->actions().value(menu->actions().size() - 1);
    ASSERT_TRUE(close && close->isVisible() && close->isEnabled()) << "the menu offers no close entry";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(close).center());
}

// A key typed where the user is: in the inner window.
void typeInWindow(QMdiSubWindow &frame, int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && frame.isAncestorOf(focused)) << "the inner window does not have the keyboard";
    QTest::keyClick(focused, Qt::Key(key), modifiers);
}

const ClosingWay kWays[] = {
    {"IconMenuClose", closeByIconMenu},
    {"CtrlF4", [](QMdiSubWindow &frame) { typeInWindow(frame, Qt::Key_F4, Qt::ControlModifier); }},
    {"EscBack", [](QMdiSubWindow &frame) { typeInWindow(frame, Qt::Key_Escape, Qt::NoModifier); }},
    {"FrameClose", [](QMdiSubWindow &frame) { frame.close(); }},
};

class InnerWindowClosing : public RecordsFixture, public ::testing::WithParamInterface<ClosingWay> {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        settle();
        m_caption = m_main->windowTitle();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QMdiSubWindow &activeFrame() const
    {
        QMdiSubWindow *frame = m_main->mdiArea()->activeSubWindow();
        if (!frame)
            throw std::runtime_error("no active inner window");
        return *frame;
    }
    QWidget *corner(Qt::Corner which) const { return m_main->menuBar()->cornerWidget(which); }
    std::string titleAndCorners() const
    {
        return m_main->windowTitle().toStdString() + (showsNothing(corner(Qt::TopLeftCorner)) ? ", no icon" : ", an icon")
               + (showsNothing(corner(Qt::TopRightCorner)) ? ", no buttons" : ", buttons");
    }

    QString m_caption;  // the main window's own title, with the user
};

// The bill list alone, maximised and closed: the start menu comes back,
// the title is the main window's own again, and the list's icon is gone.
TEST_P(InnerWindowClosing, TheLastOneLeavesTheTitleAndTheMenuBarWithoutAnyWindow)
{
    m_main->menuSpravaFakturClick();
    settle();
    const QString list = services::MessageText(169);
    ASSERT_EQ(m_main->windowTitle(), m_caption + " - [" + list + "]");
    ASSERT_FALSE(showsNothing(corner(Qt::TopLeftCorner))) << titleAndCorners();

    GetParam().close(activeFrame());
    settle();

    ASSERT_EQ(m_main->mdiArea()->findChild<QWidget *>("fZoznamFaktur"), nullptr) << "the list stayed open";
    ASSERT_NE(m_main->startMenu(), nullptr);
    EXPECT_EQ(m_main->windowTitle(), m_caption);
    EXPECT_TRUE(showsNothing(corner(Qt::TopLeftCorner))) << titleAndCorners();
    EXPECT_TRUE(showsNothing(corner(Qt::TopRightCorner))) << titleAndCorners();

    // A title the main window takes later keeps the start menu out too.
    loginUserWithoutRights();
    settle();
    EXPECT_EQ(m_main->windowTitle(), app::MainCaptionWithoutUser() + QString::fromUtf8("  -  (Jano Bezpráv)"));
}

// The customers window over the bill list, closed: the list is named and
// its icon shown.
TEST_P(InnerWindowClosing, TheOneLeftOpenIsNamed)
{
    m_main->menuSpravaFakturClick();
    settle();
    app::TfOdberatelia::OpenInMdi(*m_main, {});
    settle();
    QApplication::setActiveWindow(m_main.get());
    const QString customers = services::MessageText(146);
    ASSERT_EQ(m_main->windowTitle(), m_caption + " - [" + customers + "]");

    GetParam().close(activeFrame());
    settle();

    ASSERT_EQ(m_main->mdiArea()->findChild<QWidget *>("fOdberatelia"), nullptr) << "the customers window stayed open";
    EXPECT_EQ(m_main->startMenu(), nullptr);
    EXPECT_EQ(m_main->windowTitle(), m_caption + " - [" + services::MessageText(169) + "]");
    EXPECT_FALSE(showsNothing(corner(Qt::TopLeftCorner))) << titleAndCorners();
}

INSTANTIATE_TEST_SUITE_P(EachWay, InnerWindowClosing, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<ClosingWay> &info) { return info.param.name; });

// The start menu is the home the program comes back to, not a window the
// user closes: the close keys of the inner windows leave it where it is.
class StartMenuClosing : public RecordsFixture {};

TEST_F(StartMenuClosing, TheCloseKeysLeaveItOpen)
{
    app::TfMenu *menu = m_main->startMenu();
    ASSERT_NE(menu, nullptr);
    QWidget *button = QApplication::focusWidget();
    ASSERT_TRUE(button && menu->isAncestorOf(button)) << "no start menu button has the keyboard";
    const QString caption = m_main->windowTitle();
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        QTest::keySequence(button, key);
        QApplication::processEvents();
        ASSERT_EQ(m_main->startMenu(), menu) << key.toString().toStdString() << " closed the start menu";
        EXPECT_EQ(m_main->windowTitle(), caption);
    }
}

} // namespace
} // namespace bralvo::test

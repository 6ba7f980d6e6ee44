// Closing the maximised bill list with the user's own hand under a real
// window manager (run through tests/support/xvfb-wm.sh with
// QT_QPA_PLATFORM=xcb): the click on the menu bar's icon and its close
// entry, the close key that entry names on this desktop, Ctrl+F4 and Esc.
// The start menu comes back, the title names no window and the menu bar
// shows no control of the list.
#include "tests/app/windowmanagerfixture.h"
#include "tests/app/showsnothing.h"

#include "app/shell/tfmenu.h"
#include "services/uitexts.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <X11/keysym.h>

namespace bralvo::test {
namespace {

enum class Way { IconMenuClose, CloseEntryKey, CtrlF4, EscBack };

const char *wayName(Way way)
{
    switch (way) {
    case Way::IconMenuClose: return "IconMenuClose";
    case Way::CloseEntryKey: return "CloseEntryKey";
    case Way::CtrlF4: return "CtrlF4";
    case Way::EscBack: return "EscBack";
    }
    return "";
}

void PrintTo(Way way, std::ostream *os)
{
    *os << wayName(way);
}

class ClosingTheListUnderWindowManager : public WindowManagerFixture, public ::testing::WithParamInterface<Way> {
protected:
    QMenu *openIconMenu()
    {
        m_input.click(*m_main->menuBar()->cornerWidget(Qt::TopLeftCorner));
        QMenu *menu = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                return menu && m_taskbar.viewable(menu->winId());
            },
            3000);
        return menu;
    }
    // The key the close entry names, as the menu shows it.
    static QKeySequence closeEntryNames(const QMenu &menu)
    {
        const QString text = menu.actions().last()->text();
        return QKeySequence::fromString(text.section(QLatin1Char('\t'), 1), QKeySequence::NativeText);
    }
    // The X key of the letter or function key the close entry names, with
    // Ctrl held; 0 for anything else.
    static unsigned long closeEntryKey(const QMenu &menu)
    {
        const QKeySequence named = closeEntryNames(menu);
        if (named.isEmpty() || named[0].keyboardModifiers() != Qt::ControlModifier)
            return 0;
        const int key = named[0].key();
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return XK_a + (key - Qt::Key_A);
        if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
            return XK_F1 + (key - Qt::Key_F1);
        return 0;
    }
};

TEST_P(ClosingTheListUnderWindowManager, TheTitleAndTheMenuBarNameNoWindowAfterwards)
{
    const QString caption = m_main->windowTitle();
    ASSERT_FALSE(caption.contains(" - [")) << caption.toStdString();
    openList();
    ASSERT_TRUE(waitUntilMainShows(listName())) << mainTitleAndControls();
    ASSERT_TRUE(waitUntilActive(*m_main));
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && m_main->mdiArea()->activeSubWindow()->isAncestorOf(focused))
        << "the list does not have the keyboard";

    switch (GetParam()) {
    case Way::IconMenuClose: {
        QMenu *menu = openIconMenu();
        ASSERT_NE(menu, nullptr) << "the icon opened no menu";
        QAction *close = menu->actions().last();
        ASSERT_TRUE(close->isVisible() && close->isEnabled()) << "the menu offers no close entry";
        m_input.click(onScreen(*menu) + menu->actionGeometry(close).center());
        break;
    }
    case Way::CloseEntryKey: {
        QMenu *menu = openIconMenu();
        ASSERT_NE(menu, nullptr) << "the icon opened no menu";
        const unsigned long key = closeEntryKey(*menu);
        ASSERT_NE(key, 0UL) << "the close entry names no Ctrl key: "
                            << menu->actions().last()->text().toStdString();
        m_input.key(XK_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }, 2000));
        m_input.chord(XK_Control_L, key);
        break;
    }
    case Way::CtrlF4:
        m_input.chord(XK_Control_L, XK_F4);
        break;
    case Way::EscBack:
        m_input.key(XK_Escape);
        break;
    }

    EXPECT_TRUE(QTest::qWaitFor([&] { return m_main->startMenu() != nullptr; }, 3000)) << "the list stayed open";
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_main->windowTitle() == caption; }, 2000))
        << m_main->windowTitle().toStdString();
    EXPECT_TRUE(showsNothing(m_main->menuBar()->cornerWidget(Qt::TopLeftCorner))) << "an icon stays in the menu bar";
    EXPECT_TRUE(showsNothing(m_main->menuBar()->cornerWidget(Qt::TopRightCorner))) << "buttons stay in the menu bar";
}

INSTANTIATE_TEST_SUITE_P(EachWay, ClosingTheListUnderWindowManager,
                         ::testing::Values(Way::IconMenuClose, Way::CloseEntryKey, Way::CtrlF4, Way::EscBack),
                         [](const ::testing::TestParamInfo<Way> &info) { return wayName(info.param); });

} // namespace
} // namespace bralvo::test

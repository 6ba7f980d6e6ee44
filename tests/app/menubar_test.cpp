// The main window's menu bar under a real window manager (run through
// tests/support/xvfb-wm.sh with QT_QPA_PLATFORM=xcb): where its menus
// open, the inner window's icon it carries, and the inner window's name in
// the title, with real input through the X server.
#include "tests/app/windowmanagerfixture.h"

#include "app/shell/tfmenu.h"
#include "services/uitexts.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QWindow>

#include <X11/keysym.h>


namespace bralvo::test {
namespace {

class MenuBar : public WindowManagerFixture {};

// IceWM tells a window it maps maximised that it stands at its frame's
// corner, a title bar higher than it does: every menu and drop-down list
// of the main window opened over the menu bar until the window next moved.
TEST_F(MenuBar, MenusOpenUnderItFromTheFirstStart)
{
    // The manager's last move may still be on its way to the program.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_main->mapToGlobal(QPoint(0, 0)) == onScreen(*m_main); }, 2000))
        << "the program puts its window at y " << m_main->mapToGlobal(QPoint(0, 0)).y() << ", the X server at y "
        << onScreen(*m_main).y();
    QMenuBar &bar = *m_main->menuBar();
    QAction *first = bar.actions().first();
    const QRect title = bar.actionGeometry(first).translated(onScreen(bar));
    m_input.click(title.center());
    QMenu &menu = *first->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible() && m_taskbar.viewable(menu.winId()); }, 3000))
        << "the click on \"" << first->text().toStdString() << "\" opened no menu";
    const int top = onScreen(menu).y();
    menu.close();
    EXPECT_GT(top, title.bottom()) << "the menu covers the menu bar";
    EXPECT_LE(top, title.bottom() + 3) << "the menu opens apart from the menu bar";
}

// The inner window's icon at the left of the menu bar opened a menu with
// nothing in it, which took the next key and the next Esc.
TEST_F(MenuBar, InnerWindowIconOpensItsSystemMenuAndEscClosesIt)
{
    app::TfZoznamFaktur &list = openList();
    ASSERT_TRUE(waitUntilMainShows(listName())) << mainTitleAndControls();
    QSpinBox &year = *list.eRok;
    // A click the X server drops on a loaded machine is clicked again, as
    // a user would.
    for (int tries = 0; tries < 3 && !year.hasFocus(); ++tries) {
        m_input.click(year);
        (void)QTest::qWaitFor([&] { return year.hasFocus(); }, 5000);
    }
    ASSERT_TRUE(year.hasFocus()) << "the year field took none of three clicks";
    const int before = year.value();

    m_input.click(*m_main->menuBar()->cornerWidget(Qt::TopLeftCorner));
    QMenu *menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu && m_taskbar.viewable(menu->winId());
        },
        3000))
        << "the icon opened no menu";
    QStringList offered;
    for (QAction *entry : menu->actions())
        if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator())
            offered << entry->text();
    // Restore, minimise and close, as the buttons at the menu bar's right.
    EXPECT_EQ(offered.size(), 3) << offered.join(", ").toStdString();

    m_input.key(XK_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }, 2000)) << "Esc left the menu open";
    m_input.key(XK_Up);
    EXPECT_TRUE(QTest::qWaitFor([&] { return year.value() == before + 1; }, 2000))
        << "the key after Esc did not reach the year field: " << year.value();
    EXPECT_TRUE(mainShows(listName())) << mainTitleAndControls();
}

// The start menu shows no icon there: its blank place opened the same
// empty menu, and the Tab after it moved nothing.
TEST_F(MenuBar, StartMenuIconPlaceOpensNothing)
{
    ASSERT_NE(m_main->startMenu(), nullptr);
    QWidget *button = QApplication::focusWidget();
    ASSERT_TRUE(button && m_main->startMenu()->isAncestorOf(button)) << "no start menu button has the keyboard";
    // The start menu lends the menu bar a blank icon place only when Qt
    // made its frame the active one as the window settled; without one
    // there is nothing there to click.
    if (QWidget *iconPlace = m_main->menuBar()->cornerWidget(Qt::TopLeftCorner))
        m_input.click(*iconPlace);
    m_input.key(XK_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != button; }, 2000))
        << "the Tab did not reach the start menu";
    QWidget *popup = QApplication::activePopupWidget();
    EXPECT_EQ(popup, nullptr) << popup->metaObject()->className() << " " << popup->objectName().toStdString() << " parent "
        << (popup->parentWidget() ? popup->parentWidget()->objectName().toStdString() : "-") << " actions "
        << popup->actions().size() << " corner " << (m_main->menuBar()->cornerWidget(Qt::TopLeftCorner) != nullptr);
}

// A calendar open over the overviews as the main window went down: back
// from the task bar, the title had lost the overviews' name and the menu
// bar their icon.
TEST_F(MenuBar, CalendarOpenWhileMinimisedLeavesTheInnerWindowNamed)
{
    m_main->menuPrezrietTabulkyClick();
    const QString overviews = services::MessageText(254);
    ASSERT_TRUE(waitUntilMainShows(overviews)) << mainTitleAndControls();
    auto &from = child<QDateEdit>(*m_main, "eDatumODf");
    ASSERT_TRUE(from.isVisible());
    QStyleOptionComboBox option;
    option.initFrom(&from);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = from.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &from);
    // The user's click comes once the window is back from opening the
    // overviews and shows the field there.
    ASSERT_TRUE(waitUntilActive(*m_main));
    const QPoint at = onScreen(from) + arrow.center();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::widgetAt(at) == &from; }, 3000))
        << "the field's arrow is not where the X server shows it";
    m_input.click(at);
    QWidget &calendar = *from.calendarWidget()->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar.isVisible(); }, 3000)) << "the click opened no calendar";

    m_taskbar.minimise(m_main->winId());
    ASSERT_TRUE(waitForState(*m_main, PagerClient::State::Iconic));
    QTest::qWait(200);
    m_taskbar.activate(m_main->winId());
    ASSERT_TRUE(waitForState(*m_main, PagerClient::State::Normal));
    EXPECT_TRUE(waitUntilMainShows(overviews)) << mainTitleAndControls();
    if (calendar.isVisible())
        calendar.close();
}

} // namespace
} // namespace bralvo::test

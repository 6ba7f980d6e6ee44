// Popups over a window with the window-wide keys: a date picker's calendar
// and a combo box's list take Esc, Enter and Tab themselves, and close
// with their window.
#include "platform/widgets/closeupcombobox.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/keypreview.h"
#include "tests/support/qstringprint.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTableView>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>

using namespace bralvo::platform;

namespace {

// A window as the program's are: fields with a date picker and a list
// between them, made before the window's key preview, whose Esc counts.
class PopupWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&m_window);
        m_before = new QLineEdit(&m_window);
        m_date = new DateEdit(&m_window);
        m_list = new CloseUpComboBox(&m_window);
        m_after = new QLineEdit(&m_window);
        for (QWidget *w : std::initializer_list<QWidget *>{m_before, m_date, m_list, m_after})
            layout->addWidget(w);
        m_date->setDate(QDate(2026, 3, 10));
        m_list->addItems({"one", "two", "three"});
        m_list->view();  // the list's window exists, as after a drop-down width is set
        m_keys = new KeyPreview(&m_window);
        m_keys->setEscapeHandler([this] { ++m_escapes; });
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        QApplication::setActiveWindow(&m_window);
    }

    QWidget &calendar() const { return *m_date->calendarWidget()->window(); }

    // Opens the calendar as a click on the picker's arrow does.
    void openCalendar()
    {
        QStyleOptionComboBox option;
        option.initFrom(m_date);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QRect arrow =
            m_date->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, m_date);
        QTest::mouseClick(m_date, Qt::LeftButton, Qt::NoModifier, arrow.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return calendar().isVisible(); }, 2000)) << "no calendar";
    }
    // Clicks the calendar's cell of that day of the shown month.
    void clickDay(int day)
    {
        auto *view = m_date->calendarWidget()->findChild<QTableView *>();
        ASSERT_NE(view, nullptr);
        const QAbstractItemModel &model = *view->model();
        for (int row = 1; row < model.rowCount(); ++row)
            for (int column = 1; column < model.columnCount(); ++column) {
                const QModelIndex cell = model.index(row, column);
                if (cell.data().toInt() == day && (row < 6 || day < 15) && (row > 1 || day < 8)) {
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
                    return;
                }
            }
        FAIL() << "no cell of day " << day;
    }
    // A key as the keyboard gives it: to the focused widget, inside the
    // popup while one is open.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }

    QWidget m_window;
    QLineEdit *m_before = nullptr;
    DateEdit *m_date = nullptr;
    CloseUpComboBox *m_list = nullptr;
    QLineEdit *m_after = nullptr;
    KeyPreview *m_keys = nullptr;
    int m_escapes = 0;
};

struct CalendarKey {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *focusedAfter;  // "before", "date" or "list"
    QDate dateAfter;           // unchecked when null
};

// The day after the field's date is chosen with Right, then Enter takes it.
const CalendarKey kCalendarKeys[] = {
    {"Esc", Qt::Key_Escape, Qt::NoModifier, "date", QDate()},
    {"Enter", Qt::Key_Return, Qt::NoModifier, "date", QDate(2026, 3, 11)},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, "list", QDate()},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "before", QDate()},
};

} // namespace

TEST_F(PopupWindow, KeysInAnOpenCalendarActOnTheCalendarAlone)
{
    const std::map<std::string, QWidget *> fields{{"before", m_before}, {"date", m_date}, {"list", m_list}};
    for (const CalendarKey &c : kCalendarKeys) {
        SCOPED_TRACE(c.name);
        m_escapes = 0;
        m_date->setDate(QDate(2026, 3, 10));
        m_date->setFocus();
        openCalendar();
        ASSERT_TRUE(calendar().isAncestorOf(QApplication::focusWidget())) << "the calendar has no keyboard";
        press(Qt::Key_Right);
        EXPECT_TRUE(calendar().isVisible()) << "an arrow closed the calendar";
        press(c.key, c.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !calendar().isVisible(); }, 2000)) << "the calendar stays open";
        EXPECT_EQ(m_escapes, 0) << "the window took Esc";
        EXPECT_TRUE(m_window.isVisible());
        QWidget *focused = QApplication::focusWidget();
        EXPECT_TRUE(focused && (focused == fields.at(c.focusedAfter) || fields.at(c.focusedAfter)->isAncestorOf(focused)))
            << "the focus is in " << (focused ? focused->metaObject()->className() : "nothing");
        if (c.dateAfter.isValid()) {
            EXPECT_EQ(m_date->date(), c.dateAfter);
        }
        calendar().hide();
    }
    // With the calendar closed, Esc is the window's again.
    m_escapes = 0;
    m_date->setFocus();
    press(Qt::Key_Escape);
    EXPECT_EQ(m_escapes, 1);
}

namespace {

enum class Closing { Esc, ClickOutside, Enter, ClickADay };

struct ChoosingCase {
    const char *name;
    Closing closing;
    QDate dateAfter;
    int changes;  // dateChanged signals, moves included
};

// Right twice from 10.03 passes over 11.03 to 12.03; the click takes 20.03.
const ChoosingCase kChoosingCases[] = {
    {"Esc", Closing::Esc, QDate(2026, 3, 10), 0},
    {"click outside", Closing::ClickOutside, QDate(2026, 3, 10), 0},
    {"Enter", Closing::Enter, QDate(2026, 3, 12), 1},
    {"click on a day", Closing::ClickADay, QDate(2026, 3, 20), 1},
};

QString dayText(QDate day)
{
    return day.toString("dd.MM.yyyy");
}

} // namespace

// The days passed over with the arrows are no choice: the field and all
// that follows its date change only when a day is taken.
TEST_F(PopupWindow, TheCalendarChangesTheDateOnlyWhenADayIsTaken)
{
    for (const ChoosingCase &c : kChoosingCases) {
        SCOPED_TRACE(c.name);
        m_date->setDate(QDate(2026, 3, 10));
        m_date->setFocus();
        QSignalSpy changes(m_date, &QDateEdit::dateChanged);
        openCalendar();
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        EXPECT_EQ(dayText(m_date->calendarWidget()->selectedDate()), "12.03.2026") << "the arrows moved nothing";
        EXPECT_EQ(changes.count(), 0) << "a day passed over changed the date";
        switch (c.closing) {
        case Closing::Esc: press(Qt::Key_Escape); break;
        case Closing::Enter: press(Qt::Key_Return); break;
        case Closing::ClickADay: clickDay(20); break;
        case Closing::ClickOutside:
            QTest::mouseClick(&calendar(), Qt::LeftButton, Qt::NoModifier, QPoint(-30, -30));
            break;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !calendar().isVisible(); }, 2000)) << "the calendar stays open";
        EXPECT_EQ(dayText(m_date->date()), dayText(c.dateAfter));
        EXPECT_EQ(m_date->text(), dayText(c.dateAfter));
        EXPECT_EQ(changes.count(), c.changes);
        // Opened again, the calendar starts from the field's date.
        openCalendar();
        EXPECT_EQ(dayText(m_date->calendarWidget()->selectedDate()), dayText(c.dateAfter));
        calendar().hide();
        EXPECT_EQ(dayText(m_date->date()), dayText(c.dateAfter));
    }
}

TEST_F(PopupWindow, EscInAnOpenListClosesTheListAlone)
{
    m_list->setFocus();
    m_list->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_list->view()->isVisible(); }, 2000));
    press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_list->view()->isVisible(); }, 2000)) << "the list stays open";
    EXPECT_EQ(m_escapes, 0) << "the window took Esc";
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), m_list);
}

// A calendar or list left open over a window that went would hold the
// keyboard and the pointer over whatever window comes next.
TEST_F(PopupWindow, ClosingTheWindowClosesItsPopups)
{
    m_date->setFocus();
    openCalendar();
    m_window.close();
    EXPECT_FALSE(calendar().isVisible()) << "the calendar outlived its window";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    m_window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    QSignalSpy closed(m_list, &CloseUpComboBox::closeUp);
    m_list->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_list->view()->isVisible(); }, 2000));
    m_window.hide();
    EXPECT_FALSE(m_list->view()->window()->isVisible()) << "the list outlived its window";
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

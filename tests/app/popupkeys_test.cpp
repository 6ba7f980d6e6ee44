// Keys in a popup under a real window manager (run through
// tests/support/xvfb-openbox.sh with QT_QPA_PLATFORM=xcb): the calendars
// of the bill's and the payments window's date pickers, opened by a click
// on their arrow, and the bill's customer list take Esc, Enter and Tab
// themselves. The window under them stays open with the focus in the
// field, no popup stays on screen, and the bill list takes F5 once the
// window is closed. Every key and click goes through the X server.
#include "tests/app/billsfixture.h"
#include "tests/support/pagerclient.h"
#include "tests/support/qstringprint.h"
#include "tests/support/xserverinput.h"

#include "app/bills/tfuhrady.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <X11/keysym.h>
#include <cctype>
#include <vector>

namespace bralvo::test {
namespace {

enum class Window { Bill, Payments };

struct PopupCase {
    const char *name;
    Window window;
    const char *field;       // the date picker's or the list's object name
    unsigned long key;       // XK_Escape, XK_Tab, XK_Return
};

const PopupCase kCases[] = {
    {"bill issue date, Esc", Window::Bill, "eDatumVystavenia", XK_Escape},
    {"bill issue date, Tab", Window::Bill, "eDatumVystavenia", XK_Tab},
    {"bill issue date, Enter", Window::Bill, "eDatumVystavenia", XK_Return},
    {"bill due date, Esc", Window::Bill, "eDatumSplatnosti", XK_Escape},
    {"bill due date, Tab", Window::Bill, "eDatumSplatnosti", XK_Tab},
    {"payment date, Esc", Window::Payments, "eDatum", XK_Escape},
    {"payment date, Tab", Window::Payments, "eDatum", XK_Tab},
    {"payment date, Enter", Window::Payments, "eDatum", XK_Return},
    {"payment form list, Esc", Window::Bill, "cbFormaUhrady", XK_Escape},
    {"payment form list, Enter", Window::Bill, "cbFormaUhrady", XK_Return},
    {"payment form list, Tab", Window::Bill, "cbFormaUhrady", XK_Tab},
};

// Runs action once on the next modal window with that object name while
// it lives: a watch that saw nothing ends with its test.
class ModalWatch {
public:
    ModalWatch(const QString &name, std::function<void(QDialog &)> action)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, name, action] {
            auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible() || modal->objectName() != name)
                return;
            m_timer.stop();
            action(*modal);
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

void PrintTo(const PopupCase &c, std::ostream *os)
{
    *os << c.name;
}

class PopupFixture : public BillsFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(m_input.isOpen()) << "no XTEST on the display";
        ASSERT_FALSE(m_pager.windowManagerName().isEmpty()) << "no window manager runs on the display";
        BillsFixture::SetUp();
        addBill("26001", 1, 119, 119);
        m_main->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_pager.state(m_main->winId()) == PagerClient::State::Normal; },
                                    5000));
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    }

    // Opens the case's window from the list by code (the opening is not
    // what is tested) and runs work while it is shown; returns once the
    // window has closed. A window work leaves open closes unchanged.
    void inWindow(app::TfZoznamFaktur &list, Window window, const std::function<void(QDialog &)> &work)
    {
        const QString name = window == Window::Bill ? "fFaktura" : "fUhrady";
        bool shown = false;
        const ModalWatch watch(name, [&](QDialog &dialog) {
            shown = true;
            if (becomesActive(dialog) && keysGoTo(dialog))
                work(dialog);
            else
                ADD_FAILURE() << "the window never took the keyboard";
            closeLeftovers(dialog);
        });
        if (window == Window::Bill) {
            list.bitPridatFakturuClick();
        } else {
            list.sgFaktury->setCurrentRowIndex(rowOf(list, "26001"));
            list.bitUhradyFakturyClick();
        }
        EXPECT_TRUE(shown) << "the window never opened";
    }
    void closeLeftovers(QDialog &dialog)
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (auto *bill = dynamic_cast<app::TfFaktura *>(&dialog))
            bill->setModified(false);
        if (dialog.isVisible())
            dialog.reject();
    }

    // Opens the picker's calendar, or drops the list down, with a click on
    // its arrow.
    void clickArrow(QWidget &field)
    {
        QStyleOptionComboBox option;
        option.initFrom(&field);
        const auto *combo = qobject_cast<const QComboBox *>(&field);
        option.editable = !combo || combo->isEditable();
        option.subControls = QStyle::SC_All;
        const QRect arrow =
            field.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &field);
        m_input.click(field.mapToGlobal(arrow.center()));
    }
    static QWidget &popupOf(QWidget &field)
    {
        if (auto *date = qobject_cast<QDateEdit *>(&field))
            return *date->calendarWidget()->window();
        return *static_cast<QComboBox &>(field).view()->window();
    }
    // The program's popups the X server shows.
    QStringList shownPopups() const
    {
        QStringList shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowType() == Qt::Popup && w->internalWinId() && m_pager.viewable(w->internalWinId()))
                shown << QString::fromLatin1(w->metaObject()->className()) + " of "
                             + (w->parentWidget() ? w->parentWidget()->objectName() : QString("nothing"));
        return shown;
    }
    bool noPopupShown(QString *shown) const
    {
        const bool none = QTest::qWaitFor([&] { return shownPopups().isEmpty(); }, 3000);
        *shown = shownPopups().join(", ");
        return none;
    }

    // The named control that holds the window's focus (a date picker's
    // own line edit stands for the picker).
    static QString focusedControl(const QWidget &window)
    {
        const QWidget *focused = window.focusWidget();
        while (focused && focused->objectName().isEmpty())
            focused = focused->parentWidget();
        return focused ? focused->objectName() : QString();
    }
    // The X server sends the keys to the window.
    bool keysGoTo(const QWidget &window) const
    {
        return QTest::qWaitFor([&] { return m_input.inputFocus() == window.winId(); }, 5000);
    }
    static bool becomesActive(QWidget &window)
    {
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000);
    }
    // Where Tab from the field goes with its popup closed.
    QString tabTargetOf(QDialog &window, QWidget &field)
    {
        // The window manager may hold a click back while it focuses: Tab
        // waits for the click to have given the field the focus.
        field.clearFocus();
        // A click on a list would drop it down: the list takes the focus as Tab gives it.
        if (qobject_cast<QComboBox *>(&field))
            field.setFocus(Qt::TabFocusReason);
        else
            m_input.click(field.mapToGlobal(QPoint(8, field.height() / 2)));
        if (!QTest::qWaitFor([&] { return focusedControl(window) == field.objectName(); }, 3000))
            return "(the click gave the field no focus)";
        m_input.key(XK_Tab);
        if (!QTest::qWaitFor([&] { return focusedControl(window) != field.objectName(); }, 3000))
            return "(Tab left the focus in the field)";

        return focusedControl(window);
    }

    XServerInput m_input;
    PagerClient m_pager;
};

class PopupKeys : public PopupFixture, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupKeys, TheKeyActsOnThePopupAlone)
{
    const PopupCase &c = GetParam();
    app::TfZoznamFaktur &list = openList();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    inWindow(list, c.window, [&](QDialog &window) {
        auto *field = window.findChild<QWidget *>(c.field);
        ASSERT_NE(field, nullptr);
        const QString tabTarget = c.key == XK_Tab ? tabTargetOf(window, *field) : QString(c.field);
        clickArrow(*field);
        ASSERT_TRUE(QTest::qWaitFor([&] { return popupOf(*field).isVisible(); }, 3000)) << "the click opened nothing";
        m_input.key(c.key);
        QString shown;
        EXPECT_TRUE(noPopupShown(&shown)) << "still on screen: " << shown.toStdString();
        EXPECT_TRUE(window.isVisible()) << "the key closed the window";
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return focusedControl(window) == tabTarget; }, 3000))
            << "the focus is in " << focusedControl(window).toStdString() << ", not in " << tabTarget.toStdString();
        // Closed as the user closes it: Esc, with nothing left to ask.
        if (auto *bill = dynamic_cast<app::TfFaktura *>(&window))
            bill->setModified(false);
        m_input.key(XK_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000)) << "Esc kept the window open";
    });
    QString shown;
    EXPECT_TRUE(noPopupShown(&shown)) << "over the list: " << shown.toStdString();

    // The list takes its keys again.
    const unsigned long mainWindow = m_main->winId();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_input.activeWindow() == mainWindow && m_input.inputFocus() == mainWindow; }, 3000))
        << "the keys go to 0x" << std::hex << m_input.inputFocus() << ", not to the main window 0x" << mainWindow;
    bool opened = false;
    const ModalWatch watch("fFaktura", [&](QDialog &bill) {
        opened = true;
        bill.reject();
    });
    m_input.key(XK_F5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }, 3000)) << "F5 opened no bill";
}

std::string testName(const char *text)
{
    std::string name;
    for (const char *p = text; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Popups, PopupKeys, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PopupCase> &info) { return testName(info.param.name); });

struct PassingOverCase {
    const char *name;
    Window window;
    const char *field;
    std::vector<const char *> followers;  // fields whose text follows the date
};

void PrintTo(const PassingOverCase &c, std::ostream *os)
{
    *os << c.name;
}

const PassingOverCase kPassingOverCases[] = {
    {"bill issue date", Window::Bill, "eDatumVystavenia", {"eDatumSplatnosti", "eDatumDodania"}},
    {"payment date", Window::Payments, "eDatum", {}},
};

class CalendarPassingOver : public PopupFixture, public ::testing::WithParamInterface<PassingOverCase> {
protected:
    static QStringList texts(const QWidget &window, const std::vector<const char *> &fields)
    {
        QStringList shown;
        for (const char *name : fields) {
            const QWidget *field = window.findChild<QWidget *>(name);
            const auto *date = qobject_cast<const QDateEdit *>(field);
            const auto *edit = qobject_cast<const QLineEdit *>(field);
            shown << (date ? date->text() : edit ? edit->text() : QString("(no field %1)").arg(name));
        }
        return shown;
    }
};

// Days passed over with the arrows and thrown away with Esc leave the
// date, and all that follows it, as it was: the window closes on the next
// Esc without asking about changes.
TEST_P(CalendarPassingOver, EscLeavesTheDateAsItWas)
{
    const PassingOverCase &c = GetParam();
    app::TfZoznamFaktur &list = openList();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    inWindow(list, c.window, [&](QDialog &window) {
        auto &field = child<QDateEdit>(window, c.field);
        std::vector<const char *> watched = c.followers;
        watched.insert(watched.begin(), c.field);
        const QStringList before = texts(window, watched);
        const QDate start = field.date();
        auto *bill = dynamic_cast<app::TfFaktura *>(&window);
        ASSERT_FALSE(bill && bill->isModified());

        clickArrow(field);
        ASSERT_TRUE(QTest::qWaitFor([&] { return popupOf(field).isVisible(); }, 3000)) << "the click opened nothing";
        m_input.key(XK_Right);
        m_input.key(XK_Right);
        ASSERT_TRUE(QTest::qWaitFor([&] { return field.calendarWidget()->selectedDate() == start.addDays(2); }, 3000))
            << "the arrows moved nothing";
        m_input.key(XK_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popupOf(field).isVisible(); }, 3000)) << "the calendar stays open";
        // That Esc was the calendar's alone: the window stays, active, the
        // date still in hand.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 3000))
            << "the window is not active";
        EXPECT_TRUE(QTest::qWaitFor([&] { return focusedControl(window) == c.field; }, 3000))
            << "the focus is in " << focusedControl(window).toStdString();
        ASSERT_TRUE(window.isVisible()) << "the Esc that closed the calendar closed the window";

        EXPECT_EQ(texts(window, watched), before);
        EXPECT_FALSE(bill && bill->isModified()) << "the bill is marked changed";
        m_input.key(XK_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000)) << "Esc kept the window open";
    });
    EXPECT_EQ(shownTexts(), QStringList()) << "a question came up";
}

INSTANTIATE_TEST_SUITE_P(Popups, CalendarPassingOver, ::testing::ValuesIn(kPassingOverCases),
                         [](const ::testing::TestParamInfo<PassingOverCase> &info) {
                             return testName(info.param.name);
                         });

} // namespace
} // namespace bralvo::test

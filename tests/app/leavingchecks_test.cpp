// What is typed survives the window system, under real window managers
// (tests/app/CMakeLists.txt). A field's leaving check (a rate or an amount
// reformatted, a currency code stripped of its digits) ran when the window
// merely lost the keyboard: "30," typed as the rate, Alt+Tab to another
// program and back, read "30,00000000", and the "126" typed next gave a
// rate of 30. A typed date's selected section jumped back to the day.
// Here the user types part of a value, leaves the window and comes back
// (Alt+Tab to another program, a minimise and restore from the task bar,
// a desktop switch), finds the field as left (text, caret, selection),
// types the rest and leaves the field with Tab: the field holds the
// whole typed value as its check makes it. Every key goes through the X
// server.
#include "tests/app/windowmanagerfixture.h"
#include "tests/support/otherprogramwindow.h"

#include "app/settings/tfnastavenia.h"
#include "app/records/tfodberatelia.h"
#include "app/charts/tftabulky.h"
#include "app/bills/tfuhrady.h"
#include "app/records/tfuzivatelia.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

#include <X11/keysym.h>

namespace bralvo::test {
namespace {

class LeavingChecks;
using Work = std::function<void(QWidget &)>;

enum class Away { AltTabToAnotherProgram, MinimisedAndRestored, DesktopSwitched };
const Away kEveryWay[] = {Away::AltTabToAnotherProgram, Away::MinimisedAndRestored, Away::DesktopSwitched};

const char *name(Away a)
{
    switch (a) {
    case Away::AltTabToAnotherProgram: return "Alt+Tab to another program and back";
    case Away::MinimisedAndRestored: return "minimised and restored";
    case Away::DesktopSwitched: return "desktop switched away and back";
    }
    return "";
}

// One field: typed before the window goes away and after it is back, and
// the field once Tab has left it. A date field keeps its date, and its
// year is selected as a click there selects it.
struct TypedField {
    const char *field;
    const char *before;
    const char *after;
    const char *left;
};

// One window: how the program opens it (work runs while it shows), and
// its fields with a leaving check.
struct FieldWindow {
    const char *name;
    void (*open)(LeavingChecks &, const Work &work);
    std::vector<TypedField> fields;
};

void PrintTo(const FieldWindow &w, std::ostream *os)
{
    *os << w.name;
}

template <typename T>
T &part(QWidget &window, const char *name)
{
    T *widget = window.findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        throw std::runtime_error(std::string("no child ") + name);
    return *widget;
}

class LeavingChecks : public WindowManagerFixture, public ::testing::WithParamInterface<FieldWindow> {
public:
    void TearDown() override
    {
        if (m_home >= 0 && m_taskbar.currentDesktop() != m_home)
            m_taskbar.switchDesktop(m_home);
        WindowManagerFixture::TearDown();
    }

    // A modal window opened by `opening`; it closes unsaved after work.
    void openModal(const char *objectName, const std::function<void()> &opening, const Work &work)
    {
        bool shown = false;
        onModalNamed(objectName, [&](QWidget &window) {
            shown = true;
            work(window);
            if (auto *bill = dynamic_cast<app::TfFaktura *>(&window))
                bill->setModified(false);
            if (window.isVisible())
                static_cast<QDialog &>(window).reject();
        });
        opening();
        EXPECT_TRUE(shown) << objectName << " never showed";
    }
    app::TfMain &main() { return *m_main; }
    app::TfZoznamFaktur &list() { return openList(); }
    void addOneBill() { addBill(QStringLiteral("FA0000001"), 1, 119, 119); }

    // The field as the user sees it: its text, caret and selection.
    static QLineEdit &editOf(QWidget &field)
    {
        if (auto *edit = qobject_cast<QLineEdit *>(&field))
            return *edit;
        return *field.findChild<QLineEdit *>();
    }
    static QString look(QWidget &field)
    {
        const QLineEdit &edit = editOf(field);
        return QStringLiteral("\"%1\", caret %2, selected \"%3\"")
            .arg(edit.text())
            .arg(edit.cursorPosition())
            .arg(edit.selectedText());
    }

    // The field takes the focus as a click gives it, a date's year
    // selected as a click there selects it. (Where the click lands is not
    // what is tested: the main window's place may be off for a while
    // after the start under some managers.)
    static bool focusInto(QWidget &field)
    {
        field.setFocus(Qt::MouseFocusReason);
        if (!QTest::qWaitFor([&] { return field.hasFocus(); }, 3000))
            return false;
        if (qobject_cast<QDateEdit *>(&field))
            editOf(field).setSelection(10, -4);
        return true;
    }

    // The other program was the user's last one before this window:
    // Alt+Tab goes to it and back.
    bool otherProgramUsedLast(QWidget &top)
    {
        m_taskbar.activate(m_other->id());
        if (!QTest::qWaitFor([&] { return m_taskbar.activeWindow() == m_other->id(); }, 5000))
            return false;
        m_taskbar.activate(top.winId());
        return waitUntilActive(top);
    }

    // The program's windows leave the screen and come back as the user
    // makes them; true once `top` has the keyboard again.
    bool awayAndBack(Away away, QWidget &top)
    {
        switch (away) {
        case Away::AltTabToAnotherProgram:
            m_input.keyWhileHeld(XK_Alt_L, XK_Tab);
            if (!QTest::qWaitFor(
                    [&] { return m_taskbar.activeWindow() == m_other->id() && !QApplication::activeWindow(); },
                    kWindowSystemWait))
                return false;
            m_input.keyWhileHeld(XK_Alt_L, XK_Tab);
            break;
        case Away::MinimisedAndRestored:
            m_taskbar.minimise(m_main->winId());
            if (!waitForState(*m_main, PagerClient::State::Iconic) || !waitUntilSettled({&top, m_main.get()}))
                return false;
            m_taskbar.activate(m_main->winId());
            break;
        case Away::DesktopSwitched: {
            m_home = m_taskbar.currentDesktop();
            m_taskbar.switchDesktop(m_home == 0 ? 1 : 0);
            if (!QTest::qWaitFor([&] { return !m_taskbar.viewable(top.winId()) && !QApplication::activeWindow(); },
                                 kWindowSystemWait))
                return false;
            m_taskbar.switchDesktop(m_home);
            break;
        }
        }
        return QTest::qWaitFor([&] { return m_taskbar.viewable(top.winId()); }, kWindowSystemWait)
               && waitUntilActive(top);
    }

    // Every field of the window, every way away and back.
    void typeAcrossTheWindowSystem(QWidget &window, const std::vector<TypedField> &fields)
    {
        QWidget &top = *window.window();
        ASSERT_TRUE(waitUntilActive(top)) << "the window never became active";
        m_other = std::make_unique<OtherProgramWindow>();
        ASSERT_TRUE(m_other->error().isEmpty()) << m_other->error().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_taskbar.viewable(m_other->id()); }, 5000));
        for (const TypedField &f : fields) {
            for (const Away away : kEveryWay) {
                SCOPED_TRACE(std::string(f.field) + ", " + name(away));
                QWidget *found = window.findChild<QWidget *>(QString::fromLatin1(f.field));
                ASSERT_NE(found, nullptr) << "no field " << f.field;
                QWidget &field = *found;
                if (away == Away::AltTabToAnotherProgram) {
                    ASSERT_TRUE(otherProgramUsedLast(top)) << "the window did not take the keyboard back";
                }
                if (!qobject_cast<QDateEdit *>(&field))
                    editOf(field).clear();
                ASSERT_TRUE(focusInto(field)) << "the field took no focus";
                m_input.type(QString::fromLatin1(f.before));
                const QString typedBefore = QString::fromLatin1(f.before);
                EXPECT_TRUE(QTest::qWaitFor([&] { return editOf(field).text().endsWith(typedBefore); }, 3000))
                    << look(field).toStdString();
                const QString left = look(field);

                ASSERT_TRUE(awayAndBack(away, top)) << "the window did not come back with the keyboard";
                EXPECT_TRUE(field.hasFocus()) << "the focus is not back in the field";
                EXPECT_EQ(look(field), left) << "the field changed while the window was away";

                m_input.type(QString::fromLatin1(f.after));
                m_input.key(XK_Tab);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !field.hasFocus(); }, 3000)) << "Tab left nothing";
                EXPECT_EQ(editOf(field).text(), QString::fromUtf8(f.left));
            }
        }
    }

private:
    std::unique_ptr<OtherProgramWindow> m_other;
    int m_home = -1;
};

const FieldWindow kWindows[] = {
    {"Settings",
     [](LeavingChecks &t, const Work &work) {
         t.openModal("fSettings", [&] { t.main().menuNastaveniaClick(); }, [&](QWidget &w) {
             part<QTabWidget>(w, "PgCtrlCorvane").setCurrentIndex(0);
             part<QTabWidget>(w, "PgCtrlSettings").setCurrentIndex(3);  // "Mena"
             work(w);
         });
     },
     {{"eKurz", "30,", "126", "30,12600000"},
      {"eDomacaMenaIso", "SK1", "K", "SKK"},
      {"eDomacaMenaZobr", "S1", "k", "Sk"}}},
    {"Customers",
     [](LeavingChecks &t, const Work &work) {
         t.main().menuSpravaOdberatelovClick();
         work(part<QWidget>(t.main(), "fOdberatelia"));
     },
     {{"cbCudziaMenaIso", "US5", "D", "USD"}, {"cbCudziaMenaZobr", "GB1", "P", "GBP"}}},
    {"Overviews",
     [](LeavingChecks &t, const Work &work) {
         t.main().menuPrezrietTabulkyClick();
         work(part<QWidget>(t.main(), "fTabulky"));
     },
     {{"eSumaOd", "12", "3", "123,00"}, {"eSumaDo", "50", "00", "5 000,00"}, {"eDatumODf", "", "2025", "01.01.2025"}}},
    {"Bill",
     [](LeavingChecks &t, const Work &work) {
         app::TfZoznamFaktur &list = t.list();
         t.openModal("fFaktura", [&] { list.bitPridatFakturuClick(); }, [&](QWidget &w) {
             static_cast<app::TfFaktura &>(w).chbFakturovatVCudzejMene->click();
             work(w);
         });
     },
     {{"eKurzCudzia", "30,1", "26", "30,1260"}, {"cbCudziaMenaIso", "NO2", "K", "NOK"}}},
    {"Payments",
     [](LeavingChecks &t, const Work &work) {
         t.addOneBill();
         app::TfZoznamFaktur &list = t.list();
         list.sgFaktury->setCurrentCell(1, 0);
         t.openModal("fUhrady", [&] { list.bitUhradyFakturyClick(); }, work);
     },
     {{"eSumaDomaca", "12", "3", "123,00"}}},
    {"Users",
     [](LeavingChecks &t, const Work &work) {
         t.main().menuSpravaUzivatelovClick();
         work(part<QWidget>(t.main(), "fUzivatelia"));
     },
     {{"eMeno", "Eva", " Nova", "Eva Nova"}}},
};

TEST_P(LeavingChecks, TheFieldHoldsTheWholeTypedValueAfterTheWindowWasAway)
{
    const FieldWindow &row = GetParam();
    bool ran = false;
    row.open(*this, [&](QWidget &window) {
        ran = true;
        typeAcrossTheWindowSystem(window, row.fields);
    });
    EXPECT_TRUE(ran) << "the window never opened";
}

INSTANTIATE_TEST_SUITE_P(EveryFieldWithALeavingCheck, LeavingChecks, ::testing::ValuesIn(kWindows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace bralvo::test

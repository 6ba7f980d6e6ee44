// The bill list and the bill editor driven by real keys and clicks under
// a real window manager (run through tests/support/xvfb-openbox.sh with
// QT_QPA_PLATFORM=xcb): keys go where the window manager put the input
// focus, and a click outside an open list goes through the list's grab,
// as on a desktop. Every key and click here goes through the X server.
#include "tests/app/billsfixture.h"
#include "tests/support/dateclicks.h"
#include "tests/support/pagerclient.h"
#include "tests/support/xserverinput.h"
#include "services/messagebox.h"

#include "platform/messageboxseam.h"
#include "platform/widgets/maskeddateedit.h"
#include "services/qtmessageboxes.h"
#include "services/windowhelpers.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

#include <X11/keysym.h>

namespace bralvo::test {
namespace {

class BillEditorInput : public BillsFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(m_input.isOpen()) << "no XTEST on the display";
        if (underWindowManager())
            ASSERT_FALSE(m_pager.windowManagerName().isEmpty()) << "no window manager runs on the display";
        else
            ASSERT_TRUE(m_pager.windowManagerName().isEmpty()) << "a window manager runs on the display";
        BillsFixture::SetUp();
        m_main->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
        const bool normal = QTest::qWaitFor(
            [&] { return m_pager.state(m_main->winId()) == PagerClient::State::Normal || !underWindowManager(); },
            5000);
        ASSERT_TRUE(normal);
        // Without a manager nothing hands a new window the keyboard.
        if (!underWindowManager())
            m_main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
        // The program's own message boxes: real windows the manager
        // stacks, focuses and takes away.
        m_seamBefore = platform::setMessageBoxSeam(&m_realBoxes);
    }
    void TearDown() override
    {
        platform::setMessageBoxSeam(m_seamBefore);
        BillsFixture::TearDown();
    }

    // The run's display has a window manager (else it has none).
    virtual bool underWindowManager() const { return true; }

    // When the next bill opens (opened is set then): a key typed into it,
    // Esc, and the changed-bill question answered "Áno" by answer.
    void whenTheBillOpensChangeAndCloseIt(bool &opened, std::function<void(services::MessageBox &)> answer)
    {
        onModal("fFaktura", [this, &opened, answer](QWidget &) {
            app::TfFaktura &bill = editor();
            opened = true;
            EXPECT_TRUE(becomesActive(bill));
            m_input.type("7");
            EXPECT_TRUE(QTest::qWaitFor([&] { return bill.isModified(); }, 3000)) << "the typed key never came";
            bool asked = false;
            onMessageBox([&, answer](services::MessageBox &box) {
                asked = true;
                EXPECT_TRUE(becomesActive(box));
                answer(box);
            });
            m_input.key(XK_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !bill.isVisible(); }, 5000)) << "Esc and the answer kept the bill";
            EXPECT_TRUE(asked);
            if (bill.isVisible()) {
                bill.setModified(false);
                bill.reject();
            }
        });
    }

    // Runs work in a new bill opened from the list by code (the opening
    // is not what is tested); what work leaves open closes unsaved.
    void inNewBill(const std::function<void(app::TfFaktura &)> &work)
    {
        app::TfZoznamFaktur &list = openList();
        bool shown = false;
        onModal("fFaktura", [&](QWidget &) {
            app::TfFaktura &bill = editor();
            shown = becomesActive(bill);
            workOnShownBill(bill, shown ? work : [](app::TfFaktura &) {});
        });
        list.bitPridatFakturuClick();
        ASSERT_TRUE(shown) << "the new bill never became the active window";
    }

    // The fields of the window that show the focus colour.
    static QStringList markedFields(const QWidget &window)
    {
        QStringList marked;
        for (const QWidget *w : window.findChildren<QWidget *>()) {
            const bool field = qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
                               || qobject_cast<const QPlainTextEdit *>(w);
            if (field && w->palette().color(QPalette::Base) == services::MainColor
                && !qobject_cast<const QComboBox *>(w->parentWidget()))
                marked << w->objectName();
        }
        marked.sort();
        return marked;
    }
    // The named control that holds the window's focus (a combo's or a
    // date picker's own line edit stands for its control).
    static QString focusedControl(const QWidget &window)
    {
        const QWidget *focused = window.focusWidget();
        while (focused && focused->objectName().isEmpty())
            focused = focused->parentWidget();
        return focused ? focused->objectName() : QString();
    }
    // Waits until the focus colour stands on the focused field alone (on
    // nothing when the focus is on a control that takes no colour).
    static bool markFollowsFocus(const QWidget &window, QString *marked)
    {
        const auto follows = [&] {
            const QWidget *focused = window.focusWidget();
            if (focused && qobject_cast<const QComboBox *>(focused->parentWidget()))
                focused = focused->parentWidget();
            const bool coloured = focused && (qobject_cast<const QLineEdit *>(focused)
                                              || qobject_cast<const QComboBox *>(focused)
                                              || qobject_cast<const QPlainTextEdit *>(focused));
            const QStringList expected = coloured ? QStringList{focused->objectName()} : QStringList();
            *marked = markedFields(window).join(", ") + " marked, the focus in " + focusedControl(window);
            return markedFields(window) == expected;
        };
        return QTest::qWaitFor(follows, 2000);
    }

    // The window has the keyboard. (QWindow::isActive, which
    // qWaitForWindowActive reads, holds for a dialog as soon as the window
    // it is transient for is active.)
    static bool becomesActive(QWidget &window)
    {
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000);
    }
    // The text of a field: the field itself, or a date picker's own line.
    static QLineEdit &textOf(QWidget &field)
    {
        if (auto *edit = qobject_cast<QLineEdit *>(&field))
            return *edit;
        auto *edit = field.findChild<QLineEdit *>();
        if (!edit)
            throw std::runtime_error("no text in " + field.objectName().toStdString());
        return *edit;
    }

    // Runs action once on the next message box that opens, from inside
    // its event loop; a box the action leaves open is answered No. The
    // watch ends with the test, as onModal's do.
    void onMessageBox(std::function<void(services::MessageBox &)> action)
    {
        auto *timer = new QTimer(m_testWatches.get());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            auto *box = qobject_cast<services::MessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            action(*box);
            if (!QTest::qWaitFor([box] { return !box->isVisible(); }, 3000)) {
                ADD_FAILURE() << "the box took no answer: " << box->text().toStdString();
                box->reject();
            }
        });
        timer->start();
    }

    XServerInput m_input;
    PagerClient m_pager;
    services::QtMessageBoxes m_realBoxes;
    platform::MessageBoxSeam *m_seamBefore = nullptr;
};

// While it lives, a message box that comes up fails the test and is
// answered No (nobody else would answer it).
class NoBoxExpected {
public:
    NoBoxExpected()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<services::MessageBox *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a box came up: " << box->text().toStdString();
                box->reject();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// A changed bill closed with Esc and "Áno": the window manager was left
// with the destroyed question box as its active window and the list took
// no key until a click. F5, pressed once the manager is done, must open
// the next bill every time, whether the question was answered with a
// click or with Enter.
TEST_F(BillEditorInput, TheListTakesF5AfterAChangedBillIsClosed)
{
    openList();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    const unsigned long mainWindow = m_main->winId();
    for (int attempt = 1; attempt <= 10; ++attempt) {
        const bool answerByClick = attempt % 2 == 1;
        SCOPED_TRACE(QString("attempt %1, answered by %2").arg(attempt).arg(answerByClick ? "a click" : "Enter")
                         .toStdString());
        bool opened = false;
        whenTheBillOpensChangeAndCloseIt(opened, [&](services::MessageBox &box) {
            if (answerByClick)
                m_input.click(*box.button(services::MessageBox::Yes));
            else
                m_input.key(XK_Return);
        });
        // The user's hand moves on to F5 once the boxes are gone.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return m_input.activeWindow() == mainWindow && m_input.inputFocus() == mainWindow; }, 2000))
            << "the window manager names 0x" << std::hex << m_input.activeWindow() << " active, the keys go to 0x"
            << m_input.inputFocus() << ", not to the main window 0x" << mainWindow;
        m_input.key(XK_F5);
        // A bill F5 did not open leaves its handler waiting: no further try.
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 3000)) << "F5 opened no bill";
    }
}

// A session without a window manager (a kiosk's, a bare X display; run
// by tests/app/CMakeLists.txt on a display of its own): nobody gives the
// keyboard on when the focused window goes. The X server hands it to the
// root window, where keys go to whatever lies under the pointer; with
// the pointer resting beside the main window they went nowhere once a
// changed bill and its question had closed together. Only the program
// can hand the keyboard back to the list.
class BillEditorInputWithoutWindowManager : public BillEditorInput {
protected:
    bool underWindowManager() const override { return false; }
    void SetUp() override
    {
        BillEditorInput::SetUp();
        if (HasFatalFailure())
            return;
        // As narrow as it goes, at the left; the pointer rests on the
        // strip of desktop to its right.
        const QRect screen = m_main->screen()->geometry();
        m_main->showNormal();
        m_main->setGeometry(screen.x(), screen.y(), m_main->minimumWidth(), screen.height() - 100);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !m_main->isMaximized() && m_main->frameGeometry().right() < screen.right() - 100; }, 5000))
            << "the main window still fills the screen";
        m_beside = QPoint((m_main->frameGeometry().right() + screen.right()) / 2, screen.center().y());
        m_input.move(m_beside);
        m_main->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_input.inputFocus() == m_main->winId(); }, 5000));
    }

    QPoint m_beside;
};

TEST_F(BillEditorInputWithoutWindowManager, TheListTakesF5AfterAChangedBillIsClosed)
{
    openList();
    const unsigned long mainWindow = m_main->winId();
    for (int round = 0; round <= 3; ++round) {
        SCOPED_TRACE(round);
        bool opened = false;
        whenTheBillOpensChangeAndCloseIt(opened, [&](services::MessageBox &) { m_input.key(XK_Return); });
        ASSERT_FALSE(m_main->frameGeometry().contains(m_beside));
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_input.inputFocus() == mainWindow; }, 2000))
            << "the keys go to 0x" << std::hex << m_input.inputFocus() << ", not to the main window 0x" << mainWindow;
        m_input.key(XK_F5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 3000)) << "F5 opened no bill";
    }
}

// Enter in "Dátum platby" drops the customer list down; a click into
// "Dátum vystavenia" only closed the list and sent the focus to
// "Interná poznámka", where the date typed next landed. The click puts
// the focus where it went.
TEST_F(BillEditorInput, AClickBesideTheOpenCustomerListGoesToTheFieldClicked)
{
    inNewBill([&](app::TfFaktura &bill) {
        m_input.click(textOf(*bill.eDatumPlatby));
        ASSERT_TRUE(QTest::qWaitFor([&] { return bill.eDatumPlatby->hasFocus(); }, 3000));
        m_input.key(XK_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bill.cbOdberatel->view()->isVisible(); }, 3000))
            << "Enter opened no customer list";
        m_input.click(textOf(*bill.eDatumVystavenia));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !bill.cbOdberatel->view()->isVisible(); }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return focusedControl(bill) == "eDatumVystavenia"; }, 3000))
            << "the focus is in " << focusedControl(bill).toStdString();
        m_input.type("7.1.2027");
        m_input.key(XK_Tab);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bill.eDatumVystavenia->date() == QDate(2027, 1, 7); }, 3000))
            << bill.eDatumVystavenia->date().toString("dd.MM.yyyy").toStdString();
        EXPECT_EQ(bill.eInternaPoznamka->text(), QString());

        // A customer taken from the list with Enter still moves on to the note.
        m_input.click(textOf(*bill.eDatumPlatby));
        ASSERT_TRUE(QTest::qWaitFor([&] { return bill.eDatumPlatby->hasFocus(); }, 3000));
        m_input.key(XK_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bill.cbOdberatel->view()->isVisible(); }, 3000));
        m_input.key(XK_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return focusedControl(bill) == "eInternaPoznamka"; }, 3000))
            << "the focus is in " << focusedControl(bill).toStdString();
        EXPECT_TRUE(bill.mOdberatel->toPlainText().contains(QString::fromUtf8("O'Neil s.r.o.")))
            << bill.mOdberatel->toPlainText().toStdString();
    });
}

// A point of the field whose click puts the caret one digit into the
// section, in screen coordinates.
QPoint screenPointInSection(QLineEdit &edit, DateSection section)
{
    return edit.mapToGlobal(pointInSection(edit, section));
}

// One Tab leaves a date picker whatever was typed into it: a whole date
// typed with one-digit day or month ("15.3.2026") left the caret in the
// month, and Tab went on to the month and the year first.
TEST_F(BillEditorInput, OneTabLeavesADatePicker)
{
    const char *const typings[] = {"15.3.2026", "15. 3. 2026", "15.03.26", "15032026", ""};
    const NoBoxExpected noBox;
    inNewBill([&](app::TfFaktura &bill) {
        for (DateSection section : {DateSection::Day, DateSection::Month, DateSection::Year}) {
            for (const char *typed : typings) {
                SCOPED_TRACE(std::string(sectionName(section)) + ", typed \"" + typed + "\"");
                bill.eDatumVystavenia->setDate(QDate(2026, 1, 2));
                m_input.click(screenPointInSection(textOf(*bill.eDatumVystavenia), section));
                ASSERT_TRUE(QTest::qWaitFor([&] { return focusedControl(bill) == "eDatumVystavenia"; }, 3000));
                m_input.type(QString::fromLatin1(typed));
                m_input.key(XK_Tab);
                EXPECT_TRUE(QTest::qWaitFor([&] { return focusedControl(bill) == "eDatumSplatnosti"; }, 3000))
                    << "the focus is in " << focusedControl(bill).toStdString();
                if (*typed) {
                    EXPECT_EQ(bill.eDatumVystavenia->date(), QDate(2026, 3, 15));
                }
            }
        }
    });
}

// The light-blue focus colour stayed on fields the focus had left: on
// "Číslo objednávky" after the item picker, on a refused delivery date
// (even in the next new bill), on "Oprávnenie" and "Interná poznámka".
TEST_F(BillEditorInput, TheFocusColourFollowsTheFocus)
{
    QString marked;
    inNewBill([&](app::TfFaktura &bill) {
        EXPECT_TRUE(markFollowsFocus(bill, &marked)) << "opened: " << marked.toStdString();
        // The item picker, opened with F5 and left with Esc from a field
        // clicked in it: the picker stays with the bill for the next line.
        bool picked = false;
        onModal("fVyber", [&](QWidget &window) {
            picked = true;
            workInShownPicker(window, [&](app::TfVyber &p) {
                m_input.click(*p.ePocet);
                ASSERT_TRUE(QTest::qWaitFor([&] { return p.ePocet->hasFocus(); }, 3000));
                EXPECT_TRUE(markFollowsFocus(p, &marked)) << "in the picker: " << marked.toStdString();
                m_input.key(XK_Escape);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !p.isVisible(); }, 3000)) << "Esc left the picker open";
            });
        });
        m_input.key(XK_F5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return picked; }, 3000)) << "F5 opened no item picker";
        EXPECT_TRUE(markFollowsFocus(bill, &marked)) << "after the picker: " << marked.toStdString();
        for (QWidget *field : std::initializer_list<QWidget *>{bill.eOpravnenie, bill.eInternaPoznamka,
                                                                bill.eCisloObjednavky}) {
            m_input.click(textOf(*field));
            EXPECT_TRUE(markFollowsFocus(bill, &marked)) << "clicked " << field->objectName().toStdString() << ": "
                                                         << marked.toStdString();
            m_input.key(XK_Tab);
            EXPECT_TRUE(markFollowsFocus(bill, &marked)) << "Tab from " << field->objectName().toStdString() << ": "
                                                         << marked.toStdString();
        }
        // A delivery date too long for its field is refused on leaving.
        bool refused = false;
        onMessageBox([&](services::MessageBox &box) {
            refused = true;
            EXPECT_TRUE(becomesActive(box));
            m_input.key(XK_Return);
        });
        m_input.click(textOf(*bill.eDatumDodania));
        ASSERT_TRUE(QTest::qWaitFor([&] { return bill.eDatumDodania->hasFocus(); }, 3000));
        // The click gave the bill the keyboard of the X server too.
        const auto billWindow = static_cast<unsigned long>(bill.winId());
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_input.inputFocus() == billWindow; }, 3000))
            << "the keys go to 0x" << std::hex << m_input.inputFocus() << ", not to the bill 0x" << billWindow
            << " (main window 0x" << m_main->winId() << ")";
        m_input.type("31.12.20245");
        m_input.key(XK_Tab);
        EXPECT_TRUE(QTest::qWaitFor([&] { return refused; }, 3000))
            << "the date was not refused; the field reads \"" << bill.eDatumDodania->text().toStdString() << '"';
        EXPECT_TRUE(becomesActive(bill));
        EXPECT_TRUE(markFollowsFocus(bill, &marked)) << "refused: " << marked.toStdString();
        m_input.click(textOf(*bill.eOpravnenie));
        EXPECT_TRUE(markFollowsFocus(bill, &marked)) << "after the refusal: " << marked.toStdString();
    });
    inNewBill([&](app::TfFaktura &bill) {
        EXPECT_TRUE(markFollowsFocus(bill, &marked)) << "the next bill: " << marked.toStdString();
    });
}

} // namespace
} // namespace bralvo::test

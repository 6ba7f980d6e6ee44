// Fields the program moves the focus into, under real window managers
// (tests/app/CMakeLists.txt), every key through the X server: the
// payment's amount reached by Enter from the date takes a part payment
// typed over the open amount it offers, and the password field a refusal
// returns to takes the right password typed over the refused one. The
// window manager moves the keyboard to the message box and back.
#include "tests/app/windowmanagerfixture.h"

#include "app/start/tflogin.h"
#include "app/bills/tfuhrady.h"
#include "db/currentuser.h"
#include "services/messagebox.h"
#include "services/md5.h"
#include "services/qtmessageboxes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include <X11/keysym.h>
#include <utility>

namespace bralvo::test {
namespace {

// Runs the real message boxes under a window manager, so refusals appear as actual top-level
// dialogs that take and return the keyboard; `m_input` sends keys through the X server to
// whichever window is active.
class OfferedTextsUnderWindowManager : public WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        // The seam in place before is kept so that TearDown can put it back; the base fixture is
        // set up first.
        m_savedBoxes = platform::setMessageBoxSeam(&m_realBoxes);
    }
    void TearDown() override
    {
        // The exchange clears the saved pointer while restoring it, and this happens before the
        // base fixture is torn down.
        if (m_savedBoxes)
            platform::setMessageBoxSeam(std::exchange(m_savedBoxes, nullptr));
        WindowManagerFixture::TearDown();
    }

    // Enter on the next message box once the manager has made it active.
    void enterOnNextBox(QString &told, bool &answered)
    {
        // The handler waits for the next modal window that is a MessageBox and records its text.
        // It presses Enter only once the manager has made the box active, then allows 3 s for it
        // to close. If it is still open, the box is rejected so the test cannot hang, and
        // `answered` stays false.
        onModalWindow([](QWidget &w) { return qobject_cast<services::MessageBox *>(&w) != nullptr; },
                      [&, this](QWidget &window) {
                          told = static_cast<services::MessageBox &>(window).text();
                          if (waitUntilActive(window))
                              m_input.key(XK_Return);
                          answered = QTest::qWaitFor([&] { return !window.isVisible(); }, 3000);
                          if (window.isVisible())
                              static_cast<QDialog &>(window).reject();
                      });
    }
    // Keys travel through the X server and arrive asynchronously, so this polls for up to 5 s
    // rather than reading the text at once.
    static bool waitForText(const QLineEdit &field, const QString &text)
    {
        return QTest::qWaitFor([&] { return field.text() == text; }, 5000);
    }

    services::QtMessageBoxes m_realBoxes;
    platform::MessageBoxSeam *m_savedBoxes = nullptr;
};

TEST_F(OfferedTextsUnderWindowManager, APartPaymentTypedAfterEnterFromTheDateIsStoredAsTyped)
{
    addBill(QStringLiteral("BR0900001"), 1, 288, 288);
    const QString billId = value(QStringLiteral("SELECT id FROM faktury WHERE cislo = 'BR0900001'"));
    app::TfZoznamFaktur &list = openList();
    list.sgFaktury->setCurrentRowIndex(rowOf(list, QStringLiteral("BR0900001")));
    list.sgFaktury->setFocus();
    // F4 goes to the active window, so it is pressed only after the main window has the keyboard.
    ASSERT_TRUE(waitUntilActive(*m_main));
    openModal("fUhrady", [&] { m_input.key(XK_F4); }, [&](QWidget &window) {
        auto &payments = static_cast<app::TfUhrady &>(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return payments.eDatum->hasFocus(); }, 3000));
        // Enter in the date field moves the focus into the amount, which is checked to offer
        // 288,00.
        m_input.key(XK_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return payments.eSumaDomaca->hasFocus(); }, 3000));
        ASSERT_EQ(payments.eSumaDomaca->text(), "288,00");
        m_input.type(QStringLiteral("100"));
        // The field must read "100", not 288,00 with 100 added, so the typing has to replace the
        // offered text.
        EXPECT_TRUE(waitForText(*payments.eSumaDomaca, QStringLiteral("100"))) << payments.eSumaDomaca->text().toStdString();
        clickOn(*payments.bitAddUhradu);
        EXPECT_TRUE(QTest::qWaitFor([&] { return value("SELECT COUNT(*) FROM uhrady") == "1"; }, 5000));
    });
    EXPECT_EQ(value("SELECT suma_domaca FROM uhrady WHERE id_faktura = " + billId).toDouble(), 100.0);
    // A part payment of 100 against 288 leaves the bill unpaid.
    EXPECT_EQ(value("SELECT uhradena FROM faktury WHERE id = " + billId), "0");
}

TEST_F(OfferedTextsUnderWindowManager, TheRightPasswordTypedAfterARefusalLogsIn)
{
    // Eva's stored password becomes the digest of "tajne", so only that text logs her in.
    sql(QStringLiteral("UPDATE uzivatelia SET password = '%1' WHERE username = 'eva'")
            .arg(services::TextDigestHex(QStringLiteral("tajne"))));
    ASSERT_TRUE(waitUntilActive(*m_main));
    QString told;
    bool answered = false;
    bool loggedIn = false;
    openModal("fLogin", [&] { m_main->menuSwitchUserClick(); }, [&](QWidget &window) {
        auto &login = window;
        auto &cbLogin = *window.findChild<QComboBox *>(QStringLiteral("cbLogin"));
        auto &eHeslo = *window.findChild<QLineEdit *>(QStringLiteral("eHeslo"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return cbLogin.hasFocus(); }, 3000));
        m_input.type(QStringLiteral("eva"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return cbLogin.currentText() == "eva"; }, 5000))
            << cbLogin.currentText().toStdString();
        m_input.key(XK_Return);
        m_input.type(QStringLiteral("zle"));
        EXPECT_TRUE(waitForText(eHeslo, QStringLiteral("zle")));
        // The handler is registered before the Enter that triggers the refusal, so that the box is
        // caught as soon as it appears.
        enterOnNextBox(told, answered);
        m_input.key(XK_Return);
        // The long wait covers the refusal, the manager activating the box and the box closing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000)) << "no message box answered";
        ASSERT_TRUE(waitUntilActive(login)) << "the login window did not get the keyboard back";
        // After the box closes, the keyboard must return to the login window and the focus to the
        // password field. Only then can "tajne" be typed over "zle"; the reported character count
        // shows whether the old text was kept.
        ASSERT_TRUE(QTest::qWaitFor([&] { return eHeslo.hasFocus(); }, 3000));
        m_input.type(QStringLiteral("tajne"));
        EXPECT_TRUE(waitForText(eHeslo, QStringLiteral("tajne"))) << eHeslo.text().size() << " characters";
        m_input.key(XK_Return);
        // The login window closes only when the login succeeds.
        loggedIn = QTest::qWaitFor([&] { return !login.isVisible(); }, 5000);
    });
    EXPECT_EQ(told, services::MessageText(115));
    EXPECT_TRUE(loggedIn);
    // The switch took effect: Eva is now the current user.
    EXPECT_EQ(db::CurrentUserLogin(), "eva");
}

} // namespace
} // namespace bralvo::test

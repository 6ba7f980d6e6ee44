// A field the program moves the focus into offers a text: the quantity
// "1,00" of a new line, the open amount of a bill, the password refused a
// moment ago. What the user types there replaces the offered text, and
// what is stored is what was typed. Every key goes to the control that
// holds the focus (or the list that is open), as the keyboard sends it,
// and the message boxes are real windows answered by Enter.
#include "tests/app/billsfixture.h"

#include "app/shell/appstate.h"
#include "app/start/tflogin.h"
#include "app/records/tfodberatelia.h"
#include "app/bills/tfuhrady.h"
#include "db/currentuser.h"
#include "services/messagebox.h"
#include "services/md5.h"
#include "services/qtmessageboxes.h"

#include <QPointer>
#include <utility>

namespace bralvo::test {
namespace {

class OfferedTexts : public BillsFixture {
protected:
    void TearDown() override
    {
        useScriptedBoxes();
        BillsFixture::TearDown();
    }

    // Message boxes shown as the program shows them.
    void useRealBoxes() { m_scripted = platform::setMessageBoxSeam(&m_realBoxes); }
    void useScriptedBoxes()
    {
        if (m_scripted)
            platform::setMessageBoxSeam(std::exchange(m_scripted, nullptr));
    }
    // Answers every real message box with Enter once it has the keyboard,
    // as the window manager gives it, and hands the keyboard back to the
    // window under it; their texts are kept.
    void answerBoxesWithEnter()
    {
        auto *timer = new QTimer(m_testWatches.get());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<services::MessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                if (QApplication::activeWindow())
                    m_underBox = QApplication::activeWindow();
                return;
            }
            if (m_answering)
                return;
            m_answering = true;
            QPointer<QWidget> under = m_underBox;
            // As a manager does, the box has the keyboard before the key
            // comes, and no activation of it is left pending after.
            QApplication::setActiveWindow(box);
            (void)QTest::qWaitFor([box] { return box->isActiveWindow(); }, 1000);
            QTest::qWait(10);
            m_told << box->text();
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            // The manager gives the keyboard to the window now on top.
            if (QWidget *top = QApplication::activeModalWidget())
                QApplication::setActiveWindow(top);
            else if (under)
                QApplication::setActiveWindow(under);
            m_answering = false;
        });
        timer->start();
    }

    // The control the keyboard types into: an open list, else the focused
    // control.
    static QWidget *keyboardTarget()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget();
    }
    static void press(Qt::Key key)
    {
        QWidget *target = keyboardTarget();
        ASSERT_NE(target, nullptr) << "nothing takes the keys";
        QTest::keyClick(target, key);
    }
    static void type(const QString &text)
    {
        QWidget *target = keyboardTarget();
        ASSERT_NE(target, nullptr) << "nothing takes the keys";
        QTest::keyClicks(target, text);
    }
    static QString focusedName()
    {
        QWidget *focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QStringLiteral("<nothing>");
    }
    // Enter until the focus is on that control, at most ten times.
    static bool enterUntil(const QWidget &control)
    {
        for (int i = 0; i < 10 && QApplication::focusWidget() != &control; ++i)
            press(Qt::Key_Return);
        return QApplication::focusWidget() == &control;
    }

    services::QtMessageBoxes m_realBoxes;
    platform::MessageBoxSeam *m_scripted = nullptr;
    QStringList m_told;
    bool m_answering = false;
    QPointer<QWidget> m_underBox; // the window that had the keyboard before the box
};

// F5 in the bill, the item picked by Enter, Enter on to the quantity; the
// figure typed there is the line's quantity.
TEST_F(OfferedTexts, ThePickersQuantityTakesTheFigureTypedAfterTheEnterJump)
{
    struct Case {
        const char *typed;
        double quantity;
        const char *cell;
    };
    const Case cases[] = {{"2", 2, "2,00 ks"}, {"4,5", 4.5, "4,50 ks"}, {"250", 250, "250,00 ks"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        bool added = false;
        withNewBillFromList([&](app::TfFaktura &bill) {
            onModal("fVyber", [&](QWidget &window) {
                app::TfVyber &p = picker();
                ASSERT_TRUE(QTest::qWaitFor([&] { return p.cbPolozka->view()->isVisible(); }, 5000))
                    << "the item list did not drop down";
                QApplication::setActiveWindow(&window);
                press(Qt::Key_Return); // the first item, "Stôl"
                ASSERT_EQ(p.cbPolozka->currentText(), QString::fromUtf8("Stôl"));
                press(Qt::Key_Return);
                ASSERT_EQ(focusedName(), "ePocet");
                ASSERT_EQ(p.ePocet->text(), "1,00");
                type(QString::fromLatin1(c.typed));
                EXPECT_EQ(p.ePocet->text(), c.typed);
                if (enterUntil(*p.bitAddItem))
                    press(Qt::Key_Return);
                added = !window.isVisible();
            });
            bill.sgPolozky->setFocus();
            press(Qt::Key_F5);
            ASSERT_TRUE(added) << "the line was not added by the keys";
            ASSERT_EQ(bill.lines().count(), 1);
            EXPECT_DOUBLE_EQ(bill.lines().at(0).quantity, c.quantity);
            EXPECT_EQ(bill.sgPolozky->cell(2, 1), c.cell);
        });
    }
}

// F4 on an unpaid bill, Enter from the date on to the amount, which offers
// the open 288,00: a part payment of 100, Enter, "Pridať úhradu": it is
// stored as 100 and the bill stays unpaid.
TEST_F(OfferedTexts, APartPaymentTypedAfterTheEnterFromTheDateIsStoredAsTyped)
{
    addBill(QStringLiteral("BR0900001"), 1, 288, 288);
    const QString billId = value(QStringLiteral("SELECT id FROM faktury WHERE cislo = 'BR0900001'"));
    app::TfZoznamFaktur &list = openList();
    const int row = rowOf(list, QStringLiteral("BR0900001"));
    ASSERT_GT(row, 0);
    list.sgFaktury->setCurrentRowIndex(row);
    list.sgFaktury->setFocus();
    bool shown = false, added = false;
    onModal("fUhrady", [&](QWidget &window) {
        auto &payments = static_cast<app::TfUhrady &>(window);
        QApplication::setActiveWindow(&window);
        ASSERT_EQ(focusedName(), "eDatum");
        press(Qt::Key_Return);
        ASSERT_EQ(focusedName(), "eSumaDomaca");
        ASSERT_EQ(payments.eSumaDomaca->text(), "288,00");
        type(QStringLiteral("100"));
        EXPECT_EQ(payments.eSumaDomaca->text(), "100");
        EXPECT_FALSE(payments.chbFakturaJeUhradena->isChecked());
        shown = true;
        press(Qt::Key_Return); // the amount is left as Enter leaves it
        EXPECT_EQ(payments.eSumaDomaca->text(), "100,00");
        QTest::mouseClick(payments.bitAddUhradu, Qt::LeftButton);
        added = value("SELECT COUNT(*) FROM uhrady") == "1";
        payments.reject();
    });
    press(Qt::Key_F4);
    ASSERT_TRUE(shown) << "F4 opened no payments window";
    EXPECT_TRUE(added) << "no payment added by the keys";
    EXPECT_EQ(value("SELECT suma_domaca FROM uhrady WHERE id_faktura = " + billId).toDouble(), 100.0);
    EXPECT_EQ(value("SELECT uhradena FROM faktury WHERE id = " + billId), "0");
}

// "Nesprávne heslo!", OK, the right password typed: it logs in. A login
// refused takes the right one typed alike.
TEST_F(OfferedTexts, TheRightPasswordTypedAfterARefusalLogsIn)
{
    sql(QStringLiteral("UPDATE uzivatelia SET password = '%1' WHERE username = 'eva'")
            .arg(services::TextDigestHex(QStringLiteral("tajne"))));
    useRealBoxes();
    answerBoxesWithEnter();
    bool loggedIn = false;
    onModal(QStringLiteral("fLogin"), [&](QWidget &window) {
        QApplication::setActiveWindow(&window);
        auto &cbLogin = child<QComboBox>(window, "cbLogin");
        auto &eHeslo = child<QLineEdit>(window, "eHeslo");
        ASSERT_EQ(focusedName(), "cbLogin");
        type(QStringLiteral("nikto"));
        press(Qt::Key_Return);
        type(QStringLiteral("tajne"));
        press(Qt::Key_Return); // "nikto" is refused: back to the login
        EXPECT_TRUE(QTest::qWaitFor([&] { return cbLogin.hasFocus(); }, 3000)) << focusedName().toStdString();
        type(QStringLiteral("eva"));
        EXPECT_EQ(cbLogin.currentText(), "eva");
        press(Qt::Key_Return);
        type(QStringLiteral("zle"));
        press(Qt::Key_Return); // a wrong password: back to it
        EXPECT_TRUE(QTest::qWaitFor([&] { return eHeslo.hasFocus(); }, 3000)) << focusedName().toStdString();
        type(QStringLiteral("tajne"));
        EXPECT_EQ(eHeslo.text(), "tajne");
        press(Qt::Key_Return);
        loggedIn = !window.isVisible();
        if (window.isVisible())
            static_cast<QDialog &>(window).reject();
    });
    m_main->menuSwitchUserClick();
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(db::CurrentUserLogin(), "eva");
    EXPECT_EQ(m_told, QStringList({services::MessageText(114), services::MessageText(115)}));
}

// A refusal's message box closes and the window hands the focus back to
// the field it is about: the value typed next replaces the refused one.
TEST_F(OfferedTexts, AFieldARefusalReturnsToTakesTheValueTypedNext)
{
    const QString beyond = QStringLiteral("99999999999999");
    struct Case {
        const char *window;
        // Opens the window, types the refused value into the field, sets
        // off the refusal and runs back(field) once the field has the focus
        // back.
        std::function<void(const std::function<void(QLineEdit &)> &)> refuse;
        const char *typedNext;
    };
    // The bill list shows the bill added as it opens.
    const Case cases[] = {
        {"payments",
         [&](const std::function<void(QLineEdit &)> &back) {
             addBill(QStringLiteral("BR0900002"), 1, 288, 288);
             app::TfZoznamFaktur &list = openList();
             list.sgFaktury->setCurrentRowIndex(rowOf(list, QStringLiteral("BR0900002")));
             QApplication::setActiveWindow(m_main.get());
             list.sgFaktury->setFocus();
             onModal("fUhrady", [&](QWidget &window) {
                 auto &payments = static_cast<app::TfUhrady &>(window);
                 QApplication::setActiveWindow(&window);
                 press(Qt::Key_Return);
                 type(beyond);
                 QTest::mouseClick(payments.bitAddUhradu, Qt::LeftButton);
                 back(*payments.eSumaDomaca);
                 payments.reject();
             });
             list.bitUhradyFakturyClick();
         },
         "100"},
        {"customers",
         [&](const std::function<void(QLineEdit &)> &back) {
             m_main->menuSpravaOdberatelovClick();
             auto &w = child<app::TfOdberatelia>(*m_main, "fOdberatelia");
             QApplication::setActiveWindow(m_main.get());
             w.eNazov->setFocus();
             type(QStringLiteral("Nova firma"));
             w.eDniSplatnosti->setFocus();
             type(QStringLiteral("99999"));
             QTest::mouseClick(w.bitAddOdberatel, Qt::LeftButton);
             back(*w.eDniSplatnosti);
             w.close();
         },
         "14"},
        {"one-off line",
         [&](const std::function<void(QLineEdit &)> &back) {
             withNewBillFromList([&](app::TfFaktura &bill) {
                 onModal("fSimplePolozka", [&](QWidget &window) {
                     app::TfSimplePolozka &line = simpleLine();
                     QApplication::setActiveWindow(&window);
                     type(QStringLiteral("Montaz"));
                     // Each within reach, the line's amount beyond it.
                     line.eCena->setFocus();
                     type(QStringLiteral("99999999999"));
                     line.ePocet->setFocus();
                     type(QStringLiteral("99"));
                     QTest::mouseClick(line.bitAddItem, Qt::LeftButton);
                     back(*line.ePocet);
                     line.reject();
                 });
                 bill.sgPolozky->setFocus();
                 press(Qt::Key_F6);
             });
         },
         "2"},
        {"settings",
         [&](const std::function<void(QLineEdit &)> &back) {
             onModal("fSettings", [&](QWidget &window) {
                 QApplication::setActiveWindow(&window);
                 auto &due = child<QLineEdit>(window, "eSplatnost");
                 due.setText(QStringLiteral("99999"));
                 QTest::mouseClick(&child<QPushButton>(window, "bitSave"), Qt::LeftButton);
                 back(due);
                 static_cast<QDialog &>(window).reject();
             });
             m_main->menuNastaveniaClick();
         },
         "14"},
    };
    useRealBoxes();
    answerBoxesWithEnter();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        m_told.clear();
        bool returned = false;
        QString after;
        c.refuse([&](QLineEdit &field) {
            returned = QTest::qWaitFor([&] { return field.hasFocus(); }, 3000);
            type(QString::fromLatin1(c.typedNext));
            after = field.text();
        });
        EXPECT_EQ(m_told.size(), 1) << m_told.join('|').toStdString();
        EXPECT_TRUE(returned) << "the focus is in " << focusedName().toStdString();
        EXPECT_EQ(after, c.typedNext);
    }
}

} // namespace
} // namespace bralvo::test

// One-line fields as the keyboard user meets them: typing replaces the
// text of a field the focus came to from the keyboard or the program's
// code, the window getting the keyboard back leaves the typing where it
// was, and a field the user is not in shows the start of its text.
#include "platform/widgets/fieldstart.h"
#include "tests/support/modalhelper.h"
#include "tests/support/qstringprint.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace bralvo::platform;

namespace {

const QString kLong = QString::fromUtf8("Bratislava - mestská časť Karlova Ves, Dúbravská cesta 9");

// A window of two fields and an editable combo box between them, as
// narrow as the program's, shown and holding the keyboard.
class FieldWindow : public ::testing::Test {
public:
    void SetUp() override
    {
        InstallFieldStarts();
        m_window = std::make_unique<QDialog>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_first = new QLineEdit(QStringLiteral("first"), m_window.get());
        m_combo = new QComboBox(m_window.get());
        m_combo->setEditable(true);
        m_combo->addItems({QStringLiteral("1,00"), kLong});
        m_field = new QLineEdit(QStringLiteral("1,00"), m_window.get());
        for (QWidget *w : std::initializer_list<QWidget *>{m_first, m_combo, m_field})
            layout->addWidget(w);
        m_window->resize(160, 120);
        m_first->setFocus();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        activate(*m_window);
    }
    void TearDown() override
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        m_window.reset();
    }

    // The window manager handing the keyboard to a window.
    static void activate(QWidget &window)
    {
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 3000));
    }
    // Types into whatever holds the focus, as the keyboard does.
    static void type(const QString &text)
    {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing holds the focus";
        QTest::keyClicks(focused, text);
    }
    static bool showsStart(QLineEdit &field)
    {
        (void)field.grab(); // laid out as it paints
        const QRect cursor = field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        return field.cursorPosition() == 0 && cursor.left() <= field.contentsRect().left() + 6;
    }

    std::unique_ptr<QDialog> m_window;
    QLineEdit *m_first = nullptr;
    QComboBox *m_combo = nullptr;
    QLineEdit *m_field = nullptr;
};

TEST_F(FieldWindow, TypingReplacesTheOfferedTextWhereverTheFocusCameFrom)
{
    struct Way {
        const char *name;
        std::function<void(FieldWindow &)> move;
    };
    const Way ways[] = {
        {"the program's code", [](FieldWindow &w) { w.m_field->setFocus(); }},
        {"Tab", [](FieldWindow &w) {
             w.m_combo->setFocus();
             QTest::keyClick(w.m_combo, Qt::Key_Tab);
         }},
        {"the window opening on it", [](FieldWindow &w) {
             w.m_window->hide();
             w.m_field->setFocus();
             w.m_window->show();
             activate(*w.m_window);
         }},
        {"a message box closing over it", [](FieldWindow &w) {
             w.m_field->setFocus();
             type(QStringLiteral("5"));  // the user's own typing, refused
             bralvo::test::onNextModal([](QWidget &box) {
                 activate(box);
                 static_cast<QDialog &>(box).accept();
             });
             QDialog box(w.m_window.get());
             box.exec();
             w.m_field->setFocus();
             activate(*w.m_window);
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        m_first->setFocus();
        m_field->setText(QStringLiteral("1,00"));
        way.move(*this);
        ASSERT_TRUE(m_field->hasFocus());
        type(QStringLiteral("2"));
        EXPECT_EQ(m_field->text(), "2");
        type(QStringLiteral(",5"));
        EXPECT_EQ(m_field->text(), "2,5");
    }

    // An editable combo box's text alike.
    for (bool byTab : {false, true}) {
        SCOPED_TRACE(byTab ? "combo by Tab" : "combo by code");
        m_first->setFocus();
        m_combo->setCurrentIndex(0);
        if (byTab)
            QTest::keyClick(m_first, Qt::Key_Tab);
        else
            m_combo->setFocus();
        ASSERT_TRUE(m_combo->hasFocus());
        type(QStringLiteral("4,5"));
        EXPECT_EQ(m_combo->currentText(), "4,5");
    }
}

// What the user selected or the program selected for them (the part of a
// text to shorten) stays when the focus comes back.
TEST_F(FieldWindow, ASelectionMadeBeforeTheFocusCameStays)
{
    m_field->setText(QStringLiteral("123456"));
    m_field->setSelection(4, 2);
    m_field->setFocus();
    type(QStringLiteral("7"));
    EXPECT_EQ(m_field->text(), "12347");
}

// Another program, or a window of ours that is no modal one over it,
// takes the keyboard and gives it back: the typing goes on.
TEST_F(FieldWindow, TheKeyboardComingBackLeavesTheTypingWhereItWas)
{
    QWidget other;
    other.resize(100, 50);
    for (bool toOtherWindow : {false, true}) {
        SCOPED_TRACE(toOtherWindow ? "another window of ours" : "another program");
        m_first->setFocus();
        m_field->setText(QStringLiteral("1,00"));
        m_field->setFocus();
        type(QStringLiteral("12"));
        ASSERT_EQ(m_field->text(), "12");
        if (toOtherWindow) {
            other.show();
            activate(other);
        } else {
            QApplication::setActiveWindow(nullptr);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !m_window->isActiveWindow(); }, 3000));
        }
        activate(*m_window);
        ASSERT_TRUE(m_field->hasFocus());
        type(QStringLiteral("3"));
        EXPECT_EQ(m_field->text(), "123");
        other.hide();
    }
}

TEST_F(FieldWindow, AFieldTheUserIsNotInShowsTheStartOfItsText)
{
    struct Case {
        const char *name;
        std::function<void(FieldWindow &)> work;
    };
    const Case cases[] = {
        {"set from code", [](FieldWindow &) {}},
        {"tabbed through", [](FieldWindow &w) {
             w.m_first->setFocus();
             QTest::keyClick(w.m_first, Qt::Key_Tab);
             QTest::keyClick(w.m_combo, Qt::Key_Tab);
             QTest::keyClick(w.m_field, Qt::Key_Tab);
         }},
        {"typed at its end and left", [](FieldWindow &w) {
             QTest::mouseClick(w.m_field, Qt::LeftButton, Qt::NoModifier, w.m_field->contentsRect().center());
             QTest::keyClick(w.m_field, Qt::Key_End);
             type(QStringLiteral(" 9"));
             QTest::keyClick(w.m_field, Qt::Key_Backspace);
             QTest::keyClick(w.m_field, Qt::Key_Backspace);
             w.m_first->setFocus();
         }},
        {"clicked at its end and left by a click", [](FieldWindow &w) {
             const QRect inside = w.m_field->contentsRect();
             QTest::mouseClick(w.m_field, Qt::LeftButton, Qt::NoModifier, {inside.right() - 2, inside.center().y()});
             QTest::mouseClick(w.m_first, Qt::LeftButton);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_first->setFocus();
        m_field->setText(kLong);
        c.work(*this);
        ASSERT_FALSE(m_field->hasFocus());
        EXPECT_EQ(m_field->text(), kLong);
        EXPECT_TRUE(showsStart(*m_field)) << m_field->cursorPosition();
        // Filled again with the text it holds, as another record with the
        // same town is shown.
        m_field->setText(kLong);
        EXPECT_TRUE(showsStart(*m_field)) << m_field->cursorPosition();
    }

    // An editable combo box's text alike, chosen by code or left by Tab.
    m_first->setFocus();
    m_combo->setCurrentIndex(1);
    EXPECT_TRUE(showsStart(*m_combo->lineEdit())) << m_combo->lineEdit()->cursorPosition();
    m_combo->setFocus();
    QTest::keyClick(m_combo, Qt::Key_End);
    QTest::keyClick(m_combo, Qt::Key_Tab);
    ASSERT_FALSE(m_combo->hasFocus());
    EXPECT_TRUE(showsStart(*m_combo->lineEdit())) << m_combo->lineEdit()->cursorPosition();
    m_combo->setEditText(kLong);
    EXPECT_TRUE(showsStart(*m_combo->lineEdit())) << m_combo->lineEdit()->cursorPosition();
}

} // namespace

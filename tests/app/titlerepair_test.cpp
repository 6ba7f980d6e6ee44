// The main window puts the inner window's name and controls back when
// they went missing; doing so must leave the keyboard where the user had
// it: a field that loses the focus runs its leaving checks.
#include "tests/app/recordsfixture.h"

#include <QDialog>
#include <QLineEdit>

namespace bralvo::test {
namespace {

// Counts the focus-outs of one widget.
class FocusOutCounter : public QObject {
public:
    explicit FocusOutCounter(QWidget &w) { w.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            ++count;
        return false;
    }
};

class TitleRepair : public RecordsFixture {
protected:
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

// The main window activated, and before the program got round to its
// title the user was typing in another window of the program (a window
// opened at once over it): the field keeps the focus, the start menu's
// name stays out of the title.
TEST_F(TitleRepair, AnotherWindowOpenedAsTheMainWindowIsActivatedKeepsTheKeyboard)
{
    QApplication::setActiveWindow(nullptr);
    settle();
    QApplication::setActiveWindow(m_main.get());
    QWidget other;
    auto *field = new QLineEdit(&other);
    other.show();
    QApplication::setActiveWindow(&other);
    field->setFocus();
    field->setText("1.234,50");
    ASSERT_EQ(QApplication::focusWidget(), field);
    FocusOutCounter focusOuts(*field);

    settle();

    EXPECT_EQ(QApplication::activeWindow(), &other);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(focusOuts.count, 0);
    EXPECT_FALSE(m_main->windowTitle().contains("[Menu]")) << m_main->windowTitle().toStdString();
}

// The program minimised and brought back while a modal window over it has
// the keyboard: the list is named in the title again, and the modal window
// keeps the keyboard and its field the focus (the repair re-maximised the
// list as the active window, which took both).
TEST_F(TitleRepair, BackFromMinimisedUnderAModalWindowTheModalWindowKeepsTheKeyboard)
{
    m_main->menuSpravaFakturClick();
    settle();
    const QString named = QStringLiteral("[Správa faktúr]");
    ASSERT_TRUE(m_main->windowTitle().contains(named)) << m_main->windowTitle().toStdString();

    QDialog modal(m_main.get());
    auto *field = new QLineEdit(&modal);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    QApplication::setActiveWindow(&modal);
    field->setFocus();
    field->setText("Firma");
    settle();
    ASSERT_EQ(QApplication::focusWidget(), field);
    FocusOutCounter focusOuts(*field);

    m_main->showMinimized();
    settle();
    m_main->showNormal();
    settle();

    EXPECT_TRUE(m_main->windowTitle().contains(named)) << m_main->windowTitle().toStdString();
    EXPECT_EQ(QApplication::activeWindow(), &modal);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(focusOuts.count, 0);
}

} // namespace
} // namespace bralvo::test

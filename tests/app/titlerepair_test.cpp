// The main window puts the inner window's name and controls back when
// they went missing; doing so must leave the keyboard where the user had
// it: a field that loses the focus runs its leaving checks.
#include "tests/app/recordsfixture.h"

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

} // namespace
} // namespace bralvo::test

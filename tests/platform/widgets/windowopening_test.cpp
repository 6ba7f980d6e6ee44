// A window's opening told from a show of the open window again.
#include "platform/widgets/windowopening.h"

#include <QShowEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using bralvo::platform::WindowOpening;

namespace {

// Counts the shows that open it, as a window's opening steps would run.
class CountingWindow : public QWidget {
public:
    using QWidget::QWidget;
    int openings = 0;

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (m_opening.opens(*event))
            ++openings;
    }

private:
    WindowOpening m_opening{*this};
};

} // namespace

TEST(WindowOpening, OnlyAShowAfterTheProgramClosedTheWindowOpensItAgain)
{
    CountingWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.openings, 1);

    // Minimised and restored (the program's own restore sends the shows
    // the window manager's does).
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    EXPECT_EQ(window.openings, 1) << "a restore ran the opening steps";

    window.hide();
    window.show();
    EXPECT_EQ(window.openings, 2) << "hidden and shown by the program";
    window.close();
    window.show();
    EXPECT_EQ(window.openings, 3) << "closed and opened again";
}

TEST(WindowOpening, AWindowShownAgainWithItsOuterWindowStaysOpen)
{
    QWidget outer;
    auto *inner = new CountingWindow(&outer);
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));
    EXPECT_EQ(inner->openings, 1);
    outer.hide();
    outer.show();
    EXPECT_EQ(inner->openings, 1) << "shown again with the outer window";
    outer.setWindowState(Qt::WindowMinimized);
    outer.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(inner->openings, 1) << "restored with the outer window";

    inner->hide();
    inner->show();
    EXPECT_EQ(inner->openings, 2) << "hidden and shown itself";
}

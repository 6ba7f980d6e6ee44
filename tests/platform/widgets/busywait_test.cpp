// The busy wait: the windows' timers and repaints go on, the user's
// clicks and keys are dropped, a box a timer opens during the wait takes
// its input, and input works again once the wait is over.
#include "platform/widgets/busywait.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using bralvo::platform::BusyWait;

namespace {

// Polls a wait for the given time, as a wait on a server does.
void waitFor(int ms)
{
    BusyWait wait;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QThread::msleep(10);
        wait.poll();
    }
}

TEST(BusyWait, DropsClicksAndKeysButRunsTimers)
{
    QWidget window;
    window.resize(200, 100);
    QPushButton button(QStringLiteral("Tlačiť"), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    bool sent = false;
    bool cursorShown = false;
    QTimer::singleShot(BusyWait::kCursorAfterMs + 50, &button, [&] {
        QTest::mouseClick(&button, Qt::LeftButton);
        button.setFocus();
        QTest::keyClick(&button, Qt::Key_Space);
        const QCursor *cursor = QGuiApplication::overrideCursor();
        cursorShown = cursor && cursor->shape() == Qt::WaitCursor;
        sent = true;
    });
    waitFor(BusyWait::kCursorAfterMs + 300);
    EXPECT_TRUE(sent);
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(ticks, 5);
    EXPECT_TRUE(cursorShown);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// A box opened during the wait (by a timer) is answered as usual; the
// window the wait began under still takes nothing.
TEST(BusyWait, AWindowThatBecameModalDuringTheWaitTakesInput)
{
    QWidget window;
    QPushButton behind(QStringLiteral("Tlačiť"), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int behindClicks = 0;
    QObject::connect(&behind, &QPushButton::clicked, [&behindClicks] { ++behindClicks; });
    int answer = -1;
    QTimer::singleShot(50, &window, [&] {
        QDialog box(&window);
        QPushButton ok(QStringLiteral("OK"), &box);
        QObject::connect(&ok, &QPushButton::clicked, &box, &QDialog::accept);
        QTimer::singleShot(50, &box, [&] { QTest::mouseClick(&ok, Qt::LeftButton); });
        QTimer::singleShot(3000, &box, &QDialog::reject);  // a dropped click must not hang the test
        answer = box.exec();
        QTest::mouseClick(&behind, Qt::LeftButton);
    });
    waitFor(400);
    EXPECT_EQ(answer, QDialog::Accepted);
    EXPECT_EQ(behindClicks, 0);
}

} // namespace

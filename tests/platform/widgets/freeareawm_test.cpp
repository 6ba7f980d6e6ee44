// Dialogs under a real window manager (tests/platform/widgets/CMakeLists.txt
// runs this on a 1024x768 screen under openbox, IceWM with its task bar and
// fluxbox with its tool bar): a box as tall as the free area over a
// maximised window, dialogs the program put off the screen and one larger
// than the screen each open, and open again, with the whole frame the
// manager puts around them, title bar included, inside the free area, as
// the X server shows it.
#include "platform/widgets/freearea.h"
#include "tests/support/taskbar.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using bralvo::platform::FreeInside;
using bralvo::platform::KeepWindowsInFreeArea;

namespace {

class FreeAreaPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(m_taskbar.error().isEmpty()) << m_taskbar.error().toStdString();
        const QString manager = m_taskbar.windowManagerName().toLower();
        ASSERT_FALSE(manager.isEmpty()) << "no window manager runs on the display";
        // The manager's panel is up before the program starts.
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        if (manager.contains(QLatin1String("ice")) || manager.contains(QLatin1String("flux"))) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_taskbar.workArea().height() < screen.height(); }, 10000))
                << "no panel of " << manager.toStdString() << " takes its part of the screen";
        }
        KeepWindowsInFreeArea();
        m_owner.setWindowTitle(QStringLiteral("Vlastník"));
        m_owner.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_owner));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_owner.isMaximized(); }, 5000));
        placedFrame(m_owner);
    }

    // The window with its frame once the manager has placed it: unchanged
    // for a third of a second (five at most).
    QRect placedFrame(QWidget &window)
    {
        if (!QTest::qWaitForWindowExposed(&window))
            return {};
        QRect last = m_taskbar.frameOf(window.winId());
        QElapsedTimer total, still;
        total.start();
        still.start();
        while (total.elapsed() < 5000 && still.elapsed() < 330) {
            QTest::qWait(30);
            const QRect now = m_taskbar.frameOf(window.winId());
            if (now != last) {
                last = now;
                still.restart();
            }
        }
        return last;
    }

    bralvo::test::TaskBar m_taskbar;
    QWidget m_owner;
};

std::string text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

TEST_F(FreeAreaPlacement, EveryDialogOpensAndOpensAgainWithItsFrameInTheFreeArea)
{
    const QRect free = m_taskbar.workArea();
    ASSERT_FALSE(free.isEmpty()) << "the manager gives no free area";
    struct Case {
        const char *what;
        QSize size;  // empty: as tall as the free area less the frame, as a long message box
        bool moved;
        QPoint at;   // where the program put it
    } cases[] = {
        {"a box as tall as the free area over the maximised window", QSize(), false, {}},
        {"a dialog the program put below and right of the screen", QSize(300, 200), true,
         free.bottomRight() - QPoint(100, 50)},
        {"a dialog the program put above and left of the screen", QSize(300, 200), true,
         free.topLeft() - QPoint(200, 100)},
        {"a dialog larger than the free area", free.size() + QSize(200, 200), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog(&m_owner);
        dialog.setWindowTitle(QString::fromLatin1(c.what));
        if (c.size.isEmpty()) {
            // The manager can tell the frame of a window on the server.
            (void)dialog.winId();
            dialog.setFixedSize(500, FreeInside(dialog).height());
        } else {
            dialog.resize(c.size);
        }
        if (c.moved)
            dialog.move(c.at);
        for (int showing = 1; showing <= 2; ++showing) {
            SCOPED_TRACE(showing == 1 ? "opened" : "opened again");
            dialog.show();
            const QRect frame = placedFrame(dialog);
            EXPECT_TRUE(free.contains(frame)) << "the frame lies at " << text(frame) << ", the free area is "
                                              << text(free);
            dialog.hide();
            QTest::qWait(100);
        }
    }
}

} // namespace

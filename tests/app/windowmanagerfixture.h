// The program under a real window manager (a display from
// tests/support/xvfb-wm.sh, QT_QPA_PLATFORM=xcb): the main window shown
// maximised and active with the bill list open, a task bar that talks to
// the manager, real pointer input through the X server, a private print
// server, and a watch on the window thread's processor time.
#pragma once

#include "tests/app/billdocumentsfixture.h"
#include "tests/app/printserversuite.h"
#include "tests/support/otherprogramwindow.h"
#include "tests/support/taskbar.h"
#include "tests/support/windowthreadwatch.h"
#include "tests/support/xserverinput.h"
#include "services/messagebox.h"

#include "report/model/trpresources.h"
#include "report/preview/reportwindows.h"
#include "report/preview/trppreviewform.h"
#include "report/preview/trpprintdialog.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <X11/keysym.h>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace bralvo::test {

class WindowManagerFixture : public PrintServerSuite {
protected:
    // How long the window manager may take to move the keyboard: a bound
    // that holds on a busy machine, where its turn may come late.
    static constexpr int kWindowSystemWait = 15000;

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(m_taskbar.error().isEmpty()) << m_taskbar.error().toStdString();
        ASSERT_FALSE(m_taskbar.windowManagerName().isEmpty()) << "no window manager runs on the display";
        ASSERT_TRUE(m_input.isOpen()) << "no XTEST on the display";
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        report::installReportWindows();
        report::installPreviewWindow();
        report::installPrintDialog();
        BillDocumentsFixture::SetUp();
        report::GetResources().LoadFromFile(QStringLiteral(BRALVO_SOURCE_DIR "/app/languages/Bralvo - SK.flng"));
        m_main->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
        // The manager maps and maximises the window in steps of its own;
        // the user's first click comes after it has done so.
        ASSERT_TRUE(waitForState(*m_main, PagerClient::State::Normal));
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_main->isMaximized(); }, 5000));
        // A popup the manager showed for the last test (openbox names the
        // desktop it switched to) takes the first click of this one.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_taskbar.onTopAt(m_main->winId(), m_main->frameGeometry().center()); }, 5000))
            << "something of the manager's stays over the main window";
    }
    void TearDown() override
    {
        m_watches.reset();
        report::GetResources().LoadEnglish();
        BillDocumentsFixture::TearDown();
    }

    // Waits until the manager shows the window in that state.
    bool waitForState(const QWidget &window, PagerClient::State state)
    {
        return QTest::qWaitFor([&] { return m_taskbar.state(window.winId()) == state; }, 5000);
    }
    // The inner window's name in the main window's title and its controls
    // in the menu bar, as the maximised inner window puts them there.
    bool mainShows(const QString &innerName) const
    {
        QWidget *corner = m_main->menuBar()->cornerWidget(Qt::TopLeftCorner);
        return m_main->windowTitle().contains(QLatin1Char('[') + innerName + QLatin1Char(']')) && corner
               && corner->isVisible();
    }
    bool waitUntilMainShows(const QString &innerName) const
    {
        return QTest::qWaitFor([&] { return mainShows(innerName); }, 2000);
    }
    // What mainShows looked at, for a failure's message.
    std::string mainTitleAndControls() const
    {
        QWidget *corner = m_main->menuBar()->cornerWidget(Qt::TopLeftCorner);
        return m_main->windowTitle().toStdString() + (corner && corner->isVisible() ? ", with" : ", without")
               + " the inner window's controls";
    }
    static QString listName() { return QString::fromUtf8("Správa faktúr"); }
    // A screenshot of the whole screen into the folder BRALVO_SCREENSHOTS
    // names, when it names one, named with the screen's size: to look at
    // a window as the user sees it.
    static void screenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("BRALVO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QScreen *screen = QGuiApplication::primaryScreen();
        const QString size = QStringLiteral("%1x%2").arg(screen->geometry().width()).arg(screen->geometry().height());
        screen->grabWindow(0).save(QDir(folder).filePath(name + QLatin1Char('-') + size + QStringLiteral(".png")));
    }

    // Waits until the manager has done with the windows: their states
    // unchanged for half a second (five seconds at most). A manager takes
    // a group down window by window; a task bar click in the middle of
    // that races the manager itself, not the program.
    bool waitUntilSettled(const std::vector<const QWidget *> &windows)
    {
        auto states = [&] {
            std::vector<PagerClient::State> now;
            for (const QWidget *w : windows)
                now.push_back(m_taskbar.state(w->winId()));
            return now;
        };
        QElapsedTimer total, still;
        total.start();
        still.start();
        std::vector<PagerClient::State> last = states();
        while (total.elapsed() < 5000) {
            QTest::qWait(50);
            const std::vector<PagerClient::State> now = states();
            if (now != last) {
                last = now;
                still.restart();
            } else if (still.elapsed() >= 500) {
                return true;
            }
        }
        return false;
    }
    // Where the X server shows the widget's top-left corner: where the
    // user sees it, whatever the program thinks.
    static QPoint onScreen(const QWidget &widget)
    {
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *c = x11->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const QWidget &window = *widget.window();
        xcb_translate_coordinates_reply_t *reply =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window.winId(), root, 0, 0), nullptr);
        const QPoint corner = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
        std::free(reply);
        return corner + widget.mapTo(&window, QPoint(0, 0));
    }
    // A click where the X server shows the widget (its middle by default).
    void clickOn(const QWidget &widget, QPoint at = QPoint(-1, -1))
    {
        m_input.click(onScreen(widget) + (at.x() < 0 ? widget.rect().center() : at));
    }
    // A click into a field before typing: true once the click has reached
    // the field. A manager that grabs clicks to raise or focus a window may
    // hold one back while keys already flow to a field that had the focus;
    // a click arriving amid the keys moves the cursor into the typed text.
    bool clickInto(QWidget &field)
    {
        struct Released : QObject {
            bool seen = false;
            bool eventFilter(QObject *, QEvent *event) override
            {
                seen = seen || event->type() == QEvent::MouseButtonRelease;
                return false;
            }
        } released;
        field.installEventFilter(&released);
        clickOn(field);
        const bool taken = QTest::qWaitFor([&] { return released.seen; }, 5000);
        field.removeEventFilter(&released);
        return taken;
    }
    // The user's hand comes once the manager shows the window active.
    bool waitUntilActive(const QWidget &window)
    {
        const bool active = QTest::qWaitFor(
            [&] { return m_taskbar.activeWindow() == window.winId() && window.isActiveWindow(); }, kWindowSystemWait);
        QTest::qWait(200);
        return active;
    }
    // The user was in another program before this one: the other program
    // activated, then the main window again, through the task bar.
    void cameBackFrom(const OtherProgramWindow &other)
    {
        ASSERT_TRUE(other.error().isEmpty()) << other.error().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_taskbar.viewable(other.id()); }, 5000));
        m_taskbar.activate(other.id());
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_taskbar.activeWindow() == other.id(); }, 5000));
        m_taskbar.activate(m_main->winId());
        ASSERT_TRUE(waitUntilActive(*m_main));
    }
    // The user's Alt+Tab to the window: Tab pressed once with Alt held,
    // and again with one more press while the manager lands elsewhere (a
    // manager may list a window before it that hands the keyboard on to
    // its modal window, as IceWM lists the main window). False when four
    // presses did not get there.
    bool altTabTo(std::uint32_t window)
    {
        for (int presses = 1; presses <= 4; ++presses) {
            m_input.keyWhileHeld(XK_Alt_L, XK_Tab, presses);
            if (QTest::qWaitFor([&] { return m_taskbar.activeWindow() == window; }, 1000))
                return true;
        }
        return false;
    }
    // The window of the program that a key typed now through the X server
    // reaches (Shift, which changes nothing); nullptr when none has it
    // within a second.
    QWidget *windowTakingKeys()
    {
        struct Catch : QObject {
            QPointer<QWidget> window;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (!window && event->type() == QEvent::KeyPress && watched->isWidgetType()
                    && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Shift)
                    window = static_cast<QWidget *>(watched)->window();
                return false;
            }
        } keys;
        qApp->installEventFilter(&keys);
        m_input.key(XK_Shift_L);
        (void)QTest::qWaitFor([&] { return !keys.window.isNull(); }, 1000);
        qApp->removeEventFilter(&keys);
        return keys.window;
    }
    // Runs action once on the next shown modal window that `wanted`
    // accepts. The watch belongs to the test: one left over from a failed
    // test never runs on the next test's windows.
    void onModalWindow(std::function<bool(QWidget &)> wanted, std::function<void(QWidget &)> action)
    {
        auto *timer = new QTimer(m_watches.get());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, wanted, action] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !wanted(*modal))
                return;
            timer->stop();
            timer->deleteLater();
            action(*modal);
        });
        timer->start();
    }
    // The next message box shown: its text into `told`, and OK clicked
    // through the X server once the box is active and on top; `answered`
    // once it has gone. Both must live until the box has been shown.
    void clickOkOfNextBox(QString &told, bool &answered)
    {
        const auto isBox = [](QWidget &w) { return qobject_cast<services::MessageBox *>(&w) != nullptr; };
        onModalWindow(isBox, [&, this](QWidget &window) {
            auto &box = static_cast<services::MessageBox &>(window);
            told = box.text();
            QAbstractButton *ok = box.button(services::MessageBox::Ok);
            if (waitUntilActive(box) && ok) {
                const auto at = [&] { return onScreen(*ok) + ok->rect().center(); };
                if (QTest::qWaitFor([&] { return m_taskbar.onTopAt(box.winId(), at()); }, 5000))
                    m_input.click(at());
                answered = QTest::qWaitFor([&] { return !box.isVisible(); }, 3000);
            }
            if (box.isVisible())
                box.reject();
        });
    }
    void onModalNamed(const char *objectName, std::function<void(QWidget &)> action)
    {
        const QString wanted = QString::fromLatin1(objectName);
        onModalWindow([wanted](QWidget &w) { return w.objectName() == wanted; }, std::move(action));
    }
    // Runs work in the next modal window of that name, opened by
    // `opening`, once the manager has made it active; closes it after.
    void openModal(const char *objectName, const std::function<void()> &opening,
                   const std::function<void(QWidget &)> &work)
    {
        bool shown = false, done = false;
        onModalNamed(objectName, [&](QWidget &window) {
            shown = true;
            if (waitUntilActive(window))
                work(window);
            else
                ADD_FAILURE() << objectName << " never became active";
            if (window.isVisible())
                static_cast<QDialog &>(window).reject();
            done = true;
        });
        opening();
        // A click opens it once the program has read the click.
        (void)QTest::qWaitFor([&] { return done; }, 60000);
        EXPECT_TRUE(shown) << objectName << " never showed";
    }

    std::unique_ptr<QObject> m_watches = std::make_unique<QObject>();
    TaskBar m_taskbar;
    XServerInput m_input;
    WindowThreadWatch m_watch;
};

} // namespace bralvo::test

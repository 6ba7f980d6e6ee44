// Every window of the program whole in the part of the screen the window
// manager leaves free (tests/app/CMakeLists.txt runs it on a 1024x768
// screen under openbox, IceWM with its task bar and fluxbox with its tool
// bar): the main window with its start menu, every working window and
// dialog on every page of its tabs, the customers window the item picker
// opens and the help window, each shown as the program shows it and
// placed by the manager. Every control the user sees lies, where the X
// server shows it, inside its window, inside each box or page it stands
// in and inside the free area; its caption fits it; and a window opened
// both in the main window and as a window of its own is drawn in the same
// font either way. With BRALVO_SCREENSHOTS naming a folder,
// the whole screen is saved there for every window and page.
#include "tests/app/everywindow.h"
#include "tests/app/wholecontrols.h"
#include "tests/app/windowmanagerfixture.h"

#include "platform/widgets/helpwindow.h"

#include <QDir>
#include <QFontInfo>
#include <QHash>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace bralvo::test {
namespace {

class FreeArea : public WindowManagerFixture {
protected:
    void SetUp() override
    {
        // The manager's panel is up before the program starts, as on a
        // user's desktop.
        const QString manager = m_taskbar.windowManagerName().toLower();
        m_panel = manager.contains(QLatin1String("ice")) || manager.contains(QLatin1String("flux"));
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        if (m_panel) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_taskbar.workArea().height() < screen.height(); }, 10000))
                << "no panel of " << manager.toStdString() << " takes its part of the screen";
        }
        WindowManagerFixture::SetUp();
    }

    // Waits until the manager has placed the window: its place and size
    // on the screen unchanged for a third of a second (five at most).
    void waitPlaced(QWidget &window)
    {
        QWidget &top = *window.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top)) << top.objectName().toStdString();
        QRect last(onScreen(top), top.size());
        QElapsedTimer total, still;
        total.start();
        still.start();
        while (total.elapsed() < 5000 && still.elapsed() < 330) {
            QTest::qWait(30);
            const QRect now(onScreen(top), top.size());
            if (now != last) {
                last = now;
                still.restart();
            }
        }
    }

    // What the user does not see whole of the window's controls shown
    // now, where the X server shows them.
    QStringList cutOnScreen(QWidget &window, const QRect &free)
    {
        using namespace wholecontrols;
        QWidget &top = *window.window();
        const QPoint origin = onScreen(top);
        const auto onScreenRect = [&](const QWidget &w) { return QRect(origin + w.mapTo(&top, QPoint(0, 0)), w.size()); };
        QStringList faults;
        const QRect shown(origin, top.size());
        if (!free.contains(shown))
            faults << QStringLiteral("%1: the window lies at %2,%3 %4 x %5, the free area is %6,%7 %8 x %9")
                          .arg(top.objectName())
                          .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                          .arg(free.x()).arg(free.y()).arg(free.width()).arg(free.height());
        for (QWidget *w : window.findChildren<QWidget *>()) {
            if (w->window() != &top || !w->isVisibleTo(&top) || partOfCompound(*w) || insideScrolledViewport(*w, top)
                || w->objectName().startsWith(QLatin1String("qt_")) || w->size().isEmpty())
                continue;
            const QRect own = onScreenRect(*w);
            QRect seen = own & free & shown;
            for (QWidget *p = w->parentWidget(); p && p != &top; p = p->parentWidget())
                seen &= onScreenRect(*p);
            if (seen != own)
                faults << QStringLiteral("%1: %2 at %3,%4 %5 x %6 shows %7 x %8")
                              .arg(window.objectName(), describe(*w))
                              .arg(own.x()).arg(own.y()).arg(own.width()).arg(own.height())
                              .arg(std::max(0, seen.width())).arg(std::max(0, seen.height()));
            if (qobject_cast<QTabBar *>(w->parentWidget()))
                continue;
            const QString narrow = narrowerThanText(*w);
            if (!narrow.isEmpty())
                faults << QStringLiteral("%1: %2 %3").arg(window.objectName(), describe(*w), narrow);
        }
        return faults;
    }

    // A window of its own drawn in another font than the same window in
    // the main window's area (the customers window from the item picker
    // and from the menu).
    QString otherFont(const QWidget &window)
    {
        const QFontInfo own(window.font());
        if (!window.isWindow()) {
            m_innerFonts.insert(window.objectName(), window.font());
            return {};
        }
        if (!m_innerFonts.contains(window.objectName()))
            return {};
        const QFontInfo inner(m_innerFonts.value(window.objectName()));
        if (own.family() == inner.family() && own.pointSize() == inner.pointSize())
            return {};
        return QStringLiteral("%1: drawn in %2 %3 pt, in the main window in %4 %5 pt")
            .arg(window.objectName(), own.family())
            .arg(own.pointSize())
            .arg(inner.family())
            .arg(inner.pointSize());
    }

    // The faults of every page of the window once the manager has placed
    // it; the screen saved for each page when wanted.
    QStringList checked(QWidget &window)
    {
        // A page that lies in a window not shown now (the settings
        // window's language page) is checked with that window.
        if (!window.window()->isVisible())
            return {};
        waitPlaced(window);
        const QRect free = m_taskbar.workArea();
        QStringList faults;
        const QString font = otherFont(window);
        if (!font.isEmpty())
            faults << font;
        forEachPage(window, [&](const QString &page) {
            faults += cutOnScreen(window, free);
            screenshot(window.objectName() + (page.isEmpty() ? QString() : QLatin1Char('-') + page));
        });
        ++m_windows;
        return faults;
    }

    // The whole screen, panels and frames included, as the user sees it.
    void screenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("BRALVO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(150);
        QScreen *screen = QGuiApplication::primaryScreen();
        const QString manager = m_taskbar.windowManagerName().section(QLatin1Char(' '), 0, 0).toLower();
        const QString file = QStringLiteral("%1-%2x%3-%4-%5.png")
                                 .arg(manager)
                                 .arg(screen->geometry().width())
                                 .arg(screen->geometry().height())
                                 .arg(++m_shots, 2, 10, QLatin1Char('0'))
                                 .arg(name);
        EXPECT_TRUE(screen->grabWindow(0).save(QDir(folder).filePath(file))) << file.toStdString();
    }

    QHash<QString, QFont> m_innerFonts;  // the working windows' fonts in the main window's area
    bool m_panel = false;
    int m_windows = 0;
    int m_shots = 0;
};

TEST_F(FreeArea, EveryControlOfEveryWindowLiesWholeInTheFreeArea)
{
    const QRect free = m_taskbar.workArea();
    ASSERT_FALSE(free.isEmpty()) << "the manager gives no free area";
    QStringList faults = checked(*m_main);
    forEachWindow(*m_main, [&](QWidget &window) { faults += checked(window); });

    auto *help = new platform::HelpWindow(m_main.get());
    help->openPage(QUrl::fromLocalFile(QStringLiteral(BRALVO_SOURCE_DIR "/app/help/nastavenia_hlavne.htm")));
    help->show();
    faults += checked(*help);
    help->close();

    EXPECT_GE(m_windows, 17);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << "free area " << free.width() << " x " << free.height() << " at " << free.y()
                                  << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace bralvo::test

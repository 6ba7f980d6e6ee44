// Every window of the program whole in the part of the screen the window
// manager leaves free (tests/app/CMakeLists.txt runs it on a 1024x768
// screen under openbox, IceWM with its task bar and fluxbox with its tool
// bar): the main window with its start menu, every working window and
// dialog on every page of its tabs, the customers window the item picker
// opens and the help window; and the boxes and the toolkit's and report
// library's dialogs the program opens over them, each opened as the user
// opens it: the tall box of a backup to forty folders that cannot be
// made, the warning that refuses the dot-matrix layout to a firm of
// twelve users, the bill's preview with its print dialog and the
// printer's properties, the dot-matrix print dialog, the charts' print
// dialog, and the file dialogs that save and open a backup and choose a
// folder. Each is shown as the program shows it and placed by the
// manager. Its frame, title bar included, lies where the X server shows
// it inside the free area, and the manager gives it at least its minimum
// size (a window squeezed below it cuts what it holds). Every control the
// user sees lies, where the X server shows it, inside its window, inside
// each box or page it stands in and inside the free area; its caption
// fits it; and a window opened both in the main window and as a window of
// its own is drawn in the same font either way. With BRALVO_SCREENSHOTS
// naming a folder, the whole screen is saved there for every window and
// page.
#include "tests/app/everywindow.h"
#include "tests/app/twelveusers.h"
#include "tests/app/wholecontrols.h"
#include "tests/app/windowmanagerfixture.h"

#include "platform/widgets/helpwindow.h"
#include "report/engine/trpprinters.h"
#include "report/export/trpdmpexportdialog.h"
#include "report/export/trppdfprintdocument.h"
#include "report/preview/trpprinterproperties.h"
#include "services/qtmessageboxes.h"
#include "services/settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <utility>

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
        QRect frame = m_taskbar.frameOf(top.winId());
        // A maximised window's borders are the manager's to lay past the
        // free area's edges (IceWM does); its title bar is not.
        if (top.isMaximized()) {
            const int border = std::min({shown.left() - frame.left(), frame.right() - shown.right(),
                                         frame.bottom() - shown.bottom()});
            frame = frame.marginsRemoved(QMargins(border, border, border, border));
        }
        if (!free.contains(frame))
            faults << QStringLiteral("%1: the window with its frame lies at %2,%3 %4 x %5, the free area is %6,%7 %8 x %9")
                          .arg(nameOf(top))
                          .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                          .arg(free.x()).arg(free.y()).arg(free.width()).arg(free.height());
        if (top.width() < top.minimumWidth() || top.height() < top.minimumHeight())
            faults << QStringLiteral("%1: the manager gives it %2 x %3, less than its minimum %4 x %5")
                          .arg(nameOf(top))
                          .arg(top.width()).arg(top.height())
                          .arg(top.minimumWidth()).arg(top.minimumHeight());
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
                              .arg(nameOf(window), describe(*w))
                              .arg(own.x()).arg(own.y()).arg(own.width()).arg(own.height())
                              .arg(std::max(0, seen.width())).arg(std::max(0, seen.height()));
            if (qobject_cast<QTabBar *>(w->parentWidget()))
                continue;
            const QString narrow = narrowerThanText(*w);
            if (!narrow.isEmpty())
                faults << QStringLiteral("%1: %2 %3").arg(nameOf(window), describe(*w), narrow);
        }
        return faults;
    }

    static QString nameOf(const QWidget &window)
    {
        return window.objectName().isEmpty() ? QString::fromLatin1(window.metaObject()->className())
                                             : window.objectName();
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

    // Message boxes and file dialogs shown as the program shows them.
    void realBoxes() { m_savedBoxes = platform::setMessageBoxSeam(&m_realBoxes); }
    void TearDown() override
    {
        if (m_savedBoxes)
            platform::setMessageBoxSeam(std::exchange(m_savedBoxes, nullptr));
        WindowManagerFixture::TearDown();
    }

    // The next modal window `opening` shows that `wanted` accepts, checked
    // as `what` once the manager has placed it; `then` may open more from
    // it before it is closed. Faults go to m_faults.
    void checkModal(const QString &what, const std::function<bool(QWidget &)> &wanted,
                    const std::function<void()> &opening, const std::function<void(QWidget &)> &then = {})
    {
        bool shown = false, done = false;
        // The watch ends with the opening, shown or not.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || !window->isVisible() || !wanted(*window))
                return;
            watch.stop();
            shown = true;
            for (const QString &fault : checked(*window)) {
                // A file dialog's folder list shows the folder's whole path,
                // which the toolkit elides however deep the folder lies.
                if (fault.contains(QLatin1String("lookInCombo")))
                    continue;
                m_faults << what + QStringLiteral(": ") + fault;
            }
            screenshot(QString(what).replace(QLatin1Char(' '), QLatin1Char('-')));
            if (then)
                then(*window);
            if (window->isVisible()) {
                if (auto *dialog = qobject_cast<QDialog *>(window))
                    dialog->reject();
                else
                    window->close();
            }
            done = true;
        });
        watch.start();
        opening();
        (void)QTest::qWaitFor([&] { return done; }, 60000);
        EXPECT_TRUE(shown) << what.toStdString() << " never showed";
    }
    static std::function<bool(QWidget &)> named(const char *objectName)
    {
        return [wanted = QString::fromLatin1(objectName)](QWidget &w) { return w.objectName() == wanted; };
    }
    template <class Window>
    static bool isA(QWidget &w)
    {
        return qobject_cast<Window *>(&w) != nullptr;
    }
    // A modal window other than those that show now.
    static std::function<bool(QWidget &)> another()
    {
        QList<const QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before << w;
        return [before](QWidget &w) { return !before.contains(&w); };
    }
    void expectNoFaults()
    {
        m_faults.removeDuplicates();
        const QRect free = m_taskbar.workArea();
        EXPECT_TRUE(m_faults.isEmpty()) << "free area " << free.width() << " x " << free.height() << " at "
                                        << free.y() << ":\n" << m_faults.join(QLatin1Char('\n')).toStdString();
    }

    QStringList m_faults;
    services::QtMessageBoxes m_realBoxes;
    platform::MessageBoxSeam *m_savedBoxes = nullptr;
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


// Nástroje, "Zálohovať databázu (automaticky)" with forty backup folders
// that cannot be made: the box naming them all is as tall as the free
// area, and opens with its title bar on the screen.
TEST_F(FreeArea, TheTallBoxOfAFailedBackupOpensWithItsFrameInTheFreeArea)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Under a file no folder can be made, whoever runs the test.
    QFile file(folder.filePath(QStringLiteral("zalohy")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (int i = 0; i < 40; ++i)
        services::WriteSetting(QStringLiteral("BackupDirs"), QString::number(i),
                               QString::fromUtf8("%1/Pobočka %2 - zálohy databázy/")
                                   .arg(file.fileName())
                                   .arg(i + 1, 2, 10, QLatin1Char('0')));
    realBoxes();
    QString told;
    checkModal(QStringLiteral("the failed backup's box"), isA<services::MessageBox>,
               [&] { m_main->menuItem(QStringLiteral("menuZalohovatDatabazu"))->trigger(); },
               [&](QWidget &box) { told = static_cast<services::MessageBox &>(box).text(); });
    EXPECT_EQ(told.count(QString::fromUtf8("Pobočka")), 40) << told.toStdString();
    expectNoFaults();
}

// The warning that refuses the turn to the dot-matrix layout for a firm
// of twelve users with long texts, over the settings window.
TEST_F(FreeArea, TheDotMatrixWarningOpensWithItsFrameInTheFreeArea)
{
    services::WriteSettingBool("Faktura", "DotMatrix", false);
    twelveusers::addToFirm();
    realBoxes();
    checkModal(QStringLiteral("the settings"), named("fSettings"), [&] { m_main->menuNastaveniaClick(); },
               [&](QWidget &settings) {
                   auto *dotMatrix = settings.findChild<QCheckBox *>(QStringLiteral("chbDotMatrix"));
                   auto *save = settings.findChild<QPushButton *>(QStringLiteral("bitSave"));
                   ASSERT_TRUE(dotMatrix && save);
                   dotMatrix->setChecked(true);
                   checkModal(QStringLiteral("the dot-matrix warning"), isA<services::MessageBox>,
                              [&] { save->click(); });
                   dotMatrix->setChecked(false);
               });
    EXPECT_FALSE(services::ReadSettingBool("Faktura", "DotMatrix", false));
    expectNoFaults();
}

// The bill's preview, its print dialog and the printer's properties
// opened from it; the dot-matrix bill's print dialog.
TEST_F(FreeArea, ThePreviewAndThePrintDialogsOpenWithTheirFramesInTheFreeArea)
{
    // The rest of the program's start-up for printing (app/start/main.cpp).
    report::installDMPExportDialog();
    report::installPrintDocument();
    ASSERT_EQ(s_server->reset(), QString());
    report::rpForgetPrinters();
    addFixtureBill(3);
    realBoxes();
    const auto inPreview = [&](const std::function<void(report::TrpPreviewForm &)> &work) {
        checkModal(QStringLiteral("the preview"), named("TrpPreviewForm"), [&] { printFromEditor(m_savedShower); },
                   [&](QWidget &window) {
                       auto &preview = static_cast<report::TrpPreviewForm &>(window);
                       ASSERT_TRUE(QTest::qWaitFor([&] { return preview.PrintB->isEnabled(); }, 20000));
                       work(preview);
                   });
    };
    services::WriteSettingBool("Faktura", "DotMatrix", false);
    inPreview([&](report::TrpPreviewForm &preview) {
        checkModal(QStringLiteral("the print dialog"), named("TrpPrintDialog"), [&] { preview.PrintB->click(); },
                   [&](QWidget &dialog) {
                       checkModal(QStringLiteral("the printer's properties"), isA<report::TrpPrinterProperties>,
                                  [&] { static_cast<report::TrpPrintDialog &>(dialog).PropButton->click(); });
                   });
    });
    services::WriteSettingBool("Faktura", "DotMatrix", true);
    inPreview([&](report::TrpPreviewForm &preview) {
        checkModal(QStringLiteral("the dot-matrix print dialog"), named("TrpDMPExportDialog"),
                   [&] { preview.PrintB->click(); });
    });
    services::WriteSettingBool("Faktura", "DotMatrix", false);
    report::rpForgetPrinters();
    expectNoFaults();
}

// "Prezrieť grafové prehľady", "Vytlačiť (F11)": the chart's print dialog.
TEST_F(FreeArea, TheChartsPrintDialogOpensWithItsFrameInTheFreeArea)
{
    report::rpForgetPrinters();
    addBill(QStringLiteral("F00001"), 1, 120, 120, 0, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    realBoxes();
    m_main->menuItem(QStringLiteral("menuPrezrietGrafy"))->trigger();
    QCoreApplication::processEvents();
    auto *charts = m_main->findChild<QWidget *>(QStringLiteral("fTabulky"));
    ASSERT_NE(charts, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(charts));
    auto *print = charts->findChild<QPushButton *>(QStringLiteral("bitTlacitZoznamFaktur"));
    ASSERT_NE(print, nullptr);
    checkModal(QStringLiteral("the charts' print dialog"), another(), [&] { print->click(); });
    report::rpForgetPrinters();
    expectNoFaults();
}

// The file dialogs: a backup saved to a file and opened, and the
// database folder chosen in the settings.
TEST_F(FreeArea, TheFileDialogsOpenWithTheirFramesInTheFreeArea)
{
    realBoxes();
    checkModal(QStringLiteral("the backup's save dialog"), isA<QFileDialog>,
               [&] { m_main->menuItem(QStringLiteral("menuZalohovatDatabazuDoSuboru"))->trigger(); });
    checkModal(QStringLiteral("the backup's open dialog"), isA<QFileDialog>,
               [&] { m_main->menuItem(QStringLiteral("menuObnovitDatabazu"))->trigger(); });
    checkModal(QStringLiteral("the settings"), named("fSettings"), [&] { m_main->menuNastaveniaClick(); },
               [&](QWidget &settings) {
                   auto *choose = settings.findChild<QPushButton *>(QStringLiteral("bitSaveDatabase"));
                   ASSERT_NE(choose, nullptr);
                   checkModal(QStringLiteral("the folder dialog"), isA<QFileDialog>, [&] { choose->click(); });
               });
    expectNoFaults();
}

} // namespace
} // namespace bralvo::test

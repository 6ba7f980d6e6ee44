// Every window of the program whole on the screens it is made for
// (1024x768 and up): the main window with its start menu, every working
// window and dialog on every page of its tabs, and the help window. No
// control reaches past its window, box or page, no window is larger than
// the screen, and no combo, date field, label or button is narrower than
// its text. With BRALVO_SCREENSHOT_DIR set, every window and page is
// saved there as well (run under xvfb-run for real rendering).
#include "platform/widgets/helpwindow.h"
#include "tests/app/everywindow.h"
#include "tests/app/usersfixture.h"
#include "tests/app/wholecontrols.h"
#include "tests/support/screenshotfolder.h"

#include <QTextBrowser>
#include <QUrl>

using namespace bralvo;

namespace {

class WholeWindows : public test::UsersFixture, public testing::WithParamInterface<QSize> {
protected:
    // The faults of every page of window; a screenshot of each page when
    // wanted (an MDI window in its main window).
    QStringList checked(QWidget &window)
    {
        const QSize screen = GetParam();
        test::fitToScreen(window, screen);
        QStringList faults;
        test::forEachPage(window, [&](const QString &page) {
            faults += test::cutControlsShown(window, screen);
            if (!m_shots.wanted())
                return;
            // Windows of one name (the overviews' table and chart) apart by their number.
            QString name = QStringLiteral("%1x%2-%3-%4")
                               .arg(screen.width())
                               .arg(screen.height())
                               .arg(++m_shotNumber, 2, 10, QLatin1Char('0'))
                               .arg(window.objectName());
            if (!page.isEmpty())
                name += QLatin1Char('-') + page;
            m_shots.save(*window.window(), name + QStringLiteral(".png"), 50);
        });
        faults.removeDuplicates();
        return faults;
    }
    test::ScreenshotFolder m_shots;
    int m_shotNumber = 0;
};

TEST_P(WholeWindows, EveryControlOfEveryWindowShowsWhole)
{
    const QSize screen = GetParam();
    app::TfMain &main = start();
    // The main window below the window manager's title bar.
    main.resize(screen.width(), screen.height() - test::kTitleBarHeight);
    main.show();
    QCoreApplication::processEvents();
    QStringList faults = checked(main);
    int windows = 0;
    test::forEachWindow(main, [&](QWidget &window) {
        ++windows;
        faults += checked(window);
    });

    const QString page = QStringLiteral(BRALVO_SOURCE_DIR "/app/help/nastavenia_hlavne.htm");
    auto *help = new platform::HelpWindow(&main);
    help->openPage(QUrl::fromLocalFile(page));
    help->show();
    QCoreApplication::processEvents();
    faults += checked(*help);
    help->close();

    EXPECT_GE(windows, 15);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// A manager's frame with borders leaves the bill editor narrower than
// its layout (on a 1024-pixel screen, down to what the least frame
// leaves): every control stays whole.
TEST_P(WholeWindows, TheBillEditorNarrowerThanItsLayoutShowsEveryControlWhole)
{
    const QSize screen = GetParam();
    app::TfMain &main = start();
    auto *bill = main.findChild<QDialog *>(QStringLiteral("fFaktura"));
    ASSERT_NE(bill, nullptr);
    bill->setModal(false);
    bill->show();
    bill->setWindowState(Qt::WindowNoState);
    for (const QSize size : {QSize(1012, 738), QSize(1017, 738), QSize(1021, 738)}) {
        bill->resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(bill->size(), size);
        const QStringList faults = test::cutControlsShown(*bill, screen);
        EXPECT_TRUE(faults.isEmpty()) << size.width() << " x " << size.height() << ":\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
    }
    bill->hide();
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, WholeWindows, testing::Values(QSize(1024, 768), QSize(1280, 1024)),
                         [](const testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace

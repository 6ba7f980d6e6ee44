// Clicks made while the program waits on something outside it: a print
// server that does not answer, a desktop opener that takes its time. They
// go through the X server as a user's mouse sends them (run under
// xvfb-run with QT_QPA_PLATFORM=xcb), so they arrive over the window
// system's connection while the wait runs. They are dropped: nothing they
// would have started happens during the wait or after it.
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trppagesprinter.h"
#include "report/engine/trpprinters.h"
#include "report/export/trppdfprintdocument.h"
#include "report/preview/trppreview.h"
#include "report/preview/trppreviewform.h"
#include "services/shellopen.h"
#include "tests/platform/printers/cupstestserver.h"
#include "tests/report/engine/storefixture.h"
#include "tests/support/fakedesktopopener.h"
#include "tests/support/programfolders.h"
#include "tests/support/qstringprint.h"
#include "tests/support/xserverinput.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace bralvo::report::testing {
namespace {

// Long enough for the program to have settled into the wait.
constexpr int kClickAfterMs = 1500;
// Long enough for input held back by the wait to come through.
constexpr int kAfterWaitMs = 2000;

class InputDuringWaits : public StoreFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(input.isOpen()) << "no X display with the XTEST extension";
        StoreFixture::SetUp();
    }

    test::XServerInput input;
};

// The preview's "Tlačiť" clicked again while the job waits on a print
// server that took the connection and never answers.
TEST_F(InputDuringWaits, PrintClickedWhileTheServerIsSilentOpensNoDialogAfterwards)
{
    test::CupsTestServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    installMemoTextLayout();
    installPrintDocument();
    preparePages({"Page 1", "Page 2"});
    report->PrintOptions()->SetPrinter(QStringLiteral("Capture"));
    report->PrintOptions()->SetShowDialog(true);
    ASSERT_GE(rpPrinters().IndexOf(QStringLiteral("Capture")), 0);  // read while it answered
    int dialogs = 0;
    SetPrintDialogRunner([&dialogs](TrpReport &, TrpCustomPreviewPages &) -> std::optional<int> {
        // The first is confirmed; any later one is cancelled at once.
        return ++dialogs == 1 ? std::optional<int>(0) : std::nullopt;
    });
    TrpPreviewForm form(report.get());
    form.PreviewControl()->SetReport(report.get(), pages);
    form.Init();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(form.PrintB->isVisible() && form.PrintB->isEnabled());

    test::SilentPrintServer silent;
    ASSERT_NE(silent.port(), 0);
    test::useCupsServer(silent.address());
    bool clicked = false;
    QTimer::singleShot(kClickAfterMs, &form, [&] {
        input.click(*form.PrintB);
        clicked = true;
    });
    form.PrintBClick();
    EXPECT_TRUE(clicked) << "the wait ended before the click";
    input.move(form.mapToGlobal(QPoint(5, 5)));
    QTest::qWait(kAfterWaitMs);
    EXPECT_EQ(dialogs, 1);

    // The same click after the wait opens the dialog: the clicks reach it.
    input.click(*form.PrintB);
    QTRY_COMPARE_WITH_TIMEOUT(dialogs, 2, 5000);
    test::useCupsServer(QByteArray("127.0.0.1:") + QByteArray::number(server.port()));
    SetPrintDialogRunner({});
}

// A button that opens a web page, clicked twice more while the desktop
// opener is still busy with the first page; the window asked to close
// meanwhile.
TEST_F(InputDuringWaits, PageButtonClickedWhileTheOpenerRunsOpensNothingMore)
{
    const QString page = QStringLiteral("https://www.openstreetmap.org/search?query=Ko%C5%A1ice");
    test::ProgramFolders folders;
    QWidget window;
    window.resize(300, 160);
    QPushButton button(QStringLiteral("Mapa"), &window);
    button.setGeometry(40, 40, 120, 40);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        services::OpenForUser(page);
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    {
        test::FakeDesktopOpener opener(0, 4);  // as a browser in the foreground
        bool clicked = false;
        QTimer::singleShot(kClickAfterMs, &window, [&] {
            input.click(button);
            input.click(button);
            input.askToClose(window);
            clicked = true;
        });
        button.click();
        EXPECT_TRUE(clicked) << "the wait ended before the clicks";
        input.move(window.mapToGlobal(QPoint(5, 5)));
        QTest::qWait(kAfterWaitMs);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(opener.opened(), QStringList{page});
        EXPECT_TRUE(window.isVisible()) << "closed by a request made during the wait";
    }
    // The same click after the wait opens the page: the clicks reach it.
    test::FakeDesktopOpener opener(0);
    input.click(button);
    QTRY_COMPARE_WITH_TIMEOUT(clicks, 2, 5000);
    EXPECT_EQ(opener.opened(), QStringList{page});
}

} // namespace
} // namespace bralvo::report::testing

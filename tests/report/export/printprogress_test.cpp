// The print progress window under a real window manager (run through
// tests/support/xvfb-openbox.sh with QT_QPA_PLATFORM=xcb): the user
// prints from the preview with real clicks, the print server holds the
// document, and while the program waits the progress window ("Printing
// page", Cancel) must stand above the preview, where the user sees it.
#include "platform/widgets/windowowner.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trppagesprinter.h"
#include "report/engine/trpprinters.h"
#include "report/export/trppdfprintdocument.h"
#include "report/model/trpwindows.h"
#include "report/preview/reportwindows.h"
#include "report/preview/trppreview.h"
#include "report/preview/trppreviewform.h"
#include "report/preview/trpprintdialog.h"
#include "report/preview/trpprogress.h"
#include "tests/platform/printers/cupstestserver.h"
#include "tests/report/engine/storefixture.h"
#include "tests/support/modalhelper.h"
#include "tests/support/pagerclient.h"
#include "tests/support/scriptedmessageboxes.h"
#include "tests/support/tcpproxy.h"
#include "tests/support/xserverinput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace bralvo::report::testing {
namespace {

// How long the progress window has shown before its place is read: the
// manager has mapped and stacked it long before.
constexpr int kReadAfterMs = 1500;

class PrintProgressUnderWindowManager : public StoreFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(m_pager.error().isEmpty()) << m_pager.error().toStdString();
        ASSERT_FALSE(m_pager.windowManagerName().isEmpty()) << "no window manager runs on the display";
        ASSERT_TRUE(m_input.isOpen()) << "no X display with the XTEST extension";
        installReportWindows();
        installPrintDialog();
        installMemoTextLayout();
        installPrintDocument();
        StoreFixture::SetUp();
        installPreviewWindow();  // the fixture puts the machinery back
    }
    void TearDown() override
    {
        StoreFixture::TearDown();
        setReportWindows(TrpReportWindows{});
        SetPrintDialogRunner({});
    }

    static TrpProgress *shownProgressWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *progress = qobject_cast<TrpProgress *>(w); progress && progress->isVisible())
                return progress;
        return nullptr;
    }

    test::PagerClient m_pager;
    test::XServerInput m_input;
};

TEST_F(PrintProgressUnderWindowManager, StandsAboveThePreviewWhileTheServerHoldsTheJob)
{
    test::CupsTestServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    test::TcpProxy proxy(server.port());
    ASSERT_NE(proxy.port(), 0);
    test::useCupsServer(proxy.address());
    ASSERT_GE(rpPrinters().IndexOf(QStringLiteral("Capture")), 0);
    preparePages({"Page 1", "Page 2"});
    report->PrintOptions()->SetPrinter(QStringLiteral("Capture"));
    report->PrintOptions()->SetShowDialog(true);
    report->EngineOptions()->SetNewSilentMode(simMessageBoxes);
    report->PreviewOptions()->SetModal(true);

    // As in the program: a maximised main window, and the preview a modal
    // window of its own that belongs to it.
    QWidget main;
    platform::ModalWindowKeeper keeper(main);
    main.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    bool previewShown = false, confirmed = false, printEnded = false;
    std::uint32_t previewId = 0, progressId = 0;
    bool progressShows = false;
    QList<std::uint32_t> stacking;
    test::onNextModal([&](QWidget &modal) {
        auto *form = dynamic_cast<TrpPreviewForm *>(&modal);
        if (!form) {
            ADD_FAILURE() << "not the preview: " << modal.objectName().toStdString();
            modal.close();
            return;
        }
        // The manager maximises it in steps of its own; the user clicks
        // once it has.
        previewShown = QTest::qWaitForWindowActive(form) && QTest::qWaitFor([&] {
            return form->width() == form->screen()->availableGeometry().width();
        }, 5000);
        previewId = std::uint32_t(form->winId());
        // The user confirms the print dialog; from then on the server
        // holds the document, and the program waits until it gives the
        // server up.
        QTimer dialogWatch;
        dialogWatch.setInterval(20);
        QObject::connect(&dialogWatch, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<TrpPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            dialogWatch.stop();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            proxy.holdAfter("%PDF-");
            m_input.click(*dialog->OkB);
            confirmed = true;
        });
        dialogWatch.start();
        // Read while the program waits: where the manager put the
        // progress window and the preview, bottom first.
        QElapsedTimer sinceShown;
        QTimer probe;
        probe.setInterval(100);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            TrpProgress *progress = shownProgressWindow();
            if (!progress)
                return;
            if (!sinceShown.isValid())
                sinceShown.start();
            if (sinceShown.elapsed() < kReadAfterMs)
                return;
            probe.stop();
            progressId = std::uint32_t(progress->winId());
            progressShows = m_pager.viewable(progressId);
            stacking = m_pager.stacking();
        });
        probe.start();
        test::ScriptedMessageBoxes boxes;
        boxes.answerBox(platform::kIdOk);  // the job was cut off: the user is told
        m_input.click(*form->PrintB);
        printEnded = QTest::qWaitFor([&] { return !boxes.boxes().empty(); }, 90000);
        probe.stop();
        form->close();
    });
    report->ShowPreparedPages();
    proxy.release();
    test::useCupsServer(QByteArray("127.0.0.1:") + QByteArray::number(server.port()));

    ASSERT_TRUE(previewShown);
    EXPECT_TRUE(confirmed);
    ASSERT_TRUE(printEnded) << "the print did not end";
    ASSERT_NE(progressId, 0u) << "no progress window showed during the wait";
    EXPECT_TRUE(progressShows);
    const qsizetype progressAt = stacking.indexOf(progressId);
    const qsizetype previewAt = stacking.indexOf(previewId);
    ASSERT_GE(previewAt, 0);
    ASSERT_GE(progressAt, 0) << "the manager does not manage the progress window";
    EXPECT_GT(progressAt, previewAt) << "the progress window is below the preview";
}

} // namespace
} // namespace bralvo::report::testing

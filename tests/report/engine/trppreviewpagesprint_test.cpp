// The prepared-pages store printing on the capture queue of a private
// cupsd, and rptool's print and dmp commands over a saved .rp3 file.
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trpprinters.h"
#include "report/export/trpdmpexport.h"
#include "report/export/trppdfprintdocument.h"
#include "services/uitexts.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/preview/trppreview.h"
#include "tests/platform/printers/cupstestserver.h"
#include "tests/report/engine/storefixture.h"
#include "tests/support/scriptedmessageboxes.h"
#include "tests/support/tcpproxy.h"

#include <QFileInfo>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <cstdio>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QTemporaryDir>

namespace bralvo::report::testing {
namespace {

QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

int pdfPages(const QByteArray &pdf, const QTemporaryDir &dir)
{
    const QString path = dir.filePath("info.pdf");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages: +(\\d+)")).match(run("pdfinfo", {path}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class StorePrinting : public StoreFixture {
protected:
    static void SetUpTestSuite() { s_server = new test::CupsTestServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        installMemoTextLayout();
        installPrintDocument();
        StoreFixture::SetUp();
        // Whatever order the tests run in, each starts on the same server.
        ASSERT_EQ(s_server->reset(), QString());
        report->PrintOptions()->SetPrinter(QStringLiteral("Capture"));
        report->PrintOptions()->SetShowDialog(false);
        preparePages({"Page 1", "Page 2", "Page 3", "Page 4", "Page 5", "Page 6"});
    }

    // Prints the pages; the text the user is shown when printing fails,
    // "" when it did not.
    QString printedError()
    {
        try {
            pages->Print();
        } catch (const bralvo::Error &e) {
            return e.userText();
        }
        return QString();
    }
    // The pages saved to a file and printed by rptool on printer; its
    // output, its exit code in rc.
    QString printedByRptool(const char *printer, int &rc)
    {
        const QString file = m_dir.filePath(QStringLiteral("pages.rp3"));
        if (!QFileInfo::exists(file))
            pages->SaveToFile(file);
        return run(RPTOOL, {"print", file, "--printer", QString::fromLatin1(printer)}, &rc);
    }

    // One dot-matrix page instead: "AB" in the first cells of its band.
    void prepareDmpPage()
    {
        pages->Clear();
        auto *dmpPage = new TrpDMPPage(report.get());
        dmpPage->setName(QStringLiteral("DmpPage"));
        auto *dmpBand = new TrpMasterData(dmpPage);
        dmpBand->setName(QStringLiteral("DmpBand"));
        dmpBand->SetBounds(0, 0, 96, 17);
        auto *memo = new TrpDMPMemoView(dmpBand);
        memo->setName(QStringLiteral("DmpMemo"));
        memo->SetBounds(0, 0, 96, 17);
        memo->SetText(QStringLiteral("AB"));
        pages->AddSourceObjects(dmpPage);
        pages->AddPage(dmpPage);
        pages->AddObject(dmpBand);
    }

    static test::CupsTestServer *s_server;
    QTemporaryDir m_dir;
};

test::CupsTestServer *StorePrinting::s_server = nullptr;

// The pages are told apart by what the store hands to each page event.
TEST_F(StorePrinting, PrintsTheChosenPagesAndResetsItsCopyNumber)
{
    report->PrintOptions()->SetPageNumbers(QStringLiteral("2,4-5"));
    report->PrintOptions()->SetReverse(true);
    QStringList printed;
    QList<int> copyNos;
    report->OnPrintPage = [this, &printed, &copyNos](TrpReportPage *page, int) {
        auto *memo = dynamic_cast<TrpCustomMemoView *>(page->FindObject(QStringLiteral("Memo1")));
        printed.append(memo ? memo->Memo()->Text().trimmed() : QString());
        copyNos.append(pages->CopyNo());
    };
    ASSERT_TRUE(pages->Print());
    const auto jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(pdfPages(jobs[0].bytes, m_dir), 3);
    EXPECT_EQ(printed, QStringList({"Page 5", "Page 4", "Page 2"}));
    EXPECT_EQ(copyNos, QList<int>({1, 1, 1}));
    EXPECT_EQ(pages->CopyNo(), 0);
    EXPECT_EQ(pages->PrintScale(), 1.0);
    EXPECT_EQ(report->PrintOptions()->PageNumbers(), "2,4-5");
}

// A print job is the report's own PDF: its text is text (a print-to-PDF
// queue's file can be searched), named fonts, no letters as curves.
TEST_F(StorePrinting, JobsCarryTheirTextAsText)
{
    ASSERT_TRUE(pages->Print());
    const auto jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    const QString sent = m_dir.filePath("sent.pdf");
    QFile f(sent);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jobs[0].bytes);
    f.close();
    const QString text = run("pdftotext", {sent, "-"});
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(i))) << i << text.toStdString();
    EXPECT_LT(jobs[0].bytes.size(), 20000) << "six pages of one line each";

    report->PrintOptions()->SetPrinter(QStringLiteral("PDF"));
    ASSERT_TRUE(pages->Print());
    const QStringList files = s_server->pdfFiles(1);
    ASSERT_EQ(files.size(), 1);
    const QString queued = run("pdftotext", {files.last(), "-"});
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(queued.contains(QStringLiteral("Page %1").arg(i))) << i << queued.toStdString();
}

// A custom paper goes to the server by a name it reads without knowing
// it, and the job comes out on that paper, not on A4.
TEST_F(StorePrinting, ACustomPaperComesOutOnItsOwnSize)
{
    pages->Clear();
    page->SetPaperSize(256);
    page->SetPaperWidth(100);
    page->SetPaperHeight(150);
    preparePages({"Label"});
    report->PrintOptions()->SetPrinter(QStringLiteral("Capture"));
    ASSERT_TRUE(pages->Print());
    const auto jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].options.contains("media=custom_100x150mm_100x150mm")) << jobs[0].options.toStdString();

    report->PrintOptions()->SetPrinter(QStringLiteral("PDF"));
    const int before = s_server->pdfFiles(0, 0).size();
    ASSERT_TRUE(pages->Print());
    const QStringList files = s_server->pdfFiles(before + 1);
    ASSERT_EQ(files.size(), before + 1);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts")).match(run("pdfinfo", {files.last()}));
    ASSERT_TRUE(size.hasMatch());
    EXPECT_NEAR(size.captured(1).toDouble() * 25.4 / 72, 100, 1);
    EXPECT_NEAR(size.captured(2).toDouble() * 25.4 / 72, 150, 1);
}

// What the user reads when the server refuses a job: the program's own
// text for each kind of refusal, with the printer and the server's reason.
// A printer that takes no jobs and whose administrator gave no reason
// gets the text without one (the server's refusal says no more).
TEST_F(StorePrinting, RefusedJobsAreToldInTheProgramsTextsWithTheServersReason)
{
    report->EngineOptions()->SetNewSilentMode(simReThrow);
    struct Case {
        const char *printer;
        int text;
        bool serversWords;
    };
    // "Secret" wants a password for its jobs, "Locked" for its whole
    // resource (cupsd.conf's <Location>), as servers usually ask.
    const Case cases[] = {{"Closed", 634, false}, {"Secret", 623, true}, {"Locked", 623, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printer);
        report->PrintOptions()->SetPrinter(QString::fromLatin1(c.printer));
        const QString shown = printedError();
        // The text with the reason left empty, then the server's words.
        const QString text = services::FillPlaceholders(services::MessageText(c.text), {c.printer, QString()});
        if (!c.serversWords) {
            EXPECT_EQ(shown, text);
            continue;
        }
        EXPECT_TRUE(shown.startsWith(text)) << shown.toStdString();
        // The server's own words follow, in the language libcups speaks.
        EXPECT_GT(shown.size(), text.size() + 5) << shown.toStdString();
    }
    EXPECT_TRUE(s_server->capturedJobs(0, 0).isEmpty());
}

TEST_F(StorePrinting, AStoppedServerIsToldApartFromAMissingPrinter)
{
    report->EngineOptions()->SetNewSilentMode(simReThrow);
    int rc = -1;
    QString out = printedByRptool("NoSuch", rc);
    EXPECT_EQ(rc, 2);
    EXPECT_TRUE(out.contains(services::FillPlaceholders(services::MessageText(621), {"NoSuch"}))) << out.toStdString();
    // A queue that asks for a password: a message, no prompt, no abort.
    for (const char *locked : {"Secret", "Locked"}) {
        out = printedByRptool(locked, rc);
        EXPECT_EQ(rc, 1) << out.toStdString();
        EXPECT_TRUE(out.contains(services::FillPlaceholders(services::MessageText(623), {locked, QString()})))
            << out.toStdString();
    }

    // The printer list was read while the server ran: the job finds it gone.
    ASSERT_GE(rpPrinters().IndexOf(QStringLiteral("Capture")), 0);
    test::CupsTestServer stopped;  // the environment points at it
    ASSERT_TRUE(stopped.error().isEmpty()) << stopped.error().toStdString();
    stopped.stop();
    const QString server = QStringLiteral("127.0.0.1:%1").arg(stopped.port());
    const QString unreachable = services::FillPlaceholders(services::MessageText(620), {server});
    const QString shown = printedError();
    EXPECT_EQ(shown, unreachable);
    out = printedByRptool("Capture", rc);
    EXPECT_EQ(rc, 2);
    EXPECT_TRUE(out.contains(unreachable)) << out.toStdString();
}

// A stopped printer takes the job and holds it: the job is not lost,
// but the user is told it waits, with the administrator's reason, and
// rptool does not report success.
TEST_F(StorePrinting, AStoppedPrinterKeepsTheJobAndSaysWhy)
{
    report->EngineOptions()->SetNewSilentMode(simReThrow);
    const QString jam = QStringLiteral("Zaseknutý papier v zásobníku 2");
    ASSERT_EQ(s_server->admin("cupsdisable", {"-r", jam, "Capture"}), QString());
    const QString told = services::FillPlaceholders(services::MessageText(626), {"Capture", jam});
    const QString shown = printedError();
    EXPECT_EQ(shown, told);
    EXPECT_EQ(s_server->pendingJobs("Capture"), 1) << "the job waits in the queue";

    int rc = -1;
    const QString out = printedByRptool("Capture", rc);
    EXPECT_EQ(rc, 1) << out.toStdString();
    EXPECT_TRUE(out.contains(told)) << out.toStdString();
    EXPECT_EQ(s_server->pendingJobs("Capture"), 2);

    ASSERT_EQ(s_server->admin("cupsenable", {"Capture"}), QString());
    EXPECT_EQ(s_server->capturedJobs(2).size(), 2) << "both print once the printer runs";
}

// In the program a job queued on a stopped printer is a warning: it
// will print. The server's own "Paused" is no reason.
TEST_F(StorePrinting, AJobOnAStoppedPrinterIsToldAsAWarning)
{
    report->EngineOptions()->SetNewSilentMode(simMessageBoxes);
    const QString jam = QStringLiteral("Zaseknutý papier v zásobníku 2");
    struct Case {
        QStringList disable;
        QString told;
    };
    const Case cases[] = {
        {{"-r", jam, "Capture"}, services::FillPlaceholders(services::MessageText(626), {"Capture", jam})},
        {{"Capture"}, services::FillPlaceholders(services::MessageText(627), {"Capture"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        ASSERT_EQ(s_server->admin("cupsdisable", c.disable), QString());
        test::ScriptedMessageBoxes boxes;
        boxes.answerBox(platform::kIdOk);
        EXPECT_TRUE(pages->Print());
        ASSERT_EQ(s_server->admin("cupsenable", {"Capture"}), QString());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.told);
        EXPECT_EQ(boxes.boxes()[0].flags & platform::kMbIconMask, platform::kMbIconWarning);
    }
    EXPECT_EQ(s_server->capturedJobs(2).size(), 2);
}

// A printer that rejects jobs: the reason its administrator gave, or
// the text without one when the server's own words stand there.
TEST_F(StorePrinting, ARejectingPrinterShowsItsAdministratorsReason)
{
    report->EngineOptions()->SetNewSilentMode(simReThrow);
    const QString moving = QStringLiteral("Tlačiareň sa sťahuje na druhé poschodie");
    struct Case {
        QStringList reject;
        QString told;
    };
    const Case cases[] = {
        {{"-r", moving, "Capture"}, services::FillPlaceholders(services::MessageText(622), {"Capture", moving})},
        {{"Capture"}, services::FillPlaceholders(services::MessageText(634), {"Capture"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        ASSERT_EQ(s_server->admin("cupsreject", c.reject), QString());
        const QString shown = printedError();
        EXPECT_EQ(shown, c.told);
        int rc = -1;
        const QString out = printedByRptool("Capture", rc);
        EXPECT_EQ(rc, 1) << out.toStdString();
        EXPECT_TRUE(out.contains(c.told)) << out.toStdString();
        ASSERT_EQ(s_server->admin("cupsaccept", {"Capture"}), QString());
    }
}

// A server that takes the job and stops answering while its document
// goes out: the job is not reported printed, and the user reads that it
// may be incomplete. (The bound is a hang limit, not a speed target.)
TEST_F(StorePrinting, AServerThatStopsAnsweringMidDocumentIsNoPrintedJob)
{
    report->EngineOptions()->SetNewSilentMode(simReThrow);
    const QByteArray server = "127.0.0.1:" + QByteArray::number(s_server->port());
    for (const bool byRptool : {true, false}) {
        SCOPED_TRACE(byRptool ? "rptool" : "program");
        test::TcpProxy proxy(s_server->port());
        ASSERT_NE(proxy.port(), 0);
        proxy.holdAfter("%PDF-");
        test::useCupsServer(proxy.address());
        const QString told = services::FillPlaceholders(services::MessageText(633),
                                                        {QString::fromLatin1(proxy.address()), "Capture"});
        QElapsedTimer clock;
        clock.start();
        int rc = -1;
        const QString out = byRptool ? printedByRptool("Capture", rc) : printedError();
        const qint64 took = clock.elapsed();
        test::useCupsServer(server);
        EXPECT_TRUE(proxy.holding());
        EXPECT_LT(took, 60000);
        if (byRptool) {
            EXPECT_EQ(rc, 1) << out.toStdString();
        }
        EXPECT_TRUE(out.contains(told)) << out.toStdString();
    }
}

// Every print asks the print server anew: one that was down at the first
// print of a session gets the next print once it is back, in the same
// process. The process-wide list is dropped first, so that the first
// print reads it from the stopped server whichever test ran before, and
// again at the end, so that the tests after it read their own.
TEST_F(StorePrinting, APrintServerBackAfterAFailedPrintGetsTheNextOne)
{
    struct ForgetPrintersAtTheEnd {
        ~ForgetPrintersAtTheEnd() { rpForgetPrinters(); }
    } forgetAtTheEnd;
    report->EngineOptions()->SetNewSilentMode(simMessageBoxes);
    test::CupsTestServer later;  // the environment points at it
    ASSERT_TRUE(later.error().isEmpty()) << later.error().toStdString();
    later.stop();
    rpForgetPrinters();
    const QString down = services::FillPlaceholders(services::MessageText(620),
                                                    {QStringLiteral("127.0.0.1:%1").arg(later.port())});
    TrpPrinters list;  // read while the server is down
    EXPECT_FALSE(list.HasPhysicalPrinters());
    {
        test::ScriptedMessageBoxes boxes;
        boxes.answerBox(platform::kIdOk);
        EXPECT_FALSE(pages->Print());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, down);
    }
    ASSERT_EQ(later.restart(), QString());
    list.ReadAgainIfEmpty();
    EXPECT_TRUE(list.HasPhysicalPrinters());
    EXPECT_GE(list.IndexOf(QStringLiteral("Capture")), 0);
    EXPECT_FALSE(list.ServerError());

    test::ScriptedMessageBoxes noBoxes;
    EXPECT_TRUE(pages->Print());
    EXPECT_EQ(later.capturedJobs(1).size(), 1);
}

// The first print of a newly started program, on a print server that
// takes the connection and never answers: the printer list is read once,
// and the user reads why after that one wait (it gives up after 15 s
// without a byte), not after a second read of the empty list. The print
// runs in a process of its own, this test binary started again with
// kFirstPrintChild set, since a process reads its list at its first print
// only.
constexpr char kFirstPrintChild[] = "BRALVO_FIRST_PRINT_CHILD";

class FirstPrintOfAProcess : public StoreFixture {
protected:
    // In the child: prints, then writes the time it took and the message.
    void printAsTheChild()
    {
        installMemoTextLayout();
        installPrintDocument();
        preparePages({"Page 1"});
        report->PrintOptions()->SetPrinter(QStringLiteral("Capture"));
        report->PrintOptions()->SetShowDialog(false);
        report->EngineOptions()->SetNewSilentMode(simMessageBoxes);
        test::ScriptedMessageBoxes boxes;
        boxes.answerBox(platform::kIdOk);
        QElapsedTimer clock;
        clock.start();
        const bool printed = pages->Print();
        const qint64 took = clock.elapsed();
        ASSERT_FALSE(printed);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        std::printf("took=%lld\ntold=%s\n", static_cast<long long>(took), qPrintable(boxes.boxes()[0].text));
        std::fflush(stdout);
    }
};

TEST_F(FirstPrintOfAProcess, WaitsOnceOnASilentServer)
{
    if (qEnvironmentVariableIsSet(kFirstPrintChild)) {
        printAsTheChild();
        return;
    }
    test::SilentPrintServer silent;
    ASSERT_NE(silent.port(), 0);
    QTemporaryDir home;  // no lpoptions of the user's
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFirstPrintChild), QStringLiteral("1"));
    env.insert(QStringLiteral("CUPS_SERVER"), QString::fromLatin1(silent.address()));
    env.insert(QStringLiteral("HOME"), home.path());
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=FirstPrintOfAProcess.WaitsOnceOnASilentServer")});
    ASSERT_TRUE(child.waitForFinished(120000)) << "the first print did not end";
    const QString out = QString::fromUtf8(child.readAll());
    ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
    const QRegularExpressionMatch took = QRegularExpression(QStringLiteral("took=(\\d+)")).match(out);
    ASSERT_TRUE(took.hasMatch()) << out.toStdString();
    const QString told =
        services::FillPlaceholders(services::MessageText(625), {QString::fromLatin1(silent.address())});
    EXPECT_TRUE(out.contains(QStringLiteral("told=") + told)) << out.toStdString();
    // One wait gives up after 15 s without a byte; a second would pass 30 s.
    EXPECT_LT(took.captured(1).toLongLong(), 20000) << out.toStdString();
}

// A server that takes the connection and never answers ends the wait
// and says so, whether it was silent when the printer list was read
// (rptool) or only when the job went out (the program). The bound is a
// hang limit, not a speed target.
TEST_F(StorePrinting, ASilentServerIsToldApartFromAMissingOne)
{
    report->EngineOptions()->SetNewSilentMode(simReThrow);
    ASSERT_GE(rpPrinters().IndexOf(QStringLiteral("Capture")), 0);  // read while it answered
    test::SilentPrintServer silent;
    ASSERT_NE(silent.port(), 0);
    test::useCupsServer(silent.address());
    const QString told =
        services::FillPlaceholders(services::MessageText(625), {QString::fromLatin1(silent.address())});
    QElapsedTimer clock;
    clock.start();
    const QString shown = printedError();
    EXPECT_EQ(shown, told);
    EXPECT_LT(clock.elapsed(), 30000);

    clock.restart();
    int rc = -1;
    const QString out = printedByRptool("Capture", rc);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(rc, 2) << out.toStdString();
    EXPECT_TRUE(out.contains(told)) << out.toStdString();

    TrpPrinters list;  // read from the silent server: no printer, and why
    EXPECT_FALSE(list.HasPhysicalPrinters());
    ASSERT_TRUE(list.ServerError());
    EXPECT_EQ(rpPrinterErrorText(*list.ServerError()), told);
    test::useCupsServer(QByteArray("127.0.0.1:") + QByteArray::number(s_server->port()));
    EXPECT_TRUE(s_server->capturedJobs(0, 0).isEmpty());
}

// Pages go out through the report's PDF writer or not at all.
TEST_F(StorePrinting, WithoutAPrintDocumentNothingIsSent)
{
    report->EngineOptions()->SetNewSilentMode(simReThrow);
    SetPrintDocumentMaker({});
    const QString shown = printedError();
    installPrintDocument();
    EXPECT_EQ(shown, services::MessageText(630));
    EXPECT_TRUE(s_server->capturedJobs(1, 2000).isEmpty());
}

TEST_F(StorePrinting, PrintingAFileCachedReportSendsItsPagesBackToTheFile)
{
    pages->Clear();
    QTemporaryDir temp;
    const QStringList texts = prepareFileCachedPages(temp);
    QStringList printed;
    report->OnPrintPage = [&](TrpReportPage *page, int) {
        auto *memo = dynamic_cast<TrpCustomMemoView *>(page->FindObject(QStringLiteral("Memo1")));
        printed.append(memo ? memo->Memo()->Text().trimmed() : QString());
    };
    ASSERT_TRUE(pages->Print());
    ASSERT_EQ(s_server->capturedJobs(1).size(), 1);
    EXPECT_EQ(printed, texts);
    EXPECT_EQ(pages->CachedPageCount(), 0);
    for (int i = 2; i < texts.size(); ++i)
        EXPECT_FALSE(pages->PagesElement()->Items(i)->Loaded) << i;
}

TEST_F(StorePrinting, ThePreviewIsLockedWhilePrinting)
{
    TrpPreview preview;
    preview.SetReport(report.get(), pages);
    report->SetPreview(&preview);
    QList<bool> locked;
    report->OnPrintPage = [&](TrpReportPage *, int) { locked.append(preview.Locked()); };
    const bool printed = pages->Print();
    report->SetPreview(nullptr);
    ASSERT_TRUE(printed);
    EXPECT_EQ(locked, QList<bool>(6, true));
    EXPECT_FALSE(preview.Locked());
    EXPECT_EQ(s_server->capturedJobs(1).size(), 1);
}

TEST_F(StorePrinting, RptoolPrintsASavedReport)
{
    const QString file = m_dir.filePath("bill.rp3");
    pages->SaveToFile(file);
    int rc = -1;
    const QString out = run(RPTOOL, {"print", file, "--printer", "Capture", "--copies", "2"}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    const auto jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(pdfPages(jobs[0].bytes, m_dir), 12) << "two collated copies of six pages";

    struct Case {
        const char *what;
        QStringList args;
        int exitCode;
    };
    const Case cases[] = {
        {"unknown printer", {"print", file, "--printer", "NoSuch"}, 2},
        {"refused by the queue", {"print", file, "--printer", "Closed"}, 1},
        {"missing file", {"print", m_dir.filePath("none.rp3"), "--printer", "Capture"}, 2},
        {"no printer named", {"print", file}, 2},
        {"copies not a number", {"print", file, "--printer", "Capture", "--copies", "x"}, 2},
        {"dmp needs one target", {"dmp", file, "--printer", "Raw", "--out", m_dir.filePath("x.prn")}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ((run(RPTOOL, c.args, &rc), rc), c.exitCode);
    }
}

// A file that is empty or cut short is refused as dump, pdf and render
// refuse it: a message and exit code 2, nothing printed or written.
TEST_F(StorePrinting, RptoolRefusesAnEmptyOrTruncatedFile)
{
    const QString whole = m_dir.filePath("whole.rp3");
    pages->SaveToFile(whole);
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString prn = m_dir.filePath("out.prn");
    for (const QByteArray &content : {QByteArray(), bytes.left(bytes.size() / 2)}) {
        const QString file = m_dir.filePath("broken.rp3");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        const QStringList commands[] = {{"print", file, "--printer", "Capture"},
                                        {"dmp", file, "--out", prn},
                                        {"dmp", file, "--printer", "Capture"}};
        for (const QStringList &args : commands) {
            SCOPED_TRACE((args.join(' ') + QStringLiteral(", %1 bytes").arg(content.size())).toStdString());
            int rc = -1;
            const QString out = run(RPTOOL, args, &rc);
            EXPECT_EQ(rc, 2) << out.toStdString();
            EXPECT_TRUE(out.contains("rptool: Invalid file format")) << out.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(prn));
    EXPECT_TRUE(s_server->capturedJobs(0).isEmpty());
}

TEST_F(StorePrinting, RptoolDmpWritesTheFileOrTheRawJob)
{
    prepareDmpPage();
    const QString file = m_dir.filePath("dmp.rp3");
    pages->SaveToFile(file);

    const QString prn = m_dir.filePath("dmp.prn");
    int rc = -1;
    QString out = run(RPTOOL, {"dmp", file, "--out", prn, "--escape", "1"}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    QFile f(prn);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("1b40"))) << bytes.toHex().toStdString();
    EXPECT_TRUE(bytes.endsWith("AB\r\n\x0c")) << bytes.toHex().toStdString();

    out = run(RPTOOL, {"dmp", file, "--printer", "Capture", "--escape", "1"}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    const auto jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].bytes, bytes);
}

// A broken printers.xml beside the program is reported in a message box
// and the built-in command sets carry on.
TEST_F(StorePrinting, RptoolReportsABrokenPrintersFileAndCarriesOn)
{
    prepareDmpPage();
    const QString file = m_dir.filePath("dmp.rp3");
    pages->SaveToFile(file);
    const QString tool = m_dir.filePath("rptool");
    ASSERT_TRUE(QFile::copy(RPTOOL, tool));
    QFile xml(m_dir.filePath("printers.xml"));
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write("<printers><printer Name=\"A\"");
    xml.close();

    const QString prn = m_dir.filePath("dmp.prn");
    int rc = -1;
    const QString out = run(tool, {"dmp", file, "--out", prn, "--escape", "1"}, &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    EXPECT_EQ(out.count("Error in file printers.xml"), 1) << out.toStdString();
    QFile f(prn);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith(QByteArray::fromHex("1b40"))) << "the built-in sets";
}

TEST_F(StorePrinting, ADotMatrixReportPrintsThroughTheCurrentExport)
{
    prepareDmpPage();
    report->SetDotMatrixReport(true);
    report->PrintOptions()->SetCopies(2);
    QStringList events;
    report->OnPrintReport = [&events](TrpReport *) { events.append("report"); };
    report->OnAfterPrintReport = [&events](TrpReport *) { events.append("after"); };
    TrpDotMatrixExport filter;
    filter.SetEscModel(1);
    filter.SetUseIniSettings(false);
    ASSERT_TRUE(pages->Print());
    EXPECT_EQ(events, QStringList({"report", "after"}));
    const auto jobs = s_server->capturedJobs(2);
    ASSERT_EQ(jobs.size(), 2);
    for (const auto &job : jobs)
        EXPECT_TRUE(job.bytes.startsWith(QByteArray::fromHex("1b40")) && job.bytes.endsWith("AB\r\n\x0c"))
            << job.bytes.toHex().toStdString();
}

TEST_F(StorePrinting, ExportEventsFireOnlyForTheDotMatrixExport)
{
    QStringList events;
    report->OnPrintReport = [&events](TrpReport *) { events.append("report"); };
    report->OnAfterPrintReport = [&events](TrpReport *) { events.append("after"); };
    TrpDotMatrixExport filter;
    filter.SetEscModel(1);
    filter.SetShowDialog(false);
    filter.SetSaveToFile(true);
    filter.SetFileName(m_dir.filePath("a.prn"));
    ASSERT_TRUE(pages->Export(&filter));
    EXPECT_EQ(events, QStringList({"report", "after"}));
    {
        TrpDotMatrixExport newer;  // now the current one
        events.clear();
        filter.SetFileName(m_dir.filePath("b.prn"));
        ASSERT_TRUE(pages->Export(&filter));
        EXPECT_TRUE(events.isEmpty());
    }
}

} // namespace
} // namespace bralvo::report::testing

// The CUPS layer against a private cupsd: the printer list, papers and
// bins, raw jobs landing byte for byte, drawn jobs as PDF.
#include "platform/printers/cupsjob.h"
#include "platform/printers/cupsprinters.h"
#include "platform/printers/devicemode.h"
#include "platform/printers/papertable.h"
#include "platform/printers/pdfprintjob.h"
#include "platform/printers/printererror.h"
#include "tests/platform/printers/cupstestserver.h"
#include "tests/support/tcpproxy.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QProcess>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace bralvo::platform;
using bralvo::test::CupsTestServer;

namespace {

// The table has 66 entries; each code listed gives its width and height in millimetres, and a code
// missing from the table gives nothing.
TEST(PaperTable, KnowsTheWindowsCodes)
{
    EXPECT_EQ(paperTable().size(), 66u);
    struct Case { int code; double w, h; };
    for (const Case &c : {Case{9, 210, 297}, Case{11, 148, 210}, Case{1, 215.9, 279.4},
                          Case{68, 322, 445}, Case{26, 863.6, 1117.6}}) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(paperDimensions(c.code));
        EXPECT_DOUBLE_EQ(paperDimensions(c.code)->width(), c.w);
        EXPECT_DOUBLE_EQ(paperDimensions(c.code)->height(), c.h);
    }
    for (int missing : {0, 48, 49, 69, 256, -1})
        EXPECT_FALSE(paperDimensions(missing)) << missing;
}

// A size matches in either orientation and within a small tolerance: 297x210 and 209.9x297.04 both
// give 9, 148.17x209.9 gives 11, and 100x100, matching no entry, gives 0.
TEST(PaperTable, FindsTheCodeOfASize)
{
    struct Case { double w, h; int code; };
    for (const Case &c : {Case{210, 297, 9}, Case{297, 210, 9}, Case{209.9, 297.04, 9},
                          Case{148.17, 209.9, 11}, Case{215.9, 279.4, 1}, Case{100, 100, 0}}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.w).arg(c.h).toStdString());
        EXPECT_EQ(paperCodeForSize(c.w, c.h), c.code);
    }
}

// jobOptions turns the fields marked in a DeviceMode into CUPS job options, naming paper and bin
// from the printer's lists.
TEST(JobOptions, TranslateTheDeviceMode)
{
    CupsPrinterInfo printer;
    printer.papers.append({"A4", "iso_a4_210x297mm", 9, 210, 297});
    printer.bins.append({"Manual", "manual", 4});
    // Only fields named in the mask are translated, so DeviceMode{} with no fields yields no
    // options.
    DeviceMode all;
    all.fields = DeviceMode::PaperSize | DeviceMode::Copies | DeviceMode::Duplex
                 | DeviceMode::DefaultSource;
    all.copies = 3;
    all.duplex = DeviceMode::Vertical;
    all.defaultSource = 4;
    // paperWidth 1005 and paperLength 1500 are in tenths of a millimetre: 1005 / 10 = 100.5 and
    // 1500 / 10 = 150 give custom_100.5x150mm_100.5x150mm.
    DeviceMode custom = all;
    custom.paperSize = kCustomPaper;
    custom.paperWidth = 1005;
    custom.paperLength = 1500;
    custom.duplex = DeviceMode::Horizontal;
    custom.defaultSource = 2;  // a bin this printer lacks is not sent
    // Code 11 is absent from this printer's paper list, yet the expected media is
    // iso_a5_148x210mm, so a table code the printer does not list still gets a media name.
    DeviceMode tableOnly;
    tableOnly.fields = DeviceMode::PaperSize;
    tableOnly.paperSize = 11;
    struct Case { DeviceMode mode; JobOptions options; };
    // Vertical duplex is expected as two-sided-long-edge and Horizontal as two-sided-short-edge;
    // bin code 4 becomes the printer's "manual" source.
    const Case cases[] = {
        {all, {{"media", "iso_a4_210x297mm"}, {"copies", "3"},
               {"sides", "two-sided-long-edge"}, {"media-source", "manual"}}},
        {custom, {{"media", "custom_100.5x150mm_100.5x150mm"}, {"copies", "3"},
                  {"sides", "two-sided-short-edge"}}},
        {tableOnly, {{"media", "iso_a5_148x210mm"}}},
        {DeviceMode{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(jobOptions(c.mode, printer), c.options);
}

// The print-to-PDF backend's settings file of a test process that is
// gone (one killed outright by a time limit) goes when the next server
// starts; the file of a process that still runs stays.
TEST(CupsTestServerStart, RemovesThePdfSettingsOfAGoneProcessOnly)
{
    // The finished process provides a pid that no running process holds at this point.
    QProcess done;
    done.start(QStringLiteral("true"));
    ASSERT_TRUE(done.waitForStarted());
    const qint64 gonePid = done.processId();
    ASSERT_TRUE(done.waitForFinished());
    // Ports no test server gets: the kernel hands out ephemeral ones.
    const QString gone = QStringLiteral("/etc/cups/cups-pdf-bralvo1.conf");
    const QString live = QStringLiteral("/etc/cups/cups-pdf-bralvo2.conf");
    // Each file records its owner pid in a comment line; both are written before the server
    // starts, and the ASSERT stops the test if the folder cannot be written.
    for (const auto &[path, pid] : {std::pair{gone, gonePid}, std::pair{live, qint64(QCoreApplication::applicationPid())}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("# owner pid " + QByteArray::number(pid) + "\nOut /nowhere\n");
    }
    {
        // Starting the server is what sweeps the files; an empty error() means it started.
        CupsTestServer server;
        EXPECT_EQ(server.error(), QString());
    }
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_TRUE(QFile::exists(live));
    // Both files are removed whatever the outcome, so a later run starts without them.
    QFile::remove(gone);
    QFile::remove(live);
}

// One cupsd serves the whole suite: it is started once before the first test and destroyed after
// the last, and SetUp stops a test at once if it failed to start.
class CupsLayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<CupsTestServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        ASSERT_EQ(s_server->error(), QString());
        // Whatever order the tests run in, each starts on the same server.
        ASSERT_EQ(s_server->reset(), QString());
    }
    static std::unique_ptr<CupsTestServer> s_server;
};
std::unique_ptr<CupsTestServer> CupsLayer::s_server;

// The test server's queues include Laser and Raw, and Laser is its default.
TEST_F(CupsLayer, ListsTheQueuesAndTheDefault)
{
    const QStringList names = cupsPrinterNames();
    EXPECT_TRUE(names.contains("Laser"));
    EXPECT_TRUE(names.contains("Raw"));
    EXPECT_EQ(cupsDefaultPrinter(), "Laser");
}

// Sizes are compared within 0.2 mm and margins within 0.05 mm, since the PPD gives them in points
// and they come back in millimetres.
TEST_F(CupsLayer, ReadsPapersBinsAndResolutionFromThePpd)
{
    const auto info = cupsPrinterInfo("Laser");
    ASSERT_TRUE(info);
    struct Want { int code; double w, h; };
    for (const Want &w : {Want{9, 210, 297}, Want{11, 148, 210}, Want{1, 215.9, 279.4}}) {
        SCOPED_TRACE(w.code);
        const CupsPaper *p = info->paper(w.code);
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->width, w.w, 0.2);
        EXPECT_NEAR(p->height, w.h, 0.2);
        EXPECT_NEAR(p->left, 12 * 25.4 / 72, 0.05);  // ImageableArea's 12 points
        EXPECT_NEAR(p->bottom, 12 * 25.4 / 72, 0.05);
        EXPECT_FALSE(p->name.isEmpty());
    }
    // defaultPaper is an index into papers, so it is checked non-negative before at() uses it.
    ASSERT_GE(info->defaultPaper, 0);
    EXPECT_EQ(info->papers.at(info->defaultPaper).code, 9);
    ASSERT_EQ(info->bins.size(), 2);
    EXPECT_EQ(info->bins.at(0).code, 1);  // upper tray
    EXPECT_EQ(info->bins.at(1).code, 4);  // manual feed
    EXPECT_EQ(info->dpi, QPoint(600, 600));
    // An unknown queue gives an empty result rather than an exception.
    EXPECT_FALSE(cupsPrinterInfo("NoSuchQueue"));
}

// 3000 bytes running through every byte value, then printer control bytes with escapes, CR LF and
// form feed, so any conversion or loss on the way shows as a mismatch.
TEST_F(CupsLayer, RawJobLandsByteForByte)
{
    QByteArray data;
    for (int i = 0; i < 3000; ++i)
        data.append(char(i % 256));
    data.append("\x1b@\x1b" "E bold\r\n\x0c");
    CupsRawJob job;
    job.begin("Raw", "raw test");
    EXPECT_TRUE(job.isOpen());
    // The data is 3000 + 12 = 3012 bytes, sent as pieces of 1024, 1024 and 964.
    for (qsizetype at = 0; at < data.size(); at += 1024)
        job.write(data.mid(at, 1024));
    // An empty write must be accepted without ending or breaking the job.
    job.write(QByteArray());
    // finish returns the job id, positive on success, and closes the job.
    EXPECT_GT(job.finish(), 0);
    EXPECT_FALSE(job.isOpen());
    EXPECT_EQ(s_server->waitForOutput("Raw"), data);
}

// A null title must not keep the job from being queued.
TEST_F(CupsLayer, UntitledJobIsAccepted)
{
    CupsRawJob job;
    job.begin("Raw", QString());
    job.write("untitled");
    EXPECT_GT(job.finish(), 0);
    EXPECT_EQ(s_server->waitForOutput("Raw"), "untitled");
}

// For both an unknown queue and the one named Closed, begin throws, the job stays closed, and a
// write on it throws as well.
TEST_F(CupsLayer, RawJobOnAMissingOrClosedQueueRaises)
{
    for (const char *queue : {"NoSuchQueue", "Closed"}) {
        SCOPED_TRACE(queue);
        CupsRawJob job;
        EXPECT_THROW(job.begin(queue, "refused"), PrinterError);
        EXPECT_FALSE(job.isOpen());
        EXPECT_THROW(job.write("x"), PrinterError);
    }
}

// Each beginPage starts a new page of the given millimetre size on a printer-type device at the
// resolution given to begin; here one portrait and one landscape page go out as a single PDF.
TEST_F(CupsLayer, DrawnJobArrivesAsPdfWithEveryPage)
{
    PdfPrintJob job;
    job.begin("drawn test", 600);
    QPainter *p = job.beginPage(QSizeF(210, 297), QPointF(4, 4));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->device()->devType(), QInternal::Printer);
    EXPECT_EQ(p->device()->logicalDpiY(), 600);
    // At 600 dpi this square is one inch wide.
    p->drawRect(0, 0, 600, 600);
    p = job.beginPage(QSizeF(297, 210), QPointF(4, 4));
    p->drawText(100, 100, "Bralvo");
    EXPECT_EQ(job.pageCount(), 2);
    EXPECT_GT(job.finishToPrinter("Laser", {{"media", "iso_a4_210x297mm"}}), 0);
    const QByteArray pdf = s_server->waitForOutput("Laser");
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // Page objects are counted by "/Type /Page" followed by a newline or a space, which leaves out
    // "/Type /Pages".
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 2);
}

TEST_F(CupsLayer, DrawnJobToFileAndAbort)
{
    QTemporaryDir dir;
    PdfPrintJob job;
    job.begin("to file", 300);
    job.beginPage(QSizeF(148, 210), QPointF());
    job.finishToFile(dir.filePath("out.prn"));
    QFile f(dir.filePath("out.prn"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));

    // The same job object is begun again after finishToFile, so a finished job can start anew.
    job.begin("aborted", 300);
    job.beginPage(QSizeF(148, 210), QPointF());
    job.abort();
    EXPECT_FALSE(job.isOpen());
    EXPECT_EQ(job.finishToPrinter("Laser", {}), 0);  // nothing left to send
}

// A printer that asks for a password, whether through the job operations
// policy or through cupsd.conf's <Location> of its resource: the layer
// says a password is wanted, never that the printer is unknown.
TEST_F(CupsLayer, APrinterBehindAPasswordSaysSo)
{
    for (const char *queue : {"Secret", "Locked"}) {
        SCOPED_TRACE(queue);
        CupsRawJob job;
        try {
            job.begin(queue, "password");
            FAIL() << "no error";
        } catch (const PrinterError &e) {
            // The kind must be NeedsAuthentication, not an unknown printer, and a reason text must
            // come with it.
            EXPECT_EQ(e.kind(), PrinterError::Kind::NeedsAuthentication);
            EXPECT_FALSE(e.reason().isEmpty());
        }
    }
    // cupsPrinterInfo reports its failure through the optional it is given instead of throwing.
    std::optional<PrinterError> failure;
    EXPECT_FALSE(cupsPrinterInfo("Locked", &failure));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), PrinterError::Kind::NeedsAuthentication);
}

// The reason the administrator gave goes with the printer's state, and
// with the refusal of a printer that rejects jobs.
TEST_F(CupsLayer, StateAndRefusalCarryTheAdministratorsReason)
{
    const QString jam = QStringLiteral("Zaseknutý papier v zásobníku 2");
    // admin runs a CUPS command against the test server and returns an empty string when it
    // succeeded.
    ASSERT_EQ(s_server->admin("cupsdisable", {"-r", jam, "Raw"}), QString());
    CupsPrinterState state = cupsPrinterState("Raw");
    // cupsdisable stops the queue yet leaves it accepting jobs; the -r text becomes the state's
    // message.
    EXPECT_TRUE(state.stopped);
    EXPECT_TRUE(state.accepting);
    EXPECT_EQ(state.message, jam);
    // The queue is enabled again before the rejection below, so that case is tested alone.
    ASSERT_EQ(s_server->admin("cupsenable", {"Raw"}), QString());
    EXPECT_FALSE(cupsPrinterState("Raw").stopped);

    const QString moving = QStringLiteral("Tlačiareň sa sťahuje na druhé poschodie");
    // cupsreject keeps the printer running but refuses jobs, so begin throws NotAccepting with
    // this reason.
    ASSERT_EQ(s_server->admin("cupsreject", {"-r", moving, "Raw"}), QString());
    CupsRawJob job;
    try {
        job.begin("Raw", "rejected");
        FAIL() << "no error";
    } catch (const PrinterError &e) {
        EXPECT_EQ(e.kind(), PrinterError::Kind::NotAccepting);
        EXPECT_EQ(e.reason(), moving);
    }
    ASSERT_EQ(s_server->admin("cupsaccept", {"Raw"}), QString());
    // Unlike cupsPrinterInfo, cupsPrinterState throws for an unknown queue.
    EXPECT_THROW(cupsPrinterState("NoSuchQueue"), PrinterError);
}

// Without a reason given the server fills in words of its own ("Paused",
// "Rejecting Jobs"): they are no reason.
TEST_F(CupsLayer, TheServersOwnStateWordsAreNoReason)
{
    // The state is read and the queue enabled again before any assertion, so a failing ASSERT
    // cannot leave Raw stopped for later tests.
    ASSERT_EQ(s_server->admin("cupsdisable", {"Raw"}), QString());
    const CupsPrinterState state = cupsPrinterState("Raw");
    ASSERT_EQ(s_server->admin("cupsenable", {"Raw"}), QString());
    EXPECT_TRUE(state.stopped);
    EXPECT_EQ(state.message, QString());

    ASSERT_EQ(s_server->admin("cupsreject", {"Raw"}), QString());
    std::optional<PrinterError> refusal;
    // The refusal is caught into an optional so the queue accepts again before the ASSERT that
    // could end the test.
    try {
        CupsRawJob().begin("Raw", "rejected");
    } catch (const PrinterError &e) {
        refusal = e;
    }
    ASSERT_EQ(s_server->admin("cupsaccept", {"Raw"}), QString());
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind(), PrinterError::Kind::NotAccepting);
    EXPECT_EQ(refusal->reason(), QString());
}

// Deterministic bytes: i * 7 % 256 repeats every 256 bytes and i / 251 shifts it every 251, so a
// lost or repeated chunk changes the content; at i = 251, (1757 + 1) % 256 = 222.
QByteArray pattern(qsizetype size)
{
    QByteArray data(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 251) % 256);
    return data;
}

// A large job over a slow link goes out for as long as its bytes move,
// and counts as queued only once the server confirmed all of it.
TEST_F(CupsLayer, ALargeJobOverASlowLinkIsQueuedOnceTheServerHasItAll)
{
    // All traffic of this test goes through a throttled proxy in front of cupsd.
    bralvo::test::TcpProxy proxy(s_server->port());
    ASSERT_NE(proxy.port(), 0);
    proxy.throttle(128 * 1024);
    // The layer is pointed back at the real port before any expectation, so later tests reach
    // cupsd directly even when this one fails.
    bralvo::test::useCupsServer(proxy.address());
    // 3 MiB in 64 KiB pieces: 48 writes.
    const QByteArray data = pattern(3 * 1024 * 1024);
    int id = 0;
    qint64 relayed = 0;
    try {
        CupsRawJob job;
        job.begin("Raw", "slow link");
        for (qsizetype at = 0; at < data.size(); at += 64 * 1024)
            job.write(data.mid(at, 64 * 1024));
        id = job.finish();
        // Read right after finish returns, so it shows how much had reached the server when the
        // job was reported queued.
        relayed = proxy.bytesToServer();
    } catch (const PrinterError &e) {
        ADD_FAILURE() << e.userText().toStdString();
    }
    bralvo::test::useCupsServer("127.0.0.1:" + QByteArray::number(s_server->port()));
    EXPECT_GT(id, 0);
    EXPECT_GE(relayed, data.size()) << "reported queued before the server had the document";
    // The wait is raised to 60000 ms because the throttled link delays the output.
    EXPECT_EQ(s_server->waitForOutput("Raw", 60000), data);
}

// A server that stops answering once the document started to go out:
// the job is not reported queued, and what is said is that it may be
// incomplete. (The bound is a hang limit, not a speed target.)
TEST_F(CupsLayer, AServerThatStopsAnsweringMidDocumentIsNoQueuedJob)
{
    // The proxy passes traffic until it has seen this marker, then holds the connection; putting
    // it at the start of the document lets everything before the body through.
    const QByteArray start("BRALVO-DOCUMENT-START");
    const QByteArray data = start + pattern(3 * 1024 * 1024);
    struct Case {
        const char *what;
        std::function<int()> send;
    };
    // A streamed raw job, a whole document in one call, and one only four bytes past the marker,
    // so the hold is met whatever the document size.
    const Case cases[] = {
        {"raw job", [&] {
             CupsRawJob job;
             job.begin("Raw", "held");
             for (qsizetype at = 0; at < data.size(); at += 64 * 1024)
                 job.write(data.mid(at, 64 * 1024));
             return job.finish();
         }},
        {"document", [&] {
             return submitDocumentBytes("Raw", "held", data, "application/vnd.cups-raw", {});
         }},
        {"short document", [&] {
             return submitDocumentBytes("Raw", "held", start + "tail", "application/vnd.cups-raw", {});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh proxy for each case, so none starts out holding.
        bralvo::test::TcpProxy proxy(s_server->port());
        ASSERT_NE(proxy.port(), 0);
        proxy.holdAfter(start);
        bralvo::test::useCupsServer(proxy.address());
        QElapsedTimer clock;
        clock.start();
        std::optional<PrinterError> failure;
        try {
            c.send();
        } catch (const PrinterError &e) {
            failure = e;
        }
        // As in the slow-link test, the real server is restored before any expectation.
        bralvo::test::useCupsServer("127.0.0.1:" + QByteArray::number(s_server->port()));
        // holding() shows the marker was seen, so the failure came from the held connection and
        // not from an earlier error.
        EXPECT_TRUE(proxy.holding());
        EXPECT_LT(clock.elapsed(), 60000);
        ASSERT_TRUE(failure) << "reported queued";
        EXPECT_EQ(failure->kind(), PrinterError::Kind::StoppedAnswering);
        EXPECT_EQ(failure->printer(), "Raw");
        // The reason carries the address the layer was talking to, here the proxy's.
        EXPECT_EQ(failure->reason(), proxy.address());
    }
}

// A server that takes the connection and never answers: every call ends
// in time with that said, and the wait keeps the window's events going
// under a wait cursor. (The bound is a hang limit, not a speed target.)
TEST(CupsLayerWithSilentServer, GivesUpAndSaysTheServerIsSilent)
{
    // The silent server accepts connections but does not reply.
    bralvo::test::SilentPrintServer silent;
    ASSERT_NE(silent.port(), 0);
    bralvo::test::useCupsServer(silent.address());
    int ticks = 0;
    bool waitCursor = false;
    // The timer fires every 50 ms only while the event loop runs, so more than 10 ticks during a
    // call show that events kept going; each tick also notes whether a wait cursor is set.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        const QCursor *c = QGuiApplication::overrideCursor();
        waitCursor = waitCursor || (c && c->shape() == Qt::WaitCursor);
    });
    timer.start(50);
    // True only when the call throws a PrinterError of kind ServerSilent; no exception or another
    // kind gives false.
    const auto silentError = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const PrinterError &e) {
            return e.kind() == PrinterError::Kind::ServerSilent;
        }
        return false;
    };
    struct Case {
        const char *what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"printer list", [] {
             std::optional<PrinterError> failure;
             EXPECT_TRUE(cupsPrinterNames(&failure).isEmpty());
             // cupsPrinterNames reports through its out parameter, so the failure is rethrown for
             // silentError to judge.
             if (failure)
                 throw *failure;
         }},
        {"job", [] { CupsRawJob().begin("Laser", "silent"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ticks = 0;
        waitCursor = false;
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(silentError(c.call));
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_GT(ticks, 10) << "the window's events were held up";
        EXPECT_TRUE(waitCursor);
        // The override cursor must be gone once the call has returned.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // Resets the server setting before the next test.
    bralvo::test::useCupsServer(QByteArray());
}

TEST(CupsLayerWithoutServer, ListsNothing)
{
    // Port 1 on the loopback address, where no CUPS server listens in this setup.
    bralvo::test::useCupsServer("127.0.0.1:1");
    // The printer list comes back empty without an exception, while cupsPrinterInfo reports
    // ServerUnreachable through its out parameter and begin throws.
    EXPECT_TRUE(cupsPrinterNames().isEmpty());
    std::optional<PrinterError> failure;
    EXPECT_FALSE(cupsPrinterInfo("Laser", &failure));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), PrinterError::Kind::ServerUnreachable);
    CupsRawJob job;
    EXPECT_THROW(job.begin("Laser", "nowhere"), PrinterError);
    bralvo::test::useCupsServer(QByteArray());
}

} // namespace

// Printing prepared pages made in code on the capture queue of a private
// cupsd: what reaches the queue is read back with pdfinfo and pdftotext.
#include "report/engine/trppagesprinter.h"
#include "services/uitexts.h"

#include "platform/messageboxseam.h"
#include "platform/printers/pdfprintjob.h"
#include "report/engine/trpprintdocument.h"
#include "report/engine/trpprinters.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"
#include "tests/platform/printers/cupstestserver.h"
#include "tests/report/engine/withoutprintserver.h"
#include "tests/report/model/stubengine.h"
#include "tests/support/scriptedmessageboxes.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace bralvo;
using namespace bralvo::report;
using namespace bralvo::report::testing;

namespace {

// Returns a report the caller owns, set to simSilent; the cases that need to see a failure switch
// it to simMessageBoxes or simReThrow themselves.
TrpReport *newQuietReport()
{
    auto *report = new TrpReport(nullptr);
    report->EngineOptions()->SetNewSilentMode(simSilent);
    return report;
}

// Pages of given papers; each draws "Page N" near its top-left corner.
class PrintTestStore : public StubPreviewPages {
public:
    // The base class is built first and already holds the new report, so Report() is valid here
    // and m_report takes ownership of it.
    PrintTestStore() : StubPreviewPages(newQuietReport()), m_report(Report()) {}
    TrpReport &report() { return *m_report; }

    // Each page has no parent and is owned by the pages list. The returned reference lets a case
    // set duplex or bins on it. Paper 9 is A4 (210 x 297 mm in PrinterListMatchesTheServer), 11 is
    // A5 and 8 is A3.
    TrpReportPage &addPage(int paper, TPrinterOrientation orientation = poPortrait)
    {
        auto page = std::make_unique<TrpReportPage>(nullptr);
        page->SetPaperSize(paper);
        page->SetOrientation(orientation);
        pages.push_back(std::move(page));
        return *pages.back();
    }
    void addPages(int count, int paper)
    {
        for (int i = 0; i < count; ++i)
            addPage(paper);
    }

    // Text position and font size follow the scale the printer passes in. At the A5 scale of
    // 0.70476 the font is int(14.095) = 14 px, and the text lands 28.2 and 42.3 units from the
    // offset.
    void DrawPage(int index, QPainter &canvas, double scaleX, double scaleY, double offsetX,
                  double offsetY) override
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(int(20 * scaleY));
        canvas.setFont(font);
        canvas.drawText(QPointF(offsetX + 40 * scaleX, offsetY + 60 * scaleY),
                        QStringLiteral("Page %1").arg(index + 1));
        // Records the 1-based number of every page actually painted, in painting order.
        drawn.append(index + 1);
    }

    // Read by the cases that check which pages were painted, or that none were.
    QList<int> drawn;

private:
    std::unique_ptr<TrpReport> m_report;
};

// The store above paints its pages itself, so its jobs are written by a
// print document that hands each sheet's painter (a PDF QPrinter at the
// sheet's resolution) to the store's DrawPage.
class PaintedDocument : public TrpPrintDocument {
public:
    explicit PaintedDocument(const QString &title) : m_title(title) {}
    // The PDF job opens on the first sheet with that sheet's vertical resolution. Every later
    // sheet only starts a new page of the same job, so the resolution is fixed by the first sheet.
    void BeginSheet(const QSizeF &paperMm, const QPointF &marginMm, const QPoint &dpi) override
    {
        if (!m_job.isOpen())
            m_job.begin(m_title, dpi.y());
        m_job.beginPage(paperMm, marginMm);
    }
    // Views are not added one by one: the page hook paints the whole page through painter().
    void BeginPage(const TrpReportPage &, double, double, double, double) override {}
    void AddView(TrpView &) override {}
    void EndPage() override {}
    int SheetCount() const override { return m_job.pageCount(); }
    // The job is written into a temporary directory and read back as bytes before the directory is
    // removed. If the file cannot be opened, the result is an empty array.
    QByteArray Finish() override
    {
        QTemporaryDir dir;
        m_job.finishToFile(dir.filePath("job.pdf"));
        QFile f(dir.filePath("job.pdf"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QPainter *painter() const { return m_job.painter(); }

private:
    QString m_title;
    platform::PdfPrintJob m_job;
};

// copyNos gets every value passed to the copy hook, and scales every value passed to the scale
// hook, in call order.
struct PrintRecord {
    QList<int> copyNos;
    QList<double> scales;
};

// Three hooks: copy number, scale, and page painting. The cast holds because SetUp installs a
// maker that builds PaintedDocument. Both r and store are captured by reference and must outlive
// the printer that uses the hooks.
TrpPrintHooks recordingHooks(PrintRecord &r, PrintTestStore &store)
{
    return {[&r](int c) { r.copyNos.append(c); }, [&r](double s) { r.scales.append(s); },
            [&store](int index, TrpPrintDocument &document, double scaleX, double scaleY,
                     double offsetX, double offsetY) {
                QPainter *canvas = static_cast<PaintedDocument &>(document).painter();
                store.DrawPage(index, *canvas, scaleX, scaleY, offsetX, offsetY);
            }};
}

// stdin is closed after the input is written so that a tool reading it sees its end. The wait is
// bounded at 30 s. stderr is dropped, so a failing or slow tool yields whatever it printed to
// stdout, possibly nothing.
QString runTool(const QString &tool, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(tool, args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The caller keeps the temporary file alive while the tool runs. The flush puts the bytes on disk
// before the external tool opens the file by name.
QString pdfFile(const QByteArray &pdf, QTemporaryFile &file)
{
    file.open();
    file.write(pdf);
    file.flush();
    return file.fileName();
}

// The "Page N" texts of each sheet of the PDF, joined by blanks.
QStringList sheetTexts(const QByteArray &pdf)
{
    QTemporaryFile file;
    const QString text = runTool("pdftotext", {pdfFile(pdf, file), "-"});
    // pdftotext ends each page with a form feed, so "Page 1\n\fPage 2\n\f" splits into three
    // parts. The blank last part is dropped, but a blank sheet in the middle or at the end stays
    // as an empty entry.
    QStringList sheets = text.split(QChar('\f'));
    if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty())
        sheets.removeLast();
    QStringList result;
    // Only the "Page N" marks are kept. Several on one sheet, as in join mode, become "Page 1 Page
    // 2".
    static const QRegularExpression page(QStringLiteral("Page \\d+"));
    for (const QString &s : sheets) {
        QStringList found;
        for (const auto &m : page.globalMatch(s))
            found.append(m.captured());
        result.append(found.join(' '));
    }
    return result;
}

// pdfinfo's "Page size" of each page, in points ("595.276 x 841.89").
QStringList pageSizes(const QByteArray &pdf)
{
    QTemporaryFile file;
    // -f 1 -l 999 makes pdfinfo print one "Page N size" line for every page instead of a single
    // summary size.
    const QString info = runTool("pdfinfo", {"-f", "1", "-l", "999", pdfFile(pdf, file)});
    QStringList sizes;
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+)"));
    for (const auto &m : size.globalMatch(info))
        sizes.append(QStringLiteral("%1x%2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble())));
    return sizes;
}

class PagesPrinting : public ::testing::Test {
protected:
    // One private cupsd serves the whole suite. A start failure is reported by each case in SetUp
    // rather than here.
    static void SetUpTestSuite() { s_server = new test::CupsTestServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        // Printer objects from the removed server would otherwise stay in the process-wide list.
        rpForgetPrinters();  // its printers lived on that server
    }
    // A job an earlier case queued and did not wait for lands in no later
    // case, and the process-wide list is read afresh, with the server's
    // default current, not the printer an earlier case printed on.
    void SetUp() override
    {
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        // reset() reports success with an empty string, and anything else is its error text.
        ASSERT_EQ(s_server->reset(), QString());
        rpForgetPrinters();
        // Makes every print job a PaintedDocument, which the page hook casts to. TearDown clears
        // the maker again.
        SetPrintDocumentMaker(
            [](const QString &title) { return std::make_unique<PaintedDocument>(title); });
        m_store.report().PrintOptions()->SetPrinter(QStringLiteral("Capture"));
        m_store.report().PrintOptions()->SetShowDialog(false);
    }
    TrpPrintOptions &options() { return *m_store.report().PrintOptions(); }
    void TearDown() override { SetPrintDocumentMaker({}); }
    // A fresh printer per call, whose hooks append to m_record, so a case can reset m_record
    // between prints.
    bool print() { return TrpPagesPrinter(m_store, recordingHooks(m_record, m_store)).Print(); }
    QList<test::CapturedJob> jobs(int count) { return s_server->capturedJobs(count); }

    static test::CupsTestServer *s_server;
    PrintTestStore m_store;
    PrintRecord m_record;
};

// Created in SetUpTestSuite and deleted in TearDownTestSuite.
test::CupsTestServer *PagesPrinting::s_server = nullptr;

TEST_F(PagesPrinting, PrinterListMatchesTheServer)
{
    // lpstat -e prints one destination name per line. Both lists are sorted because their order is
    // not compared.
    QStringList expected = runTool("lpstat", {"-e"}).split('\n', Qt::SkipEmptyParts);
    QStringList names = rpPrinters().Names();
    expected.sort();
    names.sort();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(rpPrinters().GetCurrentPrinter()->Name(), "Laser");  // the server's default

    rpPrinters().SetPrinterIndex(rpPrinters().IndexOf("Capture"));
    TrpCustomPrinter &p = *rpPrinters().GetCurrentPrinter();
    // Paper 9 yields A4's 210 x 297 mm on the Capture printer.
    p.ApplyPaperForView(9, false, 0, 0);
    EXPECT_EQ(p.PaperWidth(), 210);
    EXPECT_EQ(p.PaperHeight(), 297);
    // 12 points (4.23 mm) each in the test PPD; its A4 is 595 points
    // (209.9 mm) wide, so the printable width of 201.4 mm rounds down and
    // the right margin takes the difference.
    EXPECT_EQ(QList<double>({p.LeftMargin(), p.TopMargin(), p.RightMargin(), p.BottomMargin()}),
              QList<double>({4, 4, 5, 4}));
}

TEST_F(PagesPrinting, PageListsOrderAndParityChooseThePages)
{
    // numbers is the page list text ("" means every page), reverse flips the order, and which
    // keeps all, odd or even pages.
    struct Case {
        const char *what;
        QString numbers;
        bool reverse;
        TrpPrintPages which;
        QStringList expected;
    };
    const Case cases[] = {
        {"list", "2,4-5", false, ppAll, {"Page 2", "Page 4", "Page 5"}},
        {"list reversed", "2,4-5", true, ppAll, {"Page 5", "Page 4", "Page 2"}},
        {"odd", "", false, ppOdd, {"Page 1", "Page 3", "Page 5"}},
        {"even", "", false, ppEven, {"Page 2", "Page 4", "Page 6"}},
        {"even of the list", "1-3", false, ppEven, {"Page 2"}},
    };
    m_store.addPages(6, 9);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case expects exactly its own single job.
        s_server->clearCaptured();
        options().SetPageNumbers(c.numbers);
        options().SetReverse(c.reverse);
        options().SetPrintPages(c.which);
        ASSERT_TRUE(print());
        const auto captured = jobs(1);
        ASSERT_EQ(captured.size(), 1);
        EXPECT_EQ(sheetTexts(captured[0].bytes), c.expected);
        // Print must not leave its page selection in the report's options.
        EXPECT_EQ(options().PageNumbers(), c.numbers) << "the options come back unchanged";
    }
}

// Collated copies are laid out in the PDF itself: six sheets sent with copies = 1. The copy hook
// then sees the copy number for each page and a final 0. Uncollated copies are one set of sheets
// with copies = 3 and the uncollated option, so only copy 1 is painted.
TEST_F(PagesPrinting, CopiesWithAndWithoutCollation)
{
    m_store.addPages(2, 9);
    options().SetCopies(3);
    ASSERT_TRUE(print());
    auto captured = jobs(1);
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(sheetTexts(captured[0].bytes),
              QStringList({"Page 1", "Page 2", "Page 1", "Page 2", "Page 1", "Page 2"}));
    EXPECT_EQ(captured[0].copies, 1);
    EXPECT_EQ(m_record.copyNos, QList<int>({1, 1, 2, 2, 3, 3, 0}));

    s_server->clearCaptured();
    // Clears the first print's record so the second print's copy numbers stand alone.
    m_record = {};
    options().SetCollate(false);
    ASSERT_TRUE(print());
    captured = jobs(1);
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(sheetTexts(captured[0].bytes), QStringList({"Page 1", "Page 2"}));
    EXPECT_EQ(captured[0].copies, 3);
    EXPECT_TRUE(captured[0].options.contains("separate-documents-uncollated-copies"))
        << captured[0].options.toStdString();
    EXPECT_EQ(m_record.copyNos, QList<int>({1, 1, 0}));
}

TEST_F(PagesPrinting, ScaleModeFitsAnA4PageOnA5)
{
    m_store.addPages(1, 9);
    options().SetPrintMode(pmScale);
    options().SetPrintOnSheet(11);  // A5
    ASSERT_TRUE(print());
    const auto captured = jobs(1);
    ASSERT_EQ(captured.size(), 1);
    // 420 x 595 points is portrait A5.
    EXPECT_EQ(pageSizes(captured[0].bytes), QStringList({"420x595"}));
    ASSERT_EQ(m_record.scales.size(), 2);
    EXPECT_EQ(m_record.scales[0], 1.0);
    // The expected factor 148/210 = 0.70476 is the smaller of the width ratio and the height ratio
    // 210/297 = 0.7071.
    EXPECT_NEAR(m_record.scales[1], 148.0 / 210.0, 1e-9);
    EXPECT_NEAR(m_record.scales[1], 0.70476, 1e-5);
}

TEST_F(PagesPrinting, SplitModePutsAnA3PageOnTwoLandscapeA4Sheets)
{
    m_store.addPages(1, 8);  // A3
    options().SetPrintMode(pmSplit);
    options().SetPrintOnSheet(9);
    ASSERT_TRUE(print());
    const auto captured = jobs(1);
    ASSERT_EQ(captured.size(), 1);
    // An A3 page (297 x 420 mm) needs two landscape A4 sheets of 842 x 595 points.
    EXPECT_EQ(pageSizes(captured[0].bytes), QStringList({"842x595", "842x595"}));
    // The page's corner lies on the first tile only.
    EXPECT_EQ(sheetTexts(captured[0].bytes), QStringList({"Page 1", ""}));
}

TEST_F(PagesPrinting, SplitModePrintsAnA4PageOnOneA4Sheet)
{
    m_store.addPages(2, 9);
    options().SetPrintMode(pmSplit);
    options().SetPrintOnSheet(9);
    ASSERT_TRUE(print());
    const auto captured = jobs(1);
    ASSERT_EQ(captured.size(), 1);
    // A page no bigger than the sheet is not tiled: two A4 pages give two portrait A4 sheets.
    EXPECT_EQ(pageSizes(captured[0].bytes), QStringList({"595x842", "595x842"}));
}

TEST_F(PagesPrinting, JoinModeRepeatsEachPageCopiesTimesInAll)
{
    struct Case {
        const char *what;
        int pages;
        int copies;
        bool collate;
        QStringList expected;
    };
    // A5 pages go two to a landscape A4 sheet.
    const Case cases[] = {
        {"one copy", 3, 1, true, {"Page 1 Page 2", "Page 3"}},
        {"two copies collated, not squared", 3, 2, true, {"Page 1 Page 1", "Page 2 Page 2", "Page 3 Page 3"}},
        {"three copies carry across sheets", 2, 3, false, {"Page 1 Page 1", "Page 1 Page 2", "Page 2 Page 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        s_server->clearCaptured();
        // Pages from the previous case are removed so each case starts from its own page count.
        m_store.pages.clear();
        m_store.addPages(c.pages, 11);
        options().SetPrintMode(pmJoin);
        options().SetPrintOnSheet(9);
        options().SetCopies(c.copies);
        options().SetCollate(c.collate);
        ASSERT_TRUE(print());
        const auto captured = jobs(1);
        ASSERT_EQ(captured.size(), 1);
        EXPECT_EQ(sheetTexts(captured[0].bytes), c.expected);
        for (const QString &size : pageSizes(captured[0].bytes))
            EXPECT_EQ(size, "842x595");
    }
}

// Three duplex pages get a fourth, blank sheet so the sheet count is even, and the job carries the
// long-edge duplex option that dmVertical maps to.
TEST_F(PagesPrinting, DuplexPadsAnOddPageCountWithAnEmptySheet)
{
    m_store.addPages(3, 9);
    for (auto &page : m_store.pages)
        page->SetDuplex(dmVertical);
    ASSERT_TRUE(print());
    const auto captured = jobs(1);
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(sheetTexts(captured[0].bytes), QStringList({"Page 1", "Page 2", "Page 3", ""}));
    EXPECT_TRUE(captured[0].options.contains("sides=two-sided-long-edge")) << captured[0].options.toStdString();
}

// The tray changes after page 1, so the pages go out as two jobs: page 1 from one tray and pages 2
// and 3 from the other.
TEST_F(PagesPrinting, ABinChangeStartsTheNextJob)
{
    m_store.addPages(3, 9);
    for (auto &page : m_store.pages) {
        page->SetBin(1);           // upper tray for the first page
        page->SetBinOtherPages(2); // lower tray for the rest
    }
    ASSERT_TRUE(print());
    const auto captured = jobs(2);
    ASSERT_EQ(captured.size(), 2);
    EXPECT_EQ(sheetTexts(captured[0].bytes), QStringList({"Page 1"}));
    EXPECT_EQ(sheetTexts(captured[1].bytes), QStringList({"Page 2", "Page 3"}));
    EXPECT_TRUE(captured[0].options.contains("media-source=top")) << captured[0].options.toStdString();
    EXPECT_TRUE(captured[1].options.contains("media-source=bottom")) << captured[1].options.toStdString();
}

TEST_F(PagesPrinting, EventsFireAroundTheJobAndEachPage)
{
    m_store.addPages(2, 9);
    QStringList events;
    m_store.report().OnPrintReport = [&events](TrpReport *) { events.append("report"); };
    m_store.report().OnPrintPage = [&events](TrpReportPage *, int copy) {
        events.append(QStringLiteral("page %1").arg(copy));
    };
    m_store.report().OnAfterPrintReport = [&events](TrpReport *) { events.append("after"); };
    options().SetCopies(2);
    ASSERT_TRUE(print());
    // With two copies collated, OnPrintPage fires for each page of copy 1, then each page of copy
    // 2. OnPrintReport and OnAfterPrintReport each fire once around them.
    EXPECT_EQ(events, QStringList({"report", "page 1", "page 1", "page 2", "page 2", "after"}));
}

TEST_F(PagesPrinting, AClosedQueueIsAnErrorNeverAPrint)
{
    m_store.addPages(2, 9);
    options().SetPrinter(QStringLiteral("Closed"));
    // Message-box mode makes the failure reach the scripted box instead of staying silent.
    m_store.report().EngineOptions()->SetNewSilentMode(simMessageBoxes);
    bool after = false;
    m_store.report().OnAfterPrintReport = [&after](TrpReport *) { after = true; };
    // The scripted boxes record every box shown and answer the first one with OK.
    test::ScriptedMessageBoxes boxes;
    boxes.answerBox(platform::kIdOk);
    EXPECT_FALSE(print());
    // OnAfterPrintReport fires even though the print failed.
    EXPECT_TRUE(after);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_FALSE(boxes.boxes()[0].text.isEmpty());
    // The copy hook still gets its closing 0 after the failure.
    EXPECT_EQ(m_record.copyNos.last(), 0);
}

TEST_F(PagesPrinting, ACancelledDialogPrintsNothing)
{
    m_store.addPages(1, 9);
    options().SetShowDialog(true);
    // A runner returning an empty optional stands for a cancelled dialog. It is reset to {} after
    // the print so later cases do not see it.
    SetPrintDialogRunner([](TrpReport &, TrpCustomPreviewPages &) { return std::optional<int>(); });
    EXPECT_FALSE(print());
    SetPrintDialogRunner({});
    EXPECT_TRUE(m_store.drawn.isEmpty());
}

TEST_F(PagesPrinting, TerminatedDropsTheWholeJob)
{
    m_store.addPages(3, 9);
    // Setting Terminated while page 2 is announced lets page 2 be painted but stops before page 3.
    m_store.report().OnPrintPage = [this](TrpReportPage *page, int) {
        if (page == m_store.pages[1].get())
            m_store.report().SetTerminated(true);
    };
    // A terminated print still returns true, yet nothing is sent to the queue.
    EXPECT_TRUE(print());
    EXPECT_EQ(m_store.drawn, QList<int>({1, 2}));
    EXPECT_TRUE(s_server->capturedJobs(1, 2000).isEmpty());
}

TEST_F(PagesPrinting, PrintToFileWritesThePdfThere)
{
    QTemporaryDir dir;
    m_store.addPages(2, 9);
    rpPrinters().SetPrinterIndex(rpPrinters().IndexOf("Capture"));
    // An output file name on the current printer sends the PDF to that file instead of the queue.
    rpPrinters().GetCurrentPrinter()->SetOutputFileName(dir.filePath("bill.prn"));
    ASSERT_TRUE(print());
    // Cleared so the printer does not keep pointing into the temporary directory, which is removed
    // when the case ends.
    rpPrinters().GetCurrentPrinter()->SetOutputFileName(QString());
    QFile file(dir.filePath("bill.prn"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(sheetTexts(pdf), QStringList({"Page 1", "Page 2"}));
    EXPECT_TRUE(s_server->capturedJobs(1, 2000).isEmpty());
}

// The program starts while nothing listens at the print server's address.
class PagesPrintingWithoutPrinters : public test::WithoutPrintServer {};

TEST_F(PagesPrintingWithoutPrinters, SaysSoAndPrintsNothing)
{
    // This store has its own report. The printer is built without hooks, since the failure comes
    // before any page is painted.
    PrintTestStore store;
    store.addPages(1, 9);
    test::ScriptedMessageBoxes boxes;
    boxes.answerBox(platform::kIdOk);
    // The print fails and exactly one box appears, despite the report's silent mode.
    EXPECT_FALSE(TrpPagesPrinter(store).Print());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // Nothing listens there: the server is down, which is what it says.
    EXPECT_EQ(boxes.boxes()[0].text,
              services::FillPlaceholders(services::MessageText(620), {QStringLiteral("127.0.0.1:1")}));
}

// Without a way to place pages on the job the printer would get blank
// sheets: printing fails instead, and nothing is queued.
TEST_F(PagesPrinting, WithoutPagePlacementNothingIsSent)
{
    m_store.addPages(2, 9);
    // simReThrow makes the failure reach this code as a bralvo::Error, whose user text is compared
    // below. If nothing is thrown, shown stays empty and the expectation fails.
    m_store.report().EngineOptions()->SetNewSilentMode(simReThrow);
    QString shown;
    try {
        TrpPagesPrinter(m_store).Print();
    } catch (const bralvo::Error &e) {
        shown = e.userText();
    }
    EXPECT_EQ(shown, services::MessageText(630));
    EXPECT_TRUE(s_server->capturedJobs(1, 2000).isEmpty());
}

TEST(PrintFit, RoundsWithinElevenMillimetres)
{
    struct Case {
        double a, b;
        int expected;
    };
    // Per the table, a may exceed b by up to 10 mm and still count as 1 (300 and 307 over 297),
    // while 308 over 297 needs 2. Any larger ratio gives 2, for example 297 over 210 and 420 over
    // 210.
    for (const Case &c : {Case{297, 210, 2}, Case{420, 297, 2}, Case{297, 297, 1}, Case{420, 210, 2},
                          Case{210, 148, 2}, Case{300, 297, 1}, Case{307, 297, 1}, Case{308, 297, 2}}) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.a).arg(c.b).toStdString());
        EXPECT_EQ(PrintFit(c.a, c.b), c.expected);
    }
}

} // namespace

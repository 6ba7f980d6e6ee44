// The dot-matrix export: golden printer bytes of pages made in code,
// driven through the export protocol of the prepared pages.
#include "report/export/trpdmpexport.h"

#include "platform/stream.h"
#include "report/engine/trpdmprinters.h"
#include "report/model/trpband.h"
#include "report/model/trpdmpmemoview.h"
#include "report/model/trpdotmatrix.h"
#include "report/model/trpoptions.h"
#include "report/model/trpreport.h"
#include "report/model/trpvariables.h"
#include "report/engine/trpprinters.h"
#include "report/export/trpdmpexportdialog.h"
#include "services/uitexts.h"
#include "tests/platform/printers/cupstestserver.h"
#include "tests/report/engine/withoutprintserver.h"
#include "tests/report/export/dmptestpages.h"
#include "tests/support/scriptedmessageboxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace bralvo;
using namespace bralvo::report;
using namespace bralvo::report::testing;

namespace {

// Indexes into the dot-matrix printer models; the dialog test shows index 1 listed as "Epson
// Generic". Each golden byte string below holds only for the model its test chooses.
constexpr int kEpson = 1;
constexpr int kHp = 2;

// Builds expected bytes from hex digits, so escape sequences and code-page bytes can sit in a
// golden value next to plain text.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Runs the export of the test store into a stream and gives its bytes.
QByteArray exportBytes(DmpTestStore &store, TrpDotMatrixExport &filter)
{
    // The filter writes into this memory stream rather than to a printer or a file. The dialog is
    // switched off so that Export runs straight through. The stream is detached again before the
    // stream object goes out of scope.
    platform::MemoryStream out;
    filter.SetShowDialog(false);
    filter.SetStream(&out);
    EXPECT_TRUE(store.Export(&filter));
    filter.SetStream(nullptr);
    return out.data();
}

// One memo on a fresh 10 by 6 page and the bytes it must produce. The expected bytes leave out the
// reset that leads every export and the form feed that ends each page, so each case lists only the
// memo's own rows.
struct MemoCase {
    const char *what;
    QRectF cells;  // columns and rows: left, top, width, height
    QString text;
    int style;
    TrpHAlign hAlign;
    TrpVAlign vAlign;
    QByteArray expected;  // everything after Reset and before FormFeed
};

// The cases pin padding and placement down to the byte. Right alignment in 7 columns puts 5 spaces
// before "AB". Centring puts the 5 spare columns as 2 before and 3 after. Vertical centring in 4
// rows leaves 3 spare rows, 1 above and 2 below. An unstyled memo drops its trailing blanks
// ("plain" gives "AB" alone in 10 columns). A styled one keeps them inside its switches ("bold"
// pads to all 10).
TEST(DotMatrixExport, MemosGiveTheirGoldenBytes)
{
    const QByteArray eightSpaces(8, ' ');
    const MemoCase cases[] = {
        {"plain", {0, 0, 10, 1}, "AB", 0, haLeft, vaTop, hex("41420d0a")},
        {"bold", {0, 0, 10, 1}, "AB", fsxBold, haLeft, vaTop,
         hex("1b454142") + eightSpaces + hex("1b460d0a")},
        {"right aligned", {0, 0, 7, 1}, "AB", 0, haRight, vaTop, "     AB\r\n"},
        {"centred keeps two before and three after", {0, 0, 7, 1}, "AB", fsxBold, haCenter, vaTop,
         hex("1b45") + "  AB   " + hex("1b460d0a")},
        {"centred vertically", {0, 0, 4, 4}, "AB", 0, haLeft, vaCenter, "\r\nAB\r\n\r\n\r\n"},
        {"at the bottom", {0, 0, 4, 4}, "AB", 0, haLeft, vaBottom, "\r\n\r\n\r\nAB\r\n"},
        {"moved by its cell", {2, 1, 4, 1}, "AB", 0, haLeft, vaTop, "\r\n  AB\r\n"},
        {"two lines in one row keep the first", {0, 0, 4, 1}, "AB\r\nCD", 0, haLeft, vaTop, "AB\r\n"},
        // As the preview shows a text that stands at the bottom.
        {"three lines at the bottom of two rows keep the last two", {0, 0, 4, 2}, "AB\r\nCD\r\nEF", 0, haLeft,
         vaBottom, "CD\r\nEF\r\n"},
        {"italic and underline switch in bit order", {0, 0, 2, 1}, "AB", fsxItalic | fsxUnderline, haLeft,
         vaTop, hex("1b341b2d014142") + hex("1b351b2d000d0a")},
    };
    // Each case gets its own store and filter, so no page or style state carries from one case to
    // the next. The comparison is done on spaced hex dumps, which makes a failing byte easy to
    // find in the output.
    for (const MemoCase &c : cases) {
        SCOPED_TRACE(c.what);
        DmpTestStore store;
        TrpDMPPage &page = store.addPage(10, 6);
        addMemo(page, c.cells, c.text, c.style, c.hAlign, c.vAlign);
        TrpDotMatrixExport filter;
        filter.SetEscModel(kEpson);
        EXPECT_EQ(exportBytes(store, filter).toHex(' '), (hex("1b40") + c.expected + hex("0c")).toHex(' '));
    }
}

// Two cells in one row share the bold style. The expected bytes still switch bold off after "A"
// and switch it on again together with italic before "B". Styles are closed at each cell's end
// rather than carried across cells.
TEST(DotMatrixExport, StyleChangesMidRowSwitchEveryBitOffAndOn)
{
    DmpTestStore store;
    TrpDMPPage &page = store.addPage(10, 1);
    addMemo(page, {0, 0, 1, 1}, "A", fsxBold, haLeft, vaTop);
    addMemo(page, {1, 0, 1, 1}, "B", fsxBold | fsxItalic, haLeft, vaTop);
    TrpDotMatrixExport filter;
    filter.SetEscModel(kEpson);
    EXPECT_EQ(exportBytes(store, filter).toHex(' '),
              hex("1b40" "1b4541" "1b46" "1b451b34" "42" "1b461b35" "0d0a" "0c").toHex(' '));
}

// One framed memo exported with a chosen set of frame characters. The set is either the ASCII
// fallback, code page 437 box drawing when graphic is true, or a custom string.
struct FrameCase {
    const char *what;
    bool graphic;
    QString custom;
    QByteArray expected;
};

// The memo covers cells 1..2 of row 1, and its frame takes the cells around it: a 4 by 3 block
// from column 0, row 0. A custom string counts only at exactly 15 characters. With 14 or 16
// characters the filter falls back to whatever graphic chooses, which is ASCII or code page 437.
TEST(DotMatrixExport, FramesComeFromTheChosenCharacterSet)
{
    const FrameCase cases[] = {
        {"ASCII", false, "", "+--+\r\n|AB|\r\n+--+\r\n"},
        {"code page 437", true, "", hex("dac4c4bf") + "\r\n" + hex("b3") + "AB" + hex("b3") + "\r\n"
                                        + hex("c0c4c4d9") + "\r\n"},
        {"custom set of 15", false, "abcdefghijklmno", "fjjl\r\neABe\r\ncjji\r\n"},
        {"custom set of 14 is ignored", false, "abcdefghijklmn", "+--+\r\n|AB|\r\n+--+\r\n"},
        {"custom set of 16 is ignored", true, "abcdefghijklmnop",
         hex("dac4c4bf") + "\r\n" + hex("b3") + "AB" + hex("b3") + "\r\n" + hex("c0c4c4d9") + "\r\n"},
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.what);
        DmpTestStore store;
        TrpDMPPage &page = store.addPage(10, 5);
        TrpDMPMemoView &memo = addMemo(page, {1, 1, 2, 1}, "AB", 0, haLeft, vaTop);
        memo.Frame()->SetTyp(ftLeft | ftRight | ftTop | ftBottom);
        TrpDotMatrixExport filter;
        filter.SetEscModel(kEpson);
        filter.SetGraphicFrames(c.graphic);
        filter.SetCustomFrameSet(c.custom);
        EXPECT_EQ(exportBytes(store, filter).toHex(' '), (hex("1b40") + c.expected + hex("0c")).toHex(' '));
    }
}

TEST(DotMatrixExport, TextIsConvertedToTheOemCodePageOnRequest)
{
    struct Case {
        QString text;
        bool oem;
        QByteArray expected;
    };
    // "čšž" in code page 852 and in Windows-1250; code page 852 has no
    // euro sign, so the code stands in for it rather than nothing.
    const Case cases[] = {
        {QStringLiteral("čšž"), true, hex("9fe7a7")},
        {QStringLiteral("čšž"), false, hex("e89a9e")},
        {QStringLiteral("5 €"), true, "5 EUR"},
        {QStringLiteral("5 €"), false, "5 " + hex("80")},
    };
    // The trace shows the expected bytes in hex, because the texts themselves are not ASCII.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toHex().toStdString());
        DmpTestStore store;
        TrpDMPPage &page = store.addPage(10, 1);
        addMemo(page, {0, 0, 5, 1}, c.text, 0, haLeft, vaTop);
        TrpDotMatrixExport filter;
        filter.SetEscModel(kEpson);
        filter.SetOEMConvert(c.oem);
        EXPECT_EQ(exportBytes(store, filter), hex("1b40") + c.expected + "\r\n" + hex("0c"));
    }
}

// Objects of a prepared page sit inside its margins; on paper the page
// starts at the margins, so a cell of margin is a blank row and column.
TEST(DotMatrixExport, PageIsPlacedByItsMargins)
{
    // Margins are given in cells and turned into the unit the page setters take, by cell size over
    // pixels per millimetre. One cell of margin then means exactly one blank row or column.
    struct Case {
        const char *what;
        double left, right, top;  // cells
        bool mirror;
        QByteArray first, second;  // each page's lines
    };
    const Case cases[] = {
        {"no margins", 0, 0, 0, false, "P1\r\n", "P2\r\n"},
        {"one cell each side", 1, 1, 1, false, "\r\n P1\r\n", "\r\n P2\r\n"},
        {"mirrored: the second page takes the right margin", 1, 3, 2, true, "\r\n\r\n P1\r\n",
         "\r\n\r\n   P2\r\n"},
    };
    // The expected output stops after the last row an object covers. With a one-cell top margin,
    // "P1" comes out as one blank line and then " P1". The page's remaining rows produce nothing
    // before the form feed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DmpTestStore store;
        for (const char *text : {"P1", "P2"}) {
            TrpDMPPage &page = store.addPage(10, 4);
            // In the mirrored case the left margin is 1 and the right margin is 3. The first page
            // is indented by 1 column and the second by 3, so even pages take the right margin as
            // their indent.
            page.SetLeftMargin(c.left * DMPCellWidth / kPixelsPerMm);
            page.SetRightMargin(c.right * DMPCellWidth / kPixelsPerMm);
            page.SetTopMargin(c.top * DMPCellHeight / kPixelsPerMm);
            page.SetBottomMargin(DMPCellHeight / kPixelsPerMm);
            page.SetMirrorMargins(c.mirror);
            addMemo(page, {0, 0, 2, 1}, QString::fromLatin1(text), 0, haLeft, vaTop);
        }
        TrpDotMatrixExport filter;
        filter.SetEscModel(kEpson);
        EXPECT_EQ(exportBytes(store, filter), hex("1b40") + c.first + hex("0c") + c.second + hex("0c"));
    }
}

// The HP model is chosen and page breaks are off, so no form feed follows either page. Each page
// opens with an orientation command; the portrait and landscape commands differ in one byte. After
// the reset, the filter's init string "I" comes first and the report's "R" follows, once.
TEST(DotMatrixExport, PagesCarryOrientationInitStringsAndBreaks)
{
    DmpTestStore store;
    addMemo(store.addPage(10, 1), {0, 0, 2, 1}, "P1", 0, haLeft, vaTop);
    TrpDMPPage &second = store.addPage(10, 1);
    second.SetOrientation(poLandscape);
    second.SetWidth(96);
    second.SetHeight(17);
    addMemo(second, {0, 0, 2, 1}, "P2", 0, haLeft, vaTop);
    store.report().ReportOptions()->SetInitString(QStringLiteral("R"));
    TrpDotMatrixExport filter;
    filter.SetEscModel(kHp);
    filter.SetInitString(QStringLiteral("I"));
    filter.SetPageBreaks(false);
    EXPECT_EQ(exportBytes(store, filter).toHex(' '),
              (hex("1b45") + "IR" + hex("1b266c304f") + "P1\r\n" + hex("1b266c314f") + "P2\r\n").toHex(' '));
}

// A line end with two directions becomes a corner, and an end with one direction stays blank. The
// horizontal line gives "+--" because its far end at column 3 is blank. The vertical line gives
// "|" in row 1 and a blank row 2. The command's text comes out as "AB" from column 5.
TEST(DotMatrixExport, DmpLinesAndCommandsLandOnTheGrid)
{
    DmpTestStore store;
    TrpDMPPage &page = store.addPage(10, 4);
    addLine(page, 0, 0, 3, 0);     // horizontal, three cells
    addLine(page, 0, 0, 0, 2);     // vertical, two cells down
    addCommand(page, 5, 1, "#65#66");
    TrpDotMatrixExport filter;
    filter.SetEscModel(kEpson);
    // A line end with one direction only is a blank in the ASCII set.
    EXPECT_EQ(exportBytes(store, filter), hex("1b40") + "+--\r\n|    AB\r\n\r\n" + hex("0c"));
}

// The non-printable memo on row 1 is dropped, and with it the whole row, so output ends after row
// 0. OnTranslate gets each text's bytes by reference and may rewrite them before they are written;
// here it upper-cases them.
TEST(DotMatrixExport, NotPrintableObjectsAreLeftOutAndTranslateSeesEveryText)
{
    DmpTestStore store;
    TrpDMPPage &page = store.addPage(10, 2);
    addMemo(page, {0, 0, 2, 1}, "ab", 0, haLeft, vaTop);
    addMemo(page, {0, 1, 2, 1}, "cd", 0, haLeft, vaTop).SetPrintable(false);
    TrpDotMatrixExport filter;
    filter.SetEscModel(kEpson);
    filter.OnTranslate = [](TrpDotMatrixExport *, QByteArray &s) { s = s.toUpper(); };
    EXPECT_EQ(exportBytes(store, filter), hex("1b40") + "AB\r\n" + hex("0c"));
}

// Every exported memo is told the page count and copy 1 and resolves
// its print-time macros, as drawn pages do.
TEST(DotMatrixExport, PageCountAndCopyNameMacrosAreResolved)
{
    // The copy name is set in the global variables before export. It is removed as soon as the
    // bytes are taken, so other tests do not resolve it.
    DmpTestStore store;
    GlobalVariables().SetVariables(QStringLiteral("CopyName1"), platform::Variant(QStringLiteral("Original")));
    // There are four pages of 20 columns, wide enough that "Strana n z 4" is not cut. The total
    // must resolve to 4 on every page. The copy name must resolve once per page, and no bracket
    // may survive.
    for (int n = 1; n <= 4; ++n) {
        TrpDMPPage &page = store.addPage(20, 2);
        addMemo(page, {0, 0, 20, 1}, QStringLiteral("Strana %1 z [TotalPages#]").arg(n), 0, haLeft, vaTop);
        addMemo(page, {0, 1, 20, 1}, QStringLiteral("[COPYNAME#]"), 0, haLeft, vaTop);
    }
    TrpDotMatrixExport filter;
    filter.SetEscModel(kEpson);
    const QByteArray bytes = exportBytes(store, filter);
    GlobalVariables().remove(GlobalVariables().IndexOf(QStringLiteral("CopyName1")));
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(bytes.contains(QStringLiteral("Strana %1 z 4\r\n").arg(n).toLatin1())) << n;
    EXPECT_EQ(bytes.count(QByteArray("Original\r\n")), 4) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("[")) << bytes.toStdString();
}

// DMPrinters().Count() is one past the last valid model index. The export must fail before writing
// anything, with one message box that names the index. Silent mode set to message boxes routes
// that error to the scripted box, which answers OK.
TEST(DotMatrixExport, AnEscModelOutsideTheSetsFailsTheExport)
{
    DmpTestStore store;
    addMemo(store.addPage(10, 1), {0, 0, 2, 1}, "AB", 0, haLeft, vaTop);
    store.report().EngineOptions()->SetNewSilentMode(simMessageBoxes);
    TrpDotMatrixExport filter;
    const int count = DMPrinters().Count();
    filter.SetEscModel(count);
    platform::MemoryStream out;
    filter.SetShowDialog(false);
    filter.SetStream(&out);
    test::ScriptedMessageBoxes boxes;
    boxes.answerBox(platform::kIdOk);
    EXPECT_FALSE(store.Export(&filter));
    EXPECT_TRUE(out.data().isEmpty());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("List index out of bounds (%1)").arg(count));
}

// No stream is attached here. With SaveToFile on, the filter opens the named file itself, and the
// file must hold the same bytes the stream would.
TEST(DotMatrixExport, SavingToAFileWritesTheStreamThere)
{
    QTemporaryDir dir;
    DmpTestStore store;
    addMemo(store.addPage(10, 1), {0, 0, 2, 1}, "AB", 0, haLeft, vaTop);
    TrpDotMatrixExport filter;
    filter.SetEscModel(kEpson);
    filter.SetShowDialog(false);
    filter.SetSaveToFile(true);
    filter.SetFileName(dir.filePath("bill.prn"));
    ASSERT_TRUE(store.Export(&filter));
    QFile f(dir.filePath("bill.prn"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), hex("1b40") + "AB\r\n" + hex("0c"));
}

// CurrentDotMatrixExport gives the most recently constructed export. When that one is destroyed
// the current export becomes null, not the older one still alive.
TEST(DotMatrixExport, TheNewestExportIsTheCurrentOneUntilDestroyed)
{
    auto first = std::make_unique<TrpDotMatrixExport>();
    EXPECT_EQ(CurrentDotMatrixExport(), first.get());
    {
        TrpDotMatrixExport second;
        EXPECT_EQ(CurrentDotMatrixExport(), &second);
    }
    EXPECT_EQ(CurrentDotMatrixExport(), nullptr);
}

// Raw jobs on the capture queue of a private cupsd.
class DotMatrixPrinting : public ::testing::Test {
protected:
    // One private print server serves the whole suite. When the suite ends it is deleted, and the
    // printer list is forgotten, because its queues existed only on that server.
    static void SetUpTestSuite() { s_server = new test::CupsTestServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
        rpForgetPrinters();  // its printers lived on that server
    }
    // The process-wide list is read from this server, not kept from a
    // case that ran before (one without printers leaves only the virtual
    // one); a queue a failed case left stopped runs again.
    void SetUp() override
    {
        // Reset returns an empty string on success. Forgetting the printers makes rpPrinters()
        // read the list again from this server before "Capture" is chosen.
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        ASSERT_EQ(s_server->reset(), QString());
        rpForgetPrinters();
        rpPrinters().SetPrinterIndex(rpPrinters().IndexOf(QStringLiteral("Capture")));
        ASSERT_EQ(rpPrinters().GetCurrentPrinter()->Name(), "Capture");
    }
    static test::CupsTestServer *s_server;
};

// Holds the suite's print server from SetUpTestSuite to TearDownTestSuite. Between those calls it
// is null.
test::CupsTestServer *DotMatrixPrinting::s_server = nullptr;

// Three copies must give three separate raw jobs, each a full copy of the output. The filter's
// init string leads each job before the reset and appears again after it. Each job is titled with
// the report name. The temporary file written under the report's TempDir must be gone afterwards.
TEST_F(DotMatrixPrinting, EveryCopyIsARawJobLedByTheInitString)
{
    QTemporaryDir temp;
    DmpTestStore store;
    addMemo(store.addPage(10, 1), {0, 0, 2, 1}, "AB", 0, haLeft, vaTop);
    store.report().PrintOptions()->SetCopies(3);
    store.report().ReportOptions()->SetName(QStringLiteral("Bill 7"));
    store.report().EngineOptions()->SetTempDir(temp.path());
    TrpDotMatrixExport filter;
    filter.SetEscModel(kEpson);
    filter.SetShowDialog(false);
    filter.SetInitString(QStringLiteral("I"));
    ASSERT_TRUE(store.Export(&filter));
    const QList<test::CapturedJob> jobs = s_server->capturedJobs(3);
    ASSERT_EQ(jobs.size(), 3);
    for (const test::CapturedJob &job : jobs) {
        EXPECT_EQ(job.bytes, "I" + hex("1b40") + "IAB\r\n" + hex("0c"));
        EXPECT_EQ(job.title, "Bill 7");
    }
    EXPECT_TRUE(QDir(temp.path()).isEmpty()) << "the temporary file is removed";
}

// A stopped printer takes every copy and holds it; the user is warned
// once, when all are queued.
TEST_F(DotMatrixPrinting, EveryCopyIsQueuedOnAStoppedPrinterAndToldOnce)
{
    // cupsdisable stops the queue, so it accepts jobs but holds them.
    ASSERT_EQ(s_server->admin("cupsdisable", {"Capture"}), QString());
    QTemporaryDir temp;
    DmpTestStore store;
    addMemo(store.addPage(10, 1), {0, 0, 2, 1}, "AB", 0, haLeft, vaTop);
    store.report().PrintOptions()->SetCopies(3);
    store.report().EngineOptions()->SetTempDir(temp.path());
    store.report().EngineOptions()->SetNewSilentMode(simMessageBoxes);
    TrpDotMatrixExport filter;
    filter.SetEscModel(kEpson);
    filter.SetShowDialog(false);
    test::ScriptedMessageBoxes boxes;
    boxes.answerBox(platform::kIdOk);
    const bool exported = store.Export(&filter);
    // The held count is read before the queue is enabled again. The queue is enabled before any
    // expectation, so a failed case does not leave "Capture" stopped.
    const int held = s_server->pendingJobs("Capture");
    ASSERT_EQ(s_server->admin("cupsenable", {"Capture"}), QString());
    EXPECT_TRUE(exported);
    EXPECT_EQ(held, 3);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, services::FillPlaceholders(services::MessageText(627), {"Capture"}));
    EXPECT_EQ(boxes.boxes()[0].flags & platform::kMbIconMask, platform::kMbIconWarning);
    // Once enabled, the held copies print. All three are captured, and the single warning came
    // after the last one was queued.
    EXPECT_EQ(s_server->capturedJobs(3).size(), 3);
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

// The total is 500 + 2 + 500 + 17 + 4 + 1 = 1024 bytes: filter init, reset, filter init, report
// init, "AB\r\n", form feed. An exact multiple of 1024 must still arrive complete.
TEST_F(DotMatrixPrinting, AJobOfWholeKilobytesStillFinishes)
{
    DmpTestStore store;
    addMemo(store.addPage(10, 1), {0, 0, 2, 1}, "AB", 0, haLeft, vaTop);
    // 500 + Reset 2 + 500 + 17 + "AB\r\n" 4 + FormFeed 1 = 1024 bytes.
    store.report().ReportOptions()->SetInitString(QString(17, 'r'));
    TrpDotMatrixExport filter;
    filter.SetEscModel(kEpson);
    filter.SetShowDialog(false);
    filter.SetInitString(QString(500, 'i'));
    ASSERT_TRUE(store.Export(&filter));
    const QList<test::CapturedJob> jobs = s_server->capturedJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].bytes.size(), 1024);
    EXPECT_TRUE(jobs[0].bytes.endsWith("AB\r\n\x0c"));
}

// "Closed" is a queue on the test server that refuses jobs. The export reports failure and still
// removes its temporary file.
TEST_F(DotMatrixPrinting, AQueueRefusingTheJobFailsTheExport)
{
    QTemporaryDir temp;
    rpPrinters().SetPrinterIndex(rpPrinters().IndexOf(QStringLiteral("Closed")));
    DmpTestStore store;
    addMemo(store.addPage(10, 1), {0, 0, 2, 1}, "AB", 0, haLeft, vaTop);
    store.report().EngineOptions()->SetTempDir(temp.path());
    TrpDotMatrixExport filter;
    filter.SetEscModel(kEpson);
    filter.SetShowDialog(false);
    EXPECT_FALSE(store.Export(&filter));
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

// The dialog lists the printers the server has each time it opens, as the
// page print dialog does: a queue added with lpadmin while the program
// runs is listed, a removed one is gone and the server's default takes its
// place; the printer chosen before stays chosen while it exists, and a
// server that cannot be reached leaves the list as it was.
TEST_F(DotMatrixPrinting, DialogListsThePrintersTheServerHasWhenItOpens)
{
    const QString added = QStringLiteral("Pokladna");
    // The guard removes "Pokladna" from the server when the test ends, even if an ASSERT returns
    // early.
    const test::QueueRemovedAtEnd removed{*s_server, added};
    const auto listed = [](const TrpDMPExportDialog &d) {
        QStringList names;
        for (int i = 0; i < d.PrinterCB->count(); ++i)
            names.append(d.PrinterCB->itemText(i));
        return names;
    };
    // setCurrentIndex alone does not emit the combo box's activated signal, which is what the
    // dialog reacts to. The signal is emitted by hand, as a user's choice would be.
    const auto choose = [](TrpDMPExportDialog &d, const QString &name) {
        const int index = d.PrinterCB->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        d.PrinterCB->setCurrentIndex(index);
        emit d.PrinterCB->activated(index);
    };
    const auto current = [] { return rpPrinters().GetCurrentPrinter()->Name(); };
    TrpDotMatrixExport filter;
    {
        TrpDMPExportDialog d(filter);
        ASSERT_FALSE(listed(d).contains(added));
        choose(d, QStringLiteral("Raw"));
        d.OK->click();
    }
    // The new queue is added while the program runs. The next dialog must list it without the
    // program being restarted.
    ASSERT_EQ(s_server->admin(QStringLiteral("lpadmin"),
                              {QStringLiteral("-p"), added, QStringLiteral("-E"), QStringLiteral("-v"),
                               QStringLiteral("file:///dev/null"), QStringLiteral("-P"),
                               s_server->root() + QStringLiteral("etc/ppd/Laser.ppd")}),
              QString());
    {
        SCOPED_TRACE("added");
        TrpDMPExportDialog d(filter);
        EXPECT_TRUE(listed(d).contains(added)) << listed(d).join(", ").toStdString();
        EXPECT_EQ(d.PrinterCB->currentText(), "Raw");
        choose(d, added);
        d.OK->click();
        EXPECT_EQ(current(), added);
    }
    // The queue chosen in the previous dialog is removed. The next dialog must move both its
    // selection and the current printer to the server's default, "Laser".
    ASSERT_EQ(s_server->admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), added}), QString());
    {
        SCOPED_TRACE("removed");
        TrpDMPExportDialog d(filter);
        EXPECT_FALSE(listed(d).contains(added)) << listed(d).join(", ").toStdString();
        EXPECT_EQ(d.PrinterCB->currentText(), "Laser");  // the server's default
        EXPECT_EQ(current(), "Laser");
        choose(d, QStringLiteral("Raw"));
        d.OK->click();
    }
    // With the server stopped, the dialog keeps the list it had, and the choice of "Raw" survives
    // a Cancel.
    const QStringList before = rpPrinters().Names();
    s_server->stop();
    {
        SCOPED_TRACE("server down");
        TrpDMPExportDialog d(filter);
        EXPECT_EQ(listed(d), before);
        EXPECT_EQ(d.PrinterCB->currentText(), "Raw");
        d.Cancel->click();
        EXPECT_EQ(current(), "Raw");
    }
    // The server is restarted so that the suite's later cases find it running. Restart returns an
    // empty string on success.
    ASSERT_EQ(s_server->restart(), QString());
}

// The program starts while nothing listens at the print server's address.
class DotMatrixWithoutPrinters : public test::WithoutPrintServer {};

TEST_F(DotMatrixWithoutPrinters, SaysSoAndLeavesNoFile)
{
    // The fixture starts with nothing listening at the server address, so only non-physical
    // printers are known.
    ASSERT_FALSE(rpPrinters().HasPhysicalPrinters());
    QTemporaryDir temp;
    DmpTestStore store;
    addMemo(store.addPage(10, 1), {0, 0, 2, 1}, "AB", 0, haLeft, vaTop);
    store.report().EngineOptions()->SetTempDir(temp.path());
    TrpDotMatrixExport filter;
    filter.SetEscModel(kEpson);
    filter.SetShowDialog(false);
    test::ScriptedMessageBoxes boxes;
    boxes.answerBox(platform::kIdOk);
    EXPECT_FALSE(store.Export(&filter));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // Nothing listens there: the server is down, which is what it says.
    EXPECT_EQ(boxes.boxes()[0].text,
              services::FillPlaceholders(services::MessageText(620), {QStringLiteral("127.0.0.1:1")}));
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

// The dialog is replaced by a callback, so that only the loading and saving around it are tested.
// The callback sees the values read from the ini file's "DMP" section. Its changes must be written
// back there.
TEST(DotMatrixDialog, SettingsComeFromAndGoToTheDmpSection)
{
    QTemporaryDir dir;
    DmpTestStore store;
    store.report().SetIniFile(dir.filePath("report.ini"));
    store.report().PrintOptions()->SetCopies(2);
    {
        auto ini = store.report().GetIniFile();
        ini->writeBool("DMP", "OEM", false);
        // 99 is beyond the model list, so EscModel must come back as 0.
        ini->writeInteger("DMP", "PrinterType", 99);  // out of range: back to 0
    }
    TrpDotMatrixExport filter;
    filter.SetReport(&store.report());
    int seenEscModel = -1, seenCopies = -1;
    bool seenOem = true;
    SetDMPExportDialog([&](TrpDotMatrixExport &f) {
        seenEscModel = f.EscModel();
        seenCopies = f.Copies();
        seenOem = f.OEMConvert();
        f.SetEscModel(kHp);
        f.SetPageBreaks(false);
        return 1;
    });
    // ShowModal returns the callback's result. The empty callback afterwards puts back the default
    // dialog for other tests.
    EXPECT_EQ(filter.ShowModal(), 1);
    SetDMPExportDialog({});
    EXPECT_EQ(seenEscModel, 0);
    // Copies come from the report's print options, not from the ini file.
    EXPECT_EQ(seenCopies, 2);
    EXPECT_FALSE(seenOem);
    auto ini = store.report().GetIniFile();
    EXPECT_EQ(ini->readInteger("DMP", "PrinterType", -1), kHp);
    EXPECT_FALSE(ini->readBool("DMP", "PageBreaks", true));
    EXPECT_FALSE(ini->readBool("DMP", "OEM", true));
}

// Apply copies the dialog's controls into the filter and returns 1. The pseudo-graphics box sets
// GraphicFrames. Choosing page numbers turns off current-page-only.
TEST(DotMatrixDialog, ApplyWritesTheChoicesIntoTheExport)
{
    TrpDotMatrixExport filter;
    filter.SetCopies(3);
    filter.SetEscModel(kEpson);
    TrpDMPExportDialog d(filter);
    EXPECT_EQ(d.windowTitle(), "Print");
    EXPECT_EQ(d.EscCB->currentIndex(), kEpson);
    EXPECT_EQ(d.EscCB->itemText(kEpson), "Epson Generic");
    EXPECT_EQ(d.CopiesUD->value(), 3);
    EXPECT_EQ(d.OemCB->text(), "OEM codepage");
    d.RangeE->setText("2-3");
    d.PageNumbersRB->setChecked(true);
    d.PseudoCB->setChecked(true);
    d.EscCB->setCurrentIndex(kHp);
    d.CopiesUD->setValue(5);
    EXPECT_EQ(d.Apply(), 1);
    EXPECT_EQ(filter.PageRange(), "2-3");
    EXPECT_FALSE(filter.CurrentPageOnly());
    EXPECT_TRUE(filter.GraphicFrames());
    EXPECT_EQ(filter.EscModel(), kHp);
    EXPECT_EQ(filter.Copies(), 5);

    d.CurPageRB->setChecked(true);
    d.SaveToFileCB->setChecked(true);
    // The scripted save dialog is cancelled. Apply then returns 2, but the choices made before the
    // file name was asked are already in the filter.
    test::ScriptedMessageBoxes boxes;
    boxes.answerSaveFile(std::nullopt);
    EXPECT_EQ(d.Apply(), 2) << "a cancelled file name cancels";
    EXPECT_TRUE(filter.CurrentPageOnly());
    EXPECT_TRUE(filter.SaveToFile());
}

} // namespace

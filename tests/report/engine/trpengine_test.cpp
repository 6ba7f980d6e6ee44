// The page-building engine on small reports built in code: checks before
// the run, page geometry, passes, page starts and ends, band tree errors,
// master/detail, columns, groups, page breaks, repeated headers and
// splitting.
#include "enginereport.h"

#include <QStringList>
#include <algorithm>

namespace bralvo::report::testing {
namespace {

// Each test gets a fresh report in `r`. Tests that loop over cases build their own EngineReport
// inside the loop, so every case starts empty.
class EngineTest : public ::testing::Test {
protected:
    EngineReport r;
};

// Each case makes two of report, page and band share one dataset. The expected result is one
// message naming that pair, a failed run and no pages.
TEST_F(EngineTest, DatasetClashesAreReportedOncePerPageAndBuildNoPages)
{
    struct Case {
        const char *what;
        bool reportDs, pageDs, bandDs;
        const char *message;
    };
    const Case cases[] = {
        {"report = page", true, true, false, "Cannot use the same dataset for Report.DataSet and Page.DataSet"},
        {"report = band", true, false, true, "Cannot use the same dataset for Report.DataSet and Band.DataSet"},
        {"page = band", false, true, true, "Cannot use the same dataset for Page.DataSet and Band.DataSet"},
    };
    for (const Case &c : cases) {
        EngineReport e;
        TrpUserDataSet *ds = e.addRows(QStringLiteral("Items"), 2);
        TrpReportPage *page = e.addPage();
        auto *band = e.addBand<TrpMasterData>(page, QStringLiteral("Master"), 0, 20);
        // When the band is not part of the clash, it gets a separate one-row table, so only the
        // chosen pair share a dataset.
        band->SetDataSet(c.bandDs ? ds : e.addRows(QStringLiteral("Other"), 1));
        if (c.reportDs)
            e.report->SetDataSet(ds);
        if (c.pageDs)
            page->SetDataSet(ds);
        EXPECT_FALSE(e.prepare()) << c.what;
        EXPECT_EQ(e.errors(), QString::fromLatin1(c.message)) << c.what;
        EXPECT_EQ(e.pageCount(), 0) << c.what;
    }
}

TEST_F(EngineTest, BillPageGeometryFollowsPaperAndMargins)
{
    TrpReportPage *page = r.addPage();
    page->SetPaperSize(9);
    page->SetTopMargin(10);
    page->SetBottomMargin(14);
    page->SetLeftMargin(7);
    page->SetRightMargin(7);
    double height = 0, width = 0, free = 0;
    // The engine's sizes are read from inside the run, where the hook receives the page being
    // built.
    r.report->OnManualBuild = [&](TrpPage *) {
        height = r.engine().PageHeight();
        width = r.engine().PageWidth();
        free = r.engine().FreeSpace();
    };
    ASSERT_TRUE(r.prepare()) << r.errors().toStdString();
    EXPECT_NEAR(height, 1031.81169, 1e-4);
    EXPECT_NEAR(width, 740.78788, 1e-4);
    // No band has printed yet, so the free space is the whole page height.
    EXPECT_NEAR(free, height, 1e-9);
}

// The largest size at which text fits a memo of that size (0: none from
// 10 pt down to 1 pt), measured by the memo text layout.
int largestFittingSize(const QString &text, double width, double height)
{
    // Tries sizes 10 down to 1 on a probe memo with the same bounds. Each size gets a fresh
    // layout, and the first size whose measured text fits the text rectangle within half a pixel
    // is returned.
    TrpMemoView probe(nullptr);
    probe.SetBounds(0, 0, width, height);
    probe.SetText(text);
    for (int size = 10; size > 0; --size) {
        probe.Font()->setSize(size);
        const auto layout = createMemoTextLayout();
        const QRect rect = probe.TextRect(1, 1, 0, 0);
        layout->Prepare(probe, rect, rect, 1, 1);
        if (layout->TextWidth() <= rect.width() + 0.5 && layout->TextHeight() <= rect.height() + 0.5)
            return size;
    }
    return 0;
}

// A memo that keeps its size prints a text too long for it whole in a
// smaller type, the largest that fits, but never under its smallest
// size; a text that fits, a growing memo and a memo not marked keep the
// memo's size, and every memo has its own font again after the output.
TEST_F(EngineTest, AShrinkingMemoTakesTheLargestTypeItsTextFitsDownToItsSmallest)
{
    const QString name = QString::fromUtf8("Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom dome");
    const QString huge = name + u' ' + name + u' ' + name + u' ' + name;
    // These preconditions give the cases below their meaning: the long name must shrink to a size
    // from 6 to 9, and four copies of it must not fit even at 6, so the smallest size has to take
    // over.
    ASSERT_GE(largestFittingSize(name, 400, 20), 6);
    ASSERT_LT(largestFittingSize(name, 400, 20), 10);
    ASSERT_LT(largestFittingSize(huge, 400, 20), 6);
    const struct {
        const char *memo;
        QString text;
        bool shrink;
        TrpStretchMode stretch;
        // The cases are: short text keeps 10; the long name shrinks; the huge text stops at 6, or
        // at 8 when that is the smallest allowed; a growing memo and a memo not marked for
        // shrinking keep 10.
        int smallest, printed;  // printed 0: the largest size that fits
    } cases[] = {
        {"Fits", QString::fromUtf8("Krátky text"), true, smDontStretch, 6, 10},
        {"Shrinks", name, true, smDontStretch, 6, 0},
        {"Smallest", huge, true, smDontStretch, 6, 6},
        {"SmallestOfEight", huge, true, smDontStretch, 8, 8},
        {"Grows", name, true, smActualHeight, 6, 10},
        {"Plain", name, false, smDontStretch, 6, 10},
    };
    // Not reloaded after the run: `title` still points at the band, and
    // the fonts checked below are the ones the run left.
    r.report->EngineOptions()->SetReloadAfterRun(false);
    auto *title = r.addBand<TrpReportTitle>(r.addPage(), QStringLiteral("Title"), 0, 200);
    double top = 0;
    for (const auto &c : cases) {
        TrpMemoView *m = r.addMemo(title, QString::fromLatin1(c.memo), c.text, 0, top, 400, 20);
        m->Font()->setSize(10);
        m->SetShrinkToFit(c.shrink);
        m->SetMinFontSize(c.smallest);
        m->SetStretchMode(c.stretch);
        // Memos are placed 30 apart, so the sixth sits at 150 and ends at 170, inside the title's
        // 200.
        top += 30;
    }
    ASSERT_TRUE(r.prepare()) << r.errors().toStdString();
    const RecordedBand *band = r.page(0).band(QStringLiteral("Title"));
    ASSERT_NE(band, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.memo);
        const auto printed = std::find_if(band->objects.cbegin(), band->objects.cend(),
                                          [&c](const RecordedObject &o) { return o.name == QLatin1String(c.memo); });
        ASSERT_NE(printed, band->objects.cend());
        EXPECT_EQ(printed->text, c.text);
        // A printed value of 0 is replaced by the size that largestFittingSize measures for the
        // same text and bounds.
        EXPECT_EQ(printed->fontSize, c.printed ? c.printed : largestFittingSize(c.text, 400, 20));
        // The design memo still has 10 after the run, so shrinking changed only the output.
        EXPECT_EQ(title->FindObject(QString::fromLatin1(c.memo))->Font()->size(), 10);
    }
}

// Row after row the memo starts from its own size: a short name after a
// long one that had to shrink prints in the memo's size again, whether
// the memo takes its band's font or has one of its own.
TEST_F(EngineTest, EachRowOfAShrinkingMemoStartsFromItsOwnSize)
{
    const QString name = QString::fromUtf8("Spoločenstvo vlastníkov bytov a nebytových priestorov v bytovom dome");
    const QString shortName = QString::fromUtf8("Krátky text");
    // The size the long name shrinks to; the test needs it to be below 10, otherwise nothing
    // shrinks.
    const int shrunk = largestFittingSize(name, 400, 20);
    ASSERT_LT(shrunk, 10);
    auto *master = r.addBand<TrpMasterData>(r.addPage(), QStringLiteral("Master"), 0, 30);
    master->Font()->setSize(10);
    master->SetDataSet(r.addTable(QStringLiteral("Items"), {QStringLiteral("Name")},
                                  {{Variant(name)}, {Variant(shortName)}, {Variant(name)}}));
    // One memo takes the band's font (set to 10 above) and the other has its own; both start at 10
    // and shrink to fit.
    for (const bool parentFont : {true, false}) {
        const QString memoName = parentFont ? QStringLiteral("BandsFont") : QStringLiteral("OwnFont");
        TrpMemoView *memo = r.addMemo(master, memoName, QStringLiteral("[Items.\"Name\"]"), 0, 0, 400, 20);
        memo->Font()->setSize(10);
        memo->SetParentFont(parentFont);
        memo->SetShrinkToFit(true);
    }
    ASSERT_TRUE(r.prepare()) << r.errors().toStdString();
    for (const QString &memoName : {QStringLiteral("BandsFont"), QStringLiteral("OwnFont")}) {
        SCOPED_TRACE(memoName.toStdString());
        std::vector<std::pair<QString, int>> printed;
        // Only this memo's outputs in Master bands are collected, in page order. The three rows
        // must give shrunk, 10, shrunk, so the short middle name is not printed in the previous
        // row's smaller type.
        for (const RecordedBand &band : r.page(0).bands)
            for (const RecordedObject &o : band.objects)
                if (band.name == QLatin1String("Master") && o.name == memoName)
                    printed.emplace_back(o.text, o.fontSize);
        const std::vector<std::pair<QString, int>> expected{{name, shrunk}, {shortName, 10}, {name, shrunk}};
        EXPECT_EQ(printed, expected);
    }
}

TEST_F(EngineTest, EndlessPageHasAlmostUnlimitedSpaceAndTakesItsContentHeight)
{
    TrpReportPage *page = r.addPage();
    page->SetEndlessHeight(true);
    page->SetTopMargin(10);
    page->SetBottomMargin(10);
    auto *band = r.addBand<TrpMasterData>(page, QStringLiteral("Master"), 0, 30);
    band->SetDataSet(r.addRows(QStringLiteral("Items"), 100));
    r.addBand<TrpPageFooter>(page, QStringLiteral("Footer"), 500, 25);
    double free = 0;
    band->SetOnBeforePrint(QString());
    // The hook stores the free space each time Master is about to print, so the last value comes
    // from the hundredth row. It must still be exactly 1e6, meaning the printed rows do not reduce
    // it.
    r.report->OnBeforePrint = [&](TrpReportComponent *c) {
        if (c == band)
            free = r.engine().FreeSpace();
    };
    ASSERT_TRUE(r.prepare()) << r.errors().toStdString();
    EXPECT_EQ(free, 1e6);
    ASSERT_EQ(r.pageCount(), 1);
    // 100 rows of 30, the footer, and both margins.
    EXPECT_NEAR(r.pages().sourceHeight, 3000 + 25 + 20 * kPixelsPerMm, 1e-6);
    // The footer follows the last row directly: 100 rows of 30 end at 3000.
    EXPECT_NEAR(r.page(0).band(QStringLiteral("Footer"))->top, 3000, 1e-6);
}

TEST_F(EngineTest, DoublePassSeesTheFirstPassPageCountAndKeepsOnlyTheFinalPages)
{
    r.report->EngineOptions()->SetDoublePass(true);
    TrpReportPage *page = r.addPage();
    auto *band = r.addBand<TrpMasterData>(page, QStringLiteral("Master"), 0, 400);
    band->SetDataSet(r.addRows(QStringLiteral("Items"), 5));
    QList<QPair<bool, int>> seen;
    // Records (final pass, total pages) every time a row is about to print, in both passes.
    r.report->OnBeforePrint = [&](TrpReportComponent *c) {
        if (c == band)
            seen.append({r.engine().FinalPass(), r.engine().TotalPages()});
    };
    ASSERT_TRUE(r.prepare()) << r.errors().toStdString();
    // Two rows of 400 fit a page of 1122: three pages.
    EXPECT_EQ(r.pageCount(), 3);
    // 5 rows times 2 passes is 10 calls. The first pass has no page count yet (0); the final pass
    // sees the 3 pages the first pass made.
    ASSERT_EQ(seen.size(), 10);
    EXPECT_EQ(seen.first(), qMakePair(false, 0));
    EXPECT_EQ(seen.last(), qMakePair(true, 3));
}

TEST_F(EngineTest, SummaryIsPrintedOnceOnTheLastPageEvenWhenItNeedsANewPage)
{
    struct Case {
        int rows;
        const char *layout;
    };
    // Rows of 20 on a page of 1122.5 with a footer of 50: 51 rows leave
    // 52.5 pixels, enough for the summary of 40; 53 rows leave 12.5.
    const Case cases[] = {
        {3, "Title,Master,Master,Master,Summary,Footer"},
        {53, "* | Summary,Footer"},
    };
    for (const Case &c : cases) {
        EngineReport e;
        TrpReportPage *page = e.addPage();
        e.addBand<TrpReportTitle>(page, QStringLiteral("Title"), 0, 0);
        auto *band = e.addBand<TrpMasterData>(page, QStringLiteral("Master"), 40, 20);
        band->SetDataSet(e.addRows(QStringLiteral("Items"), c.rows));
        e.addBand<TrpReportSummary>(page, QStringLiteral("Summary"), 80, 40);
        e.addBand<TrpPageFooter>(page, QStringLiteral("Footer"), 200, 50);
        ASSERT_TRUE(e.prepare()) << e.errors().toStdString();
        const QString layout = e.layout();
        EXPECT_EQ(layout.count(QStringLiteral("Summary")), 1) << c.rows;
        // One footer per page, whatever the row count.
        EXPECT_EQ(layout.count(QStringLiteral("Footer")), e.pageCount()) << c.rows;
        const QString expected = QString::fromLatin1(c.layout);
        // An expectation starting with '*' is checked as a suffix, because 53 rows fill pages
        // whose exact breaks are not spelled out; only the last page holding the summary and the
        // footer is fixed.
        if (expected.startsWith(u'*'))
            EXPECT_TRUE(layout.endsWith(expected.mid(1))) << layout.toStdString();
        else
            EXPECT_EQ(layout, expected);
    }
}

TEST_F(EngineTest, PageFooterPrintOnFirstAndLastPage)
{
    struct Case {
        bool onFirst, onLast;
        QList<bool> expected;
    };
    // `expected` tells, per page, whether the footer prints. Six rows of 500 give two per page and
    // so three pages; the middle page always has the footer.
    const Case cases[] = {
        {false, true, {false, true, true}},
        {true, false, {true, true, false}},
        {true, true, {true, true, true}},
    };
    for (const Case &c : cases) {
        EngineReport e;
        TrpReportPage *page = e.addPage();
        auto *band = e.addBand<TrpMasterData>(page, QStringLiteral("Master"), 0, 500);
        band->SetDataSet(e.addRows(QStringLiteral("Items"), 6));
        auto *footer = e.addBand<TrpPageFooter>(page, QStringLiteral("Footer"), 600, 30);
        footer->SetPrintOnFirstPage(c.onFirst);
        footer->SetPrintOnLastPage(c.onLast);
        ASSERT_TRUE(e.prepare()) << e.errors().toStdString();
        ASSERT_EQ(e.pageCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(e.page(i).band(QStringLiteral("Footer")) != nullptr, c.expected[i]) << i;
    }
}

TEST_F(EngineTest, BandsInTheWrongPlaceGiveTreeErrorsAndNoPages)
{
    struct Case {
        const char *what;
        // Each case builds its own wrong band tree on a fresh page.
        std::function<void(EngineReport &, TrpReportPage *)> build;
        const char *message;
    };
    const Case cases[] = {
        {"footer above its data band",
         [](EngineReport &e, TrpReportPage *p) {
             e.addBand<TrpFooter>(p, QStringLiteral("Foot"), 0, 20);
             e.addBand<TrpMasterData>(p, QStringLiteral("Master"), 40, 20)->SetDataSet(e.addRows("A", 1));
         },
         "Unconnected header/footer Foot"},
        {"group without data band",
         [](EngineReport &e, TrpReportPage *p) {
             e.addBand<TrpGroupHeader>(p, QStringLiteral("Group"), 0, 20);
         },
         "No data band for the group Group"},
        {"group footer alone",
         [](EngineReport &e, TrpReportPage *p) {
             e.addBand<TrpMasterData>(p, QStringLiteral("Master"), 0, 20)->SetDataSet(e.addRows("A", 1));
             e.addBand<TrpGroupFooter>(p, QStringLiteral("GFoot"), 40, 20);
         },
         "No group header for GFoot"},
        {"detail without master",
         [](EngineReport &e, TrpReportPage *p) {
             e.addBand<TrpDetailData>(p, QStringLiteral("Detail"), 0, 20)->SetDataSet(e.addRows("A", 1));
         },
         "Incorrect band position: Detail"},
    };
    for (const Case &c : cases) {
        EngineReport e;
        c.build(e, e.addPage());
        // A tree error fails the run with exactly that message and no pages.
        EXPECT_FALSE(e.prepare()) << c.what;
        EXPECT_EQ(e.errors(), QString::fromLatin1(c.message)) << c.what;
        EXPECT_EQ(e.pageCount(), 0) << c.what;
    }
}

// Bands are ordered by position as numbers: a header above the page's
// top edge, or positions beyond a million pixels, keep their order.
TEST_F(EngineTest, BandOrderFollowsPositionsAsNumbers)
{
    struct Case {
        double headerTop, bandTop, footerTop;
    };
    // The cases cover a header above the top edge, all-negative positions, and positions in the
    // millions with a fraction.
    const Case cases[] = {{-10, 5, 40}, {-250, -100, -20}, {1000000.5, 2000000, 10000000}};
    for (const Case &c : cases) {
        EngineReport e;
        TrpReportPage *page = e.addPage();
        auto *band = e.addBand<TrpMasterData>(page, QStringLiteral("Master"), c.bandTop, 20);
        band->SetDataSet(e.addRows(QStringLiteral("Items"), 2));
        e.addBand<TrpFooter>(page, QStringLiteral("Foot"), c.footerTop, 20);
        // The header is added last, so the expected order can only come from the tops, not from
        // insertion order.
        e.addBand<TrpHeader>(page, QStringLiteral("Head"), c.headerTop, 20);
        ASSERT_TRUE(e.prepare()) << c.headerTop << " " << e.errors().toStdString();
        EXPECT_EQ(e.layout(), QStringLiteral("Head,Master,Master,Foot")) << c.headerTop;
    }
}

// Master rows A, B, C; the detail has rows only under B.
TEST_F(EngineTest, PrintIfDetailEmptyDecidesWhetherMastersWithoutDetailsPrint)
{
    for (const bool printIfEmpty : {false, true}) {
        EngineReport e;
        TrpReportPage *page = e.addPage();
        TrpUserDataSet *masters = e.addTable(QStringLiteral("M"), {QStringLiteral("Name")},
                                             {{Variant("A")}, {Variant("B")}, {Variant("C")}});
        auto *master = e.addBand<TrpMasterData>(page, QStringLiteral("Master"), 0, 20);
        master->SetDataSet(masters);
        master->SetPrintIfDetailEmpty(printIfEmpty);
        e.addMemo(master, QStringLiteral("MName"), QStringLiteral("[M.\"Name\"]"));
        TrpUserDataSet *details = e.addRows(QStringLiteral("D"), 2);
        // The details report end of data whenever the master is not on record 1, the second row B,
        // so only B has details. `eof ||` keeps the real end after the two rows.
        details->OnCheckEOF = [masters](TrpDataSet *, bool &eof) { eof = eof || masters->RecNo() != 1; };
        auto *detail = e.addBand<TrpDetailData>(page, QStringLiteral("Detail"), 40, 20);
        detail->SetDataSet(details);
        e.addMemo(detail, QStringLiteral("DName"), QStringLiteral("[D.\"Name\"]"));
        ASSERT_TRUE(e.prepare()) << e.errors().toStdString();
        // Without PrintIfDetailEmpty, A and C are left out because they have no details; with it
        // they print with nothing under them.
        const QString expected = printIfEmpty ? QStringLiteral("A,B,R1,R2,C") : QStringLiteral("B,R1,R2");
        EXPECT_EQ(e.page(0).texts().join(u','), expected);
    }
}

TEST_F(EngineTest, ThreeBandColumnsPlaceRecordsSideBySide)
{
    TrpReportPage *page = r.addPage();
    auto *band = r.addBand<TrpMasterData>(page, QStringLiteral("Master"), 0, 20);
    band->SetDataSet(r.addRows(QStringLiteral("Items"), 4));
    band->SetColumns(3);
    band->SetColumnWidth(100);
    band->SetColumnGap(10);
    band->SetWidth(100);
    r.addMemo(band, QStringLiteral("Name"), QStringLiteral("[Items.\"Name\"]"), 0, 0, 100, 20);
    ASSERT_TRUE(r.prepare()) << r.errors().toStdString();
    const auto &bands = r.page(0).bands;
    ASSERT_EQ(bands.size(), 4u);
    // The column left is index × (width 100 + gap 10), giving 0, 110 and 220. The fourth record
    // wraps back to left 0, one band height (20) lower.
    const double expected[][2] = {{0, 0}, {110, 0}, {220, 0}, {0, 20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(bands[size_t(i)].left, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(bands[size_t(i)].top, expected[i][1], 1e-9) << i;
    }
}

// Groups by the first letter: A1 A2 | B1 | C1 C2 C3.
TEST_F(EngineTest, GroupsPrintHeadersFootersAndRestartRowNumbers)
{
    for (const bool hideSingle : {false, true}) {
        EngineReport e;
        TrpReportPage *page = e.addPage();
        QList<QList<Variant>> rows;
        for (const char *n : {"A1", "A2", "B1", "C1", "C2", "C3"})
            rows.append({Variant(QString::fromLatin1(n)), Variant(QString::fromLatin1(n).left(1))});
        TrpUserDataSet *ds = e.addTable(QStringLiteral("Items"), {QStringLiteral("Name"), QStringLiteral("G")}, rows);
        auto *header = e.addBand<TrpGroupHeader>(page, QStringLiteral("GH"), 0, 20);
        header->SetCondition(QStringLiteral("Items.\"G\""));
        e.addMemo(header, QStringLiteral("GHText"), QStringLiteral("<[Items.\"G\"]>"));
        auto *band = e.addBand<TrpMasterData>(page, QStringLiteral("Master"), 30, 20);
        band->SetDataSet(ds);
        e.addMemo(band, QStringLiteral("Row"), QStringLiteral("[Line]:[Items.\"Name\"]"));
        auto *footer = e.addBand<TrpGroupFooter>(page, QStringLiteral("GF"), 60, 20);
        footer->SetHideIfSingleDataRecord(hideSingle);
        e.addMemo(footer, QStringLiteral("GFText"), QStringLiteral("end"));
        ASSERT_TRUE(e.prepare()) << e.errors().toStdString();
        // [Line] restarts in each group (B1 is 1). Hiding single-record footers drops only B's
        // "end", because B is the one group with a single row.
        const QString expected = hideSingle
                                     ? QStringLiteral("<A>,1:A1,2:A2,end,<B>,1:B1,<C>,1:C1,2:C2,3:C3,end")
                                     : QStringLiteral("<A>,1:A1,2:A2,end,<B>,1:B1,end,<C>,1:C1,2:C2,3:C3,end");
        EXPECT_EQ(e.page(0).texts().join(u','), expected);
    }
}

TEST_F(EngineTest, StartNewPageBreaksBeforeEveryRowButTheFirst)
{
    TrpReportPage *page = r.addPage();
    r.addBand<TrpPageHeader>(page, QStringLiteral("Header"), 0, 30);
    auto *band = r.addBand<TrpMasterData>(page, QStringLiteral("Master"), 40, 20);
    band->SetDataSet(r.addRows(QStringLiteral("Items"), 3));
    band->SetStartNewPage(true);
    ASSERT_TRUE(r.prepare()) << r.errors().toStdString();
    EXPECT_EQ(r.layout(), QStringLiteral("Header,Master | Header,Master | Header,Master"));
    // On the last page the row sits right under the 30-pixel header, not at its design top of 40.
    EXPECT_NEAR(r.page(2).band(QStringLiteral("Master"))->top, 30, 1e-9);
}

TEST_F(EngineTest, HeaderWithReprintOnNewPageRepeatsUntilItsBandEnds)
{
    for (const bool reprint : {false, true}) {
        EngineReport e;
        TrpReportPage *page = e.addPage();
        auto *header = e.addBand<TrpHeader>(page, QStringLiteral("Head"), 0, 30);
        header->SetReprintOnNewPage(reprint);
        auto *band = e.addBand<TrpMasterData>(page, QStringLiteral("Master"), 40, 500);
        band->SetDataSet(e.addRows(QStringLiteral("Items"), 4));
        auto *second = e.addBand<TrpMasterData>(page, QStringLiteral("After"), 600, 600);
        second->SetDataSet(e.addRows(QStringLiteral("More"), 1));
        ASSERT_TRUE(e.prepare()) << e.errors().toStdString();
        // Rows of 500 under a 30-pixel header: two rows end at 1030, so four rows take two pages.
        // After cannot follow at 1030, so it starts page three. The header does not repeat there
        // because its band has finished.
        const QString expected = reprint ? QStringLiteral("Head,Master,Master | Head,Master,Master | After")
                                         : QStringLiteral("Head,Master,Master | Master,Master | After");
        EXPECT_EQ(e.layout(), expected);
    }
}

// The first band leaves 30 pixels: the header fits, its first row not.
TEST_F(EngineTest, KeptHeaderMovesWithItsFirstRow)
{
    for (const bool keep : {false, true}) {
        EngineReport e;
        TrpReportPage *page = e.addPage();
        auto *first = e.addBand<TrpMasterData>(page, QStringLiteral("First"), 0, 1092.5);
        first->SetDataSet(e.addRows(QStringLiteral("One"), 1));
        e.addBand<TrpHeader>(page, QStringLiteral("Head"), 1100, 20);
        auto *band = e.addBand<TrpMasterData>(page, QStringLiteral("Row"), 1130, 20);
        band->SetDataSet(e.addRows(QStringLiteral("Two"), 2));
        band->SetKeepHeader(keep);
        ASSERT_TRUE(e.prepare()) << e.errors().toStdString();
        // With the header 20 in the 30 pixels left, the row of 20 would overflow. Kept, the header
        // moves to page two with the row; otherwise it stays alone at the bottom of page one.
        EXPECT_EQ(e.layout(), keep ? QStringLiteral("First | Head,Row,Row") : QStringLiteral("First,Head | Row,Row"));
        // Either way, page two starts at its top.
        EXPECT_NEAR(e.page(1).bands.front().top, 0, 1e-9);
    }
}

TEST_F(EngineTest, TallBandMovesWholeOrSplitsAtThePageEnd)
{
    for (const bool allowSplit : {false, true}) {
        EngineReport e;
        TrpReportPage *page = e.addPage();
        auto *first = e.addBand<TrpMasterData>(page, QStringLiteral("First"), 0, 1000);
        first->SetDataSet(e.addRows(QStringLiteral("One"), 1));
        auto *band = e.addBand<TrpMasterData>(page, QStringLiteral("Tall"), 1100, 300);
        band->SetDataSet(e.addRows(QStringLiteral("Two"), 1));
        band->SetAllowSplit(allowSplit);
        QStringList lines;
        for (int i = 1; i <= 15; ++i)
            lines.append(QStringLiteral("line %1").arg(i));
        TrpMemoView *memo = e.addMemo(band, QStringLiteral("Text"), lines.join(QStringLiteral("\r\n")), 0, 0, 300, 20);
        memo->SetStretchMode(smActualHeight);
        ASSERT_TRUE(e.prepare()) << e.errors().toStdString();
        ASSERT_EQ(e.pageCount(), 2);
        // First ends at 1000, and the stretched 15-line band does not fit in what is left of the
        // page.
        const RecordedBand *onFirst = e.page(0).band(QStringLiteral("Tall"));
        const RecordedBand *onSecond = e.page(1).band(QStringLiteral("Tall"));
        ASSERT_NE(onSecond, nullptr);
        if (!allowSplit) {
            EXPECT_EQ(onFirst, nullptr);
            EXPECT_EQ(onSecond->objects.at(0).text, lines.join(QStringLiteral("\r\n")));
        } else {
            ASSERT_NE(onFirst, nullptr);
            // The split part starts right after First.
            EXPECT_NEAR(onFirst->top, 1000, 1e-9);
            const QString head = onFirst->objects.at(0).text;
            const QString tail = onSecond->objects.at(0).text;
            EXPECT_TRUE(head.startsWith(QStringLiteral("line 1\r\n"))) << head.toStdString();
            EXPECT_TRUE(tail.endsWith(QStringLiteral("line 15"))) << tail.toStdString();
            // Joining the two parts at a line break gives the 15 lines back in order, with none
            // lost or doubled.
            EXPECT_EQ((head + QStringLiteral("\r\n") + tail).split(QStringLiteral("\r\n")), lines);
        }
    }
}

TEST_F(EngineTest, MemoTallerThanAPageEndsAfterFinitelyManyPages)
{
    for (const bool allowSplit : {false, true}) {
        EngineReport e;
        TrpReportPage *page = e.addPage();
        auto *band = e.addBand<TrpMasterData>(page, QStringLiteral("Tall"), 0, 20);
        band->SetDataSet(e.addRows(QStringLiteral("Items"), 1));
        band->SetAllowSplit(allowSplit);
        band->SetStretched(true);
        QStringList lines;
        for (int i = 1; i <= 200; ++i)
            lines.append(QStringLiteral("line %1").arg(i));
        TrpMemoView *memo = e.addMemo(band, QStringLiteral("Text"), lines.join(QStringLiteral("\r\n")));
        memo->SetStretchMode(smActualHeight);
        // And an object that cannot stretch, taller than any page.
        e.addMemo(band, QStringLiteral("Block"), QStringLiteral("x"), 300, 0, 100, 3000);
        ASSERT_TRUE(e.prepare()) << e.errors().toStdString();
        // The run must end within 10 pages, print the last line, and print Block exactly once.
        // With splitting, the 200 lines need at least 3 pages.
        EXPECT_GE(e.pageCount(), allowSplit ? 3 : 1);
        EXPECT_LE(e.pageCount(), 10);
        QString all;
        for (int i = 0; i < e.pageCount(); ++i)
            for (const QString &t : e.page(i).texts())
                all += t + u'\n';
        EXPECT_TRUE(all.contains(QStringLiteral("line 200"))) << allowSplit;
        // Each text was stored with a trailing newline, so "x\n" counts only Block's output.
        EXPECT_EQ(all.count(QStringLiteral("x\n")), 1) << allowSplit;
    }
}

} // namespace
} // namespace bralvo::report::testing

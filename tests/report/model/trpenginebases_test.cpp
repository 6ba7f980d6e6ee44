// The bases of the engine and the prepared-pages store: the export
// protocol every filter goes through, the engine's script-visible
// members, and the compressor's working stream.
#include "stubengine.h"
#include "testreport.h"

#include "report/model/reporterror.h"
#include "report/model/trpband.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpoptions.h"

#include "report/model/trppictureview.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bralvo::report;
using bralvo::report::testing::quietReport;
using bralvo::report::testing::StubEngine;
using bralvo::report::testing::StubPreviewPages;

namespace {

// Writes what it is asked to do into a log.
class RecordingFilter : public TrpCustomExportFilter {
public:
    // Each call the export makes adds one entry, so a test can compare the whole sequence.
    QStringList log;
    // Returned from the dialog: 1 lets the export go on, and 2, as the tests use it, cancels it.
    int modalResult = 1;
    bool startResult = true;
    // The index of the page whose objects throw; -1 matches no page, so by default nothing throws.
    int failOnPage = -1;

    int ShowModal() override
    {
        log << QStringLiteral("dialog");
        return modalResult;
    }
    bool Start() override
    {
        log << QStringLiteral("start");
        return startResult;
    }
    void StartPage(TrpReportPage *, int index) override { log << QStringLiteral("page %1").arg(index + 1); }
    void ExportObject(TrpReportComponent *obj) override
    {
        // m_page counts finished pages, so it equals the zero-based index of the page being
        // exported; on a match the throw comes before the object is logged.
        if (m_page == failOnPage)
            throw ReportError(QStringLiteral("disk full"));
        log << obj->name();
        if (obj->name() == QLatin1String("_pagebackground"))
            onBackground(*obj);
    }
    // Called with the page background object, so a test can inspect it while the export runs.
    std::function<void(TrpReportComponent &)> onBackground = [](TrpReportComponent &) {};

    void FinishPage(TrpReportPage *, int index) override
    {
        // Counted as each page finishes, so during the second page m_page is 1, and failOnPage 1
        // hits that page.
        ++m_page;
        log << QStringLiteral("end %1").arg(index + 1);
    }
    void Finish() override { log << QStringLiteral("finish"); }

private:
    int m_page = 0;
};

// A report whose store holds Count pages, each with the band "Band" and
// the memo "Memo" on it.
struct ExportFixture {
    std::unique_ptr<TrpReport> report = quietReport();
    StubPreviewPages pages{report.get()};

    explicit ExportFixture(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Pages are made without an owner and kept by the store.
            auto page = std::make_unique<TrpReportPage>(nullptr);
            auto *band = new TrpMasterData(page.get());
            band->setName(QStringLiteral("Band"));
            auto *memo = new TrpMemoView(band);
            memo->setName(QStringLiteral("Memo"));
            pages.pages.push_back(std::move(page));
        }
    }

    // Only the page markers of the log.
    static QStringList pagesOf(const QStringList &log) { return log.filter(QStringLiteral("page ")); }
};

} // namespace

TEST(ExportProtocol, EachPageStartsWithItsBackgroundThenBandsAndObjects)
{
    ExportFixture f(2);
    RecordingFilter filter;
    filter.SetShowDialog(false);
    // For each page the log holds its background, band and memo, then its end; the pages are
    // wrapped in one start and one finish.
    EXPECT_TRUE(f.pages.Export(&filter));
    EXPECT_EQ(filter.log, QStringList({"start", "page 1", "_pagebackground", "Band", "Memo", "end 1", "page 2",
                                       "_pagebackground", "Band", "Memo", "end 2", "finish"}));
    EXPECT_EQ(filter.Report(), f.report.get());
}

TEST(ExportProtocol, PageRangeChoosesThePages)
{
    struct Case {
        QString range;
        bool currentPageOnly;
        QStringList pages;
    };
    // An empty range means every page; "2-" runs to the last page; "4,1" comes out in page order;
    // page 9 is past the 5 pages and is dropped; current-page-only ignores the range and takes the
    // store's current page, here the first.
    for (const Case &c : {Case{"", false, {"page 1", "page 2", "page 3", "page 4", "page 5"}},
                          Case{"2-", false, {"page 2", "page 3", "page 4", "page 5"}},
                          Case{"4,1", false, {"page 1", "page 4"}}, Case{"2-3,9", false, {"page 2", "page 3"}},
                          Case{"3-5", true, {"page 1"}}}) {
        SCOPED_TRACE(c.range.toStdString());
        ExportFixture f(5);
        RecordingFilter filter;
        filter.SetShowDialog(false);
        filter.SetPageRange(c.range);
        filter.SetCurrentPageOnly(c.currentPageOnly);
        EXPECT_TRUE(f.pages.Export(&filter));
        EXPECT_EQ(ExportFixture::pagesOf(filter.log), c.pages);
    }
}

TEST(ExportProtocol, CancelledDialogOrRefusedStartExportsNothing)
{
    ExportFixture f(3);
    RecordingFilter cancelled;
    // 2 cancels the dialog, so Start is never called and Export reports failure.
    cancelled.modalResult = 2;
    EXPECT_FALSE(f.pages.Export(&cancelled));
    EXPECT_EQ(cancelled.log, QStringList{"dialog"});

    RecordingFilter refused;
    refused.startResult = false;
    // A refused Start also stops the export before any page.
    EXPECT_FALSE(f.pages.Export(&refused));
    EXPECT_EQ(refused.log, QStringList({"dialog", "start"}));

    // A caller that hands over a stream is not asked again.
    bralvo::platform::MemoryStream out;
    RecordingFilter streamed;
    streamed.modalResult = 2;
    streamed.SetStream(&out);
    // With a stream already set, the dialog is skipped, so its cancel result cannot stop the
    // export.
    EXPECT_TRUE(f.pages.Export(&streamed));
    EXPECT_FALSE(streamed.log.contains(QStringLiteral("dialog")));
}

TEST(ExportProtocol, FailingObjectStillFinishesOnceAndReportsTheError)
{
    ExportFixture f(4);
    RecordingFilter filter;
    filter.SetShowDialog(false);
    // The first object of the second page throws, so no objects are logged for that page and pages
    // 3 and 4 are never started.
    filter.failOnPage = 1;
    f.report->ErrorList().add(QStringLiteral("older error"));
    EXPECT_FALSE(f.pages.Export(&filter));
    EXPECT_EQ(filter.log.count(QStringLiteral("finish")), 1);
    EXPECT_EQ(filter.log.last(), QStringLiteral("finish"));
    EXPECT_EQ(ExportFixture::pagesOf(filter.log), QStringList({"page 1", "page 2"}));
    // Only the filter's message remains in the error list; the older entry is gone.
    EXPECT_EQ(f.report->ErrorList().toStringList(), QStringList{"disk full"});
}

// The filter finishes the page it was writing when the error came, so a
// file it builds is left whole up to there.
TEST(ExportProtocol, APageWhoseObjectRaisesIsStillFinished)
{
    ExportFixture f(3);
    RecordingFilter filter;
    filter.SetShowDialog(false);
    filter.failOnPage = 1;
    EXPECT_FALSE(f.pages.Export(&filter));
    // Page 2 still gets its end entry, even though none of its objects were logged.
    EXPECT_EQ(filter.log, QStringList({"start", "page 1", "_pagebackground", "Band", "Memo", "end 1", "page 2",
                                       "end 2", "finish"}));
}

TEST(ExportProtocol, MalformedPageRangeIsReportedBeforeStarting)
{
    ExportFixture f(2);
    RecordingFilter filter;
    filter.SetShowDialog(false);
    filter.SetPageRange(QStringLiteral("1,x"));
    EXPECT_FALSE(f.pages.Export(&filter));
    // The range is parsed before Start, so a bad range logs nothing and adds exactly one error.
    EXPECT_TRUE(filter.log.isEmpty());
    EXPECT_EQ(f.report->ErrorList().count(), 1);
}

TEST(ExportProtocol, TerminatedReportStopsAfterThePage)
{
    ExportFixture f(3);
    RecordingFilter filter;
    filter.SetShowDialog(false);
    // The hook stops the report when page 2 of the export is reported.
    f.report->OnProgress = [&](TrpReport *r, TrpProgressType type, int page) {
        if (type == ptExporting && page == 2)
            r->SetTerminated(true);
    };
    // The page being exported still ends and finish still runs.
    EXPECT_FALSE(f.pages.Export(&filter));  // stopped: not reported as exported
    EXPECT_EQ(ExportFixture::pagesOf(filter.log), QStringList({"page 1", "page 2"}));
    EXPECT_EQ(filter.log.last(), QStringLiteral("finish"));
}

TEST(TrpCustomExportFilter, DefaultsAndTheProcessWideList)
{
    // Held the way a caller walking the list holds it.
    const auto &earlier = exportFilters();
    // Stored as a number now, so the final check compares against the size before this test's
    // filter existed.
    const int before = int(earlier.size());
    {
        RecordingFilter filter;
        EXPECT_TRUE(filter.ShowDialog());
        EXPECT_TRUE(filter.UseFileCache());
        EXPECT_TRUE(filter.ShowProgress());
        EXPECT_FALSE(filter.ExportNotPrintable());
        EXPECT_FALSE(filter.TempFileExport());
        EXPECT_EQ(filter.DefaultPath(), QString());
        // Constructing a filter appends it to the process-wide list, and leaving this scope
        // removes it again.
        EXPECT_EQ(exportFilters().size(), before + 1);
        EXPECT_EQ(exportFilters().last(), &filter);
        // Later calls leave a list taken before as it was.
        EXPECT_EQ(earlier.size(), before);
    }
    EXPECT_EQ(exportFilters().size(), before);
}

TEST(TrpCustomEngine, ScriptsSeeItsStateThroughThePropertyTable)
{
    auto report = quietReport();
    StubEngine engine(report.get());
    QStringList names;
    // Collected in the order the property table gives, which here is by name.
    for (const bralvo::platform::PropInfo &p : bralvo::platform::propertiesOf(engine))
        names << p.name;
    EXPECT_EQ(names, QStringList({"CurColumn", "CurVColumn", "CurX", "CurY", "DoublePass", "FinalPass",
                                  "PageHeight", "PageWidth", "TotalPages"}));
    report->EngineOptions()->SetDoublePass(true);
    engine.SetCurY(120.5);
    // DoublePass is read from the report's engine options and CurY from the engine itself.
    EXPECT_TRUE(bralvo::platform::propertyValue(engine, *bralvo::platform::findProperty(engine, "DoublePass"))
                    .toBool());
    EXPECT_EQ(bralvo::platform::propertyValue(engine, *bralvo::platform::findProperty(engine, "CurY")).toDouble(),
              120.5);
    // Scripts can read DoublePass but cannot set it.
    EXPECT_FALSE(bralvo::platform::findProperty(engine, "DoublePass")->hasSetter());
    // StopReport terminates the report that owns the engine.
    engine.StopReport();
    EXPECT_TRUE(report->Terminated());
}

TEST(TrpCustomCompressor, WorkingStreamIsAFileOnlyForPreparedPagesWithFileCache)
{
    // A compressor that does no real work, which is enough to reach the base's stream setup.
    class NullCompressor : public TrpCustomCompressor {
    public:
        using TrpCustomCompressor::TrpCustomCompressor;
        bool Decompress(bralvo::platform::Stream &) override { return false; }
        void Compress(bralvo::platform::Stream &) override {}
    };
    QTemporaryDir dir;
    auto report = quietReport();
    report->EngineOptions()->SetTempDir(dir.path());
    struct Case {
        bool definition, fileCache, file;
    };
    // A definition with file cache gets a memory stream, prepared pages without file cache get one
    // too, and prepared pages with file cache get a temporary file.
    for (const Case &c : {Case{true, true, false}, Case{false, false, false}, Case{false, true, true}}) {
        report->EngineOptions()->SetUseFileCache(c.fileCache);
        QString path;
        {
            NullCompressor compressor(report.get());
            compressor.SetIsDefinition(c.definition);
            // A stream exists in every case; only TempFileName shows whether it is a file.
            compressor.CreateCompressorStream();
            ASSERT_NE(compressor.Stream(), nullptr);
            path = compressor.TempFileName();
            EXPECT_EQ(!path.isEmpty(), c.file);
            if (c.file) {
                EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("fr")));
                // The file is made in the report's temporary directory, and its name begins with
                // fr.
                EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
            }
        }
        if (c.file) {
            // The file is gone once the compressor is destroyed at the end of the block.
            EXPECT_FALSE(QFileInfo::exists(path));
        }
    }
}

// The background is a picture view over the printable area that carries
// the page's colour, frame and background picture.
TEST(ExportProtocol, PageBackgroundCarriesThePagesColourFrameAndPicture)
{
    ExportFixture f(1);
    TrpReportPage &page = *f.pages.pages.front();
    page.SetLeftMargin(10);
    page.SetRightMargin(10);
    page.SetTopMargin(5);
    page.SetBottomMargin(15);
    page.SetColor(0x00FFFF);
    page.Frame()->SetTyp(ftLeft | ftBottom);
    page.Frame()->SetColor(0xFF);
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // These encoded bytes go to the picture unchanged, and the background view must carry the same
    // bytes.
    image.save(&buffer, "BMP");
    TrpPicture picture;
    picture.SetData(png);
    page.SetBackPicture(&picture);

    RecordingFilter filter;
    filter.SetShowDialog(false);
    bool seen = false;
    filter.onBackground = [&](TrpReportComponent &obj) {
        seen = true;
        auto *view = dynamic_cast<TrpPictureView *>(&obj);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Color(), 0x00FFFF);
        EXPECT_EQ(view->Frame()->Typ(), ftLeft | ftBottom);
        EXPECT_EQ(view->Frame()->Color(), 0xFF);
        EXPECT_EQ(view->Picture()->Data(), png);
        EXPECT_TRUE(view->Stretched());
        EXPECT_FALSE(view->KeepAspectRatio());
        EXPECT_DOUBLE_EQ(view->Left(), 0);
        // The page here is 210 by 297 mm; taking off the margins leaves 190 and 277 mm, which are
        // multiplied by about 3.78 units per millimetre.
        EXPECT_NEAR(view->Width(), 190 * 3.77953, 1);   // 210 - 10 - 10 mm
        EXPECT_NEAR(view->Height(), 277 * 3.77953, 1);  // 297 - 5 - 15 mm
    };
    EXPECT_TRUE(f.pages.Export(&filter));
    EXPECT_TRUE(seen);
}

TEST(ExportProtocol, CurrentPageOnlyLeavesThePageRangeForLaterExports)
{
    ExportFixture f(5);
    RecordingFilter filter;
    filter.SetShowDialog(false);
    filter.SetPageRange(QStringLiteral("2-3"));
    filter.SetCurrentPageOnly(true);
    EXPECT_TRUE(f.pages.Export(&filter));
    EXPECT_EQ(ExportFixture::pagesOf(filter.log), QStringList{"page 1"});
    // Current-page-only does not overwrite the stored range, so the next export without it uses
    // 2-3 again.
    EXPECT_EQ(filter.PageRange(), QStringLiteral("2-3"));
    filter.log.clear();
    filter.SetCurrentPageOnly(false);
    EXPECT_TRUE(f.pages.Export(&filter));
    EXPECT_EQ(ExportFixture::pagesOf(filter.log), QStringList({"page 2", "page 3"}));
}

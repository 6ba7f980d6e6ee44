// The PDF export filter over prepared pages: the export driver, output
// file handling (default folder, failures, opening), scratch files,
// printable objects, options, texts and the options dialog.
#include "pdfpages.h"
#include "pdftools.h"
#include "stubengine.h"
#include "testreport.h"

#include "report/export/trppdfexport.h"
#include "report/export/trppdfexportdialog.h"
#include "platform/classregistry.h"
#include "report/model/trpband.h"
#include "report/model/trpresources.h"
#include "tests/support/nodesktopopener.h"
#include "tests/support/scriptedmessageboxes.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace bralvo::report;
using namespace bralvo::report::testing;

namespace {

// A report whose prepared pages are the test's own store.
class PdfExport : public ::testing::Test {
protected:
    // Drives the PDF export filter end to end. The PdfExport fixture swaps the report machinery
    // for one whose prepared pages are a StubPreviewPages store. The tests fill that store with
    // memo bands, export through TrpPDFExport and inspect the result with qpdf and poppler tools,
    // message-box and desktop stubs, and file-system checks. SetUp saves the machinery before
    // replacing it, and TearDown restores it and clears the static opener hook, so no test leaks
    // into the next. Other tests cover failed writes, non-regular targets, the scratch file for
    // large reports, the property table, program presets and the options dialog, which is driven
    // through a runner hook that sets named controls and accepts.
    void SetUp() override
    {
        m_saved = reportMachinery();
        TrpReportMachinery m;
        m.createPreviewPages = [](TrpReport &r) { return std::make_unique<StubPreviewPages>(&r); };
        setReportMachinery(m);
        report = quietReport();
        // With no dialog or progress window, Export runs without waiting on a user.
        filter.SetShowDialog(false);
        filter.SetShowProgress(false);
        // Files are recorded instead of being handed to the desktop.
        TrpPDFExport::SetOpener([this](const QString &f) { opened << f; });
    }
    void TearDown() override
    {
        // The opener is static, so it is cleared before the next test. The machinery goes back to
        // what SetUp saved.
        TrpPDFExport::SetOpener(nullptr);
        setReportMachinery(m_saved);
    }

    // The report made in SetUp builds its prepared pages through the stub factory, so this cast
    // holds.
    StubPreviewPages &pages() { return *static_cast<StubPreviewPages *>(report->PreparedPages()); }

    // Count pages, each with a band holding the memo "Strana N".
    void addPages(int count)
    {
        // Numbering continues from the store's current size, so two calls of 2 give Strana 1 to 4.
        // Each memo sits at (20, 0) inside a band at y 40.
        for (int i = 0; i < count; ++i) {
            auto page = a4Page();
            auto *band = new TrpMasterData(page.get());
            band->SetBounds(0, 40, 700, 40);
            memoOn(*band, QStringLiteral("Strana %1").arg(pages().pages.size() + 1), 20, 0, 300, 20);
            pages().pages.push_back(std::move(page));
        }
    }

    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
    std::unique_ptr<TrpReport> report;
    TrpPDFExport filter;
    // Every path the opener hook was asked to open, in order.
    QStringList opened;

private:
    TrpReportMachinery m_saved;
};

TEST_F(PdfExport, WritesAllPagesAndOpensTheFile)
{
    addPages(3);
    filter.SetFileName(path(QStringLiteral("out.pdf")));
    filter.SetOpenAfterExport(true);
    ASSERT_TRUE(pages().Export(&filter));
    expectQpdfClean(filter.FileName());
    const QString text = pdftotext(filter.FileName());
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("Strana %1").arg(i)));
    // Exactly one open request is made, for the written file. After that the filter no longer
    // holds its PdfFile.
    EXPECT_EQ(opened, QStringList{filter.FileName()});
    EXPECT_EQ(filter.PdfFile(), nullptr);
    EXPECT_TRUE(pdfinfo(filter.FileName()).simplified().contains(QLatin1String("Pages: 3")));
}

// With no PDF viewer on the desktop, "Po exporte otvoriť" did nothing
// visible: the user is told where the file is.
TEST_F(PdfExport, NoViewerTellsWhereTheFileIs)
{
    bralvo::test::NoDesktopOpener nothingOpens;
    bralvo::test::ScriptedMessageBoxes boxes;
    // With desktop opening failing and no hook, the filter falls back to a message box, which is
    // answered OK.
    TrpPDFExport::SetOpener(nullptr);
    addPages(1);
    filter.SetFileName(path(QStringLiteral("faktúra.pdf")));
    filter.SetOpenAfterExport(true);
    boxes.answerBox(bralvo::platform::kIdOk);
    ASSERT_TRUE(pages().Export(&filter));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // The box's text ends with a newline followed by the full path of the written file.
    EXPECT_TRUE(boxes.boxes()[0].text.endsWith(QStringLiteral("\n") + filter.FileName()))
        << boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(boxes.boxes()[0].flags, 64);
}

TEST_F(PdfExport, PageRangeExportsOnlyThosePages)
{
    addPages(4);
    filter.SetFileName(path(QStringLiteral("range.pdf")));
    // 2,4 is a list of single pages, not a span, so pages 1 and 3 are left out.
    filter.SetPageRange(QStringLiteral("2,4"));
    ASSERT_TRUE(pages().Export(&filter));
    expectQpdfClean(filter.FileName());
    const QString text = pdftotext(filter.FileName());
    EXPECT_FALSE(text.contains(QLatin1String("Strana 1")));
    EXPECT_TRUE(text.contains(QLatin1String("Strana 2")));
    EXPECT_FALSE(text.contains(QLatin1String("Strana 3")));
    EXPECT_TRUE(text.contains(QLatin1String("Strana 4")));
}

TEST_F(PdfExport, ABareFileNameGoesToTheDefaultFolder)
{
    addPages(1);
    filter.SetFileName(QStringLiteral("out.pdf"));
    filter.SetDefaultPath(dir.path());
    ASSERT_TRUE(pages().Export(&filter));
    // A name with no folder is joined to the default path, and FileName reports the joined path
    // afterwards.
    EXPECT_EQ(filter.FileName(), path(QStringLiteral("out.pdf")));
    expectQpdfClean(path(QStringLiteral("out.pdf")));
}

TEST_F(PdfExport, NoFileNameAndNoStreamExportsNothing)
{
    addPages(1);
    // Without a file name or stream, Export returns false, writes nothing into the folder and
    // records no error.
    EXPECT_FALSE(pages().Export(&filter));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(report->ErrorList().text().isEmpty());
}

TEST_F(PdfExport, WritesToAGivenStream)
{
    addPages(2);
    bralvo::platform::MemoryStream out;
    filter.SetStream(&out);
    ASSERT_TRUE(pages().Export(&filter));
    writeChecked(out.data(), QStringLiteral("stream.pdf"));
    // With a stream set, the whole document goes into the stream, and nothing is opened.
    EXPECT_TRUE(opened.isEmpty());
}

// Pages of a mirrored report are placed as the preview and the printer
// place them: the even ones start at the right margin.
TEST_F(PdfExport, EvenPagesOfAMirroredReportStartAtTheRightMargin)
{
    addPages(2);
    for (auto &page : pages().pages) {
        page->SetLeftMargin(10);
        page->SetRightMargin(30);
        page->SetMirrorMargins(true);
    }
    filter.SetFileName(path(QStringLiteral("mirror.pdf")));
    ASSERT_TRUE(pages().Export(&filter));
    expectQpdfClean(filter.FileName());
    // The word boxes of "Strana" on each page, in points.
    const QString boxes = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), filter.FileName(),
                                                               QStringLiteral("-")})
                              .output;
    // Each word box is a tag whose xMin attribute comes before the word, so the capture is the
    // left edge of each Strana.
    const QRegularExpression word(QStringLiteral(R"re(xMin="([0-9.]+)"[^>]*>Strana<)re"));
    QList<double> lefts;
    for (auto it = word.globalMatch(boxes); it.hasNext();)
        lefts << it.next().captured(1).toDouble();
    ASSERT_EQ(lefts.size(), 2) << boxes.toStdString();
    // With margins of 10 and 30 mm swapped on page 2, its text moves 30 - 10 = 20 mm right, about
    // 56.7 points.
    EXPECT_NEAR(lefts[1] - lefts[0], 20 / 25.4 * 72, 0.5);  // 20 mm further right
}

// The process may write only a few bytes per file while the document is
// written, as on a full disk.
struct FileSizeLimit {
    rlimit saved{};
    explicit FileSizeLimit(rlim_t bytes)
    {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = bytes;
        // Only the soft limit is lowered, so the destructor can raise it back to the saved value.
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
};

TEST_F(PdfExport, AFailedWriteLeavesNoPartialFileAndIsReported)
{
    addPages(2);
    filter.SetEmbeddedFonts(true); // the font file makes the document large
    filter.SetOpenAfterExport(true);
    // The first round has no file at the target, and the second writes over a file with old
    // content. In both, 20000 bytes is too little for the document.
    for (bool existed : {false, true}) {
        const QString target = path(QStringLiteral("failed-%1.pdf").arg(existed));
        if (existed) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old content");
        }
        filter.SetFileName(target);
        // Errors from the earlier round are cleared, so each round's report is checked on its own.
        report->ErrorList().clear();
        bool result = true;
        {
            // The limit is lifted at the end of the block, before the files are looked at.
            FileSizeLimit limit(20000);
            result = pages().Export(&filter);
        }
        EXPECT_FALSE(result);
        EXPECT_FALSE(report->ErrorList().text().isEmpty());
        EXPECT_TRUE(opened.isEmpty());
        QFile after(target);
        EXPECT_EQ(after.exists(), existed);
        if (existed) {
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), QByteArray("old content"));
        }
        // No scratch file or partial copy is left: only the old file, if there was one.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), existed ? 1 : 0);
    }
}

// A FIFO or a folder is no file to replace: the export stops with a
// clear error before a page is made, and the target stays what it was.
TEST_F(PdfExport, OnlyARegularFileIsReplaced)
{
    addPages(1);
    const QString fifo = path(QStringLiteral("pipe.pdf"));
    // The FIFO is made with owner read and write only.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = path(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString &target : {fifo, folder}) {
        SCOPED_TRACE(target.toStdString());
        filter.SetFileName(target);
        try {
            // Export must throw a StreamError here; returning at all fails the test.
            pages().Export(&filter);
            ADD_FAILURE() << "export over a special file went ahead";
        } catch (const bralvo::platform::StreamError &e) {
            EXPECT_TRUE(e.userText().contains(QStringLiteral("Not a regular file"))) << e.userText().toStdString();
        }
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        // stat must still show the target's type as a FIFO or a folder, so neither was replaced.
        EXPECT_EQ(st.st_mode & S_IFMT, target == fifo ? mode_t(S_IFIFO) : mode_t(S_IFDIR));
    }
    EXPECT_TRUE(opened.isEmpty());
    // System is included so the FIFO is listed, while the folder is not, being no file. The count
    // of 1 therefore means no PDF was created beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size(), 1);
}

// Notes the scratch file as the document is about to be written.
class ScratchWatchingExport : public TrpPDFExport {
public:
    QString scratch;
    bool existed = false;
    void Finish() override
    {
        // The name and existence are read before the base Finish runs. The test later checks that
        // the temp folder is empty.
        scratch = PdfFile()->TempFileName();
        existed = QFile::exists(scratch);
        TrpPDFExport::Finish();
    }
};

TEST_F(PdfExport, LargeReportsUseAScratchFileThatIsRemoved)
{
    QTemporaryDir temp;
    report->EngineOptions()->SetTempDir(temp.path());
    // 200 pages use no scratch file; 201 pages with the file cache do, and 201 without it do not.
    // The switch lies between 200 and 201 and needs UseFileCache.
    for (const auto &[count, cache, scratch] : {std::tuple{200, true, false}, std::tuple{201, true, true},
                                                std::tuple{201, false, false}}) {
        pages().pages.clear();
        addPages(count);
        ScratchWatchingExport watching;
        watching.SetShowDialog(false);
        watching.SetShowProgress(false);
        watching.SetUseFileCache(cache);
        watching.SetFileName(path(QStringLiteral("large-%1-%2.pdf").arg(count).arg(cache)));
        ASSERT_TRUE(pages().Export(&watching));
        EXPECT_EQ(!watching.scratch.isEmpty(), scratch) << count;
        if (scratch) {
            // The scratch file is named with the prefix fr and sits in the engine's temp folder
            // set above.
            EXPECT_TRUE(QFileInfo(watching.scratch).fileName().startsWith(QLatin1String("fr")));
            EXPECT_EQ(QFileInfo(watching.scratch).absolutePath(), QDir(temp.path()).absolutePath());
            EXPECT_TRUE(watching.existed);
        }
        EXPECT_TRUE(QDir(temp.path()).isEmpty()) << count;
        expectQpdfClean(watching.FileName());
        EXPECT_TRUE(pdfinfo(watching.FileName()).simplified().contains(QStringLiteral("Pages: %1").arg(count)));
        const QString text = pdftotext(watching.FileName());
        // The newline after Strana 1 keeps Strana 10 to 200 from standing in for page 1.
        EXPECT_TRUE(text.contains(QStringLiteral("Strana 1\n")) && text.contains(QStringLiteral("Strana %1").arg(count)));
    }
}

TEST_F(PdfExport, NotPrintableObjectsOnlyWhenAsked)
{
    addPages(1);
    // The first object of page 0 is the band that addPages made.
    auto *band = static_cast<TrpComponent *>(pages().GetPage(0)->Objects().first());
    memoOn(*band, QStringLiteral("Len na obrazovke"), 20, 20, 300, 20)->SetPrintable(false);
    for (bool all : {false, true}) {
        filter.SetFileName(path(QStringLiteral("printable-%1.pdf").arg(all)));
        filter.SetExportNotPrintable(all);
        ASSERT_TRUE(pages().Export(&filter));
        expectQpdfClean(filter.FileName());
        // The memo marked not printable is exported only when ExportNotPrintable is on.
        EXPECT_EQ(pdftotext(filter.FileName()).contains(QLatin1String("Len na obrazovke")), all);
    }
}

TEST_F(PdfExport, OptionsDefaultsAndTexts)
{
    TrpPDFExport fresh;
    EXPECT_TRUE(fresh.Compressed());
    EXPECT_FALSE(fresh.EmbeddedFonts());
    EXPECT_FALSE(fresh.OpenAfterExport());
    EXPECT_TRUE(fresh.HTMLTags());
    EXPECT_EQ(fresh.Author(), QStringLiteral("VevuRodevi"));
    EXPECT_EQ(fresh.Subject(), QStringLiteral("VevuRodevi PDF export"));
    EXPECT_TRUE(fresh.Creator().startsWith(QLatin1String("VevuRodevi (")));
    EXPECT_EQ(fresh.GetDescription(), QStringLiteral("PDF file"));
    EXPECT_EQ(fresh.FileFilter(), QStringLiteral("Adobe PDF file (*.pdf)|*.pdf"));
    EXPECT_EQ(fresh.FileExtension(), QStringLiteral(".pdf"));
    EXPECT_EQ(GetResources().Get(QStringLiteral("8702")), QStringLiteral("Embedded fonts"));
    // Constructing a filter puts it in the global filter list.
    EXPECT_TRUE(exportFilters().contains(&fresh));
    // Every option reaches the document.
    addPages(1);
    filter.SetAuthor(QStringLiteral("Tamrex"));
    filter.SetSubject(QStringLiteral("Export PDF..."));
    filter.SetCreator(QStringLiteral("Tamrex"));
    // Compression is off, so the page text can be matched as a plain show-text operator.
    filter.SetCompressed(false);
    // The report's name reaches the document as its title, written as a UTF-16 hex string.
    report->ReportOptions()->SetName(QStringLiteral("Faktúry"));
    bralvo::platform::MemoryStream out;
    filter.SetStream(&out);
    ASSERT_TRUE(pages().Export(&filter));
    const QByteArray pdf = out.data();
    EXPECT_TRUE(pdf.contains("/Producer (Tamrex)\r\n/Author (Tamrex)\r\n/Subject (Export PDF...)\r\n"));
    EXPECT_TRUE(pdf.contains("/Title <FEFF"));
    EXPECT_TRUE(pdf.contains("(Strana 1) Tj"));
    writeChecked(pdf, QStringLiteral("options.pdf"));
}

TEST(PdfExportClass, PropertiesInTableOrderAndReadableByName)
{
    TrpPDFExport filter;
    EXPECT_EQ(bralvo::platform::findClass(QStringLiteral("TrpPDFExport")), &TrpPDFExport::staticClass());
    QStringList names;
    QStringList alwaysStored;
    // These are the enumeration properties that have no default ordinal.
    for (const bralvo::platform::PropInfo &p : TrpPDFExport::staticClass().allProperties()) {
        names << p.name;
        if (!p.defaultOrd && p.kind == bralvo::platform::PropKind::Enumeration)
            alwaysStored << p.name;
    }
    // From Compressed on, the class lists these properties in exactly this order, and ShowProgress
    // comes just before them.
    EXPECT_EQ(names.mid(names.indexOf(QStringLiteral("Compressed"))),
              QStringList({"Compressed", "EmbeddedFonts", "OpenAfterExport", "PrintOptimized", "Outline", "Author",
                           "Subject", "Background", "Creator", "HTMLTags"}));
    EXPECT_EQ(names.indexOf(QStringLiteral("ShowProgress")), names.indexOf(QStringLiteral("Compressed")) - 1);
    EXPECT_TRUE(alwaysStored.contains(QStringLiteral("PrintOptimized")));
    EXPECT_TRUE(alwaysStored.contains(QStringLiteral("HTMLTags")));
    // Compressed is not among them, while PrintOptimized and HTMLTags are.
    EXPECT_FALSE(alwaysStored.contains(QStringLiteral("Compressed")));
}

TEST(PdfExportClass, ProgramWindowsOptions)
{
    for (bool billList : {false, true}) {
        TrpPDFExport filter;
        filter.SetOutline(true);
        filter.SetUseFileCache(false);
        // The preset overrides the UseFileCache and Outline values set before it. Only Compressed
        // depends on billList, and it is off when billList is true.
        SetProgramPdfOptions(filter, billList);
        EXPECT_TRUE(filter.UseFileCache());
        EXPECT_TRUE(filter.ShowProgress());
        EXPECT_TRUE(filter.OpenAfterExport());
        EXPECT_FALSE(filter.PrintOptimized());
        EXPECT_FALSE(filter.Outline());
        EXPECT_EQ(filter.Author(), QStringLiteral("Tamrex"));
        EXPECT_EQ(filter.Subject(), QStringLiteral("Export PDF..."));
        EXPECT_EQ(filter.Creator(), QStringLiteral("Tamrex"));
        EXPECT_TRUE(filter.HTMLTags());
        EXPECT_EQ(filter.Compressed(), !billList);
    }
}

// The dialog is worked by the test through its named controls.
class PdfExportDialog : public PdfExport {
protected:
    void TearDown() override
    {
        // The runner hook is static, so it is cleared before the base teardown.
        TrpPDFExportDialog::SetRunner(nullptr);
        PdfExport::TearDown();
    }
    template <class W>
    static W *find(TrpPDFExportDialog &d, const char *name)
    {
        // Controls are found by object name; a missing one is reported as a failure that names it.
        W *w = d.findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

class StubPreview : public TrpCustomPreview {
public:
    // Both overrides do nothing, so the report gets a preview with no window.
    void SetReport(TrpReport *, TrpCustomPreviewPages *) override {}
    void Init() override {}
};

TEST_F(PdfExportDialog, CurrentPageExportsThePageShown)
{
    StubPreview preview;
    report->SetPreview(&preview);
    addPages(3);
    // Preview page 2 is the one shown, so choosing CurPageRB must export only Strana 2.
    pages().SetPreviewPageNo(2);
    filter.SetShowDialog(true);
    // The runner replaces running the dialog: it sets controls and returns as if the user
    // accepted.
    TrpPDFExportDialog::SetRunner([](TrpPDFExportDialog &d) {
        find<QRadioButton>(d, "CurPageRB")->setChecked(true);
        return int(QDialog::Accepted);
    });
    bralvo::test::ScriptedMessageBoxes boxes;
    // The save-file dialog that follows is answered with this path.
    boxes.answerSaveFile(path(QStringLiteral("current.pdf")));
    ASSERT_TRUE(pages().Export(&filter));
    expectQpdfClean(path(QStringLiteral("current.pdf")));
    const QString text = pdftotext(path(QStringLiteral("current.pdf")));
    EXPECT_TRUE(text.contains(QLatin1String("Strana 2")));
    EXPECT_FALSE(text.contains(QLatin1String("Strana 1")));
    EXPECT_FALSE(text.contains(QLatin1String("Strana 3")));
    // The preview is detached before the local object goes out of scope.
    report->SetPreview(nullptr);
}

TEST_F(PdfExportDialog, PageNumbersTakeDigitsOnlyAndCheckTheirOption)
{
    // With the preview's outline turned off, the dialog shows OutlineCB unchecked and disabled.
    report->PreviewOptions()->SetOutlineVisible(false);
    filter.SetEmbeddedFonts(true);
    QString typed;
    bool rangeChecked = false, outlineChecked = true, outlineEnabled = true, embeddedShown = false;
    TrpPDFExportDialog::SetRunner([&](TrpPDFExportDialog &d) {
        QLineEdit *edit = find<QLineEdit>(d, "PageNumbersE");
        // Letters are refused as they are typed, so x1-3,a5 is left as 1-3,5. Typing alone also
        // checks the page-numbers option.
        QTest::keyClicks(edit, QStringLiteral("x1-3,a5"));
        typed = edit->text();
        rangeChecked = find<QRadioButton>(d, "PageNumbersRB")->isChecked();
        outlineChecked = find<QCheckBox>(d, "OutlineCB")->isChecked();
        outlineEnabled = find<QCheckBox>(d, "OutlineCB")->isEnabled();
        embeddedShown = find<QCheckBox>(d, "EmbeddedCB")->isChecked();
        // Unchecking compression in the dialog must carry back to the filter after acceptance.
        find<QCheckBox>(d, "CompressedCB")->setChecked(false);
        return int(QDialog::Accepted);
    });
    bralvo::test::ScriptedMessageBoxes boxes;
    boxes.answerSaveFile(path(QStringLiteral("chosen.pdf")));
    filter.SetReport(report.get());
    // Accepting the dialog and choosing a file makes ShowModal return 1.
    EXPECT_EQ(filter.ShowModal(), 1);
    EXPECT_EQ(typed, QStringLiteral("1-3,5"));
    EXPECT_TRUE(rangeChecked);
    EXPECT_FALSE(outlineChecked);
    EXPECT_FALSE(outlineEnabled);
    EXPECT_TRUE(embeddedShown);
    EXPECT_EQ(filter.PageRange(), QStringLiteral("1-3,5"));
    EXPECT_FALSE(filter.Compressed());
    EXPECT_EQ(filter.FileName(), path(QStringLiteral("chosen.pdf")));
    ASSERT_EQ(boxes.calls().size(), 1u);
    // The save dialog gets FileFilter's text before the |.
    EXPECT_EQ(boxes.calls()[0].request.filter, QStringLiteral("Adobe PDF file (*.pdf)"));
}

TEST_F(PdfExportDialog, CancelledSaveDialogCancelsAndTempExportsNeedNone)
{
    TrpPDFExportDialog::SetRunner([](TrpPDFExportDialog &d) {
        EXPECT_FALSE(find<QCheckBox>(d, "OpenCB")->isHidden());
        return int(QDialog::Accepted);
    });
    filter.SetReport(report.get());
    {
        bralvo::test::ScriptedMessageBoxes boxes;
        boxes.answerSaveFile(std::nullopt);
        // Cancelling the save-file dialog makes ShowModal return 2, even though the options dialog
        // was accepted.
        EXPECT_EQ(filter.ShowModal(), 2);
    }
    // A temp-file export needs no save-file answer. OpenCB is hidden, OpenAfterExport is turned
    // off, and the name is a .pdf starting with fr that does not exist yet.
    filter.SetTempFileExport(true);
    filter.SetOpenAfterExport(true);
    TrpPDFExportDialog::SetRunner([](TrpPDFExportDialog &d) {
        EXPECT_TRUE(find<QCheckBox>(d, "OpenCB")->isHidden());
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(filter.ShowModal(), 1);
    EXPECT_FALSE(filter.OpenAfterExport());
    EXPECT_TRUE(filter.FileName().endsWith(QLatin1String(".pdf")));
    EXPECT_TRUE(QFileInfo(filter.FileName()).fileName().startsWith(QLatin1String("fr")));
    EXPECT_FALSE(QFile::exists(filter.FileName()));
}

} // namespace

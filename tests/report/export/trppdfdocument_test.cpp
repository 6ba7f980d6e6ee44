// The document as a whole: object order and numbering, cross-reference
// table and trailer, page size, information, compression and bookmarks,
// judged by qpdf and poppler.
#include "pdfpages.h"
#include "pdftools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bralvo::report;
using namespace bralvo::report::testing;

namespace {

// Checks the PDF that TrpPDFFile writes, both as raw bytes and through external readers. Each test
// builds pages with the shared page helpers, adds them to a TrpPDFFile, takes the written bytes,
// then matches object bodies by number and passes a written copy to pdfinfo, pdftotext or qpdf.
// Object numbers follow a fixed order: the catalog is 1 and the information dictionary 2. Without
// outlines the page tree is 3, then the fonts, then each page followed by its content stream;
// outlines take 3 and up and push the page tree back. Dates are blanked wherever whole documents
// are compared byte for byte, because they follow the clock.
QString simplified(const QString &text)
{
    return text.simplified();
}

TEST(PdfDocument, OneMemoReportHasSevenObjectsInOrder)
{
    auto page = a4Page();
    memoOn(*page, QStringLiteral("Faktúra číslo"));
    TrpPDFFile file(false, QString());
    const QByteArray pdf = documentOf(file, *page);

    // The header is the version line, then a second comment line of high bytes, then object 1 at
    // once, all ending in CR LF.
    EXPECT_TRUE(pdf.startsWith("%PDF-1.3\r\n%\xE2\xE3\xCF\xD3\r\n1 0 obj\r\n"));
    const struct {
        int number;
        const char *holds;
    } objects[] = {{1, "/Type /Catalog"},       {2, "/Producer"},   {3, "/Type /Pages"},
                   {4, "/Type /Font"},          {5, "/Type /FontDescriptor"},
                   {6, "/Type /Page\r\n"},      {7, "/Filter /FlateDecode"}};
    // The /Type /Page marker keeps its CR LF so that it cannot match the /Type /Pages of object 3.
    for (const auto &o : objects)
        EXPECT_TRUE(objectText(pdf, o.number).contains(o.holds)) << o.number;
    EXPECT_TRUE(objectText(pdf, 1).contains("/Pages 3 0 R\r\n/PageMode /UseNone"));
    EXPECT_TRUE(objectText(pdf, 3).contains("/Kids [6 0 R ]\r\n/Count 1"));
    EXPECT_TRUE(objectText(pdf, 6).contains("/F0 4 0 R"));
    EXPECT_TRUE(objectText(pdf, 6).contains("/Contents 7 0 R"));
    // Seven objects plus the free entry 0 give the table eight entries, which is why the
    // subsection reads "0 8" and the trailer /Size 8.
    EXPECT_TRUE(pdf.contains("xref\r\n0 8\r\n0000000000 65535 f\r\n"));
    EXPECT_TRUE(pdf.contains("trailer\r\n<<\r\n/Size 8\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>\r\nstartxref\r\n"));
    EXPECT_TRUE(pdf.endsWith("%%EOF\r\n"));
    // startxref names the real offset of the table.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("startxref\\r\\n(\\d+)\\r\\n"))
                                          .match(QString::fromLatin1(pdf));
    ASSERT_TRUE(m.hasMatch());
    // The number after startxref must equal the offset where the table's own xref keyword begins.
    // The search string includes the subsection header, so it cannot hit the xref inside
    // "startxref".
    EXPECT_EQ(pdf.indexOf("xref\r\n0 8"), m.captured(1).toLongLong());

    const QString path = writeChecked(pdf, QStringLiteral("one-memo.pdf"));
    const QString info = simplified(pdfinfo(path));
    EXPECT_TRUE(info.contains(QLatin1String("PDF version: 1.3"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("Pages: 1"))) << info.toStdString();
    // 595.28 x 841.89 points is 210 x 297 mm at 72 points per inch.
    EXPECT_TRUE(info.contains(QLatin1String("Page size: 595.28 x 841.89 pts (A4)"))) << info.toStdString();
    // The accented memo text must come back from extraction intact, not just its ASCII letters.
    EXPECT_TRUE(pdftotext(path).contains(QStringLiteral("Faktúra číslo")));
}

TEST(PdfDocument, InformationDictionaryAndTitle)
{
    auto page = a4Page();
    TrpPDFFile file(false, QString());
    file.SetAuthor(QStringLiteral("Tamrex"));
    file.SetSubject(QStringLiteral("Export PDF..."));
    file.SetProducer(QStringLiteral("Tamrex"));
    file.SetTitle(QStringLiteral("Prehľad faktúr"));
    const QByteArray pdf = documentOf(file, *page);
    const QByteArray info = objectText(pdf, 2);
    // These three entries are plain literal strings written in this fixed order, Producer first.
    EXPECT_TRUE(info.contains("/Producer (Tamrex)\r\n/Author (Tamrex)\r\n/Subject (Export PDF...)\r\n"));
    // The title has accented letters and is written as a hex string that begins with the UTF-16
    // byte order mark.
    EXPECT_TRUE(info.contains("/Title <FEFF"));
    // Only the form of the date is checked, D: followed by fourteen digits, since its value
    // follows the clock.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/CreationDate \\(D:\\d{14}\\)")).match(QString::fromLatin1(info)).hasMatch());
    // The catalog asks viewers to show the title instead of the file name.
    EXPECT_TRUE(objectText(pdf, 1).contains("/ViewerPreferences << /DisplayDocTitle true >>"));
    const QString path = writeChecked(pdf, QStringLiteral("info.pdf"));
    EXPECT_TRUE(pdfinfo(path).contains(QStringLiteral("Prehľad faktúr")));
}

// Content streams: flate with both lengths, or plain ending in CR LF.
TEST(PdfDocument, ContentIsCompressedOnlyWhenAsked)
{
    for (bool compressed : {true, false}) {
        auto page = a4Page();
        memoOn(*page, QStringLiteral("a(b)c\\d"));
        TrpPDFFile file(false, QString());
        file.SetCompressed(compressed);
        const QByteArray pdf = documentOf(file, *page);
        const QByteArray content = objectText(pdf, 7);
        EXPECT_EQ(content.contains("/Filter /FlateDecode /Length "), compressed);
        EXPECT_EQ(content.contains("(a\\(b\\)c\\\\d) Tj"), !compressed);
        const QString path = writeChecked(pdf, QStringLiteral("content-%1.pdf").arg(compressed));
        // Whichever way it was stored, the decoded stream holds the same escaped show-text
        // operator.
        EXPECT_TRUE(uncompressed(path).contains("(a\\(b\\)c\\\\d) Tj")) << compressed;
        EXPECT_TRUE(pdftotext(path).contains(QStringLiteral("a(b)c\\d")));
    }
}

TEST(PdfDocument, PagesGetTwoObjectsEachAfterTheFonts)
{
    TrpPDFFile file(false, QString());
    std::vector<std::unique_ptr<TrpReportPage>> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(a4Page());
        memoOn(*pages.back(), QStringLiteral("Strana %1").arg(i + 1));
        TrpPDFPage *p = file.AddPdfPage(*pages.back());
        // Each page's first object is exported as a view onto its PDF page before the next page is
        // added.
        file.ExportViewToPdf(*p, *static_cast<TrpView *>(pages.back()->Objects().first()));
    }
    const QByteArray pdf = writeDocument(file);
    // The font takes 4 and 5, and each page takes two numbers, page then content: 6/7, 8/9 and
    // 10/11. That leaves 12 as the next free number and the trailer's /Size.
    EXPECT_TRUE(objectText(pdf, 3).contains("/Kids [6 0 R 8 0 R 10 0 R ]\r\n/Count 3"));
    EXPECT_TRUE(pdf.contains("/Size 12\r\n"));
    const QString path = writeChecked(pdf, QStringLiteral("three-pages.pdf"));
    const QString text = pdftotext(path);
    // The extracted text must keep the page order, so the memos appear as Strana 1, 2, 3.
    EXPECT_LT(text.indexOf(QLatin1String("Strana 1")), text.indexOf(QLatin1String("Strana 2")));
    EXPECT_LT(text.indexOf(QLatin1String("Strana 2")), text.indexOf(QLatin1String("Strana 3")));
}

// Pages of different sizes: a list of memos (one with text to escape)
// over a ruled line and a box, and an empty page between.
std::vector<std::unique_ptr<TrpReportPage>> mixedPages()
{
    std::vector<std::unique_ptr<TrpReportPage>> pages;
    // The three pages have 30, 0 and 3 rows. Row r puts its memo at y = 40 + 24r and a rule 20
    // below it, so row 29 sits at 736 and its rule at 756.
    for (int rows : {30, 0, 3}) {
        pages.push_back(a4Page());
        for (int r = 0; r < rows; ++r) {
            memoOn(*pages.back(), QStringLiteral("Riadok %1 (suma) \\ €").arg(r), 40, 40 + 24 * r, 400, 20);
            place<TrpLineView>(*pages.back(), 40, 60 + 24 * r, 600, 0);
        }
        // The shaded box at y 900 lies below the last rule and is placed only on pages that have
        // rows.
        if (rows > 0)
            place<TrpShapeView>(*pages.back(), 40, 900, 200, 40)->SetColor(0xE0E0E0);
    }
    return pages;
}

// The whole document with its dates blanked out (they follow the clock).
QByteArray writtenWithoutDates(TrpPDFFile &file, bralvo::platform::Stream &out)
{
    // Every object on each page is exported as a view onto that page's PDF page, in page order.
    for (const auto &page : mixedPages()) {
        TrpPDFPage *pdfPage = file.AddPdfPage(*page);
        for (TrpComponent *c : page->Objects())
            file.ExportViewToPdf(*pdfPage, *static_cast<TrpView *>(c));
    }
    file.Write(out);
    // The stream is rewound so that readAll returns the document from its first byte.
    out.seek(0);
    QString text = QString::fromLatin1(out.readAll());
    // Each creation date becomes fourteen zeros, so runs made in different seconds compare equal.
    text.replace(QRegularExpression(QStringLiteral("\\(D:\\d{14}\\)")), QStringLiteral("(D:00000000000000)"));
    return text.toLatin1();
}

// Pages that hold their own content write what pages read back from the
// scratch file write, compressed or not, into a memory stream (which
// reserves room for the pages) or a file.
TEST(PdfDocument, HeldAndScratchFileContentWriteTheSameDocument)
{
    QTemporaryDir dir;
    for (bool compressed : {false, true}) {
        // scratchFile picks the TrpPDFFile mode that keeps page content in a file under dir.
        // toFile picks a file stream instead of a memory stream.
        const auto written = [&](bool scratchFile, bool toFile) {
            TrpPDFFile file(scratchFile, dir.path());
            file.SetCompressed(compressed);
            if (!toFile) {
                bralvo::platform::MemoryStream out;
                return writtenWithoutDates(file, out);
            }
            bralvo::platform::FileStream out(dir.filePath(QStringLiteral("out.pdf")),
                                             bralvo::platform::FileStream::Mode::Create);
            return writtenWithoutDates(file, out);
        };
        // The held-content, memory-stream document is the reference that the other two ways must
        // match byte for byte.
        const QByteArray held = written(false, false);
        EXPECT_EQ(written(true, false), held) << compressed;
        EXPECT_EQ(written(false, true), held) << compressed;
        const QString path = writeChecked(held, QStringLiteral("held-%1.pdf").arg(compressed));
        EXPECT_TRUE(pdfinfo(path).simplified().contains(QLatin1String("Pages: 3")));
        const QString text = pdftotext(path);
        // Row 29 is the last one on the 30-row page; its brackets, backslash and euro sign must
        // all come back.
        EXPECT_TRUE(text.contains(QStringLiteral("Riadok 29 (suma) \\ €"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Riadok 2 (suma)"))) << text.toStdString();
    }
}

// Titles of the outline tree as qpdf reads them: "title" or
// "title[child,child]" per item.
QString outlineShape(const QJsonArray &items)
{
    // Each item gives its title, then its children in brackets through recursion, then @ and
    // qpdf's 1-based page number; items are joined by commas. For example, Úvod with A on page 1
    // and B on page 2 gives Úvod[A@1,B@2]@1.
    QStringList parts;
    for (const QJsonValue &v : items) {
        const QJsonObject o = v.toObject();
        QString part = o.value(QStringLiteral("title")).toString();
        const QJsonArray kids = o.value(QStringLiteral("kids")).toArray();
        if (!kids.isEmpty())
            part += u'[' + outlineShape(kids) + u']';
        parts << part + QStringLiteral("@") + QString::number(o.value(QStringLiteral("destpageposfrom1")).toInt());
    }
    return parts.join(u',');
}

QString outlinesOf(const QString &path)
{
    // Only the outlines key of qpdf's JSON is parsed. Output that fails to parse yields an empty
    // array, and so an empty string.
    const ToolRun run = runTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), path});
    return outlineShape(QJsonDocument::fromJson(run.output.toUtf8()).object().value(QStringLiteral("outlines")).toArray());
}

TEST(PdfDocument, BookmarksFollowTheOutlineAndThePageRange)
{
    // Each item holds a title, a page index from 0, a vertical position and its children.
    const std::vector<OutlineItem> tree = {
        {QStringLiteral("Úvod"), 0, 10, {{QStringLiteral("A"), 0, 100, {}}, {QStringLiteral("B"), 1, 20, {}}}},
        {QStringLiteral("Druhá"), 1, 300, {{QStringLiteral("C"), 1, 400, {{QStringLiteral("D"), 2, 0, {}}}}}},
        {QStringLiteral("Tretia"), 2, 0, {}},
    };
    // Each case gives a page range, how many pages are added and the outline qpdf must read. With
    // range 2-3, Druhá on report page 2 becomes @1, D on page 3 becomes @2, and Úvod with A and B
    // is dropped.
    const struct {
        QString range;
        int pages;
        const char *shape;
    } cases[] = {
        {QString(), 3, "Úvod[A@1,B@2]@1,Druhá[C[D@3]@2]@2,Tretia@3"},
        // Items on page 1 go with everything below them.
        {QStringLiteral("2"), 1, "Druhá[C@1]@1"},
        {QStringLiteral("2-3"), 2, "Druhá[C[D@2]@1]@1,Tretia@2"},
    };
    for (const auto &c : cases) {
        TestOutline outline(tree);
        TrpPDFFile file(false, QString());
        file.SetOutline(true);
        file.SetOutlineSource(&outline);
        file.SetPageRange(c.range);
        // The outline is read against all three report pages, while only c.pages pages are added
        // to the file.
        file.SetTotalPages(3);
        std::vector<std::unique_ptr<TrpReportPage>> pages;
        for (int i = 0; i < c.pages; ++i) {
            pages.push_back(a4Page());
            file.AddPdfPage(*pages.back());
        }
        const QByteArray pdf = writeDocument(file);
        // With bookmarks, the catalog opens the outline pane and points at object 3, the outline
        // root.
        EXPECT_TRUE(objectText(pdf, 1).contains("/PageMode /UseOutlines\r\n/Outlines 3 0 R")) << c.range.toStdString();
        const QString path = writeChecked(pdf, QStringLiteral("outline-%1.pdf").arg(c.pages));
        EXPECT_EQ(outlinesOf(path), QString::fromUtf8(c.shape)) << c.range.toStdString();
    }
}

TEST(PdfDocument, BookmarkDestinationIsTheTopOfTheItem)
{
    TestOutline outline({{QStringLiteral("X"), 0, 100, {}}});
    // Outline 3, item 4, page tree 5, the fonts, then the page:
    // 841.89 - 100 x 0.75 rounds to 767.
    const struct {
        bool embedded;
        QString text;
        // After the outline's 3, 4 and the page tree 5, the page comes right after the fonts. With
        // no text the page is 6. A plain font adds two objects, giving 8, and embedding adds one
        // more, giving 9. The Unicode font adds five, giving 11.
        int pageObject;
    } cases[] = {
        {false, QString(), 6},
        {false, QStringLiteral("Suma"), 8},
        {true, QStringLiteral("Suma"), 9},
        {false, QStringLiteral("Ωμέγα"), 11}, // a Unicode font: five objects
    };
    for (const auto &c : cases) {
        TrpPDFFile file(false, QString());
        file.SetOutline(true);
        file.SetOutlineSource(&outline);
        file.SetEmbeddedFonts(c.embedded);
        auto page = a4Page();
        if (!c.text.isEmpty())
            memoOn(*page, c.text);
        const QByteArray pdf = documentOf(file, *page);
        // In /XYZ left top zoom, a zoom of 0 keeps the viewer's current zoom.
        const QByteArray expected = "/Dest [" + QByteArray::number(c.pageObject) + " 0 R /XYZ 0 767 0]";
        EXPECT_TRUE(objectText(pdf, 4).contains(expected)) << c.pageObject << objectText(pdf, 4).toStdString();
        EXPECT_TRUE(objectText(pdf, c.pageObject).contains("/Type /Page\r\n"));
        EXPECT_TRUE(objectText(pdf, 1).contains("/Pages 5 0 R"));
        const QString path = writeChecked(pdf, QStringLiteral("outline-dest-%1.pdf").arg(c.pageObject));
        // qpdf must resolve the destination to the only page.
        EXPECT_TRUE(outlinesOf(path).endsWith(QLatin1String("@1"))) << c.pageObject;
    }
}

TEST(PdfDocument, AnOutlineWithNothingExportedWritesNoBookmarks)
{
    TestOutline outline({{QStringLiteral("X"), 0, 0, {}}});
    TrpPDFFile file(false, QString());
    file.SetOutline(true);
    file.SetOutlineSource(&outline);
    // Range 2 of 2 drops page 1, the only page X is on, so no outline entry is left.
    file.SetPageRange(QStringLiteral("2"));
    file.SetTotalPages(2);
    auto page = a4Page();
    file.AddPdfPage(*page);
    const QByteArray pdf = writeDocument(file);
    // Although outlines were asked for, the catalog stays /UseNone and no /Outlines key is
    // written.
    EXPECT_TRUE(objectText(pdf, 1).contains("/PageMode /UseNone"));
    EXPECT_FALSE(pdf.contains("/Outlines"));
    // Without an outline the file must still pass the checks.
    writeChecked(pdf, QStringLiteral("outline-none.pdf"));
}

} // namespace

// The document: pages, fonts and writing the file in one pass.
#include "report/export/trppdffile.h"

#include "report/export/trppdfbytes.h"
#include "platform/stream.h"
#include "platform/stringlist.h"
#include "report/export/trppdffont.h"
#include "report/export/trppdfoutline.h"
#include "report/export/trppdftext.h"
#include "report/model/trpenginebases.h"
#include "report/model/trppage.h"
#include "report/model/trputils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <cmath>

namespace bralvo::report {

// --- TrpPDFPage

namespace {

// A page as large as its paper is measured from the paper's millimetres,
// not from its whole pixels, so an A4 page is 595.28 x 841.89 points.
double pagePoints(double pixels, double paperMm)
{
    // The page keeps the exact millimetre size only when its pixel size is that size rounded: 210
    // mm at 96 pixels per inch is 793.70 pixels, rounding to 794, so a 794-pixel page becomes
    // 793.70 × 0.75 = 595.28 points; any other pixel width is used as it is.
    const double exact = paperMm * kPixelsPerMm;
    return (std::nearbyint(exact) == pixels ? exact : pixels) * 0.75;
}

} // namespace

TrpPDFPage::TrpPDFPage(TrpPDFFile *file, const TrpReportPage &page, qint64 contentStart, bool mirrored)
    : m_file(file), m_width(pagePoints(page.Width(), page.PaperWidth())),
      m_height(pagePoints(page.Height(), page.PaperHeight())),
      m_marginLeft((mirrored ? page.RightMargin() : page.LeftMargin()) * kPixelsPerMm * 0.75), m_marginTop(page.TopMargin() * kPixelsPerMm * 0.75),
      m_mediaWidth(m_width), m_mediaHeight(m_height), m_contentStart(contentStart)
{
}

// A sheet has no margins, so its coordinates start at the sheet's corner until SetFrame sets a
// page frame.
TrpPDFPage::TrpPDFPage(TrpPDFFile *file, double widthPt, double heightPt, qint64 contentStart)
    : m_file(file), m_width(widthPt), m_height(heightPt), m_marginLeft(0), m_marginTop(0),
      m_mediaWidth(widthPt), m_mediaHeight(heightPt), m_contentStart(contentStart)
{
}

void TrpPDFPage::SetFrame(const TrpReportPage &page)
{
    // Only the frame changes; the media box keeps the sheet's size, set at construction.
    m_width = pagePoints(page.Width(), page.PaperWidth());
    m_height = pagePoints(page.Height(), page.PaperHeight());
    m_marginLeft = page.LeftMargin() * kPixelsPerMm * 0.75;
    m_marginTop = page.TopMargin() * kPixelsPerMm * 0.75;
}

// Marks the page finished, so FinishPage leaves it alone from then on.
void TrpPDFPage::SetContent(qint64 start, qint64 length, qint64 rawLength, bool packed)
{
    m_contentStart = start;
    m_contentLength = length;
    m_rawLength = rawLength;
    m_packed = packed;
    m_finished = true;
}

void TrpPDFPage::HoldContent(QByteArray content, qint64 rawLength, bool packed)
{
    // Held content starts at 0, and its length is the held buffer's size.
    SetContent(0, content.size(), rawLength, packed);
    m_held = std::move(content);
}

void TrpPDFPage::Write(platform::Stream &stream)
{
    // Sends out any bytes still buffered before StartObject records this object's offset.
    TrpPDFElement::Write(stream);
    const int number = m_file->StartObject(*this, stream);
    QByteArray &out = Out();
    out += "<<\r\n/Type /Page\r\n/Parent ";
    AppendPdfInt(out, m_file->PagesObject());
    out += " 0 R\r\n/MediaBox [0 0 ";
    AppendPdfNumber(out, m_mediaWidth);
    out += ' ';
    AppendPdfNumber(out, m_mediaHeight);
    out += " ]\r\n/Resources <<\r\n/Font <<\r\n";
    for (const auto &font : m_file->Fonts()) {
        out += "/F";
        // Fonts are named /F0, /F1, … by their 1-based index minus one; the object number is the
        // font's offset within the font block plus FontBase.
        AppendPdfInt(out, font->Index() - 1);
        out += ' ';
        AppendPdfInt(out, m_file->FontBase() + font->FirstObject());
        out += " 0 R\r\n";
    }
    out += ">>\r\n/XObject <<\r\n>>\r\n/ProcSet [/PDF /Text /ImageC ]\r\n>>\r\n/Contents ";
    // The content stream is always the object just after the page object, so each page takes
    // exactly two object numbers.
    AppendPdfInt(out, number + 1);
    out += " 0 R\r\n>>\r\nendobj\r\n";

    // The view may point into m_read, which the next PageContent call reuses; it is used up before
    // then.
    const QByteArrayView content = m_file->PageContent(*this);
    m_file->StartObject(*this, stream);
    if (m_packed) {
        // /Length is the compressed size and /Length1 the size before compression.
        out += "<< /Filter /FlateDecode /Length ";
        AppendPdfInt(out, content.size());
        out += " /Length1 ";
        AppendPdfInt(out, m_rawLength);
        out += " >>\r\nstream\r\n";
        // The dictionary is flushed before the raw content so the bytes reach the stream in order;
        // the content bypasses the page's buffer.
        Flush(stream);
        stream.write(content.data(), content.size());
        out += "\r\n";
    } else {
        out += "<< /Length ";
        AppendPdfInt(out, content.size());
        out += " >>\r\nstream\r\n";
        Flush(stream);
        stream.write(content.data(), content.size());
    }
    out += "endstream\r\nendobj\r\n";
    Flush(stream);
}

// --- TrpPDFFile

TrpPDFFile::TrpPDFFile(bool useTempFile, const QString &tempDir) : m_toolkit(std::make_unique<TrpPDFToolkit>())
{
    // Without a scratch file each finished page keeps its content in memory until Write.
    if (useTempFile) {
        m_tempFileName = MakeTempFileNameIn(tempDir);
        m_scratch = std::make_unique<platform::FileStream>(m_tempFileName, platform::FileStream::Mode::Create);
    }
}

TrpPDFFile::~TrpPDFFile()
{
    // Pages and fonts go before the scratch stream is closed, and the file is removed only after
    // that.
    Clear();
    m_scratch.reset();
    if (!m_tempFileName.isEmpty())
        QFile::remove(m_tempFileName);
}

void TrpPDFFile::Clear()
{
    m_pages.clear();
    m_fonts.clear();
    m_xref.clear();
}

void TrpPDFFile::AddWarning(const QString &text)
{
    // A warning repeated by many views is kept only once, in the order first seen.
    if (!m_warnings.contains(text))
        m_warnings.append(text);
}

TrpPDFPage *TrpPDFFile::AddPdfPage(const TrpReportPage &page, bool mirrored)
{
    return addPage([&](qint64 position) { return std::make_unique<TrpPDFPage>(this, page, position, mirrored); });
}

TrpPDFPage *TrpPDFFile::AddPdfSheet(double widthPt, double heightPt)
{
    return addPage([&](qint64 position) { return std::make_unique<TrpPDFPage>(this, widthPt, heightPt, position); });
}

TrpPDFPage *TrpPDFFile::addPage(const std::function<std::unique_ptr<TrpPDFPage>(qint64 position)> &make)
{
    qint64 lastLength = 0;
    if (!m_pages.empty()) {
        // Starting a page finishes the one before it, so at most the last page is unfinished.
        FinishPage(*m_pages.back());
        lastLength = m_pages.back()->RawLength();
    }
    // The start position is provisional: SetContent replaces it with the scratch position at the
    // time the page is finished.
    std::unique_ptr<TrpPDFPage> pdfPage = make(m_scratch ? m_scratch->position() : 0);
    // Page indexes are 1-based, in the order pages are added.
    pdfPage->SetIndex(int(m_pages.size()) + 1);
    // The pages of a report are much alike: room for as much as the last
    // one spares the new page's buffer its steps of growing.
    pdfPage->Out().reserve(lastLength);
    m_pages.push_back(std::move(pdfPage));
    return m_pages.back().get();
}

int TrpPDFFile::FindOrAddPdfFont(const platform::Font &font, bool unicode)
{
    const int charset = ResolvedCharset(font.charset());
    // A linear search; a font is reused only if the Unicode mode, name, style and resolved
    // character set all match.
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const TrpPDFFont &f = *m_fonts[i];
        if (f.IsUnicode() == unicode && f.Font().name() == font.name() && f.Font().style() == font.style() &&
            f.Charset() == charset)
            return int(i);
    }
    m_fonts.push_back(std::make_unique<TrpPDFFont>(this, font, unicode));
    // The font's own index is 1-based while the returned one is 0-based; page resources name a
    // font by its index minus one.
    m_fonts.back()->SetIndex(int(m_fonts.size()));
    return int(m_fonts.size()) - 1;
}

int TrpPDFFile::StartObject(TrpPDFElement &element, platform::Stream &stream)
{
    // Flushing first makes stream.position() the exact offset where "N 0 obj" begins, as the
    // cross-reference table needs.
    element.Flush(stream);
    m_xref.append(stream.position());
    ++m_objectCount;
    AppendPdfInt(element.Out(), m_objectCount);
    element.Out() += " 0 obj\r\n";
    return m_objectCount;
}

QByteArrayView TrpPDFFile::PageContent(const TrpPDFPage &page)
{
    if (!m_scratch)
        return page.HeldContent();
    m_scratch->seek(page.ContentStart());
    m_read.resize(page.ContentLength());
    // The read buffer is reused for every page, so a long export holds one page's content at a
    // time.
    m_scratch->readExactly(m_read.data(), m_read.size());
    return m_read;
}

void TrpPDFFile::FinishPage(TrpPDFPage &page)
{
    if (page.Finished())
        return;
    // The graphics state serves only while the page is built; kept, its
    // saved states would stay on the heap for the whole export.
    page.State() = TrpPDFStateStack();
    // Taken, not copied: a held plain page keeps the buffer it was built in.
    QByteArray content = std::move(page.Out());
    const qint64 rawLength = content.size();
    // Compression is decided when the page is finished, so changing Compressed affects only the
    // pages finished later.
    if (m_compressed) {
        const QByteArray &packed = CompressContent(content);
        if (m_scratch) {
            page.SetContent(m_scratch->position(), packed.size(), rawLength, true);
            m_scratch->write(packed);
        } else {
            // The packed buffer is shared by all pages and is overwritten by the next compression,
            // so a held page takes a copy.
            page.HoldContent(QByteArray(packed.constData(), packed.size()), rawLength, true);
        }
    } else if (m_scratch) {
        page.SetContent(m_scratch->position(), rawLength, rawLength, false);
        m_scratch->write(content);
    } else {
        page.HoldContent(std::move(content), rawLength, false);
    }
}

const QByteArray &TrpPDFFile::CompressContent(QByteArrayView content)
{
    // The deflater is made once and made again only when the content level has changed since.
    if (!m_deflater || m_deflater->Level() != m_contentLevel)
        m_deflater = std::make_unique<TrpPDFDeflater>(m_contentLevel);
    m_deflater->Compress(content.data(), content.size(), m_packed);
    return m_packed;
}

namespace {

// Exported page numbers of a range, for matching bookmarks; empty: all.
QSet<int> exportedPages(const QString &range, int totalPages)
{
    QSet<int> pages;
    // An empty set stands for every page.
    if (range.isEmpty())
        return pages;
    platform::StringList list;
    // The numbers are 1-based page numbers; the callers compare them with index + 1.
    ParsePageNumbers(range, list, totalPages);
    for (int i = 0; i < list.count(); ++i)
        pages.insert(list.at(i).toInt());
    return pages;
}

} // namespace

void TrpPDFFile::Write(platform::Stream &stream)
{
    TrpPDFElement::Write(stream);
    // Object numbering restarts, so every object is numbered and recorded afresh in this pass.
    m_xref.clear();
    m_objectCount = 0;
    std::unique_ptr<TrpPDFOutlineNode> outline;
    QList<int> exported; // 0-based page of the report for each exported page
    const QSet<int> range = exportedPages(m_pageRange, m_totalPages);
    // Report pages are walked in order and those inside the range are taken, stopping once there
    // is one for each PDF page; e.g. a range "2-3" of 5 pages gives exported = [1, 2].
    for (int p = 0; exported.size() < int(m_pages.size()) && p < std::max(m_totalPages, int(m_pages.size())); ++p) {
        if (range.isEmpty() || range.contains(p + 1))
            exported.append(p);
    }
    if (m_outline && m_outlineSource) {
        outline = BuildPdfOutline(*m_outlineSource, [&](int page) { return range.isEmpty() || range.contains(page + 1); });
        // Bookmarks that all fall outside the range leave an empty root, which is dropped so the
        // catalog gets no outline.
        if (!outline->FirstChild)
            outline.reset();
    }
    // Records whether bookmarks were actually written.
    m_outline = outline != nullptr;
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));

    AppendLine("%PDF-1.3");
    Append(QByteArray("%\xE2\xE3\xCF\xD3"));
    AppendLine("");
    writeCatalog(stream, outline.get(), outline ? outline->CountTree : 0);
    writeInfo(stream, date);
    if (outline) {
        TrpPDFOutlineWriter writer;
        writer.out = this;
        writer.startObject = [&] { return StartObject(*this, stream); };
        // Object numbers of pages are computed before the fonts are written: the first page
        // follows the page tree and every font's objects, and each page takes two.
        int firstPage = m_pagesObject + 1; // after the page tree and the fonts
        for (const auto &font : m_fonts)
            firstPage += font->CountObjects();
        writer.pageObject = [&, firstPage](int page) {
            const int i = int(exported.indexOf(page));
            // A bookmark on a page that was not exported points to object 0 with height 0.
            return i < 0 ? 0 : firstPage + 2 * i;
        };
        writer.pageHeight = [&](int page) {
            const int i = int(exported.indexOf(page));
            return i < 0 ? 0.0 : m_pages[size_t(i)]->Height();
        };
        writer.Write(*outline);
    }
    // FontBase is the number before the page tree, so the page tree gets FontBase + 1 and the
    // fonts follow it.
    m_fontBase = m_objectCount;
    ++m_objectCount;
    // The placeholder keeps the table in object order; writePageTree fills it with the real
    // offset.
    m_xref.append(0); // the page tree's place, filled when it is written
    for (const auto &font : m_fonts) {
        Flush(stream);
        font->Write(stream);
    }
    m_firstPageObject = m_objectCount + 1;
    // The last page is still unfinished at this point, since only starting a page finishes the one
    // before it.
    if (!m_pages.empty())
        FinishPage(*m_pages.back());
    Flush(stream);
    // Room for everything that remains is reserved in the output at once, using the upper bound
    // from pagesSizeBound.
    stream.reserve(stream.position() + pagesSizeBound());
    for (const auto &page : m_pages)
        page->Write(stream);
    writePageTree(stream);
    writeXrefAndTrailer(stream);
}

void TrpPDFFile::writeCatalog(platform::Stream &stream, const TrpPDFOutlineNode *root, int nodeCount)
{
    // Catalog is 1 and information 2; bookmarks take 3 up to nodeCount + 3 (the root and every
    // node), so the page tree is 3 without an outline, e.g. 10 nodes give 14.
    m_pagesObject = 3 + (root ? nodeCount + 1 : 0);
    StartObject(*this, stream);
    AppendLine("<<");
    AppendLine("/Type /Catalog");
    AppendLine(QStringLiteral("/Pages %1 0 R").arg(m_pagesObject));
    AppendLine(root ? "/PageMode /UseOutlines" : "/PageMode /UseNone");
    if (root)
        AppendLine("/Outlines 3 0 R");
    if (!m_title.isEmpty())
        AppendLine("/ViewerPreferences << /DisplayDocTitle true >>");
    AppendLine(">>");
    AppendLine("endobj");
}

void TrpPDFFile::writeInfo(platform::Stream &stream, const QString &date)
{
    StartObject(*this, stream);
    AppendLine("<<");
    AppendLine(QStringLiteral("/Producer ") + PdfTextString(m_producer));
    AppendLine(QStringLiteral("/Author ") + PdfTextString(m_author));
    AppendLine(QStringLiteral("/Subject ") + PdfTextString(m_subject));
    // Creator is the application object's name, empty when there is none; it is not the filter's
    // Creator property, which goes to Producer.
    const QString creator = QCoreApplication::instance() ? QCoreApplication::instance()->objectName() : QString();
    AppendLine(QStringLiteral("/Creator ") + PdfTextString(creator));
    AppendLine(QStringLiteral("/Title ") + PdfTextString(m_title));
    // The creation and modification dates are the same local time, with no time zone.
    AppendLine(QStringLiteral("/CreationDate (D:") + date + u')');
    AppendLine(QStringLiteral("/ModDate (D:") + date + u')');
    AppendLine(">>");
    AppendLine("endobj");
}

// The most the pages, the page tree, the cross-reference table and the
// trailer can take: each page's content plus its two objects' text (every
// number counted at its widest), a /Kids entry and two table lines, and a
// table line for each object written before.
qint64 TrpPDFFile::pagesSizeBound() const
{
    constexpr qint64 kPageText = 512, kFontEntry = 64, kXrefLine = 20, kTail = 512;
    // The bound is used only for a reserve on the output stream, so it may exceed the real size
    // but should not fall short of it.
    qint64 bytes = kTail + kXrefLine * m_xref.size();
    const qint64 pageText = kPageText + kFontEntry * qint64(m_fonts.size());
    for (const auto &page : m_pages)
        bytes += pageText + page->ContentLength();
    return bytes;
}

void TrpPDFFile::writePageTree(platform::Stream &stream)
{
    Flush(stream);
    // The list holds object 1 at index 0, so the page tree's offset goes at its number minus one.
    m_xref[m_pagesObject - 1] = stream.position();
    AppendLine(QStringLiteral("%1 0 obj").arg(m_pagesObject));
    AppendLine("<<");
    AppendLine("/Type /Pages");
    QString kids = QStringLiteral("/Kids [");
    for (size_t i = 0; i < m_pages.size(); ++i)
        kids += QStringLiteral("%1 0 R ").arg(m_firstPageObject + 2 * int(i));
    AppendLine(kids + u']');
    AppendLine(QStringLiteral("/Count %1").arg(m_pages.size()));
    AppendLine(">>");
    AppendLine("endobj");
    Flush(stream);
}

void TrpPDFFile::writeXrefAndTrailer(platform::Stream &stream)
{
    m_xrefStart = stream.position();
    AppendLine("xref");
    // Entry 0 is the free head of the list, so the table and /Size count one more than the objects
    // written.
    AppendLine(QStringLiteral("0 %1").arg(m_xref.size() + 1));
    AppendLine("0000000000 65535 f");
    for (qint64 offset : m_xref)
        AppendLine(QStringLiteral("%1 00000 n").arg(offset, 10, 10, QChar(u'0')));
    AppendLine("trailer");
    AppendLine("<<");
    AppendLine(QStringLiteral("/Size %1").arg(m_xref.size() + 1));
    AppendLine("/Root 1 0 R");
    AppendLine("/Info 2 0 R");
    AppendLine(">>");
    AppendLine("startxref");
    AppendLine(QString::number(m_xrefStart));
    AppendLine("%%EOF");
    Flush(stream);
}

} // namespace bralvo::report

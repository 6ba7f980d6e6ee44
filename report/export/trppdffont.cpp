// Font objects of the PDF document.
#include "report/export/trppdffont.h"

#include "platform/fonts/fontmetrics.h"
#include "platform/stream.h"
#include "platform/textcodec.h"
#include "report/export/trppdfencoding.h"
#include "report/export/trppdffile.h"
#include "report/export/trppdffontface.h"
#include "report/export/trppdffontsubset.h"
#include "report/export/trppdftype1.h"
#include "report/export/trppdftext.h"
#include "report/model/reporterror.h"
#include "report/model/trputils.h"

#include <cmath>

namespace bralvo::report {

namespace {

// Metrics at this em height come out in thousandths of the em.
constexpr int kEm = 1000;
// Codes described by the widths of a single-byte font.
constexpr int kFirstChar = 32;
// Together with kFirstChar this spans 224 codes, so /Widths always holds 224 numbers.
constexpr int kLastChar = 255;

// The PDF lines that differ between the East Asian character sets. Each field is a complete key
// and value that writeCid appends as it stands.
struct CidTable {
    int charset;
    const char *encoding, *winCharSet, *ordering, *supplement, *widths, *flags, *style;
};

// One row per East Asian character set, looked up by the font's resolved Charset().
const CidTable kCidTables[] = {
    {128, "/Encoding /90msp-RKSJ-H", "/WinCharSet 80", "/Ordering(Japan1)", "/Supplement 2",
     "/W [ 1 95 500 231 632 500 ]", "/Flags 6", "/Style << /Panose <010502020400000000000000> >>"},
    {129, "/Encoding /KSCms-UHC-H", "/WinCharSet 129", "/Ordering(Korea1)", "/Supplement 1",
     "/W [ 1 95 500 8094 8190 500 ]", "/Flags 6", "/Style << /Panose <010502020400000000000000> >>"},
    {134, "/Encoding /GB-EUC-H", "/WinCharSet 134", "/Ordering(GB1)", "/Supplement 2",
     "/W [ 1 95 500 814 939 500 7712 [ 500 ] 7716 [ 500 ] ]", "/Flags 6",
     "/Style << /Panose <010502020400000000000000> >>"},
    {136, "/Encoding /ETenms-B5-H", "/WinCharSet 136", "/Ordering(CNS1)", "/Supplement 0", "/W [1 95 500]",
     "/Flags 7", "/Style << /Panose <010502020300000000000000> >>"},
};

// A linear search of the rows. A charset with no row gets the first one, so cidTable(0) returns
// the Japan1 row with /90msp-RKSJ-H rather than failing.
const CidTable &cidTable(int charset)
{
    for (const CidTable &t : kCidTables) {
        if (t.charset == charset)
            return t;
    }
    return kCidTables[0];
}

QString ref(int number)
{
    // An indirect reference with generation 0: ref(12) gives "12 0 R".
    return QString::number(number) + QStringLiteral(" 0 R");
}

bool isNameDelimiter(uchar c)
{
    // True for bytes a PDF name must write as "#xx": controls, space, everything from 127 up, the
    // delimiters and '#' itself. Space (32) falls below 33, which is how blanks become "#20".
    return c < 33 || c > 126 || QByteArrayView("()<>[]{}/%#").contains(char(c));
}

QString hex4(quint32 v)
{
    // Uppercase hex, zero-padded to at least four digits: 36 gives "0024". The width is a minimum,
    // so a value above 0xFFFF gives more digits.
    return QStringLiteral("%1").arg(v, 4, 16, QChar(u'0')).toUpper();
}

// The character a single-byte code of the code page stands for; symbol
// fonts keep their glyphs in the private area.
char32_t characterOfCode(int code, int charset, const char *codePage, const platform::FontMetrics &metrics)
{
    // A charset 2 font puts code 0x41 at U+F041. That character is taken only when the font really
    // maps it; otherwise the code page decides.
    if (charset == 2 && metrics.glyphIndex(0xF000 + code) != 0)
        return 0xF000 + code;
    // A code the page leaves undefined decodes to nothing and becomes U+FFFD, whose glyph and
    // advance the callers then get.
    const QString text = platform::decodeText(QByteArray(1, char(code)), codePage);
    return text.isEmpty() ? 0xFFFD : text.toUcs4().value(0, 0xFFFD);
}

} // namespace

QString PdfFontName(const platform::Font &font)
{
    // For example, "Times New Roman" in bold and italic comes out as
    // "Times#20New#20Roman,BoldItalic"; a regular font gets no comma at all.
    QString name = font.name();
    const bool bold = font.style() & platform::fsBold;
    const bool italic = font.style() & platform::fsItalic;
    if (bold || italic)
        name += u',';
    if (bold)
        name += QStringLiteral("Bold");
    if (italic)
        name += QStringLiteral("Italic");
    QString out;
    // The name is escaped byte by byte after encoding it in Windows-1250, so a byte of 128 or more
    // becomes "#" and two uppercase hex digits.
    for (const char ch : platform::encodeText(name, platform::kWindows1250)) {
        const auto c = uchar(ch);
        if (c == ',' || !isNameDelimiter(c))
            out += QChar(c);
        else
            out += u'#' + QStringLiteral("%1").arg(c, 2, 16, QChar(u'0')).toUpper();
    }
    return out;
}

TrpPDFFont::TrpPDFFont(TrpPDFFile *file, const platform::Font &font, bool unicode)
    : m_file(file), m_font(std::make_unique<platform::Font>()), m_unicode(unicode)
{
    // The font is copied into an object of its own, so readFace can rename it to Arial without
    // touching the caller's font.
    m_font->assign(font);
}

TrpPDFFont::~TrpPDFFont() = default;

int TrpPDFFont::Charset() const
{
    return ResolvedCharset(m_font->charset());
}

QByteArray TrpPDFFont::GlyphString(const QString &text)
{
    // Metrics at an em of 1000, the same face the widths later come from.
    const auto metrics = platform::FontMetrics::get(m_font->name(), m_font->style(), kEm);
    QByteArray out = "<";
    for (int i = 0; i < text.size(); ++i) {
        char32_t cp = text[i].unicode();
        QString chars(text[i]);
        // A surrogate pair counts as one character and both units are kept, so the ToUnicode map
        // gets the whole pair; a lone surrogate is looked up as it stands.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            chars += text[++i];
        }
        const quint32 glyph = metrics->glyphIndex(cp);
        // Only the first text seen for a glyph is kept, so when two characters share a glyph the
        // ToUnicode map gives the first.
        if (!m_glyphs.contains(glyph))
            m_glyphs.insert(glyph, chars);
        // Each character takes four hex digits, a two-byte code that Identity-H passes on as the
        // glyph number: two characters with glyphs 36 and 37 give "<00240025>".
        out += hex4(glyph).toLatin1();
    }
    return out + '>';
}

void TrpPDFFont::UseCodes(QByteArrayView codes)
{
    // Marks are only ever set, so repeated calls accumulate and a code drawn many times counts
    // once.
    for (const char c : codes)
        m_codes.set(uchar(c));
}

bool TrpPDFFont::subsetting() const
{
    // A fixed-CMap East Asian font addresses glyphs by collection
    // numbers, not by the file's own: it goes out whole.
    return m_file->SubsetFonts() && (m_unicode || !IsCidCharset(Charset()));
}

QMap<char32_t, quint32> TrpPDFFont::drawnCharacters() const
{
    const auto metrics = platform::FontMetrics::get(m_font->name(), m_font->style(), kEm);
    QMap<char32_t, quint32> drawn;
    // Each remembered text maps its first code point to its glyph. If two glyphs stand for one
    // character, the map keeps the higher glyph number, since glyphs are visited in ascending
    // order and insert replaces.
    if (m_unicode) {
        for (auto it = m_glyphs.cbegin(); it != m_glyphs.cend(); ++it)
            drawn.insert(it.value().toUcs4().value(0), it.key());
        return drawn;
    }
    const char *codePage = CodePageOfCharset(Charset());
    // Each marked code becomes a character through the code page, then a glyph number of the face.
    for (int code = 0; code < 256; ++code) {
        if (!m_codes.test(size_t(code)))
            continue;
        const char32_t cp = characterOfCode(code, Charset(), codePage, *metrics);
        drawn.insert(cp, metrics->glyphIndex(cp));
    }
    return drawn;
}

TrpPDFFaceInfo TrpPDFFont::readFace()
{
    // A face that cannot be read is retried once as Arial. The rename stays on m_font, so the
    // name, metrics and file written afterwards are Arial's too.
    try {
        return ReadPdfFaceInfo(m_font->name(), m_font->style());
    } catch (const platform::FontError &) {
    }
    m_font->setName(QStringLiteral("Arial"));
    try {
        return ReadPdfFaceInfo(m_font->name(), m_font->style());
    } catch (const platform::FontError &) {
        // Only the second failure turns into the report error.
        throw ReportError(QStringLiteral("Error on get font info"));
    }
}

bool TrpPDFFont::embeddable(const TrpPDFFaceInfo &face) const
{
    // Faces with CFF outlines are referenced by name with no file. The warning is added on every
    // call, and Write calls this once.
    if (!face.cffOutlines)
        return true;
    m_file->AddWarning(QStringLiteral("The font \"%1\" (%2) cannot be embedded; it is named only")
                           .arg(m_font->name(), face.font.fileName));
    return false;
}

int TrpPDFFont::CountObjects()
{
    // The count must equal the StartObject calls Write makes, because references are computed from
    // the first object number. The file is counted under the same test embeddable applies: an
    // embedded single-byte font takes 3 objects, a CID font without a file 3, and a Unicode font
    // with a file 5.
    const TrpPDFFaceInfo face = readFace();
    const int embedded = (m_file->EmbeddedFonts() || m_unicode) && !face.cffOutlines ? 1 : 0;
    if (m_unicode)
        return 4 + embedded; // Type0, CID font, descriptor, ToUnicode
    return (IsCidCharset(Charset()) ? 3 : 2) + embedded;
}

void TrpPDFFont::Write(platform::Stream &stream)
{
    TrpPDFElement::Write(stream);
    const TrpPDFFaceInfo face = readFace();
    QString name = PdfFontName(*m_font);
    // Unicode fonts embed whenever the face allows it, since their page text names glyph numbers
    // of that very file.
    const bool embed = (m_file->EmbeddedFonts() || m_unicode) && embeddable(face);
    const bool subset = embed && subsetting();
    if (subset) {
        // The tag follows the glyphs, so two subsets of one face differ.
        QByteArray seed = name.toLatin1() + ' ' + QByteArray::number(Index());
        // drawnCharacters yields glyphs in character order, so the same glyphs in the same font
        // position always give the same seed.
        for (const quint32 g : drawnCharacters())
            seed += ' ' + QByteArray::number(g);
        name = QString::fromLatin1(SubsetTag(seed)) + u'+' + name;
    }
    // Without subsetting the file goes whole. When subsetting, single-byte text fonts become Type
    // 1 programs, while Unicode fonts and charset 2 symbol fonts keep a cut TrueType file.
    FileKind file = embed ? FileKind::Whole : FileKind::None;
    if (subset)
        file = m_unicode || IsCidCharset(Charset()) || Charset() == 2 ? FileKind::Subset : FileKind::Type1;
    // Object order is fixed: font objects first, then the file, then the ToUnicode map. Each
    // writer refers to the others by offsets from its first number.
    if (m_unicode)
        writeUnicode(stream, face, name, embed);
    else if (IsCidCharset(Charset()))
        writeCid(stream, face, name, embed);
    else
        writeTrueType(stream, face, name, file);
    if (embed)
        writeFontFile(stream, face, name, file);
    if (m_unicode)
        writeToUnicode(stream);
    Flush(stream);
}

void TrpPDFFont::writeTrueType(platform::Stream &stream, const TrpPDFFaceInfo &face, const QString &name,
                               FileKind file)
{
    // The font object is this number, its descriptor number + 1 and, when embedded, the file
    // number + 2.
    const int number = m_file->StartObject(*this, stream);
    m_firstObject = number - m_file->FontBase();
    AppendLine("<<");
    AppendLine("/Type /Font");
    AppendLine(QStringLiteral("/Name /F") + QString::number(Index() - 1));
    AppendLine(QStringLiteral("/BaseFont /") + name);
    // A subset written as a Type 1 program must be declared Type1; every other file is TrueType.
    AppendLine(file == FileKind::Type1 ? "/Subtype /Type1" : "/Subtype /TrueType");
    const int charset = Charset();
    // Charset 0 uses WinAnsiEncoding and charset 2 MacRomanEncoding directly. Any other charset
    // overrides WinAnsi codes with the Differences runs, and one with no runs gets no /Encoding at
    // all.
    if (charset == 0) {
        AppendLine("/Encoding /WinAnsiEncoding");
    } else if (charset == 2) {
        AppendLine("/Encoding /MacRomanEncoding");
    } else if (const QStringList runs = PdfDifferences(charset); !runs.isEmpty()) {
        AppendLine("/Encoding <</Type/Encoding /BaseEncoding /WinAnsiEncoding");
        AppendLine("/Differences [");
        for (const QString &run : runs)
            AppendLine(run);
        AppendLine("]");
        AppendLine(">>");
    }
    AppendLine(QStringLiteral("/FontDescriptor ") + ref(number + 1));
    writeWidths(face);
    AppendLine(">>");
    AppendLine("endobj");
    writeDescriptor(stream, face, name, file);
}

// The advance of every code of the font's code page; a code the page
// leaves undefined, or the font lacks, gets the missing glyph's advance.
void TrpPDFFont::writeWidths(const TrpPDFFaceInfo &face)
{
    Q_UNUSED(face);
    const auto metrics = platform::FontMetrics::get(m_font->name(), m_font->style(), kEm);
    const char *codePage = CodePageOfCharset(Charset());
    AppendLine(QStringLiteral("/FirstChar %1").arg(kFirstChar));
    AppendLine(QStringLiteral("/LastChar %1").arg(kLastChar));
    QString widths = QStringLiteral("/Widths [");
    // Code 32 is entry 0 and code 255 is entry 223. Advances are already in thousandths of the em
    // because the metrics were taken at kEm, so an advance of 278 is written as 278.
    for (int code = kFirstChar; code <= kLastChar; ++code)
        widths += QString::number(metrics->advance(characterOfCode(code, Charset(), codePage, *metrics))) + u' ';
    AppendLine(widths + u']');
}

void TrpPDFFont::writeDescriptor(platform::Stream &stream, const TrpPDFFaceInfo &face, const QString &name,
                                 FileKind file)
{
    const int number = m_file->StartObject(*this, stream);
    AppendLine("<<");
    AppendLine("/Type /FontDescriptor");
    AppendLine(QStringLiteral("/FontName /") + name);
    // 4 sets the PDF Symbolic flag for the glyph-number variant; 32 sets the Nonsymbolic flag for
    // the encoded fonts.
    AppendLine(m_unicode ? "/Flags 4" : "/Flags 32");
    AppendLine(QStringLiteral("/FontBBox [%1 %2 %3 %4 ]")
                   .arg(face.bboxLeft)
                   .arg(face.bboxBottom)
                   .arg(face.bboxRight)
                   .arg(face.bboxTop));
    AppendLine(QStringLiteral("/ItalicAngle ") + PdfNumber(face.italicAngle));
    AppendLine(QStringLiteral("/Ascent %1").arg(face.ascent));
    AppendLine(QStringLiteral("/Descent %1").arg(face.descent));
    AppendLine(QStringLiteral("/Leading %1").arg(face.internalLeading));
    AppendLine(QStringLiteral("/CapHeight %1").arg(face.height));
    // StemV is estimated from the weight: 400 gives 50 + round((400/65)^2) = 88, and 700 gives 50
    // + 116 = 166.
    AppendLine(QStringLiteral("/StemV %1").arg(50 + std::lround(std::pow(face.weight / 65.0, 2))));
    AppendLine(QStringLiteral("/AvgWidth %1").arg(face.avgWidth));
    AppendLine(QStringLiteral("/MaxWidth %1").arg(face.maxWidth));
    // Codes without a width fall back to the average width.
    AppendLine(QStringLiteral("/MissingWidth %1").arg(face.avgWidth));
    // The file object comes right after the descriptor. Type 1 programs go under /FontFile;
    // TrueType files, whole or cut, go under /FontFile2.
    if (file != FileKind::None)
        AppendLine((file == FileKind::Type1 ? QStringLiteral("/FontFile ") : QStringLiteral("/FontFile2 ")) +
                   ref(number + 1));
    AppendLine(">>");
    AppendLine("endobj");
}

void TrpPDFFont::writeCid(platform::Stream &stream, const TrpPDFFaceInfo &face, const QString &name, bool embed)
{
    const CidTable &t = cidTable(Charset());
    // Three objects in a row: Type0 at number, the CIDFontType2 at number + 1, its descriptor at
    // number + 2, and the file at number + 3 when embedded.
    const int number = m_file->StartObject(*this, stream);
    m_firstObject = number - m_file->FontBase();
    AppendLine("<<");
    AppendLine("/Type /Font");
    AppendLine(QStringLiteral("/Name /F") + QString::number(Index() - 1));
    AppendLine(QStringLiteral("/BaseFont /") + name);
    AppendLine("/Subtype /Type0");
    AppendLine(QStringLiteral("/DescendantFonts [") + ref(number + 1) + u']');
    // The CMap, collection, widths and flags come from the charset's row, so the widths are the
    // row's fixed ones, not the face's.
    AppendLine(t.encoding);
    AppendLine(">>");
    AppendLine("endobj");
    m_file->StartObject(*this, stream);
    for (const char *line : {"<<", "/Type /Font", "/Subtype", "/CIDFontType2"})
        AppendLine(line);
    AppendLine(QStringLiteral("/BaseFont /") + name);
    AppendLine(t.winCharSet);
    AppendLine(QStringLiteral("/FontDescriptor ") + ref(number + 2));
    for (const char *line : {"/CIDSystemInfo", "<<", "/Registry(Adobe)", t.ordering, t.supplement, ">>",
                             "/DW 1000", t.widths, ">>", "endobj"})
        AppendLine(line);
    m_file->StartObject(*this, stream);
    AppendLine("<<");
    AppendLine("/Type /FontDescriptor");
    if (embed)
        AppendLine(QStringLiteral("/FontFile2 ") + ref(number + 3));
    AppendLine(QStringLiteral("/FontName /") + name);
    AppendLine(t.flags);
    AppendLine(QStringLiteral("/FontBBox [%1 %2 %3 %4 ]")
                   .arg(face.bboxLeft)
                   .arg(face.bboxBottom)
                   .arg(face.bboxRight)
                   .arg(face.bboxTop));
    AppendLine(t.style);
    AppendLine(QStringLiteral("/Ascent %1").arg(face.ascent));
    AppendLine(QStringLiteral("/Descent %1").arg(face.descent));
    AppendLine(QStringLiteral("/CapHeight %1").arg(face.height));
    AppendLine(QStringLiteral("/StemV %1").arg(50 + std::lround(std::pow(face.weight / 65.0, 2))));
    AppendLine(QStringLiteral("/ItalicAngle ") + PdfNumber(face.italicAngle));
    AppendLine(">>");
    AppendLine("endobj");
}

// Type0 over the font file itself: page text names glyph numbers.
void TrpPDFFont::writeUnicode(platform::Stream &stream, const TrpPDFFaceInfo &face, const QString &name,
                              bool embed)
{
    const int number = m_file->StartObject(*this, stream);
    m_firstObject = number - m_file->FontBase();
    // When there is a file, the ToUnicode map comes after it: Type0, CID font, descriptor, file,
    // map.
    const int toUnicode = number + (embed ? 4 : 3);
    AppendLine("<<");
    AppendLine("/Type /Font");
    AppendLine(QStringLiteral("/Name /F") + QString::number(Index() - 1));
    AppendLine(QStringLiteral("/BaseFont /") + name);
    AppendLine("/Subtype /Type0");
    // With /Identity-H and /CIDToGIDMap /Identity, the two-byte codes from GlyphString reach the
    // embedded file unchanged as glyph numbers.
    AppendLine("/Encoding /Identity-H");
    AppendLine(QStringLiteral("/DescendantFonts [") + ref(number + 1) + u']');
    AppendLine(QStringLiteral("/ToUnicode ") + ref(toUnicode));
    AppendLine(">>");
    AppendLine("endobj");
    m_file->StartObject(*this, stream);
    AppendLine("<<");
    AppendLine("/Type /Font");
    AppendLine("/Subtype /CIDFontType2");
    AppendLine(QStringLiteral("/BaseFont /") + name);
    AppendLine("/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>");
    AppendLine(QStringLiteral("/FontDescriptor ") + ref(number + 2));
    AppendLine("/CIDToGIDMap /Identity");
    // Glyphs missing from /W take the face's average width.
    AppendLine(QStringLiteral("/DW %1").arg(face.avgWidth));
    const auto metrics = platform::FontMetrics::get(m_font->name(), m_font->style(), kEm);
    QString widths = QStringLiteral("/W [");
    // One entry per remembered glyph, with the advance of the first character it stands for: glyph
    // 36 with advance 667 gives " 36 [667]".
    for (auto it = m_glyphs.cbegin(); it != m_glyphs.cend(); ++it)
        widths += QStringLiteral(" %1 [%2]").arg(it.key()).arg(metrics->advance(it.value().toUcs4().value(0)));
    AppendLine(widths + QStringLiteral(" ]"));
    AppendLine(">>");
    AppendLine("endobj");
    // Whole only selects /FontFile2; the descriptor makes no difference between a whole and a cut
    // TrueType file.
    writeDescriptor(stream, face, name, embed ? FileKind::Whole : FileKind::None);
}

void TrpPDFFont::writeToUnicode(platform::Stream &stream)
{
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    const QList<quint32> glyphs = m_glyphs.keys();
    // A bfchar block holds at most 100 entries, so 250 glyphs give blocks of 100, 100 and 50.
    for (int i = 0; i < glyphs.size(); i += 100) {
        const int n = std::min<int>(100, glyphs.size() - i);
        map += QByteArray::number(n) + " beginbfchar\n";
        for (int k = i; k < i + n; ++k) {
            QByteArray units;
            // The target is the text's UTF-16 units in hex, so a surrogate pair gives eight
            // digits.
            for (QChar c : m_glyphs.value(glyphs[k]))
                units += hex4(c.unicode()).toLatin1();
            map += '<' + hex4(glyphs[k]).toLatin1() + "> <" + units + ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    m_file->StartObject(*this, stream);
    // The map goes uncompressed, so /Length is its byte size.
    AppendLine(QStringLiteral("<< /Length %1 >>").arg(map.size()));
    AppendLine("stream");
    Append(map);
    AppendLine("endstream");
    AppendLine("endobj");
}

void TrpPDFFont::writeFontFile(platform::Stream &stream, const TrpPDFFaceInfo &face, const QString &name,
                               FileKind kind)
{
    // The face's file is read in full for every kind; a subset or a Type 1 program is derived from
    // it.
    const QByteArray whole = ReadFontFileForEmbedding(face.font);
    QByteArray file;
    QString lengths;
    if (kind == FileKind::Type1) {
        // Glyphs by the names the font's encoding gives the drawn codes.
        const auto metrics = platform::FontMetrics::get(m_font->name(), m_font->style(), kEm);
        const char *codePage = CodePageOfCharset(Charset());
        QMap<QByteArray, quint32> glyphs;
        // Only drawn codes that have a glyph name in the charset's encoding enter the program,
        // keyed by that name, with the face's glyph number.
        for (int code = 0; code < 256; ++code) {
            const QByteArray glyphName = m_codes.test(size_t(code)) ? PdfGlyphName(Charset(), code) : QByteArray();
            if (!glyphName.isEmpty())
                glyphs.insert(glyphName, metrics->glyphIndex(characterOfCode(code, Charset(), codePage, *metrics)));
        }
        // A PostScript name: no "#xx" escapes, nothing but letters,
        // digits and the marks of the tag and the style.
        QByteArray programName;
        // For example, "ABCDEF+Times#20New#20Roman,Bold" gives "ABCDEF+TimesNewRoman,Bold": '#'
        // and the two digits after it are skipped.
        for (qsizetype i = 0; i < name.size(); ++i) {
            const QChar c = name[i];
            if (c == u'#')
                i += 2;
            else if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'+' || c == u',' || c == u'-')
                programName += char(c.unicode());
        }
        const TrpType1Program program = Type1FontProgram(programName, whole, glyphs);
        file = program.data;
        // Length1 and Length2 are the sizes of the program's clear and encrypted parts; the
        // zero-filled trailer that Length3 measures is left empty.
        lengths = QStringLiteral("/Length1 %1 /Length2 %2 /Length3 0").arg(program.length1).arg(program.length2);
    } else {
        file = kind == FileKind::Subset ? SubsetTrueTypeFont(whole, drawnCharacters()) : whole;
        // Length1 is the TrueType file's size before compression.
        lengths = QStringLiteral("/Length1 %1").arg(file.size());
    }
    // Compressed at the highest zlib level; /Length gives the compressed size.
    const QByteArray packed = CompressZlib(file, 9);
    m_file->StartObject(*this, stream);
    AppendLine(QStringLiteral("<< /Length %1 /Filter /FlateDecode %2 >>").arg(packed.size()).arg(lengths));
    AppendLine("stream");
    // The buffered header lines must reach the stream before the raw bytes are written straight to
    // it.
    Flush(stream);
    stream.write(packed);
    // Ends the line of binary data, so endstream starts on a line of its own.
    AppendLine("");
    AppendLine("endstream");
    AppendLine("endobj");
}

} // namespace bralvo::report

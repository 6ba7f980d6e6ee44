// Fonts of the document: widths from the font files, encodings by
// character set, embedding (whole files and subsets), names, sharing,
// and text that the code page cannot hold.
#include "pdfpages.h"
#include "pdftools.h"
#include "report/export/trppdffontface.h"

#include <QFile>
#include <QRawFont>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace bralvo::report;
using namespace bralvo::report::testing;

namespace {

const QString kSlovak = QStringLiteral("ľščťžýáíéúäôň ĽŠČŤŽÝÁÍÉÚÄÔŇ");

// Collects the integers inside the first "/Widths [...]" of a font object. Only digits and spaces
// may stand between the brackets, so a negative or fractional width makes the match fail. A failed
// match captures an empty string, and SkipEmptyParts then yields an empty list.
QList<int> widthsOf(const QByteArray &fontObject)
{
    // The bytes are read as Latin-1, so each byte becomes exactly one character before the match.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("/Widths \\[([0-9 ]*)\\]")).match(QString::fromLatin1(fontObject));
    QList<int> widths;
    for (const QString &w : m.captured(1).split(u' ', Qt::SkipEmptyParts))
        widths << w.toInt();
    return widths;
}

// With one memo and no embedding, object 4 is the font dictionary and object 5 its descriptor. The
// widths run from code 32 to 255, so entry i belongs to code i + 32.
TEST(PdfFont, WidthsComeFromTheFontFile)
{
    auto page = a4Page();
    memoOn(*page, QStringLiteral("A"));
    TrpPDFFile file(false, QString());
    const QByteArray pdf = documentOf(file, *page);
    const QByteArray font = objectText(pdf, 4);
    EXPECT_TRUE(font.contains("/FirstChar 32\r\n/LastChar 255\r\n"));
    const QList<int> widths = widthsOf(font);
    // 255 - 32 + 1 = 224 entries, one per code from 32 to 255.
    ASSERT_EQ(widths.size(), 224);
    EXPECT_EQ(widths[32 - 32], 278);  // space
    EXPECT_EQ(widths[65 - 32], 667);  // A
    // The index is 0x9A - 32 = 122, the slot for code 154 in the single-byte code page the text is
    // written in.
    EXPECT_EQ(widths[0x9A - 32], 500); // š in the program's code page
    const QByteArray descriptor = objectText(pdf, 5);
    EXPECT_TRUE(descriptor.contains("/FontName /Arial\r\n/Flags 32\r\n/FontBBox ["));
    EXPECT_TRUE(descriptor.contains("/StemV 88\r\n")); // weight 400
    // SetEmbeddedFonts is never called here, so the descriptor must not point at a font file
    // stream.
    EXPECT_FALSE(descriptor.contains("/FontFile2"));
    writeChecked(pdf, QStringLiteral("widths.pdf"));
}

// Each charset value maps to a fragment that must appear in the font dictionary (object 4). The
// first case is a plain TrueType font with a named encoding, some cases carry a Differences array,
// and two become Type0 fonts with a CMap name as their encoding.
TEST(PdfFont, EncodingFollowsTheCharacterSet)
{
    const struct {
        int charset;
        const char *encoding;
    } cases[] = {
        {0, "/Subtype /TrueType\r\n/Encoding /WinAnsiEncoding\r\n"},
        {1, "/BaseEncoding /WinAnsiEncoding\r\n/Differences [\r\n128 /Euro\r\n140 /Sacute /Tcaron /Zcaron /Zacute\r\n"},
        {2, "/Encoding /MacRomanEncoding\r\n"},
        {204, "/Differences [\r\n129 /afii10052 /quotesinglbase"},
        {161, "/Differences [\r\n128 /Euro\r\n160 /quoteleft /quoteright\r\n"},
        {128, "/Subtype /Type0\r\n/DescendantFonts [5 0 R]\r\n/Encoding /90msp-RKSJ-H\r\n"},
        {136, "/Subtype /Type0\r\n/DescendantFonts [5 0 R]\r\n/Encoding /ETenms-B5-H\r\n"},
    };
    // Each case gets a fresh page and file, so every PDF holds only the one font and its objects
    // keep the same numbers.
    for (const auto &c : cases) {
        auto page = a4Page();
        memoOn(*page, QStringLiteral("Text"))->Font()->setCharset(c.charset);
        TrpPDFFile file(false, QString());
        const QByteArray pdf = documentOf(file, *page);
        // On failure the message shows the charset and the first 400 bytes of the font object.
        EXPECT_TRUE(objectText(pdf, 4).contains(c.encoding)) << c.charset << objectText(pdf, 4).left(400).toStdString();
        writeChecked(pdf, QStringLiteral("charset-%1.pdf").arg(c.charset));
    }
}

// For charset 204 the Differences run that starts at code 129 is expected on a single line. It is
// cut out from "129 /" up to the next CRLF and then checked by counting its glyph names.
TEST(PdfFont, CyrillicDifferencesCoverTheUpperHalf)
{
    auto page = a4Page();
    memoOn(*page, QStringLiteral("Text"))->Font()->setCharset(204);
    TrpPDFFile file(false, QString());
    const QByteArray pdf = documentOf(file, *page);
    writeChecked(pdf, QStringLiteral("cyrillic.pdf"));
    const QByteArray font = objectText(pdf, 4);
    const qsizetype start = font.indexOf("129 /");
    // The length passed to mid is the distance from the start of the run to its line end.
    const QByteArray run = font.mid(start, font.indexOf("\r\n", start) - start);
    // 129..255 and the closing blank name: 127 + 1 names.
    EXPECT_EQ(run.count('/'), 128);
    // These three names must not appear one after another in the run.
    EXPECT_TRUE(run.contains("/afii10016 /afii10017 /afii10018") == false);
    EXPECT_TRUE(run.contains("/afii10022 /afii10024"));
    EXPECT_TRUE(run.endsWith("/afii10096 /afii10097 /space"));
}

// A Type0 font takes three objects: 4 the Type0 dictionary, 5 its CIDFontType2 descendant, 6 the
// descriptor. The page therefore moves to object 7.
TEST(PdfFont, JapaneseFontHasADescendantWithItsOrdering)
{
    auto page = a4Page();
    memoOn(*page, QStringLiteral("Text"))->Font()->setCharset(128);
    TrpPDFFile file(false, QString());
    const QByteArray pdf = documentOf(file, *page);
    const QByteArray descendant = objectText(pdf, 5);
    EXPECT_TRUE(descendant.contains("/Subtype\r\n/CIDFontType2\r\n"));
    EXPECT_TRUE(descendant.contains("/WinCharSet 80\r\n/FontDescriptor 6 0 R\r\n"));
    EXPECT_TRUE(descendant.contains("/Ordering(Japan1)\r\n/Supplement 2\r\n"));
    // In PDF's /W syntax this reads: CIDs 1 to 95 are 500 wide, and CIDs 231 to 632 are 500 wide.
    EXPECT_TRUE(descendant.contains("/W [ 1 95 500 231 632 500 ]"));
    EXPECT_TRUE(objectText(pdf, 6).contains("/Flags 6\r\n"));
    EXPECT_TRUE(objectText(pdf, 7).contains("/Type /Page\r\n")); // 3 font objects, then the page
    writeChecked(pdf, QStringLiteral("japanese.pdf"));
}

TEST(PdfFont, EmbeddedFontFileIsAlwaysCompressed)
{
    // The page stream compression is switched both ways; the font file stream must carry
    // FlateDecode in both cases.
    for (bool compressed : {true, false}) {
        auto page = a4Page();
        memoOn(*page, kSlovak);
        TrpPDFFile file(false, QString());
        file.SetEmbeddedFonts(true);
        file.SetCompressed(compressed);
        const QByteArray pdf = documentOf(file, *page);
        // With embedding on, the descriptor (object 5) points at the font file stream (object 6),
        // and the page follows as object 7.
        EXPECT_TRUE(objectText(pdf, 5).contains("/FontFile2 6 0 R\r\n"));
        EXPECT_TRUE(objectText(pdf, 6).contains("/Filter /FlateDecode /Length1 "));
        EXPECT_TRUE(objectText(pdf, 7).contains("/Type /Page\r\n"));
        const QString path = writeChecked(pdf, QStringLiteral("embedded-%1.pdf").arg(compressed));
        // simplified() collapses pdffonts' column padding, so a row can be matched as
        // single-spaced text. The last three columns are embedded, subset and ToUnicode.
        const QString fonts = pdffonts(path).simplified();
        EXPECT_TRUE(fonts.contains(QLatin1String("Arial TrueType Custom yes no no"))) << fonts.toStdString();
        // Extracting the text must give back every Slovak letter, so the embedded font's encoding
        // maps each byte back to the right character.
        EXPECT_TRUE(pdftotext(path).contains(kSlovak));
    }
}

// Two memos, one in the default font and one in Times New Roman bold italic. Neither font is
// embedded, and both must still yield their accented text through pdftotext.
TEST(PdfFont, NotEmbeddedFontsAreListedAsNamedOnly)
{
    auto page = a4Page();
    auto *memo = memoOn(*page, QStringLiteral("Faktúra číslo"));
    bralvo::platform::Font times;
    times.setName(QStringLiteral("Times New Roman"));
    times.setStyle(bralvo::platform::fsBold | bralvo::platform::fsItalic);
    memoOn(*page, kSlovak, 40, 100)->SetFont(&times);
    Q_UNUSED(memo);
    TrpPDFFile file(false, QString());
    const QByteArray pdf = documentOf(file, *page);
    const QString path = writeChecked(pdf, QStringLiteral("named.pdf"));
    const QString fonts = pdffonts(path).simplified();
    EXPECT_TRUE(fonts.contains(QLatin1String("Arial TrueType Custom no no no"))) << fonts.toStdString();
    // The Times name is accepted either with #20 escapes or with plain spaces.
    EXPECT_TRUE(fonts.contains(QLatin1String("Times#20New#20Roman,BoldItalic TrueType Custom no no no")) ||
                fonts.contains(QLatin1String("Times New Roman,BoldItalic TrueType Custom no no no")))
        << fonts.toStdString();
    const QString text = pdftotext(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Faktúra číslo")));
    EXPECT_TRUE(text.contains(kSlovak));
}

// The memos "a" and "b" differ only in size, so they must share F0 and differ only in the Tf
// operand. "c" (bold) and "d" (charset 204) each need a font of their own, three in all. "c" and
// "d" set no size and are expected at 10.
TEST(PdfFont, FontsAreSharedByNameStyleAndCharset)
{
    auto page = a4Page();
    memoOn(*page, QStringLiteral("a"), 40, 40)->Font()->setSize(8);
    memoOn(*page, QStringLiteral("b"), 40, 80)->Font()->setSize(14);
    auto *bold = memoOn(*page, QStringLiteral("c"), 40, 120);
    bold->Font()->setStyle(bralvo::platform::fsBold);
    auto *cyrillic = memoOn(*page, QStringLiteral("d"), 40, 160);
    cyrillic->Font()->setCharset(204);
    TrpPDFFile file(false, QString());
    const QByteArray pdf = documentOf(file, *page);
    ASSERT_EQ(file.Fonts().size(), 3u);
    const QByteArray content = uncompressed(writeChecked(pdf, QStringLiteral("shared.pdf")));
    EXPECT_TRUE(content.contains("/F0 8 Tf"));
    EXPECT_TRUE(content.contains("/F0 14 Tf"));
    EXPECT_TRUE(content.contains("/F1 10 Tf"));
    EXPECT_TRUE(content.contains("/F2 10 Tf"));
}

// A text outside the program's code page goes out through the font's
// Unicode variant: nothing turns into "?".
TEST(PdfFont, TextOutsideTheCodePageKeepsItsLetters)
{
    // Greek and Cyrillic letters in one string, which one single-byte page cannot encode. The
    // expected rows show this memo as an embedded Identity-H CID font with ToUnicode, while
    // "Faktúra" stays a plain, unembedded TrueType font.
    const QString text = QStringLiteral("Ωμέγα Жук č");
    auto page = a4Page();
    memoOn(*page, text);
    memoOn(*page, QStringLiteral("Faktúra"), 40, 100);
    TrpPDFFile file(false, QString());
    // The output is written uncompressed.
    file.SetCompressed(false);
    const QByteArray pdf = documentOf(file, *page);
    const QString path = writeChecked(pdf, QStringLiteral("unicode.pdf"));
    const QString fonts = pdffonts(path).simplified();
    EXPECT_TRUE(fonts.contains(QLatin1String("Arial CID TrueType Identity-H yes no yes"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QLatin1String("TrueType Custom no no no"))) << fonts.toStdString();
    const QString extracted = pdftotext(path);
    EXPECT_TRUE(extracted.contains(text)) << extracted.toStdString();
    EXPECT_TRUE(extracted.contains(QStringLiteral("Faktúra")));
}

// A print job's fonts go as subsets: each named with its tag, each
// drawing its text as the whole embedded file draws it, the text still
// searchable.
TEST(PdfFont, SubsetFontsDrawAsTheWholeFile)
{
    // Three memos are rendered with whole embedded fonts and again with subsets. The subset run
    // must list exactly three fonts, each with a six-letter tag, and must render the same pixels
    // as the whole-font run.
    auto page = a4Page();
    auto *heading = memoOn(*page, QStringLiteral("FAKTÚRA"), 40, 40, 400, 60);
    heading->Font()->setName(QStringLiteral("Arial Black"));
    heading->Font()->setStyle(bralvo::platform::fsBold);
    heading->Font()->setSize(14);
    memoOn(*page, kSlovak, 40, 120);
    memoOn(*page, QStringLiteral("Ωμέγα Жук č"), 40, 180);
    // Indexed by the bool: [0] is the whole-font rendering, [1] the subset one.
    QImage pictures[2];
    for (const bool subset : {false, true}) {
        TrpPDFFile file(false, QString());
        file.SetEmbeddedFonts(true);
        file.SetSubsetFonts(subset);
        const QString path = writeChecked(documentOf(file, *page), QStringLiteral("subset-%1.pdf").arg(subset));
        pictures[subset] = renderFirstPage(path);
        const QString text = pdftotext(path);
        for (const QString &t : {QStringLiteral("FAKTÚRA"), kSlovak, QStringLiteral("Ωμέγα Жук č")})
            EXPECT_TRUE(text.contains(t)) << text.toStdString();
        if (!subset)
            continue;
        // mid(2) drops pdffonts' heading line and the dashed line under it, leaving one row per
        // font.
        const QStringList rows = pdffonts(path).split(u'\n', Qt::SkipEmptyParts).mid(2);
        ASSERT_EQ(rows.size(), 3) << pdffonts(path).toStdString();
        for (const QString &row : rows) {
            // A row matches when it has six capitals, "+", the name, and then embedded yes, subset
            // yes and ToUnicode either way.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+ .* yes yes (yes|no) "))
                            .match(row.simplified())
                            .hasMatch())
                << row.toStdString();
        }
    }
    // More than 1000 inked pixels keeps a blank page from passing; zero differing pixels demands
    // an identical rendering.
    const PixelDifference d = comparePixels(pictures[0], pictures[1]);
    EXPECT_GT(d.inked, 1000);
    EXPECT_EQ(d.differing, 0);
}

// Text in an East Asian character set goes into a print job by glyph
// numbers of the embedded subset: it draws the letters a Western font
// of the same face draws, not what a fixed CMap's collection numbers
// would pick from the file.
TEST(PdfFont, EastAsianTextInASubsetDrawsTheFontsOwnGlyphs)
{
    QImage pictures[2];
    // The same Latin text is written once with charset 0 and once with 128; both renderings must
    // match pixel for pixel.
    for (const int charset : {0, 128}) {
        auto page = a4Page();
        memoOn(*page, QStringLiteral("Zoznam faktúr 2009"))->Font()->setCharset(charset);
        TrpPDFFile file(false, QString());
        file.SetEmbeddedFonts(true);
        file.SetSubsetFonts(true);
        const QString path = writeChecked(documentOf(file, *page), QStringLiteral("charset-%1.pdf").arg(charset));
        // charset != 0 turns 0 into slot 0 and 128 into slot 1.
        pictures[charset != 0] = renderFirstPage(path);
        EXPECT_TRUE(pdftotext(path).contains(QStringLiteral("Zoznam faktúr 2009")));
        const QString fonts = pdffonts(path).simplified();
        // With subsetting on, charset 0 comes out as a Type 1 font with WinAnsi encoding. Charset
        // 128 becomes an Identity-H CID TrueType font with ToUnicode.
        EXPECT_TRUE(fonts.contains(charset ? QLatin1String("CID TrueType Identity-H yes yes yes")
                                           : QLatin1String("Type 1 WinAnsi yes yes no")))
            << fonts.toStdString();
    }
    const PixelDifference d = comparePixels(pictures[0], pictures[1]);
    EXPECT_GT(d.inked, 200);
    EXPECT_EQ(d.differing, 0);
}

// Reads the file the resolver picks for the family in style 0. If the file cannot be opened it
// returns an empty array, which the caller asserts against.
QByteArray fileBytes(const QString &family)
{
    QFile f(bralvo::platform::resolveFont(family, 0).fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two fonts packed into one collection, table data shared in place.
QByteArray collectionOf(const QList<QByteArray> &fonts)
{
    // A collection header is an 8-byte tag and version, a 4-byte face count at offset 8, then one
    // 4-byte face offset per font from offset 12. For two fonts the header is 12 + 8 = 20 bytes.
    QByteArray ttc("ttcf\0\1\0\0", 8);
    ttc.resize(12 + 4 * fonts.size());
    qToBigEndian<quint32>(quint32(fonts.size()), ttc.data() + 8);
    QList<qint64> starts;
    // The fonts are laid back to back after the header, so face i starts at the header size plus
    // the sizes of the fonts before it.
    qint64 at = ttc.size();
    for (const QByteArray &f : fonts) {
        starts << at;
        at += f.size();
    }
    for (int i = 0; i < fonts.size(); ++i) {
        QByteArray font = fonts[i];
        // The table count is the big-endian 16-bit value at byte 4 of each font's offset table.
        const int tables = qFromBigEndian<quint16>(font.constData() + 4);
        for (int t = 0; t < tables; ++t) {
            // Each 16-byte table record after the 12-byte offset table holds tag, checksum, offset
            // and length, so the offset sits at +8. Adding the face's start makes it count from
            // the start of the collection, e.g. 20 for the first face.
            char *offset = font.data() + 12 + 16 * t + 8;
            qToBigEndian<quint32>(qFromBigEndian<quint32>(offset) + quint32(starts[i]), offset);
        }
        qToBigEndian<quint32>(quint32(starts[i]), ttc.data() + 12 + 4 * i);
        ttc += font;
    }
    return ttc;
}

// Both faces are cut out of a two-font collection as standalone fonts that QRawFont opens. The
// expected family names show that the resolver answers Arial and Times New Roman with the
// Liberation files.
TEST(PdfFont, ACollectionIsCutToItsFace)
{
    const QByteArray sans = fileBytes(QStringLiteral("Arial"));
    const QByteArray serif = fileBytes(QStringLiteral("Times New Roman"));
    ASSERT_FALSE(sans.isEmpty());
    ASSERT_FALSE(serif.isEmpty());
    const QByteArray ttc = collectionOf({sans, serif});
    const QStringList families = {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif")};
    for (int face = 0; face < 2; ++face) {
        const QByteArray cut = CutCollectionFace(ttc, face);
        EXPECT_FALSE(cut.startsWith("ttcf"));
        const QRawFont raw(cut, 12);
        ASSERT_TRUE(raw.isValid()) << face;
        EXPECT_EQ(raw.familyName(), families[face]);
        EXPECT_EQ(raw.glyphIndexesForString(QStringLiteral("Ab")).size(), 2);
    }
    // A file that is not a collection comes back unchanged for face 0.
    EXPECT_EQ(CutCollectionFace(sans, 0), sans); // a single font stays as it is
    // Index 2 is past the two faces, so it must throw.
    EXPECT_THROW(CutCollectionFace(ttc, 2), bralvo::platform::FontError);
    // 40 bytes keep the 20-byte header but cut away the fonts whose tables the offsets point at.
    EXPECT_THROW(CutCollectionFace(ttc.left(40), 1), bralvo::platform::FontError);
}

} // namespace

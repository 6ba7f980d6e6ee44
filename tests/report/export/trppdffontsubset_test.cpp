// Fonts cut down to the glyphs a job draws, read back by FreeType. In a
// TrueType subset every drawn glyph (and every glyph a composite is
// built from) keeps its outline and advance under its own number, all
// others are empty or gone, the character map finds the drawn
// characters, and the file is a fraction of the whole one; a Type 1
// program holds the drawn glyphs by name with the same shapes.
#include "platform/font.h"
#include "platform/fonts/fontmetrics.h"
#include "platform/fonts/fontresolver.h"
#include "report/export/trppdffontface.h"
#include "report/export/trppdffontsubset.h"
#include "report/export/trppdftype1.h"
#include "platform/textcodec.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

using namespace bralvo;
using namespace bralvo::report;

namespace {

// One FreeType library is created on first use and shared by every Face. It is never freed, and
// the result of initialising it is not checked.
FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

// A face over bytes that outlive it.
struct Face {
    // data keeps the bytes alive for as long as FreeType reads them through face. On failure face
    // stays null, which the tests assert against.
    explicit Face(const QByteArray &bytes) : data(bytes)
    {
        if (FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte *>(data.constData()), FT_Long(data.size()),
                               0, &face) != 0)
            face = nullptr;
    }
    // The destructor body runs before the members are destroyed, so the face is closed while data
    // still holds its bytes.
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
    QByteArray data;
    FT_Face face = nullptr;
};

// A glyph in font units as the file holds it: advance, contour ends,
// points and their flags; Components when it is built of others.
struct Outline {
    long advance = 0;
    std::vector<short> contours;
    std::vector<std::pair<long, long>> points;
    std::vector<char> tags;
    // components is left out of operator==; it only lists the glyph numbers to visit next.
    std::vector<quint32> components;
    bool operator==(const Outline &o) const
    {
        return advance == o.advance && contours == o.contours && points == o.points && tags == o.tags;
    }
};

// The first load, unscaled and unhinted, gives a composite's assembled outline, so shapes compare
// point for point in font units. A second load with NO_RECURSE reads the component glyph numbers.
// After a failed first load an empty Outline is returned and the failure is recorded.
Outline outline(FT_Face face, quint32 glyph)
{
    Outline o;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
        ADD_FAILURE() << "glyph " << glyph << " does not load";
        return o;
    }
    const FT_Outline &out = face->glyph->outline;
    o.advance = face->glyph->metrics.horiAdvance;
    o.contours.assign(out.contours, out.contours + out.n_contours);
    for (int i = 0; i < out.n_points; ++i)
        o.points.emplace_back(out.points[i].x, out.points[i].y);
    o.tags.assign(out.tags, out.tags + out.n_points);
    // This second load replaces face->glyph, but the outline data was already copied into o.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_COMPOSITE) {
        for (FT_UInt i = 0; i < face->glyph->num_subglyphs; ++i) {
            FT_Int index = 0, arg1 = 0, arg2 = 0;
            FT_UInt flags = 0;
            FT_Matrix matrix;
            FT_Get_SubGlyph_Info(face->glyph, i, &index, &flags, &arg1, &arg2, &matrix);
            o.components.push_back(quint32(index));
        }
    }
    return o;
}

// For each font and text, the subset must open in FreeType and keep every drawn glyph, and every
// glyph those glyphs are built from. Each kept glyph must match the whole file under the same
// number, and the character map must still find the text. Across all cases at least one composite
// glyph must be met.
TEST(PdfFontSubset, KeepsTheDrawnGlyphsUnderTheirNumbersAndEmptiesTheRest)
{
    const struct {
        const char *family;
        int style;
        const char *text;
    } cases[] = {
        {"Arial Black", platform::fsBold, "FAKTÚRA"},
        {"Arial", 0, "Faktúra číslo: FA2600004, Dátum splatnosti: 19.03.2009, Spolu: 1 234,56 €"},
        {"Times New Roman", platform::fsBold | platform::fsItalic, "ľščťžýáíéúäôň ĽŠČŤŽÝÁÍÉÚÄÔŇ"},
        {"Arial", platform::fsBold, "Ωμέγα Жук ǅ ﬁ"},
    };
    int composites = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.family);
        const platform::ResolvedFont resolved = platform::resolveFont(QString::fromLatin1(c.family), c.style);
        const QByteArray whole = ReadFontFileForEmbedding(resolved);
        const auto metrics = platform::FontMetrics::get(QString::fromLatin1(c.family), c.style, 1000);
        // Keys are code points, so a letter drawn twice appears once; each value is that letter's
        // glyph number in the whole font.
        QMap<char32_t, quint32> drawn;
        for (const char32_t cp : QString::fromUtf8(c.text).toUcs4())
            drawn.insert(cp, metrics->glyphIndex(cp));

        const QByteArray subset = SubsetTrueTypeFont(whole, drawn);
        const Face full(whole), cut(subset);
        ASSERT_NE(full.face, nullptr);
        ASSERT_NE(cut.face, nullptr) << "FreeType cannot open the subset";
        ASSERT_LE(cut.face->num_glyphs, full.face->num_glyphs);

        std::set<quint32> kept;
        // A worklist starts from the drawn glyphs plus glyph 0. It skips numbers already seen,
        // compares each glyph between the two faces, and pushes its components, so glyphs reached
        // only through composites are checked too.
        std::vector<quint32> pending(drawn.cbegin(), drawn.cend());
        pending.push_back(0); // the missing glyph box stays
        while (!pending.empty()) {
            const quint32 g = pending.back();
            pending.pop_back();
            if (!kept.insert(g).second)
                continue;
            const Outline o = outline(full.face, g);
            EXPECT_EQ(outline(cut.face, g), o) << "glyph " << g;
            composites += o.components.empty() ? 0 : 1;
            pending.insert(pending.end(), o.components.begin(), o.components.end());
        }
        // The subset's character map must give each drawn character the same glyph number the
        // whole font gives it.
        for (auto it = drawn.cbegin(); it != drawn.cend(); ++it)
            EXPECT_EQ(FT_Get_Char_Index(cut.face, it.key()), it.value()) << "U+" << std::hex << quint32(it.key());
        // Glyphs after the last one kept may be gone; the others are empty.
        ASSERT_EQ(quint32(cut.face->num_glyphs), *kept.rbegin() + 1);
        for (quint32 g = 0; g < quint32(cut.face->num_glyphs); ++g) {
            if (kept.count(g))
                continue;
            ASSERT_EQ(FT_Load_Glyph(cut.face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0) << g;
            EXPECT_EQ(cut.face->glyph->outline.n_points, 0) << "glyph " << g << " is not drawn, yet kept";
        }
        // The subset must be smaller than one eighth of the whole file.
        EXPECT_LT(subset.size() * 8, whole.size()) << subset.size() << " of " << whole.size();
        // Cutting twice with the same glyphs must give byte-identical output.
        EXPECT_EQ(SubsetTrueTypeFont(whole, drawn), subset) << "the same glyphs give the same file";
    }
    EXPECT_GT(composites, 0) << "no case draws a composite glyph";
}

// The Type 1 program of a job's single-byte font: FreeType reads it, it
// holds exactly the glyphs named for the drawn codes (and .notdef), and
// each has the TrueType glyph's advance and extent at 1000 units per em.
TEST(PdfFontSubset, Type1ProgramHasTheTrueTypeGlyphsByTheirNames)
{
    const struct {
        const char *family;
        int style;
        const char *text;
    } cases[] = {
        {"Arial Black", platform::fsBold, "FAKTÚRA"},
        {"Arial", 0, "Dodávateľ: Stolárstvo Šimon s.r.o., Ďurčo, ťava, 1 234,56 € – „áno“"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.family);
        const QString family = QString::fromLatin1(c.family);
        const QByteArray whole = ReadFontFileForEmbedding(platform::resolveFont(family, c.style));
        const auto metrics = platform::FontMetrics::get(family, c.style, 1000);
        QMap<QByteArray, quint32> glyphs;
        // Each character is encoded to windows-1250. Every byte gets its glyph name under charset
        // 238, and the TrueType glyph number found by decoding the byte back to its character. A
        // byte that appears twice yields one map entry.
        for (const char code : platform::encodeText(QString::fromUtf8(c.text), "windows-1250")) {
            const QByteArray name = PdfGlyphName(238, uchar(code));
            ASSERT_FALSE(name.isEmpty()) << int(uchar(code));
            const QString character = platform::decodeText(QByteArray(1, code), "windows-1250");
            glyphs.insert(name, metrics->glyphIndex(character.toUcs4().value(0)));
        }
        const TrpType1Program program = Type1FontProgram("ABCDEF+Test", whole, glyphs);
        // The program must end exactly where its cleartext and encrypted parts end, with no third
        // part.
        EXPECT_EQ(program.length1 + program.length2, program.data.size());
        const Face type1(program.data), trueType(whole);
        ASSERT_NE(type1.face, nullptr) << "FreeType cannot read the program";
        ASSERT_NE(trueType.face, nullptr);
        // The extra glyph is .notdef.
        EXPECT_EQ(type1.face->num_glyphs, glyphs.size() + 1);
        // For example, with 2048 units per em the scale is about 0.488, so an advance of 1139
        // becomes 556.
        const double scale = 1000.0 / trueType.face->units_per_EM;
        for (auto it = glyphs.cbegin(); it != glyphs.cend(); ++it) {
            const FT_UInt index = FT_Get_Name_Index(type1.face, it.key().data());
            ASSERT_NE(index, 0u) << it.key().data();
            FT_BBox drawn, expected;
            ASSERT_EQ(FT_Load_Glyph(type1.face, index, FT_LOAD_NO_SCALE), 0) << it.key().data();
            const long advance = type1.face->glyph->metrics.horiAdvance;
            FT_Outline_Get_BBox(&type1.face->glyph->outline, &drawn);
            ASSERT_EQ(FT_Load_Glyph(trueType.face, it.value(), FT_LOAD_NO_SCALE), 0);
            FT_Outline_Get_BBox(&trueType.face->glyph->outline, &expected);
            EXPECT_EQ(advance, std::lround(trueType.face->glyph->metrics.horiAdvance * scale)) << it.key().data();
            // Each edge of the Type 1 glyph's box must lie within one unit of the scaled TrueType
            // box; this slack allows for rounding.
            for (const auto &[got, want] : {std::pair{drawn.xMin, expected.xMin}, std::pair{drawn.yMin, expected.yMin},
                                            std::pair{drawn.xMax, expected.xMax}, std::pair{drawn.yMax, expected.yMax}})
                EXPECT_NEAR(double(got), want * scale, 1.0) << it.key().data();
        }
    }
}

// The font is cut off after 0 bytes, after 11 (short of the 12-byte offset table), after 200, and
// at half its size. The subsetter must throw FontError for each cut.
TEST(PdfFontSubset, ADamagedFileIsRefused)
{
    const QByteArray whole = ReadFontFileForEmbedding(platform::resolveFont(QStringLiteral("Arial"), 0));
    const QMap<char32_t, quint32> drawn = {{U'A', 36}};
    for (const qsizetype length : {qsizetype(0), qsizetype(11), qsizetype(200), whole.size() / 2})
        EXPECT_THROW(SubsetTrueTypeFont(whole.left(length), drawn), platform::FontError) << length;
}

// Tags are six capitals that depend only on the seed: the same seed gives the same tag, and these
// two seeds give different ones.
TEST(PdfFontSubset, TagsAreSixCapitalsThatFollowTheSeed)
{
    const QByteArray a = SubsetTag("Arial 1 36 68"), b = SubsetTag("Arial 1 36 69");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{6}$")).match(QString::fromLatin1(a)).hasMatch()) << a.data();
    EXPECT_EQ(SubsetTag("Arial 1 36 68"), a);
    EXPECT_NE(a, b);
}

} // namespace

/*
 * Turns TrueType outlines into a Type 1 font program. FreeType loads each requested glyph unscaled
 * and unhinted, and its outline callbacks feed a Pen that writes charstring operators with rounded
 * relative coordinates at 1000 units per em. Each charstring is then encrypted with key 4330.
 * Type1FontProgram places the charstrings and four fixed subroutines in a Private dictionary and
 * encrypts that whole part with key 55665. It returns the result after a clear header, together
 * with the byte length of each part. PdfGlyphName gives the names under which a single-byte
 * character set's codes are looked up: from the set's differences, or else from the WinAnsi table.
 */
#include "report/export/trppdftype1.h"

#include "platform/fonts/fontresolver.h"
#include "report/export/trppdfencoding.h"

#include <QList>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace bralvo::report {

namespace {

// WinAnsiEncoding from code 32 on; "" where it defines nothing.
const char *const kWinAnsi[224] = {
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
    "zero", "one", "two", "three", "four", "five", "six", "seven",
    "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft", "backslash", "bracketright",
    "asciicircum", "underscore",
    "grave", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft", "bar", "braceright",
    "asciitilde", "",
    "Euro", "", "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl",
    "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", "", "Zcaron", "",
    "", "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash", "emdash",
    "tilde", "trademark", "scaron", "guilsinglright", "oe", "", "zcaron", "Ydieresis",
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered", "macron",
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered",
    "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters",
    "questiondown",
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis",
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply",
    "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla",
    "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis",
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
    "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis",
};

// Charstring numbers, as the Type 1 format packs them.
void number(QByteArray &out, int v)
{
    // Example: 0 becomes the single byte 139, and -107 becomes 32.
    if (v >= -107 && v <= 107) {
        out += char(v + 139);
    } else if (v >= 108 && v <= 1131) {
        // Example: 500 gives 500 - 108 = 392, so the bytes are (392 >> 8) + 247 = 248 and 392 &
        // 0xFF = 136.
        out += char(((v - 108) >> 8) + 247);
        out += char((v - 108) & 0xFF);
    } else if (v >= -1131 && v <= -108) {
        // Example: -500 gives the bytes 252 and 136, mirroring the positive range with lead bytes
        // 251..254.
        out += char(((-v - 108) >> 8) + 251);
        out += char((-v - 108) & 0xFF);
    } else {
        // Anything beyond +-1131 takes five bytes: 255, then the value as a big-endian 32-bit
        // integer.
        out += char(255);
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((quint32(v) >> shift) & 0xFF);
    }
}

QByteArray encrypt(const QByteArray &plain, quint16 r)
{
    QByteArray out;
    out.reserve(plain.size() + 4);
    // Four zero bytes go in front of the plain text, so the output is always four bytes longer
    // than the input; r carries the running key from byte to byte.
    for (const char p : QByteArray(4, '\0') + plain) {
        const auto c = quint8(quint8(p) ^ (r >> 8));
        r = quint16((c + r) * 52845u + 22719u);
        out += char(c);
    }
    return out;
}

// Outline to charstring: absolute coordinates are rounded first, so the
// relative steps between them add up without drift.
struct Pen {
    QByteArray cs;
    double scale = 1;
    // The previous on-curve point in unscaled font units; conicTo needs it as the start of its
    // segment.
    FT_Vector last{0, 0}; // font units
    // The rounded, scaled position already written; every step is emitted relative to it.
    int x = 0, y = 0;     // rounded, 1000 per em
    bool open = false;

    int sx(double v) const { return int(std::lround(v * scale)); }
    void to(double fx, double fy)
    {
        // Example at scale 0.488: points 3 and 6 font units round to 1 and 3, giving steps 1 and 2
        // that sum to 3. Rounding each step by itself would give 1 + 1 = 2.
        const int nx = sx(fx), ny = sx(fy);
        number(cs, nx - x);
        number(cs, ny - y);
        x = nx;
        y = ny;
    }
};

int moveTo(const FT_Vector *p, void *user)
{
    auto &pen = *static_cast<Pen *>(user);
    // A new contour closes the one before it, so the closepath bytes appear only between contours
    // here; charString closes the last one.
    if (pen.open)
        pen.cs += char(9); // closepath
    pen.to(p->x, p->y);
    pen.cs += char(21); // rmoveto
    pen.last = *p;
    pen.open = true;
    return 0;
}

int lineTo(const FT_Vector *p, void *user)
{
    auto &pen = *static_cast<Pen *>(user);
    pen.to(p->x, p->y);
    pen.cs += char(5); // rlineto
    pen.last = *p;
    return 0;
}

int cubicTo(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *p, void *user)
{
    auto &pen = *static_cast<Pen *>(user);
    pen.to(c1->x, c1->y);
    pen.to(c2->x, c2->y);
    pen.to(p->x, p->y);
    pen.cs += char(8); // rrcurveto
    pen.last = *p;
    return 0;
}

// A quadratic segment is exactly the cubic with controls two thirds of
// the way to its one control point.
int conicTo(const FT_Vector *c, const FT_Vector *p, void *user)
{
    auto &pen = *static_cast<Pen *>(user);
    const double x0 = pen.last.x, y0 = pen.last.y;
    // Example: from (0,0) through control (300,600) to (600,0), the cubic controls are (200,400)
    // and (400,400).
    pen.to(x0 + 2.0 / 3 * (c->x - x0), y0 + 2.0 / 3 * (c->y - y0));
    pen.to(p->x + 2.0 / 3 * (c->x - p->x), p->y + 2.0 / 3 * (c->y - p->y));
    pen.to(p->x, p->y);
    pen.cs += char(8);
    pen.last = *p;
    return 0;
}

QByteArray charString(FT_Face face, quint32 glyph, double scale)
{
    Pen pen;
    pen.scale = scale;
    // NO_SCALE keeps metrics and outline in font units, which the Pen scales to 1000 per em
    // itself.
    const bool loaded = FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0;
    number(pen.cs, 0);
    // The side bearing is written as 0 because outlines keep their own x positions. A glyph that
    // fails to load still gets an empty charstring with zero advance, so its name stays defined.
    number(pen.cs, loaded ? pen.sx(double(face->glyph->metrics.horiAdvance)) : 0);
    pen.cs += char(13); // hsbw
    // A glyph without an outline, such as a bitmap glyph, keeps only its advance.
    if (loaded && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_Funcs funcs{};
        funcs.move_to = moveTo;
        funcs.line_to = lineTo;
        funcs.conic_to = conicTo;
        funcs.cubic_to = cubicTo;
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &pen);
    }
    // Closes the last contour, which moveTo only closes when another contour follows.
    if (pen.open)
        pen.cs += char(9);
    pen.cs += char(14); // endchar
    return encrypt(pen.cs, 4330);
}

FT_Library library()
{
    // The library is created once on first use. If creation throws, the static is not initialised
    // and the next call tries again.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            throw platform::FontError(QStringLiteral("The font engine could not be started"));
        return l;
    }();
    return lib;
}

} // namespace

QByteArray PdfGlyphName(int charset, int code)
{
    // Codes outside 32..255 lie outside both the differences and the WinAnsi table, so they get no
    // name.
    if (code < 32 || code > 255)
        return {};
    for (const QString &run : PdfDifferences(charset)) {
        const QStringList words = run.split(u' ', Qt::SkipEmptyParts);
        // Each run reads "start /name /name ...": the first name belongs to code start. A run that
        // does not begin with a number reads as start 0.
        const int start = words.value(0).toInt();
        // Example: for the run "128 /Euro /bullet", code 129 falls in 128..129 and gives words[2]
        // without its slash, "bullet".
        if (code >= start && code < start + int(words.size()) - 1)
            return words[code - start + 1].mid(1).toLatin1();
    }
    // Undefined WinAnsi positions hold "", which comes back as an empty array.
    return QByteArray(kWinAnsi[code - 32]);
}

TrpType1Program Type1FontProgram(const QByteArray &fontName, const QByteArray &trueType,
                                 const QMap<QByteArray, quint32> &glyphs)
{
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte *>(trueType.constData()),
                           FT_Long(trueType.size()), 0, &face) != 0)
        throw platform::FontError(QStringLiteral("Error on get font info"));
    // A font that declares no units per em is taken as 2048 units, e.g. giving a scale of 0.488.
    const double scale = 1000.0 / (face->units_per_EM > 0 ? face->units_per_EM : 2048);
    const auto round = [&](FT_Pos v) { return QByteArray::number(std::lround(double(v) * scale)); };

    QByteArray clear = "%!PS-AdobeFont-1.0: " + fontName + " 001.000\n" + "11 dict begin\n/FontName /" + fontName +
                       " def\n/FontType 1 def\n/PaintType 0 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
                       "/FontBBox {" + round(face->bbox.xMin) + ' ' + round(face->bbox.yMin) + ' ' +
                       round(face->bbox.xMax) + ' ' + round(face->bbox.yMax) +
                       "} readonly def\n/Encoding StandardEncoding def\ncurrentdict end\ncurrentfile eexec\n";

    // The four usual subroutines (flex and hint replacement) come along,
    // as some readers expect them.
    const QByteArray subrs[4] = {QByteArray("\x8e\x8b\x0c\x10\x0c\x11\x0c\x11\x0c\x21\x0b", 11),
                                 QByteArray("\x8b\x8c\x0c\x10\x0b", 5), QByteArray("\x8b\x8d\x0c\x10\x0b", 5),
                                 QByteArray("\x0b", 1)};
    QByteArray priv = "dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}executeonly def\n"
                      "/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n"
                      "/MinFeature{16 16}def\n/password 5839 def\n/BlueValues[]def\n/Subrs 4 array\n";
    for (int i = 0; i < 4; ++i) {
        const QByteArray s = encrypt(subrs[i], 4330);
        priv += "dup " + QByteArray::number(i) + ' ' + QByteArray::number(s.size()) + " RD " + s + " NP\n";
    }
    QMap<QByteArray, quint32> all = glyphs;
    // insert replaces any ".notdef" the caller gave, so .notdef is always glyph 0.
    all.insert(".notdef", 0);
    // The dictionary size counts .notdef too; QMap writes the entries sorted by name.
    priv += "ND\n2 index /CharStrings " + QByteArray::number(all.size()) + " dict dup begin\n";
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QByteArray cs = charString(face, it.value(), scale);
        priv += '/' + it.key() + ' ' + QByteArray::number(cs.size()) + " RD " + cs + " ND\n";
    }
    priv += "end\nend\nreadonly put\nnoaccess put\ndup/FontName get exch definefont pop\n"
            "mark currentfile closefile\n";
    // The face holds no copy of the font bytes; it is freed only after every charstring has been
    // read from it.
    FT_Done_Face(face);

    TrpType1Program program;
    const QByteArray hidden = encrypt(priv, 55665);
    // The clear part ends with "currentfile eexec\n", and length1 counts up to and including that
    // newline, so a reader starts decrypting right after it.
    program.length1 = int(clear.size());
    program.length2 = int(hidden.size());
    program.data = clear + hidden;
    return program;
}

} // namespace bralvo::report

// Single-byte fonts of a print job go out as Type 1 programs drawn from
// the TrueType file's outlines, holding only the glyphs the job draws.
// A print server's PDF writer may keep no TrueType font at all (cups-pdf
// writes PDF 1.2 by default, where Ghostscript turns TrueType fonts into
// bitmaps that no longer read as text); a Type 1 font goes through as a
// font, its glyphs named as the PDF encoding names them.
#pragma once

#include <QByteArray>
#include <QMap>

namespace bralvo::report {

// The glyph name a single-byte character set's PDF encoding gives Code
// (WinAnsi with the set's differences); empty for a code it leaves out.
QByteArray PdfGlyphName(int charset, int code);

struct TrpType1Program {
    QByteArray data;  // clear part, then the eexec-encrypted part
    int length1 = 0;  // bytes of the clear part
    int length2 = 0;  // bytes of the encrypted part
};

// A Type 1 font named FontName whose glyphs (name -> glyph number of the
// TrueType file) have the file's outlines and advances, scaled to 1000
// units per em; ".notdef" is always there. Throws platform::FontError
// when FreeType cannot read the file.
TrpType1Program Type1FontProgram(const QByteArray &fontName, const QByteArray &trueType,
                                 const QMap<QByteArray, quint32> &glyphs);

} // namespace bralvo::report

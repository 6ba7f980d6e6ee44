// A TrueType font cut down to the glyphs a document draws, for embedding
// in a print job: glyph numbers stay as they are (so a font addressed by
// glyph numbers needs no new map), the glyphs nobody draws become empty
// (those after the last one drawn go altogether), composite glyphs keep
// the glyphs they are built from, and only the tables a PDF reader draws
// with are kept (no names, layout or kerning tables; "post" without glyph
// names). The character map holds only the characters given.
#pragma once

#include <QByteArray>
#include <QMap>

namespace bralvo::report {

// Font: a single TrueType font file (not a collection). Characters: each
// character drawn and its glyph number in the font; glyph 0 (the missing
// glyph box) is always kept. Throws platform::FontError when the file is
// not a TrueType font with glyph outlines or its tables run past its end.
QByteArray SubsetTrueTypeFont(const QByteArray &font, const QMap<char32_t, quint32> &characters);

// Six capital letters that tell this subset from another subset of the
// same font in one document, derived from Seed (the same seed gives the
// same letters).
QByteArray SubsetTag(const QByteArray &seed);

} // namespace bralvo::report

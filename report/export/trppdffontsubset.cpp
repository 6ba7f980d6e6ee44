/*
 * Cuts a TrueType file down to the glyphs a font draws, and builds the six-letter subset tag.
 * SubsetTrueTypeFont slices the table directory into views and follows composite glyphs to every
 * part they use. It rebuilds glyf and loca with 32-bit offsets and keeps each glyph's original
 * number, so glyph numbers already written into page text stay valid. It then zeroes the metrics
 * of dropped glyphs, patches the counts in maxp, hhea and head, writes a new cmap from the
 * characters given, copies OS/2 and the hinting tables, and assembles a new directory with
 * checksums. Every read is range-checked, and a damaged file ends in a FontError.
 */
#include "report/export/trppdffontsubset.h"

#include "platform/fonts/fontresolver.h"

#include <QCryptographicHash>
#include <QList>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace bralvo::report {

namespace {

// Every structural check ends here, and the FontError leaves SubsetTrueTypeFont for its caller.
[[noreturn]] void damaged()
{
    throw platform::FontError(QStringLiteral("The font file cannot be cut to the glyphs it draws"));
}

// Reads only when all the bytes lie in the view. A negative or short position throws instead of
// reading past the end.
quint16 be16(QByteArrayView d, qint64 at)
{
    if (at < 0 || at + 2 > d.size())
        damaged();
    return qFromBigEndian<quint16>(d.data() + at);
}

quint32 be32(QByteArrayView d, qint64 at)
{
    if (at < 0 || at + 4 > d.size())
        damaged();
    return qFromBigEndian<quint32>(d.data() + at);
}

// Writes in place without range checks. Callers first size the array, as add16 and add32 do, or
// write into tables already read at or past that offset.
void put16(QByteArray &d, qint64 at, quint16 v) { qToBigEndian<quint16>(v, d.data() + at); }
void put32(QByteArray &d, qint64 at, quint32 v) { qToBigEndian<quint32>(v, d.data() + at); }

void add16(QByteArray &d, quint16 v)
{
    d.resize(d.size() + 2);
    put16(d, d.size() - 2, v);
}

void add32(QByteArray &d, quint32 v)
{
    d.resize(d.size() + 4);
    put32(d, d.size() - 4, v);
}

// A tag's four letters read as one big-endian number, so "head" is compared as 0x68656164; the
// terminating zero is not read.
quint32 tagOf(const char (&name)[5])
{
    return qFromBigEndian<quint32>(name);
}

// The font's tables by tag, each a view of the file's bytes.
std::map<quint32, QByteArrayView> readTables(const QByteArray &font)
{
    // The directory holds the table count at offset 4 and 16-byte records from offset 12: tag,
    // checksum, offset at +8 and length at +12. A record reaching past the file throws, and a
    // repeated tag keeps the later record.
    std::map<quint32, QByteArrayView> tables;
    const int count = be16(font, 4);
    for (int t = 0; t < count; ++t) {
        const qint64 entry = 12 + 16 * qint64(t);
        const qint64 offset = be32(font, entry + 8);
        const qint64 length = be32(font, entry + 12);
        if (offset + length > font.size())
            damaged();
        tables[be32(font, entry)] = QByteArrayView(font).sliced(offset, length);
    }
    return tables;
}

QByteArrayView need(const std::map<quint32, QByteArrayView> &tables, const char (&name)[5])
{
    const auto it = tables.find(tagOf(name));
    if (it == tables.end())
        damaged();
    return it->second;
}

// Glyph G's bytes in "glyf" (empty for a glyph without outline).
QByteArrayView glyphData(QByteArrayView glyf, QByteArrayView loca, bool longLoca, quint32 g)
{
    // Glyph g lies between loca entries g and g+1. Short entries store half the offset, so entries
    // 10 and 24 give bytes 20 to 48.
    const qint64 start = longLoca ? be32(loca, 4 * qint64(g)) : 2 * qint64(be16(loca, 2 * qint64(g)));
    const qint64 end = longLoca ? be32(loca, 4 * qint64(g) + 4) : 2 * qint64(be16(loca, 2 * qint64(g) + 2));
    if (end < start || end > glyf.size())
        damaged();
    return glyf.sliced(start, end - start);
}

// The glyphs a composite glyph is built from.
QList<quint32> components(QByteArrayView glyph)
{
    QList<quint32> out;
    // A negative contour count marks a composite. A simple glyph, or one shorter than the 10-byte
    // header, yields no parts.
    if (glyph.size() < 10 || qint16(be16(glyph, 0)) >= 0)
        return out;
    constexpr quint16 kWords = 0x0001, kScale = 0x0008, kMore = 0x0020, kXYScale = 0x0040, kTwoByTwo = 0x0080;
    qint64 at = 10;
    quint16 flags = 0;
    do {
        flags = be16(glyph, at);
        out.append(be16(glyph, at + 2));
        // Each part has flags and a glyph number, then two arguments as words or bytes, then an
        // optional scale of one, two or four values. With flags 0x0021 the arguments are words and
        // another part follows, so the position moves by 8.
        at += 4 + ((flags & kWords) ? 4 : 2);
        if (flags & kScale)
            at += 2;
        else if (flags & kXYScale)
            at += 4;
        else if (flags & kTwoByTwo)
            at += 8;
    } while (flags & kMore);
    return out;
}

// A format 4 map of the BMP characters and, when there are others, a
// format 12 map of all of them, under platform 3 with Encoding (1, or
// 0 for a symbol font whose characters sit in the private area).
QByteArray characterMap(const QMap<char32_t, quint32> &characters, quint16 encoding)
{
    // The map is iterated in character order, so the format 4 segments come out sorted, as the
    // format requires.
    QList<std::pair<char32_t, quint32>> bmp, all;
    for (auto it = characters.cbegin(); it != characters.cend(); ++it) {
        all.append({it.key(), it.value()});
        // 0xFFFF itself is left to the format 12 map, because the format 4 table ends with its own
        // 0xFFFF segment.
        if (it.key() < 0xFFFF)
            bmp.append({it.key(), it.value()});
    }
    const bool wide = all.size() > bmp.size();
    QByteArray format4;
    // One segment per character plus the closing one. For 2 characters, segments is 3, power 2 and
    // selector 1, so searchRange is 4 and rangeShift 2.
    const int segments = int(bmp.size()) + 1;
    int power = 1, selector = 0;
    while (power * 2 <= segments) {
        power *= 2;
        ++selector;
    }
    add16(format4, 4);
    add16(format4, 0); // length, set below
    add16(format4, 0);
    add16(format4, quint16(2 * segments));
    add16(format4, quint16(2 * power));
    add16(format4, quint16(selector));
    add16(format4, quint16(2 * segments - 2 * power));
    // Each segment covers a single character, so its end code equals its start code. The end codes
    // come first, then a zero pad, then the start codes.
    for (const auto &[c, g] : bmp)
        add16(format4, quint16(c));
    add16(format4, 0xFFFF);
    add16(format4, 0);
    for (const auto &[c, g] : bmp)
        add16(format4, quint16(c));
    add16(format4, 0xFFFF);
    for (const auto &[c, g] : bmp)
        add16(format4, quint16(g - c)); // modulo 65536, as the format reads it
    // The closing segment maps 0xFFFF to glyph 0. All range offsets are zero, so every segment
    // works by its delta.
    add16(format4, 1);
    for (int i = 0; i < segments; ++i)
        add16(format4, 0);
    put16(format4, 2, quint16(format4.size()));

    QByteArray out;
    add16(out, 0);
    // Records take 8 bytes after the 4-byte header, so the first subtable sits at 12 with one
    // record and at 20 with two.
    add16(out, wide ? 2 : 1);
    const quint32 first = wide ? 20 : 12;
    add16(out, 3);
    add16(out, encoding);
    add32(out, first);
    if (wide) {
        add16(out, 3);
        add16(out, 10);
        add32(out, first + quint32(format4.size()));
    }
    out += format4;
    if (wide) {
        add16(out, 12);
        add16(out, 0);
        // The length is a 16-byte header plus 12 bytes per group, with one group per character.
        add32(out, 16 + 12 * quint32(all.size()));
        add32(out, 0);
        add32(out, quint32(all.size()));
        for (const auto &[c, g] : all) {
            add32(out, c);
            add32(out, c);
            add32(out, g);
        }
    }
    return out;
}

// 0 when the font maps only a symbol area (platform 3, encoding 0 and no
// Unicode map), else 1.
quint16 cmapEncoding(const std::map<quint32, QByteArrayView> &tables)
{
    const auto it = tables.find(tagOf("cmap"));
    if (it == tables.end())
        return 1;
    const QByteArrayView cmap = it->second;
    bool symbol = false;
    const int count = be16(cmap, 2);
    for (int i = 0; i < count; ++i) {
        const quint16 platform = be16(cmap, 4 + 8 * i), encoding = be16(cmap, 6 + 8 * i);
        // A Unicode subtable settles the answer at once, wherever it stands among the records.
        if (platform == 3 && (encoding == 1 || encoding == 10))
            return 1;
        symbol = symbol || (platform == 3 && encoding == 0);
    }
    return symbol ? 0 : 1;
}

quint32 checksum(QByteArrayView table)
{
    // Sums big-endian 32-bit words modulo 2^32, with the last word zero-padded: a 5-byte table
    // adds a second word of its last byte and three zeros.
    quint32 sum = 0;
    for (qint64 i = 0; i < table.size(); i += 4) {
        char word[4] = {0, 0, 0, 0};
        std::copy_n(table.data() + i, std::min<qint64>(4, table.size() - i), word);
        sum += qFromBigEndian<quint32>(word);
    }
    return sum;
}

} // namespace

QByteArray SubsetTrueTypeFont(const QByteArray &font, const QMap<char32_t, quint32> &characters)
{
    const std::map<quint32, QByteArrayView> tables = readTables(font);
    const QByteArrayView head = need(tables, "head"), maxp = need(tables, "maxp");
    const QByteArrayView hhea = need(tables, "hhea"), hmtxIn = need(tables, "hmtx");
    const QByteArrayView loca = need(tables, "loca"), glyf = need(tables, "glyf");
    // These are indexToLocFormat at offset 50 of head, numGlyphs at offset 4 of maxp and
    // numberOfHMetrics at offset 34 of hhea.
    const bool longLoca = be16(head, 50) != 0;
    const quint32 glyphCount = be16(maxp, 4);
    const quint32 metricCount = be16(hhea, 34);
    // At least one full metric is needed, and no more than there are glyphs.
    if (metricCount == 0 || metricCount > glyphCount)
        damaged();

    // The glyphs drawn and, for composites, every glyph they take in.
    std::set<quint32> kept = {0};
    QList<quint32> pending = {0};
    for (const quint32 g : characters) {
        if (g < glyphCount && kept.insert(g).second)
            pending.append(g);
    }
    while (!pending.isEmpty()) {
        const quint32 g = pending.takeLast();
        for (const quint32 part : components(glyphData(glyf, loca, longLoca, g))) {
            if (part < glyphCount && kept.insert(part).second)
                pending.append(part);
        }
    }

    // Glyphs after the last one kept go altogether; the numbers of the
    // others stay.
    const quint32 newCount = *kept.rbegin() + 1;
    QByteArray newGlyf, newLoca;
    newLoca.reserve(4 * (newCount + 1));
    for (quint32 g = 0; g < newCount; ++g) {
        add32(newLoca, quint32(newGlyf.size()));
        if (!kept.count(g))
            continue;
        newGlyf += glyphData(glyf, loca, longLoca, g);
        // Each glyph is padded to four bytes, so every loca offset stays aligned.
        newGlyf += QByteArray((4 - newGlyf.size() % 4) % 4, '\0');
    }
    add32(newLoca, quint32(newGlyf.size()));

    // Unused glyphs advance by nothing; the last full metric stays, as
    // every glyph after it takes its advance.
    if (hmtxIn.size() < 4 * qint64(metricCount))
        damaged();
    // The table holds newMetricCount full 4-byte entries and a 2-byte side bearing for each later
    // glyph. With metricCount 5 and newCount 8 that is 20 + 6 = 26 bytes, and dropped glyph 6 is
    // zeroed at byte 22.
    const quint32 newMetricCount = std::min(metricCount, newCount);
    QByteArray hmtx = hmtxIn.first(std::min<qint64>(hmtxIn.size(), 4 * qint64(newMetricCount) +
                                                                      2 * qint64(newCount - newMetricCount)))
                          .toByteArray();
    for (quint32 g = 0; g < newCount; ++g) {
        if (kept.count(g))
            continue;
        if (g < newMetricCount) {
            if (g + 1 < newMetricCount)
                put16(hmtx, 4 * g, 0);
            put16(hmtx, 4 * g + 2, 0);
        } else if (4 * qint64(newMetricCount) + 2 * qint64(g - newMetricCount) + 2 <= hmtx.size()) {
            put16(hmtx, 4 * newMetricCount + 2 * (g - newMetricCount), 0);
        }
    }
    QByteArray newMaxp = maxp.toByteArray(), newHhea = hhea.toByteArray();
    if (newHhea.size() < 36)
        damaged();
    // maxp and hhea were read at these offsets above, so both have room for the new counts.
    put16(newMaxp, 4, quint16(newCount));
    put16(newHhea, 34, quint16(newMetricCount));

    QByteArray newHead = head.toByteArray();
    if (newHead.size() < 54)
        damaged();
    put32(newHead, 8, 0); // checkSumAdjustment, set when the file is whole
    put16(newHead, 50, 1); // long offsets in "loca"
    // Only the 32-byte post header is kept, as version 3.0 carries no glyph names; a missing or
    // shorter post table is left out.
    QByteArray post;
    if (const auto it = tables.find(tagOf("post")); it != tables.end() && it->second.size() >= 32) {
        post = it->second.first(32).toByteArray();
        put32(post, 0, 0x00030000); // no glyph names
    }

    std::map<quint32, QByteArray> out;
    out[tagOf("head")] = newHead;
    out[tagOf("hhea")] = newHhea;
    out[tagOf("maxp")] = newMaxp;
    out[tagOf("hmtx")] = hmtx;
    out[tagOf("loca")] = newLoca;
    out[tagOf("glyf")] = newGlyf;
    out[tagOf("cmap")] = characterMap(characters, cmapEncoding(tables));
    if (!post.isEmpty())
        out[tagOf("post")] = post;
    // Hinting and the metrics a rasterizer may consult, as they stand.
    for (const char *name : {"OS/2", "cvt ", "fpgm", "prep"}) {
        if (const auto it = tables.find(qFromBigEndian<quint32>(name)); it != tables.end())
            out[it->first] = it->second.toByteArray();
    }

    // For the largest power of two not above the table count, searchRange is 16 times it,
    // entrySelector is its log2 and rangeShift is the rest: 12 tables give 128, 3 and 64.
    const int count = int(out.size());
    int power = 1, selector = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    QByteArray file;
    // The original sfnt version is copied.
    add32(file, be32(font, 0));
    add16(file, quint16(count));
    add16(file, quint16(16 * power));
    add16(file, quint16(selector));
    add16(file, quint16(16 * (count - power)));
    QByteArray body;
    const qint64 dataStart = 12 + 16 * qint64(count);
    qint64 headAt = 0;
    for (const auto &[tag, data] : out) { // a map keeps the tags sorted
        add32(file, tag);
        add32(file, checksum(data));
        // Tables follow the 12-byte header and the 16-byte records, each padded to four bytes. The
        // checksum covers the unpadded data, which checksum pads with zeros anyway.
        add32(file, quint32(dataStart + body.size()));
        add32(file, quint32(data.size()));
        if (tag == tagOf("head"))
            headAt = dataStart + body.size();
        body += data;
        body += QByteArray((4 - data.size() % 4) % 4, '\0');
    }
    file += body;
    // checkSumAdjustment is 0xB1B0AFBA minus the sum of the whole file, taken while the field is
    // still zero from above.
    put32(file, headAt + 8, 0xB1B0AFBA - checksum(file));
    return file;
}

QByteArray SubsetTag(const QByteArray &seed)
{
    // The same seed always gives the same tag. Each of the first six SHA-1 bytes picks a capital
    // modulo 26, so a byte of 31 gives 'F'.
    const QByteArray digest = QCryptographicHash::hash(seed, QCryptographicHash::Sha1);
    QByteArray tag(6, 'A');
    for (int i = 0; i < 6; ++i)
        tag[i] = char('A' + uchar(digest[i]) % 26);
    return tag;
}

} // namespace bralvo::report

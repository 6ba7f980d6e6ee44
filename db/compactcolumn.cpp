// Values of one listed column, shared while they repeat.
#include "db/compactcolumn.h"

#include "platform/floattext.h"
#include "platform/regionalsettings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace bralvo::db {

// Hashes the bytes eight at a time, each 8-byte chunk xored in, multiplied and folded by a shift.
// The seed and the length start the hash, so texts whose bytes differ only by trailing zeros still
// differ. The 0 to 7 leftover bytes are copied into a zeroed word and mixed in last.
size_t qHash(const TextKey &key, size_t seed) noexcept
{
    constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull;
    const char *data = key.bytes.constData();
    qsizetype left = key.bytes.size();
    quint64 hash = (quint64(seed) ^ quint64(left)) * kMultiplier;
    for (; left >= 8; left -= 8, data += 8) {
        quint64 chunk;
        std::memcpy(&chunk, data, 8);
        hash = (hash ^ chunk) * kMultiplier;
        hash ^= hash >> 29;
    }
    quint64 tail = 0;
    std::memcpy(&tail, data, size_t(left));
    hash = (hash ^ tail) * kMultiplier;
    hash ^= hash >> 32;
    return size_t(hash);
}

namespace {

// Beyond this many distinct values sharing saves little, and the look-up
// would cost more memory than it saves.
constexpr std::size_t kMostShared = 4096;

// The bit pattern is copied out, so floats share the quint64 stores and the index with integers;
// equality is bit for bit, so 0.0 and -0.0 become two entries.
quint64 bitsOf(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double doubleOf(quint64 bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

void CompactColumn::append(sqlite3_stmt *statement, int c, ColumnKind kind)
{
    // m_kind follows the last non-NULL cell, and a NULL cell goes to the store that the kind seen
    // so far selects.
    if (kind != ColumnKind::Null)
        m_kind = kind;
    switch (kind) {
    case ColumnKind::Null:
        if (numbers())
            appendNumber(0, true);
        else
            appendBytes(nullptr, 0, true);
        break;
    case ColumnKind::Integer:
        appendNumber(quint64(sqlite3_column_int64(statement, c)), false);
        break;
    case ColumnKind::Float:
        appendNumber(bitsOf(sqlite3_column_double(statement, c)), false);
        break;
    case ColumnKind::Blob:
        appendBytes(static_cast<const char *>(sqlite3_column_blob(statement, c)), sqlite3_column_bytes(statement, c),
                    false);
        break;
    case ColumnKind::Text: {
        // Text holders stop at the first zero byte.
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
        // A null pointer is stored as an empty, non-NULL text.
        appendBytes(text, text ? int(std::strlen(text)) : 0, false);
        break;
    }
    }
    ++m_rows;
}

void CompactColumn::appendNumber(quint64 bits, bool null)
{
    // In direct mode a NULL number is stored as bits 0 and its row is listed; rows arrive in
    // order, so the list stays ascending for text's binary search.
    if (m_direct) {
        if (null)
            m_nullRows.push_back(m_rows);
        m_values.push_back(bits);
        return;
    }
    // Code 0 is kept for NULL, so the first distinct value gets code 1: cells 5, 5, NULL, 7 give
    // entries {0, 5, 7} and codes 1, 1, 0, 2.
    if (m_entries.empty())
        m_entries.push_back(0);  // entry 0: NULL
    if (null) {
        m_codes.push_back(0);
        return;
    }
    auto found = m_numberIndex.constFind(bits);
    if (found == m_numberIndex.cend()) {
        // The entry count includes the NULL entry, so the switch comes when a new value arrives
        // after 4096 distinct ones. goDirect rewrites the earlier rows, and the current value is
        // then stored directly.
        if (m_entries.size() > kMostShared) {
            goDirect();
            appendNumber(bits, false);
            return;
        }
        found = m_numberIndex.insert(bits, quint32(m_entries.size()));
        m_entries.push_back(bits);
    }
    m_codes.push_back(*found);
}

// The bytes a text cell is kept as: converted for a text column that has
// a conversion.
QByteArray CompactColumn::kept(const char *data, int size) const
{
    if (m_convert && m_kind == ColumnKind::Text)
        return m_convert(QString::fromUtf8(data, size)).toUtf8();
    return QByteArray(data, size);
}

// What a NULL cell reads as, in kept bytes.
QByteArray CompactColumn::nullText() const
{
    return m_convert ? m_convert(QString()).toUtf8() : QByteArray();
}

void CompactColumn::appendBytes(const char *data, int size, bool null)
{
    if (m_direct) {
        const QByteArray bytes = null ? nullText() : kept(data, size);
        m_texts.push_back(bytes.constData(), int(bytes.size()));
        return;
    }
    if (m_starts.empty())
        m_starts = {0, 0};  // entry 0: NULL
    if (null) {
        m_codes.push_back(0);
        return;
    }
    // The look-up is keyed by the unconverted bytes while the buffer holds converted ones, so the
    // conversion runs once per distinct value. The probe only borrows the cell's bytes; the
    // inserted key is a deep copy.
    const TextKey key{QByteArray::fromRawData(data, size)};
    auto found = m_textIndex.constFind(key);
    if (found == m_textIndex.cend()) {
        if (m_starts.size() - 1 > kMostShared) {
            goDirect();
            appendBytes(data, size, false);
            return;
        }
        const quint32 entry = quint32(m_starts.size() - 1);
        m_bytes.append(kept(data, size));
        m_starts.push_back(quint32(m_bytes.size()));
        found = m_textIndex.insert(TextKey{QByteArray(data, size)}, entry);
    }
    m_codes.push_back(*found);
}

// From shared values to every row's own value, for the rows so far.
void CompactColumn::goDirect()
{
    // m_codes holds only the rows already appended; the current cell is added afterwards by the
    // caller's retry.
    const std::size_t rows = m_codes.size();
    m_direct = true;
    for (std::size_t row = 0; row < rows; ++row) {
        const quint32 code = quint32(m_codes.at(row));
        if (numbers()) {
            if (code == 0)
                m_nullRows.push_back(int(row));
            m_values.push_back(m_entries[code]);
        } else if (code == 0) {
            const QByteArray none = nullText();
            m_texts.push_back(none.constData(), int(none.size()));
        } else {
            m_texts.push_back(m_bytes.constData() + m_starts[code], int(m_starts[code + 1] - m_starts[code]));
        }
    }
    // The shared stores and indexes are released, and later cells go straight to the direct
    // stores.
    m_codes = PackedValues();
    m_entries = {};
    m_bytes = QByteArray();
    m_starts = {};
    m_numberIndex = {};
    m_textIndex = {};
}

void CompactColumn::finish()
{
    // The indexes are only needed while appending; the other stores are trimmed and their last
    // rows packed.
    m_numberIndex = {};
    m_textIndex = {};
    m_entries.shrink_to_fit();
    m_starts.shrink_to_fit();
    m_bytes.squeeze();
    m_nullRows.shrink_to_fit();
    m_codes.finish();
    m_values.finish();
    m_texts.finish();
}

void CompactColumn::shareLastRuns(const CompactColumn &other)
{
    m_codes.shareLastRun(other.m_codes);
    m_values.shareLastRun(other.m_values);
    m_texts.shareLastRun(other.m_texts);
}

QString CompactColumn::text(int row) const
{
    if (row < 0 || row >= m_rows)
        return QString();
    // Direct texts were converted when stored, so they are returned without m_convert. Numbers are
    // converted at each read.
    if (m_direct && !numbers()) {
        const QByteArray bytes = m_texts.at(std::size_t(row));
        // A blob is read as Latin-1, one character per byte.
        return m_kind == ColumnKind::Blob ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    }
    bool null;
    quint64 bits = 0;
    quint32 code = 0;
    if (m_direct) {
        null = std::binary_search(m_nullRows.begin(), m_nullRows.end(), row);
        bits = m_values.at(std::size_t(row));
    } else {
        code = quint32(m_codes.at(std::size_t(row)));
        null = code == 0;
    }
    if (null)
        return m_convert ? m_convert(QString()) : QString();
    if (numbers()) {
        const QString text = numberText(m_direct ? bits : m_entries[code]);
        return m_convert ? m_convert(text) : text;
    }
    const char *bytes = m_bytes.constData() + m_starts[code];
    const int size = int(m_starts[code + 1] - m_starts[code]);
    return m_kind == ColumnKind::Blob ? QString::fromLatin1(bytes, size) : QString::fromUtf8(bytes, size);
}

QString CompactColumn::numberText(quint64 bits) const
{
    // Integer bits are read back as signed; any other number is a double formatted with the
    // regional settings.
    if (m_kind == ColumnKind::Integer)
        return QString::number(qint64(bits));
    return platform::FloatToStr(doubleOf(bits), platform::regionalSettings());
}

} // namespace bralvo::db

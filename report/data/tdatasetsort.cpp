// Sorting the fetched rows and finding a record by key values.
#include "report/data/dataerror.h"
#include "report/data/tdataset.h"
#include "platform/collation.h"

namespace bralvo::data {

namespace {

struct SortKey {
    int column;
    bool descending;
};

// The program's one collation (the database's "SYSTEM" order), not the C
// library's: the order must not change with the desktop locale.
int compareTexts(const QString &a, const QString &b)
{
    return platform::collateTotally(a, b);
}

// Nulls first; numbers by value; everything else as text, letter case
// and accents by the program's collation.
int compareCells(const RowSet &rs, int a, int b, int col)
{
    const CellKind ka = rs.kind(a, col), kb = rs.kind(b, col);
    // A Null sorts before any value and equals another Null.
    if (ka == CellKind::Null || kb == CellKind::Null)
        return (ka == CellKind::Null && kb == CellKind::Null) ? 0 : (ka == CellKind::Null ? -1 : 1);
    const bool na = ka == CellKind::Integer || ka == CellKind::Real;
    const bool nb = kb == CellKind::Integer || kb == CellKind::Real;
    if (na && nb) {
        // Two integers compare exactly; a mixed pair compares as doubles, so 3 against 2.5 gives
        // 1.
        if (ka == CellKind::Integer && kb == CellKind::Integer)
            return rs.integer(a, col) < rs.integer(b, col) ? -1 : rs.integer(a, col) > rs.integer(b, col);
        const double x = ka == CellKind::Integer ? double(rs.integer(a, col)) : rs.real(a, col);
        const double y = kb == CellKind::Integer ? double(rs.integer(b, col)) : rs.real(b, col);
        return x < y ? -1 : x > y;
    }
    if (ka == CellKind::Text && kb == CellKind::Text)
        return compareTexts(rs.text(a, col), rs.text(b, col));
    // A number sorts before any non-number. Other pairs, such as two blobs or text against a blob,
    // compare equal.
    return na ? -1 : (nb ? 1 : 0);
}

QList<SortKey> parseSort(const QString &text, const TFields &fields)
{
    QList<SortKey> keys;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = part.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool descending = false;
        // A direction word counts only after a name, so a field named Desc alone stays a name.
        // "Name DESC, [Order Date]" gives Name descending, then Order Date ascending.
        if (words.size() > 1) {
            const QString dir = words.last().toUpper();
            if (dir == QLatin1String("DESC") || dir == QLatin1String("ASC")) {
                descending = dir == QLatin1String("DESC");
                words.removeLast();
            }
        }
        QString name = words.join(u' ');
        // Square brackets let a name hold spaces.
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        const TField *field = fields.FindField(name);
        // An unknown field name throws instead of being skipped.
        if (!field)
            throw DataError(QStringLiteral("Field '%1' not found").arg(name));
        keys.append({field->Index(), descending});
    }
    return keys;
}

bool keyMatches(const TField &field, const platform::Variant &wanted, int options)
{
    // A Null or empty wanted value matches only a Null field.
    if (wanted.isNull() || wanted.isEmpty())
        return field.IsNull();
    if (field.IsNull())
        return false;
    // Non-text keys compare as values; text keys compare with the field's text.
    if (!wanted.isString())
        return field.Value().equals(wanted);
    QString have = field.AsString();
    const QString want = wanted.toString();
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // With loPartialKey, "Sm" matches "Smith".
    if (options & loPartialKey)
        return have.startsWith(want, cs);
    return have.compare(want, cs) == 0;
}

} // namespace

void TDataSet::applySort()
{
    if (m_sort.trimmed().isEmpty())
        return;
    const QList<SortKey> keys = parseSort(m_sort, *m_fields);
    const RowSet &rs = *m_rows;
    // stable_sort keeps fetch order among rows whose keys are all equal, and a later key only
    // breaks ties left by the earlier ones.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        for (const SortKey &k : keys) {
            const int c = compareCells(rs, a, b, k.column);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

bool TDataSet::Locate(const QString &keyFields, const platform::Variant &keyValues, int options)
{
    if (!m_active)
        throw DataError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    KeepRows();
    QList<TField *> fields;
    // Field names are separated by semicolons; an unknown name throws through FieldByName.
    for (const QString &name : keyFields.split(u';', Qt::SkipEmptyParts))
        fields.append(FieldByName(name.trimmed()));
    const int saved = m_pos;
    for (int p = 0; p < int(m_order.size()); ++p) {
        // Each candidate is made current so the fields read its row.
        moveTo(p);
        bool all = true;
        for (int i = 0; i < fields.size() && all; ++i) {
            // With an array, each field takes the element at the array's low bound plus the
            // field's index; a single value is used for every field.
            const platform::Variant wanted = keyValues.isArray() ? keyValues.element(keyValues.lowBound(1) + i)
                                                                 : keyValues;
            all = keyMatches(*fields.at(i), wanted, options);
        }
        if (all) {
            // The old position is restored before GotoBookmark, so the scroll events see a move
            // from the record that was current before the search.
            moveTo(saved);
            GotoBookmark(TBookmark(m_order[size_t(p)]) + 1);
            return true;
        }
    }
    // A failed search leaves the current record where it was.
    moveTo(saved);
    return false;
}

} // namespace bralvo::data

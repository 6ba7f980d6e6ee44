// A printed bill line checked by hand, as its reader would check it: the
// printed unit price times the printed quantity, less the printed
// discount, rounded half away from zero to the cent, is the printed
// total. Exact decimal arithmetic on the printed texts, so no rounding of
// the check's own can hide a cent or make one up.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <optional>

namespace bralvo::test {

// A printed number: units / 10^decimals.
struct PrintedDecimal {
    __int128 units = 0;
    int decimals = 0;
};

// The number in a printed text: an optional "-", digits grouped by
// blanks, "," and decimals ("1 926,174"; "10" for a percentage without
// its sign). nullopt for anything else.
inline std::optional<PrintedDecimal> readPrinted(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d{1,3}(?:[  ]\\d{3})*|\\d+)(?:,(\\d+))?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QString digits = m.captured(2) + m.captured(3);
    digits.remove(QChar(u' ')).remove(QChar(0xa0));
    PrintedDecimal d;
    for (const QChar c : digits)
        d.units = d.units * 10 + c.digitValue();
    d.decimals = int(m.captured(3).size());
    if (!m.captured(1).isEmpty())
        d.units = -d.units;
    return d;
}

inline __int128 tenTo(int exponent)
{
    __int128 p = 1;
    while (exponent-- > 0)
        p *= 10;
    return p;
}

// True when unit x quantity x (100 - discount) / 100, rounded half away
// from zero to the cent, is the total; false also when a text is no
// printed number or the total has not exactly two decimals.
inline bool lineChecksOut(const QString &unitPrice, const QString &quantity, const QString &discountPercent,
                          const QString &total)
{
    const auto u = readPrinted(unitPrice), q = readPrinted(quantity), d = readPrinted(discountPercent),
               t = readPrinted(total);
    if (!u || !q || !d || !t || t->decimals != 2)
        return false;
    // In cents: u x q x rest / 10^(its decimals), rest = 100 - discount.
    const __int128 rest = 100 * tenTo(d->decimals) - d->units;
    const __int128 product = u->units * q->units * rest;
    const __int128 scale = tenTo(u->decimals + q->decimals + d->decimals);
    const __int128 magnitude = product < 0 ? -product : product;
    __int128 cents = (2 * magnitude + scale) / (2 * scale);
    if (product < 0)
        cents = -cents;
    return cents == t->units;
}

} // namespace bralvo::test

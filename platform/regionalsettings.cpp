// Regional settings: the Slovak defaults, the conversion from a Qt locale,
// and the one process-wide object.
#include "platform/regionalsettings.h"

#include <optional>

namespace bralvo::platform {

namespace {

// Turns a table of UTF-8 C strings into a list; count must not exceed the table's length.
QStringList slovakNames(const char *const names[], int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::fromUtf8(names[i]);
    return list;
}

bool isQtPatternLetter(QChar c)
{
    // The letters Qt reads as pattern fields; fromQtPattern quotes any other letter as literal
    // text.
    return QStringLiteral("dMyhHmszapAPt").contains(c);
}

// The next run of one letter in a Qt pattern, starting at i.
qsizetype runLength(const QString &pattern, qsizetype i)
{
    // Counts equal characters from i on, at least 1: for "yyyy-MM" at 0 it gives 4.
    qsizetype n = 1;
    while (i + n < pattern.size() && pattern.at(i + n) == pattern.at(i))
        ++n;
    return n;
}

QString convertQtRun(QChar letter, qsizetype count, bool &skipped)
{
    skipped = false;
    // Caps each run at what this program's letters express: "MMMMM" becomes "mmmm", minutes "mm"
    // become "nn", "H" and "h" both become "h" or "hh", three or more "y" become "yyyy". Letters
    // with no counterpart, such as the time zone "t", give an empty text and set skipped.
    switch (letter.unicode()) {
    case 'd': return QString(qMin<qsizetype>(count, 4), u'd');
    case 'M': return QString(qMin<qsizetype>(count, 4), u'm');
    case 'y': return count <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    case 'h': case 'H': return QString(qMin<qsizetype>(count, 2), u'h');
    case 'm': return QString(qMin<qsizetype>(count, 2), u'n');
    case 's': return QString(qMin<qsizetype>(count, 2), u's');
    case 'z': return count == 1 ? QStringLiteral("z") : QStringLiteral("zzz");
    // Any am/pm letter becomes the single "ampm" field, whatever its case.
    case 'a': case 'A': case 'p': case 'P': return QStringLiteral("ampm");
    default: skipped = true; return QString(); // time zone and the like
    }
}

// Qt's date/time pattern ("d. M. yyyy", "HH:mm:ss") in this program's letters.
QString fromQtPattern(const QString &pattern)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        // A quoted literal runs to the next quote, or to the end when unclosed, and is quoted
        // again with double quotes: in "d 'de' MMMM" the part "'de'" becomes "\"de\"". Single
        // quotes inside are dropped.
        if (c == u'\'') {
            const qsizetype end = pattern.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end + 1;
            out += u'"' + pattern.mid(i + 1, stop - i - 1).remove(u'\'') + u'"';
            i = stop;
        } else if (isQtPatternLetter(c)) {
            qsizetype n = runLength(pattern, i);
            // "AP", "ap" or "Ap" is taken as one run, so the 'P' is not turned into a second
            // "ampm": "h:mm AP" becomes "h:nn ampm".
            if ((c == u'A' || c == u'a') && i + 1 < pattern.size() && pattern.at(i + 1).toLower() == u'p')
                n = 2; // "AP"/"ap"
            bool skipped = false;
            out += convertQtRun(c, n, skipped);
            i += n;
        } else if (c.isLetter()) {
            out += u'"' + QString(c) + u'"';
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    // Trimming removes the blank left when a dropped field stood at an end: "HH:mm:ss t" gives
    // "hh:nn:ss".
    return out.trimmed();
}

QChar firstSeparator(const QString &pattern, QChar fallback)
{
    // Skips double-quoted literals and gives the first character that is neither letter nor blank:
    // "dd.mm.yyyy" gives '.'. A pattern without one gives the fallback.
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

QChar firstChar(const QString &text, QChar fallback)
{
    // Qt gives separators as strings; only the first character is kept, and an empty string takes
    // the fallback.
    return text.isEmpty() ? fallback : text.at(0);
}

void takeCurrency(const QLocale &locale, RegionalSettings &rs)
{
    rs.currencyString = locale.currencySymbol();
    const QString &symbol = rs.currencyString;
    // Placement is read from how the locale writes 1.0: for "1,00 €" the symbol comes last with a
    // blank before it, so the code is 3 and the negative code 8.
    const QString one = locale.toCurrencyString(1.0);
    // Without a symbol, or when the formatted text is no longer than the symbol, the default
    // placement codes stay.
    if (symbol.isEmpty() || one.size() <= symbol.size())
        return;
    const bool symbolFirst = one.startsWith(symbol);
    // The character on the number's side of the symbol decides whether the form is spaced.
    const QChar between = symbolFirst ? one.at(symbol.size()) : one.at(one.size() - symbol.size() - 1);
    const bool spaced = between.isSpace();
    rs.currencyFormat = symbolFirst ? (spaced ? 2 : 0) : (spaced ? 3 : 1);
    // Indexed by currencyFormat, which is always 0..3 here.
    static const int negativeOf[] = {1, 5, 9, 8}; // the same form with a minus in front
    rs.negativeCurrencyFormat = negativeOf[rs.currencyFormat];
}

std::optional<RegionalSettings> &currentStore()
{
    // Empty until the first read or set; regionalSettings() fills it with slovak() on first use.
    static std::optional<RegionalSettings> store;
    return store;
}

} // namespace

RegionalSettings RegionalSettings::slovak()
{
    static const char *const longMonths[] = {"január", "február", "marec", "apríl", "máj", "jún", "júl",
                                             "august", "september", "október", "november", "december"};
    static const char *const shortMonths[] = {"jan", "feb", "mar", "apr", "máj", "jún",
                                              "júl", "aug", "sep", "okt", "nov", "dec"};
    static const char *const longDays[] = {"pondelok", "utorok", "streda", "štvrtok", "piatok", "sobota", "nedeľa"};
    static const char *const shortDays[] = {"po", "ut", "st", "št", "pi", "so", "ne"};
    // Only the names are filled; separators, forms and money come from the member defaults.
    RegionalSettings rs;
    rs.longMonthNames = slovakNames(longMonths, 12);
    rs.shortMonthNames = slovakNames(shortMonths, 12);
    rs.longDayNames = slovakNames(longDays, 7);
    rs.shortDayNames = slovakNames(shortDays, 7);
    return rs;
}

RegionalSettings RegionalSettings::fromLocale(const QLocale &locale)
{
    // The C locale carries no regional conventions of its own, so the Slovak settings stand in for
    // it.
    if (locale.language() == QLocale::C)
        return slovak();
    RegionalSettings rs;
    rs.decimalSeparator = firstChar(locale.decimalPoint(), u',');
    rs.thousandSeparator = firstChar(locale.groupSeparator(), u' ');
    rs.shortDateFormat = fromQtPattern(locale.dateFormat(QLocale::ShortFormat));
    rs.longDateFormat = fromQtPattern(locale.dateFormat(QLocale::LongFormat));
    rs.shortTimeFormat = fromQtPattern(locale.timeFormat(QLocale::ShortFormat));
    rs.longTimeFormat = fromQtPattern(locale.timeFormat(QLocale::LongFormat));
    // The separators are taken from the converted forms, so quoted literal text is not mistaken
    // for a separator.
    rs.dateSeparator = firstSeparator(rs.shortDateFormat, u'.');
    rs.timeSeparator = firstSeparator(rs.longTimeFormat, u':');
    rs.timeAmString = locale.amText();
    rs.timePmString = locale.pmText();
    // Standalone names, months 1..12 January first and days 1..7 Monday first, as the name lists
    // require.
    for (int month = 1; month <= 12; ++month) {
        rs.longMonthNames << locale.standaloneMonthName(month, QLocale::LongFormat);
        rs.shortMonthNames << locale.standaloneMonthName(month, QLocale::ShortFormat);
    }
    for (int day = 1; day <= 7; ++day) {
        rs.longDayNames << locale.standaloneDayName(day, QLocale::LongFormat);
        rs.shortDayNames << locale.standaloneDayName(day, QLocale::ShortFormat);
    }
    takeCurrency(locale, rs);
    return rs;
}

RegionalSettings RegionalSettings::fromSystem()
{
    return fromLocale(QLocale::system());
}

const RegionalSettings &regionalSettings()
{
    std::optional<RegionalSettings> &store = currentStore();
    if (!store)
        store = RegionalSettings::slovak();
    return *store;
}

void setRegionalSettings(const RegionalSettings &settings)
{
    // Assigning into the engaged optional keeps the same object, so a reference got earlier from
    // regionalSettings() now sees the new values.
    currentStore() = settings;
}

// Copies the current settings first (filling the store with slovak() if it was empty), then
// installs the new ones; the destructor puts the copy back, so nested scopes unwind in reverse
// order.
ScopedRegionalSettings::ScopedRegionalSettings(const RegionalSettings &settings)
    : m_previous(regionalSettings())
{
    setRegionalSettings(settings);
}

ScopedRegionalSettings::~ScopedRegionalSettings()
{
    setRegionalSettings(m_previous);
}

} // namespace bralvo::platform

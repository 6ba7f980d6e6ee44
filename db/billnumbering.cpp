// Bill numbers: existence, the last number of a year, the next number.
#include "db/billnumbering.h"

#include "db/rulesquery.h"
#include "db/sqltext.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "services/billnumbers.h"
#include "services/listhelpers.h"
#include "services/uitexts.h"

#include <QDate>

namespace bralvo::db {

namespace {

// The year is compared with the year part of the stored issue date; a row whose date is NULL or
// unreadable gets NULL from strftime and so matches no year.
QString yearCondition(const QString &year)
{
    return QStringLiteral("(strftime('%Y', faktury.datum_vystavenia) = ") + SqlYear(year) + QStringLiteral(")");
}

// Equal without regard to case in any script (db/systemcollation.h).
QString caselessNumberCondition(const QString &number)
{
    return QStringLiteral("(cislo = ") + SqlQuoted(number) + QStringLiteral(" COLLATE CASELESS)");
}

// The series' letters: the title's first two letters ("FA", "ZA").
QString seriesLetters(bool isAdvance)
{
    // Diacritics are removed before the first two letters are taken and upper-cased, so an
    // accented title still yields plain letters.
    return services::RemoveDiacritics(services::MessageText(isAdvance ? 210 : 170)).left(2).toUpper();
}

// A number of some year's series: the letters (any case), the year's two
// digits and a serial of five or more digits.
struct SeriesNumber {
    QString yearDigits, serial;
};
// For example, with letters "FA" and number "fa2500120", head is 4, the nine characters reach head
// + 5, the prefix matches regardless of case, and the rest is digits, giving yearDigits "25" and
// serial "00120". "FA250012" is rejected as too short.
std::optional<SeriesNumber> seriesNumber(const QString &number, const QString &letters)
{
    const qsizetype head = letters.size() + 2;
    if (number.size() < head + 5 || !number.startsWith(letters, Qt::CaseInsensitive))
        return std::nullopt;
    // The scan starts right after the letters, so both the year digits and the serial must consist
    // only of digits.
    for (qsizetype i = letters.size(); i < number.size(); ++i)
        if (number.at(i) < u'0' || number.at(i) > u'9')
            return std::nullopt;
    return SeriesNumber{number.mid(letters.size(), 2), number.mid(head)};
}

// Whether serial a counts more than serial b: by value, of any length.
bool serialAbove(const QString &a, const QString &b)
{
    const auto significant = [](const QString &digits) {
        qsizetype start = 0;
        // Leading zeros are skipped, but the last digit is always kept, so "00000" compares as
        // "0".
        while (start + 1 < digits.size() && digits.at(start) == u'0')
            ++start;
        return QStringView(digits).mid(start);
    };
    const QStringView x = significant(a), y = significant(b);
    // A longer significant run is the larger value. Runs of equal length compare as text, which
    // matches numeric order. For example, "100000" is above "99999" by length alone.
    return x.size() != y.size() ? x.size() > y.size() : x.compare(y) > 0;
}

// The year's live numbers of the type, last as text first.
QStringList yearNumbers(bool isAdvance, const QString &year)
{
    QStringList numbers;
    // The descending text order puts the number that sorts last first, which yearsNextNumber
    // relies on when it keeps the first non-series number.
    ReadRowsAsText(rules::connection(),
                   QStringLiteral("SELECT cislo FROM faktury WHERE (typ = ") + rules::billTypeText(isAdvance)
                       + QStringLiteral(") AND ") + yearCondition(year)
                       + QStringLiteral(" AND (existuje = 1) ORDER BY faktury.cislo DESC"),
                   [&numbers](QString *cells, int) { numbers << std::move(cells[0]); });
    return numbers;
}

// The year's next number before taken numbers are passed by: its series
// continued (only the serial grows: "FA2599999" -> "FA25100000"), else
// its own scheme's last number as text increased, else "" (the series
// starts).
QString yearsNextNumber(bool isAdvance, const QString &year, const QString &letters)
{
    const QString yearDigits = year.right(2);
    std::optional<QString> highest;
    QString lastOther;
    // A series number carrying another year's digits (a backdated bill) is neither the highest nor
    // lastOther, so it never continues this year.
    for (const QString &number : yearNumbers(isAdvance, year)) {
        const auto series = seriesNumber(number, letters);
        if (!series) {
            // Only the first non-series number is kept; given the descending order, it is the one
            // that sorts last as text.
            if (lastOther.isEmpty())
                lastOther = number;
        } else if (series->yearDigits == yearDigits && (!highest || serialAbove(series->serial, *highest))) {
            highest = series->serial;
        }
    }
    // The serial keeps its width when increased ("00120" gives "00121"), and the letters are
    // written in the upper case of seriesLetters, whatever case the stored number used.
    if (highest)
        return letters + yearDigits + services::IncrementTrailingNumber(*highest, 1);
    // A number outside the series continues by its own trailing digits, for example "2009/009"
    // gives "2009/010".
    return lastOther.isEmpty() ? QString() : IncrementBillNumber(lastOther);
}

} // namespace

bool BillNumberExists(const QString &number, const QString &year, bool isAdvance)
{
    // A year that is not four digits returns false without querying, as in the two checks below.
    if (!rules::isYearText(year))
        return false;
    return rules::queryHasRow(QStringLiteral("SELECT * FROM faktury WHERE (typ = ") + rules::billTypeText(isAdvance)
                              + QStringLiteral(") AND (cislo = ") + SqlQuoted(number) + QStringLiteral(") AND ")
                              + yearCondition(year) + QStringLiteral(" AND (existuje = 1)"));
}

bool BillNumberHeldInYear(const QString &number, const QString &year, bool isAdvance)
{
    if (!rules::isYearText(year))
        return false;
    return rules::queryHasRow(QStringLiteral("SELECT id FROM faktury WHERE (typ = ") + rules::billTypeText(isAdvance)
                              + QStringLiteral(") AND ") + caselessNumberCondition(number) + QStringLiteral(" AND ")
                              + yearCondition(year) + QStringLiteral(" AND (existuje = 1) LIMIT 1"));
}

bool BillNumberTaken(const QString &number, bool isAdvance)
{
    return rules::queryHasRow(QStringLiteral("SELECT id FROM faktury WHERE (typ = ") + rules::billTypeText(isAdvance)
                              + QStringLiteral(") AND ") + caselessNumberCondition(number)
                              + QStringLiteral(" AND (existuje = 1) LIMIT 1"));
}

std::optional<NumberedBill> BillNumberInOtherYear(const QString &number, const QString &year, bool isAdvance)
{
    // COALESCE makes a row without an issue date compare as '' and so count as another year.
    // Ascending order sorts NULL dates first in SQLite, so such a row is picked before dated ones.
    const auto table = rules::connection().GetTable(
        QStringLiteral("SELECT id, cislo, COALESCE(datum_vystavenia, '') AS datum FROM faktury WHERE (typ = ")
        + rules::billTypeText(isAdvance) + QStringLiteral(") AND ") + caselessNumberCondition(number)
        + QStringLiteral(" AND (existuje = 1) AND (COALESCE(strftime('%Y', faktury.datum_vystavenia), '') <> ")
        + SqlQuoted(year) + QStringLiteral(") ORDER BY datum_vystavenia, id LIMIT 1"));
    if (!table->MoveFirst())
        return std::nullopt;
    const QString stored = table->FieldAsString(2);
    // Only an ISO stored date is reformatted; any other text is passed on unchanged.
    const QDate date = QDate::fromString(stored, QStringLiteral("yyyy-MM-dd"));
    return NumberedBill{table->FieldAsString(0), table->FieldAsString(1),
                        date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : stored};
}

QString GetLastBillNumber(bool isAdvance, const QString &year)
{
    if (!rules::isYearText(year))
        return QString();
    return rules::queryFirstField(QStringLiteral("SELECT * FROM faktury WHERE (typ = ") + rules::billTypeText(isAdvance)
                                      + QStringLiteral(") AND ") + yearCondition(year)
                                      + QStringLiteral(" AND (existuje = 1) ORDER BY faktury.cislo DESC LIMIT 1"),
                                  QStringLiteral("cislo"));
}

QString IncrementBillNumber(const QString &number)
{
    return services::TrailingNumberPrefix(number) + services::IncrementTrailingNumber(number, 1);
}

QString NextBillNumber(bool isAdvance, const QString &year)
{
    const QString letters = seriesLetters(isAdvance);
    // A year that is not four digits skips the year's series entirely and starts from the fallback
    // below.
    QString number = rules::isYearText(year) ? yearsNextNumber(isAdvance, year, letters) : QString();
    // For example, letters "FA" and year "2025" give "FA2500001".
    if (number.isEmpty())
        number = letters + year.right(2) + services::PadString(QStringLiteral("1"), u'0', u'R', 5);
    // A number another year's bill carries would make a second bill of it.
    while (BillNumberTaken(number, isAdvance))
        number = IncrementBillNumber(number);
    // The loop ends at the first number no live bill of the type carries; each step can throw as
    // IncrementBillNumber does.
    return number;
}

int CountBills(const QString &typeText, const QString &year)
{
    // The type is spliced into the SQL unquoted, so only a single digit is accepted.
    const bool typeOk = typeText.size() == 1 && typeText.at(0).isDigit();
    if (!typeOk || (!year.isEmpty() && !rules::isYearText(year)))
        return 0;
    QString sql = QStringLiteral("SELECT * FROM faktury WHERE ");
    // An empty year adds no year condition, so every year is counted.
    if (!year.isEmpty())
        sql += yearCondition(year) + QStringLiteral(" AND ");
    // Type "0" leaves out the type condition, so both types are counted.
    if (typeText != QLatin1String("0"))
        sql += QStringLiteral("(typ = ") + typeText + QStringLiteral(") AND ");
    // Each added condition ends with " AND ", and the closing existuje condition completes the
    // chain in every combination.
    return rules::queryRowCount(sql + QStringLiteral("(existuje = 1)"));
}

} // namespace bralvo::db

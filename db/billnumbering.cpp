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

QString yearCondition(const QString &year)
{
    return QStringLiteral("(strftime('%Y', faktury.datum_vystavenia) = ") + SqlYear(year) + QStringLiteral(")");
}

} // namespace

bool BillNumberExists(const QString &number, const QString &year, bool isAdvance)
{
    if (!rules::isYearText(year))
        return false;
    return rules::queryHasRow(QStringLiteral("SELECT * FROM faktury WHERE (typ = ") + rules::billTypeText(isAdvance)
                              + QStringLiteral(") AND (cislo = ") + SqlQuoted(number) + QStringLiteral(") AND ")
                              + yearCondition(year) + QStringLiteral(" AND (existuje = 1)"));
}

bool BillNumberTaken(const QString &number, bool isAdvance)
{
    return rules::queryHasRow(QStringLiteral("SELECT id FROM faktury WHERE (typ = ") + rules::billTypeText(isAdvance)
                              + QStringLiteral(") AND (cislo = ") + SqlQuoted(number)
                              + QStringLiteral(") AND (existuje = 1) LIMIT 1"));
}

std::optional<NumberedBill> BillNumberInOtherYear(const QString &number, const QString &year, bool isAdvance)
{
    const auto table = rules::connection().GetTable(
        QStringLiteral("SELECT id, cislo, COALESCE(datum_vystavenia, '') AS datum FROM faktury WHERE (typ = ")
        + rules::billTypeText(isAdvance) + QStringLiteral(") AND (cislo = ") + SqlQuoted(number)
        + QStringLiteral(") AND (existuje = 1) AND (COALESCE(strftime('%Y', faktury.datum_vystavenia), '') <> ")
        + SqlQuoted(year) + QStringLiteral(") ORDER BY datum_vystavenia, id LIMIT 1"));
    if (!table->MoveFirst())
        return std::nullopt;
    const QString stored = table->FieldAsString(2);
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
    QString number;
    if (CountBills(rules::billTypeText(isAdvance), year) > 0) {
        number = IncrementBillNumber(GetLastBillNumber(isAdvance, year));
    } else {
        const QString title = services::RemoveDiacritics(services::MessageText(isAdvance ? 210 : 170));
        number = title.left(2).toUpper() + year.right(2) + services::PadString(QStringLiteral("1"), u'0', u'R', 5);
    }
    // A number another year's bill carries would make a second bill of it.
    while (BillNumberTaken(number, isAdvance))
        number = IncrementBillNumber(number);
    return number;
}

int CountBills(const QString &typeText, const QString &year)
{
    const bool typeOk = typeText.size() == 1 && typeText.at(0).isDigit();
    if (!typeOk || (!year.isEmpty() && !rules::isYearText(year)))
        return 0;
    QString sql = QStringLiteral("SELECT * FROM faktury WHERE ");
    if (!year.isEmpty())
        sql += yearCondition(year) + QStringLiteral(" AND ");
    if (typeText != QLatin1String("0"))
        sql += QStringLiteral("(typ = ") + typeText + QStringLiteral(") AND ");
    return rules::queryRowCount(sql + QStringLiteral("(existuje = 1)"));
}

} // namespace bralvo::db

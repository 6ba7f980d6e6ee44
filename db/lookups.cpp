// Lookups, existence checks and the password check.
#include "db/lookups.h"

#include "db/accountscope.h"
#include "db/database.h"
#include "db/fieldreaders.h"
#include "db/rulesquery.h"
#include "db/sqltext.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "services/md5.h"
#include "services/messages.h"
#include "services/uitexts.h"

namespace bralvo::db {

using rules::queryFirstField;
using rules::queryHasRow;

namespace {

// Shared by every administrator lookup. When several live users have admin = 1, queryFirstField
// answers from whichever row SQLite returns first.
const QString kAdminSql = QStringLiteral("SELECT * FROM uzivatelia WHERE (admin = 1) AND (existuje = 1)");

// "SELECT * FROM <table> WHERE (<column> = '<value>') AND (existuje = 1)"
QString liveRowBy(const char *table, const char *column, const QString &value)
{
    return QStringLiteral("SELECT * FROM ") + QLatin1String(table) + LiveRowWhere(column, value);
}

QString liveUserByName(const QString &userName)
{
    return liveRowBy("uzivatelia", "uzivatel", userName);
}

QString liveUserByLogin(const QString &login)
{
    return liveRowBy("uzivatelia", "username", login);
}

QString liveAccountByName(const QString &name)
{
    // The account filter is ANDed after the live-row condition, so only accounts inside the
    // current scope are found.
    return liveRowBy("ucty", "nazov", name) + QStringLiteral(" AND ") + AccountFilter();
}

QString categoryByName(const QString &name)
{
    // There is no existuje condition: categories match by name alone.
    return QStringLiteral("SELECT * FROM kategorie_poloziek WHERE (nazov = ") + SqlQuoted(name)
        + QStringLiteral(")");
}

QString customerKeyById(const QString &customerId)
{
    // The key column nazov_ico is built in SQL as "name - ico", the same text GetCustomerIdByKey
    // compares. No existuje filter is applied, so retired customers still yield their key.
    return QStringLiteral("SELECT id, nazov, (nazov || ' - ' || ico) AS `nazov_ico` FROM odberatelia WHERE (id = ")
        + SqlId(customerId) + QStringLiteral(")");
}

QString yearCondition(const QString &year)
{
    // The issue date's strftime year is compared with the year text as SqlYear renders it. A bill
    // issued on any day of 2009 matches "2009".
    return QStringLiteral("(strftime('%Y', faktury.datum_vystavenia) = ") + SqlYear(year)
        + QStringLiteral(")");
}

QString advanceKeyExpression()
{
    // The advance key as SQLite concatenates it: number 5, sum 120.5 and currency EUR give "5 -
    // 120.5 EUR". The caller's text must equal that exactly.
    return QStringLiteral(
        "(faktury.cislo || ' - ' || faktury.suma_kuhrade || ' ' || faktury.hlavna_mena)");
}

} // namespace

bool AdminUserExists()
{
    // The short-circuit means no query runs while the database is closed.
    return !DbOpen || queryHasRow(kAdminSql);
}

bool DemoUserExists()
{
    // The closed check comes first, so no query runs without a connection.
    return DbOpen && queryHasRow(liveUserByName(DemoUserName));
}

bool UserNameExists(const QString &userName)
{
    return queryHasRow(liveUserByName(userName));
}

bool LoginExists(const QString &login)
{
    return queryHasRow(liveUserByLogin(login));
}

bool CustomerExists(const QString &name)
{
    return queryHasRow(liveRowBy("odberatelia", "nazov", name));
}

bool ItemExists(const QString &name)
{
    return queryHasRow(liveRowBy("polozky", "nazov", name));
}

bool NoteExists(const QString &name)
{
    return queryHasRow(liveRowBy("poznamky", "nazov", name));
}

bool ItemNameTaken(const QString &name, bool includeRetired)
{
    // When includeRetired is set, the existuje condition is left out, so retired rows of that name
    // count as taken.
    QString sql = QStringLiteral("SELECT * FROM polozky WHERE (nazov = ") + SqlQuoted(name) + QStringLiteral(")");
    if (!includeRetired)
        sql += QStringLiteral(" AND (existuje = 1)");
    return queryHasRow(sql);
}

bool CategoryExists(const QString &name)
{
    return queryHasRow(categoryByName(name));
}

bool AccountExists(const QString &name)
{
    return queryHasRow(liveAccountByName(name));
}

bool BillIdExists(const QString &billId)
{
    // SqlId yields the text "NULL" for an id it cannot use. Checking for it avoids running a
    // statement comparing id with NULL, which could never match.
    const QString id = SqlId(billId);
    if (id == QLatin1String("NULL"))
        return false;
    return queryHasRow(QStringLiteral("SELECT * FROM faktury WHERE id = ") + id);
}

bool LiveBillIdExists(const QString &billId, bool isAdvance)
{
    const QString id = SqlId(billId);
    if (id == QLatin1String("NULL"))
        return false;
    return queryHasRow(QStringLiteral("SELECT * FROM faktury WHERE (id = ") + id + QStringLiteral(") AND (typ = ")
                       + rules::billTypeText(isAdvance) + QStringLiteral(") AND (existuje = 1)"));
}

int CountUsers()
{
    if (!DbOpen)
        return 0;
    // queryRowCount counts the rows the SELECT returns.
    return rules::queryRowCount(QStringLiteral("SELECT * FROM uzivatelia WHERE (existuje = 1)"));
}

QString GetAdminUserName()
{
    return queryFirstField(kAdminSql, QStringLiteral("uzivatel"));
}

QString GetAdminLogin()
{
    return queryFirstField(kAdminSql, QStringLiteral("username"));
}

QString GetUserNameByLogin(const QString &login)
{
    return queryFirstField(liveUserByLogin(login), QStringLiteral("uzivatel"));
}

QString GetUserIdByLogin(const QString &login)
{
    return queryFirstField(liveUserByLogin(login), QStringLiteral("id"));
}

QString GetCustomerId(const QString &name)
{
    // An empty name returns "" without querying.
    if (name.isEmpty())
        return QString();
    return queryFirstField(liveRowBy("odberatelia", "nazov", name), QStringLiteral("id"));
}

QString GetCustomerIdByKey(const QString &customerKey)
{
    if (customerKey.isEmpty())
        return QString();
    // The key is matched against the same SQL concatenation customerKeyById builds, restricted to
    // live customers.
    return queryFirstField(QStringLiteral("SELECT * FROM odberatelia WHERE ( (nazov || ' - ' || ico) = ")
                               + SqlQuoted(customerKey) + QStringLiteral(") AND (existuje = 1)"),
                           QStringLiteral("id"));
}

QString GetCustomerName(const QString &customerId)
{
    if (customerId.isEmpty())
        return QString();
    // With no existuje filter, a retired customer's name is still found by id.
    return queryFirstField(QStringLiteral("SELECT nazov FROM odberatelia WHERE (id = ") + SqlId(customerId)
                               + QStringLiteral(")"),
                           QStringLiteral("nazov"));
}

QString GetCustomerKeyById(const QString &customerId)
{
    // An empty id would make "(id = )", which is no statement at all.
    if (customerId.isEmpty())
        return QString();
    return queryFirstField(customerKeyById(customerId), QStringLiteral("nazov_ico"));
}

QString GetAccountId(const QString &name)
{
    return queryFirstField(liveAccountByName(name), QStringLiteral("id"));
}

QString GetNoteId(const QString &name)
{
    return queryFirstField(liveRowBy("poznamky", "nazov", name), QStringLiteral("id"));
}

QString GetCategoryId(const QString &name)
{
    // The input "NULL" returns "" before any query. A name with no row falls back to "NULL", the
    // third argument.
    if (name == QLatin1String("NULL"))
        return QString();
    return queryFirstField(categoryByName(name), QStringLiteral("id"), QStringLiteral("NULL"));
}

QString GetItemId(const QString &name)
{
    // An empty name gives "NULL" without querying, matching the not-found answer.
    if (name.isEmpty())
        return QStringLiteral("NULL");
    return queryFirstField(liveRowBy("polozky", "nazov", name), QStringLiteral("id"), QStringLiteral("NULL"));
}

QString GetItemIdByCode(const QString &code)
{
    if (code.isEmpty())
        return QStringLiteral("NULL");
    return queryFirstField(liveRowBy("polozky", "kod", code), QStringLiteral("id"), QStringLiteral("NULL"));
}

QString GetBillId(const QString &number, const QString &year, bool isAdvance)
{
    // An empty number or malformed year returns "" before any SQL is built.
    if (number.isEmpty() || !rules::isYearText(year))
        return QString();
    return queryFirstField(QStringLiteral("SELECT * FROM faktury WHERE (cislo = ") + SqlQuoted(number)
                               + QStringLiteral(") AND ") + yearCondition(year) + QStringLiteral(" AND (typ = ")
                               + rules::billTypeText(isAdvance) + QStringLiteral(") AND (existuje = 1)"),
                           QStringLiteral("id"));
}

QString GetAdvanceBillId(const QString &advanceKey, const QString &year)
{
    if (!rules::isYearText(year))
        return QString();
    // typ = 2 is fixed here, so only advance bills are matched, and only live ones.
    const QString sql = JoinSqlLines({
        QStringLiteral("SELECT id FROM faktury"),
        QStringLiteral("WHERE (faktury.typ = 2) AND ") + yearCondition(year) + QStringLiteral(" AND (")
            + advanceKeyExpression() + QStringLiteral(" = ") + SqlQuoted(advanceKey)
            + QStringLiteral(") AND (faktury.existuje = 1)"),
    });
    return queryFirstField(sql, QStringLiteral("id"));
}

bool IsAdvanceBillUsed(const QString &number, const QString &year)
{
    // A malformed year counts as used, so the lists paint it like a deducted number.
    if (!rules::isYearText(year))
        return true;
    // The number is quoted: this runs while the bill list paints, so a
    // stray apostrophe must not turn every row into an error.
    const QString sql = QStringLiteral("SELECT * FROM faktury") + QLatin1Char('\r')
        + QStringLiteral("WHERE (faktury.typ = 2) AND (NOT EXISTS (SELECT * FROM sp_zalfaktury WHERE "
                         "sp_zalfaktury.id_zalfaktura = faktury.id)) AND (faktury.existuje = 1) AND ")
        + yearCondition(year) + QStringLiteral(" AND (faktury.cislo = ") + SqlQuoted(number)
        + QStringLiteral(")");
    // Used means the query found no free live advance bill; zero rows give true.
    return !queryHasRow(sql);
}

bool IsAdvanceBillIdUsed(const QString &advanceBillId)
{
    const QString id = SqlId(advanceBillId);
    // An unusable id counts as used without querying.
    if (id == QLatin1String("NULL"))
        return true;
    return !queryHasRow(QStringLiteral("SELECT * FROM faktury WHERE (faktury.typ = 2) AND (NOT EXISTS (SELECT * FROM "
                                       "sp_zalfaktury WHERE sp_zalfaktury.id_zalfaktura = faktury.id)) AND "
                                       "(faktury.existuje = 1) AND (faktury.id = ")
                        + id + QStringLiteral(")"));
}

std::optional<QString> FindBillUsingAdvance(const QString &advanceBillId)
{
    if (advanceBillId.isEmpty())
        return std::nullopt;
    // sp_zalfaktury links a bill (id_faktura) to the advance bill it deducts (id_zalfaktura). No
    // existuje condition is applied to either side.
    const QString sql = QStringLiteral("SELECT faktury.cislo FROM faktury INNER JOIN sp_zalfaktury ON "
                                       "(sp_zalfaktury.id_faktura = faktury.id) WHERE (sp_zalfaktury.id_zalfaktura  = ")
        + SqlId(advanceBillId) + QStringLiteral(") LIMIT 1");
    const auto table = rules::connection().GetTable(sql);
    if (!table->MoveFirst())
        return std::nullopt;
    // Column 0 is faktury.cislo, the only selected column.
    return table->FieldAsString(0);
}

void WarnDuplicateBillNumber(const QString &number, const QString &year, bool isAdvance)
{
    if (number.isEmpty() || !rules::isYearText(year))
        return;
    const QString sql = QStringLiteral("SELECT * FROM faktury WHERE (cislo = ") + SqlQuoted(number)
        + QStringLiteral(") AND ") + yearCondition(year) + QStringLiteral(" AND (typ = ")
        + rules::billTypeText(isAdvance) + QStringLiteral(") AND (existuje = 1)");
    // Example: two live bills numbered "12" in 2009 of the same type give a count of 2, and the
    // box names "12".
    if (rules::queryRowCount(sql) > 1)
        services::ShowErrorBox(services::FillPlaceholders(services::MessageText(190), {number}));
}

bool AdminHasPassword()
{
    // An administrator whose password field is empty and no administrator at all both read as ""
    // here.
    return !queryFirstField(kAdminSql, QStringLiteral("password")).isEmpty();
}

bool CheckPassword(const QString &login, const QString &typedPassword)
{
    const auto table = rules::connection().GetTable(liveUserByLogin(login));
    if (!table->MoveFirst())
        return false;
    const QString stored = ReadFieldStr(*table, QStringLiteral("password"), QString());
    // An empty stored password short-circuits before the typed text is hashed. Otherwise the hex
    // digest must match the stored text exactly, case included.
    return stored.isEmpty() || stored == services::TextDigestHex(typedPassword);
}

} // namespace bralvo::db

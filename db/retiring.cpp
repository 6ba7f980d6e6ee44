// The retiring rule, the reference checks behind it and the deletes.
#include "db/retiring.h"

#include "db/accountscope.h"
#include "db/lookups.h"
#include "db/recordhelpers.h"
#include "db/rulesquery.h"
#include "db/sqltext.h"
#include "db/transaction.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"

#include <functional>

namespace bralvo::db {

using rules::queryHasRow;

namespace {

// SqlId gives "NULL" for an id that cannot address a row, such as an empty text. The checks below
// treat that as no reference and run no query.
bool isNoId(const QString &id)
{
    return SqlId(id) == QLatin1String("NULL");
}

// "... WHERE (<column> = <id>)", false without a query for a missing id.
bool referenced(const QString &sqlUpToId, const QString &id)
{
    if (isNoId(id))
        return false;
    // The caller's SQL ends with an open parenthesis, e.g. "WHERE (odberatelia.id = "; id 12
    // completes it as "WHERE (odberatelia.id = 12)".
    return queryHasRow(sqlUpToId + SqlId(id) + QStringLiteral(")"));
}

// One kind of record under the retiring rule.
struct RetiringKind {
    // The table whose rows are retired or deleted.
    const char *table;
    // The column matched against the display name: uzivatel for users, nazov for the others.
    const char *nameColumn;
    // Whether a live row of that name exists; false makes retireOrDelete return false before any
    // transaction is opened.
    std::function<bool(const QString &)> exists;
    std::function<bool(const QString &)> hasBills;  // by name
    // Set only for bank accounts. The condition then also carries AccountFilter(), so an account
    // of the same name in another scope is left alone.
    bool inAccountScope = false;
};

QString liveRowCondition(const RetiringKind &kind, const QString &name)
{
    QString condition = LiveRowWhere(kind.nameColumn, name);
    if (kind.inAccountScope)
        condition += QStringLiteral(" AND ") + AccountFilter();
    return condition;
}

bool retireOrDelete(const RetiringKind &kind, const QString &name)
{
    if (!kind.exists(name))
        return false;
    TSQLiteDatabase &db = rules::connection();
    Transaction tx(db);
    // hasBills is evaluated inside the transaction. It decides whether the rows matched by the
    // live-row condition are retired (existuje = 0) or deleted.
    records::retireOrDeleteRows(db, QLatin1String(kind.table), kind.hasBills(name), liveRowCondition(kind, name));
    tx.commit();
    return true;
}

void deleteWhereId(const QString &sqlUpToId, const QString &id)
{
    TSQLiteDatabase &db = rules::connection();
    Transaction tx(db);
    // The id is appended bare, so the given SQL must end with "= " and open no parenthesis.
    db.ExecSql(sqlUpToId + SqlId(id));
    tx.commit();
}

} // namespace

bool UserHasBills(const QString &userName, UserState state)
{
    QString sql = QStringLiteral("SELECT * FROM faktury INNER JOIN uzivatelia ON (faktury.id_uzivatel = uzivatelia.id) "
                                 "WHERE (uzivatelia.uzivatel = ")
        + SqlQuoted(userName) + QStringLiteral(")");
    // Any adds no state condition, so users of that name in either state count.
    if (state == UserState::Retired)
        sql += QStringLiteral(" AND (uzivatelia.existuje = 0)");
    else if (state == UserState::Live)
        sql += QStringLiteral(" AND (uzivatelia.existuje = 1)");
    return queryHasRow(sql);
}

bool UserIdHasBills(const QString &userId)
{
    return referenced(QStringLiteral("SELECT * FROM faktury INNER JOIN uzivatelia ON (faktury.id_uzivatel = uzivatelia.id) "
                                     "WHERE (uzivatelia.id = "),
                      userId);
}

bool CompanyHasBills(const QString &companyId)
{
    return referenced(QStringLiteral("SELECT * FROM faktury INNER JOIN uzivatelia ON (faktury.id_uzivatel = uzivatelia.id) "
                                     "WHERE (uzivatelia.id_firma = "),
                      companyId);
}

bool CustomerHasBills(const QString &customerId)
{
    return referenced(QStringLiteral("SELECT * FROM faktury INNER JOIN odberatelia ON (faktury.id_odberatel = odberatelia.id) "
                                     "WHERE (odberatelia.id = "),
                      customerId);
}

bool ItemHasBillLines(const QString &itemId)
{
    // The inner join on faktury leaves out lines whose bill row no longer exists.
    return referenced(QStringLiteral("SELECT * FROM faktury INNER JOIN sp_polozky ON (faktury.id = sp_polozky.id_faktura) "
                                     "WHERE (sp_polozky.id_polozka = "),
                      itemId);
}

bool CategoryInUse(const QString &categoryName)
{
    // The category is resolved by name first; an unknown name returns false without a second
    // query. Only items with existuje = 1 count as a use.
    const QString id = GetCategoryId(categoryName);
    if (isNoId(id))
        return false;
    return queryHasRow(QStringLiteral("SELECT * FROM polozky WHERE (id_kategoria = ") + SqlId(id)
                       + QStringLiteral(") AND (existuje = 1)"));
}

bool AccountHasBills(const QString &accountId)
{
    return referenced(QStringLiteral("SELECT * FROM faktury INNER JOIN ucty ON (faktury.id_ucet = ucty.id) WHERE (ucty.id = "),
                      accountId);
}

bool NoteHasBills(const QString &noteId)
{
    // The one reference check whose condition has no parentheses.
    if (isNoId(noteId))
        return false;
    return queryHasRow(QStringLiteral("SELECT * FROM faktury WHERE faktury.id_poznamka = ") + SqlId(noteId));
}

bool DeleteUser(const QString &userName)
{
    // Only bills of live users of that name are checked, matching the live rows the delete acts
    // on. Bills of a retired user of the same name do not keep this user.
    return retireOrDelete({"uzivatelia", "uzivatel", UserNameExists,
                           [](const QString &n) { return UserHasBills(n, UserState::Live); }},
                          userName);
}

bool DeleteCustomer(const QString &name)
{
    return retireOrDelete({"odberatelia", "nazov", CustomerExists,
                           [](const QString &n) { return CustomerHasBills(GetCustomerId(n)); }},
                          name);
}

bool DeleteItem(const QString &name)
{
    return retireOrDelete({"polozky", "nazov", ItemExists,
                           [](const QString &n) { return ItemHasBillLines(GetItemId(n)); }},
                          name);
}

bool DeleteAccount(const QString &name)
{
    // The trailing true sets inAccountScope, which limits the retire or delete to the current
    // account scope.
    return retireOrDelete({"ucty", "nazov", AccountExists,
                           [](const QString &n) { return AccountHasBills(GetAccountId(n)); }, true},
                          name);
}

bool DeleteNote(const QString &name)
{
    return retireOrDelete({"poznamky", "nazov", NoteExists,
                           [](const QString &n) { return NoteHasBills(GetNoteId(n)); }},
                          name);
}

bool DeleteCategory(const QString &name)
{
    TSQLiteDatabase &db = rules::connection();
    Transaction tx(db);
    // The use check runs inside the transaction; returning false here skips the commit.
    if (CategoryInUse(name))
        return false;
    // A name that no category has deletes nothing, and the call still returns true.
    db.ExecSql(QStringLiteral("DELETE FROM kategorie_poloziek WHERE (nazov = ") + SqlQuoted(name) + QStringLiteral(")"));
    tx.commit();
    return true;
}

bool DeleteBillById(const QString &billId, bool isAdvance)
{
    const QString id = SqlId(billId);
    if (id == QLatin1String("NULL"))
        return false;
    TSQLiteDatabase &db = rules::connection();
    // The number and year are read before the delete because WarnDuplicateBillNumber needs them
    // once the row is gone. The year is the four-digit year of the issue date.
    const auto bill = db.GetTable(QStringLiteral("SELECT cislo, strftime('%Y', datum_vystavenia) AS rok FROM faktury "
                                                 "WHERE (id = ") + id + QStringLiteral(") AND (typ = ")
                                  + rules::billTypeText(isAdvance) + QStringLiteral(") AND (existuje = 1)"));
    if (!bill->MoveFirst())
        return false;
    const QString number = bill->FieldAsString(0);
    const QString year = bill->FieldAsString(1);
    {
        // The bill, its payments, lines and links go together or not at
        // all: a payment left behind would belong to no bill.
        Transaction tx(db);
        db.ExecSql(QStringLiteral("DELETE FROM uhrady WHERE (id_faktura = ") + id + QStringLiteral(")"));
        db.ExecSql(QStringLiteral("DELETE FROM faktury WHERE id = ") + id);
        DeleteBillLines(id);
        DeleteBillAdvanceLinks(id);
        tx.commit();
    }
    // The duplicate check runs after the commit, so the error box it may show appears when the
    // bill is already deleted.
    WarnDuplicateBillNumber(number, year, isAdvance);
    return true;
}

void DeleteBillLines(const QString &billId)
{
    TSQLiteDatabase &db = rules::connection();
    Transaction tx(db);
    db.ExecSql(QStringLiteral("DELETE FROM sp_polozky WHERE (id_faktura = ") + SqlId(billId) + QStringLiteral(")"));
    tx.commit();
}

void DeleteBillAdvanceLinks(const QString &billId)
{
    TSQLiteDatabase &db = rules::connection();
    Transaction tx(db);
    db.ExecSql(QStringLiteral("DELETE FROM sp_zalfaktury WHERE (id_faktura = ") + SqlId(billId) + QStringLiteral(")"));
    tx.commit();
}

void DeletePayment(const QString &paymentId)
{
    // This query has no parentheses, so deleteWhereId appends the bare id to it.
    deleteWhereId(QStringLiteral("DELETE FROM uhrady WHERE id = "), paymentId);
}

} // namespace bralvo::db

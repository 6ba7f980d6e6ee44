// Query shortcuts of the database rule routines.
#include "db/rulesquery.h"

#include "db/database.h"
#include "db/esqliteexception.h"
#include "db/fieldreaders.h"
#include "db/sqltext.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "services/uitexts.h"

namespace bralvo::db::rules {

TSQLiteDatabase &connection()
{
    // Every helper here reaches the database through this check. With no open connection it throws
    // ESQLiteException with UI text 687 rather than dereferencing the connection.
    if (!DbOpen || !DbConnection)
        throw ESQLiteException(services::MessageText(687));
    return *DbConnection;
}

bool queryHasRow(const QString &sql)
{
    return queryRowCount(sql) > 0;
}

int queryRowCount(const QString &sql)
{
    // queryHasRow is this count compared with 0.
    return connection().GetTable(sql)->RowCount();
}

QString queryFirstField(const QString &sql, const QString &fieldName, const QString &defaultValue)
{
    const auto table = connection().GetTable(sql);
    // An empty result gives defaultValue; otherwise only the first row's field is read.
    if (!table->MoveFirst())
        return defaultValue;
    return ReadFieldStr(*table, fieldName, defaultValue);
}

std::unique_ptr<TSQLiteTable> rowById(const char *table, const QString &idText)
{
    const QString id = SqlId(idText);
    // An id that cannot address a row returns nullptr without a query. A found row comes back
    // positioned on its first row.
    if (id == QLatin1String("NULL"))
        return nullptr;
    auto row = connection().GetTable(QStringLiteral("SELECT * FROM ") + QLatin1String(table)
                                     + QStringLiteral(" WHERE id = ") + id);
    if (!row->MoveFirst())
        return nullptr;
    return row;
}

bool isYearText(const QString &year)
{
    // Exactly four ASCII digits: 0042 passes, while 42 and 20a4 do not.
    if (year.size() != 4)
        return false;
    for (const QChar c : year) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString billTypeText(bool isAdvance)
{
    // The typ column's value, 2 for advance bills and 1 for ordinary bills, spliced into SQL
    // unquoted.
    return isAdvance ? QStringLiteral("2") : QStringLiteral("1");
}

} // namespace bralvo::db::rules

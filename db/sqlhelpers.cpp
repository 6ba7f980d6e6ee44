// Statements into lists and rows of texts; creating missing tables.
#include "db/sqlhelpers.h"

#include "db/esqliteexception.h"
#include "db/fieldreaders.h"
#include "db/sqltext.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"

#include <algorithm>

namespace bralvo::db {

namespace {

// Splits on ';' and drops empty parts, so "" or ";;" gives no columns; each entry is trimmed
// before parsing, so "0; 3" gives {0, 3}, while "0;x" or "-1" throws with the whole list in the
// message.
QList<int> columnList(const QString &columns)
{
    QList<int> result;
    for (const QString &entry : columns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int column = entry.trimmed().toInt(&ok);
        if (!ok || column < 0)
            throw ESQLiteException(QStringLiteral("Invalid column list: ") + columns);
        result << column;
    }
    return result;
}

} // namespace

void FillListFromSql(TSQLiteDatabase &db, const QString &sql, const QString &fieldName,
                     QStringList &list)
{
    // The query runs before the clear, so when GetTable throws, the caller's list keeps its old
    // entries.
    const auto table = db.GetTable(sql);
    list.clear();
    for (table->MoveFirst(); !table->IsEof(); table->NextRow())
        list << ReadFieldStr(*table, fieldName, QString());
}

bool EnsureTable(TSQLiteDatabase &db, const QString &tableName, const QString &createSql)
{
    // The return value tells whether the table was already there. createSql runs only when it was
    // missing, and an error from it propagates from ExecSql.
    if (db.TableExists(tableName))
        return true;
    db.ExecSql(createSql);
    return false;
}

QString TextRows::cell(int col, int row) const
{
    if (col < 0 || col >= columns || row < 0 || row >= rows)
        return QString();
    // Row-major index: with 3 columns, col 1 of row 2 is cell 2*3+1 = 7. The factors are widened
    // to size_t before multiplying, so large grids do not overflow int.
    return cells[std::size_t(row) * std::size_t(columns) + std::size_t(col)];
}

TextRows ReadTextRows(TSQLiteDatabase &db, const QString &tableName, const QString &sql, int columns)
{
    TextRows result;
    // A negative count is clamped to 0: rows are still counted, but no cells are stored.
    result.columns = std::max(0, columns);
    if (!db.TableExists(tableName))
        return result;
    // Read as texts straight into one block: no result table in between.
    ReadRowsAsText(db, sql, [&result](QString *cells, int count) {
        // Every row appends exactly result.columns cells, padding with "" or dropping extras,
        // which keeps the row*columns+col index of cell() valid.
        for (int c = 0; c < result.columns; ++c)
            result.cells.push_back(c < count ? std::move(cells[c]) : QString());
        ++result.rows;
    });
    return result;
}

void ConvertDateColumns(TextRows &rows, const QString &columns)
{
    for (const int column : columnList(columns)) {
        // A listed column past the grid's width is ignored rather than indexing outside a row.
        if (column >= rows.columns)
            continue;
        for (int row = 0; row < rows.rows; ++row) {
            QString &cell = rows.cells[std::size_t(row) * std::size_t(rows.columns) + std::size_t(column)];
            cell = SqlDateToDate(cell);
        }
    }
}

} // namespace bralvo::db

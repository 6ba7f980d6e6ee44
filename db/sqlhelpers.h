// Running statements into the program's lists and into rows of texts, and
// creating a table when it is missing. Errors of the statements propagate
// as ESQLiteException.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace bralvo::db {

class TSQLiteDatabase;

// Runs the query, then empties the list and adds the field of every row in
// result order ("" where the field cannot be read). When the query fails
// the list is left untouched.
void FillListFromSql(TSQLiteDatabase &db, const QString &sql, const QString &fieldName,
                     QStringList &list);

// Whether the table existed; when it did not, runs the CREATE statement.
bool EnsureTable(TSQLiteDatabase &db, const QString &tableName, const QString &createSql);

// The rows of a result as the texts FieldAsString gives: `columns` cells a
// row, row after row in one block, so a list of thousands of rows is one
// allocation and a grid can take the block whole.
struct TextRows {
    int columns = 0;
    int rows = 0;
    std::vector<QString> cells;  // rows x columns, row-major

    // "" outside the rows.
    QString cell(int col, int row) const;
};

// One row per result row, result column c in cell c: columns the result
// lacks are "", those beyond `columns` are dropped. A missing table gives
// no rows without running the query.
TextRows ReadTextRows(TSQLiteDatabase &db, const QString &tableName, const QString &sql, int columns);

// Rewrites the listed columns ("2" or "0;3") of every row from
// "yyyy-mm-dd" to "dd.mm.yyyy" (SqlDateToDate); an empty list does
// nothing, a column the rows do not have is skipped. Throws
// ESQLiteException "Invalid column list: <list>" when an entry is not a
// column number.
void ConvertDateColumns(TextRows &rows, const QString &columns);

} // namespace bralvo::db

// The item rows the database benchmarks walk: one SQLite file both sides
// read, made the same way for every benchmark so their figures compare.
#pragma once

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

namespace bralvo::bench {

// Makes the table `table` of the SQLite file at `path` with `create` (its
// four columns: id, name, amount, day) and writes `rows` rows into it in
// one transaction.
inline void writeItemRows(const QString &path, const char *create, const char *table, int rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, create, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    const QByteArray sql = QByteArray("INSERT INTO ") + table + " VALUES (?, ?, ?, ?)";
    sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
    for (int i = 1; i <= rows; ++i) {
        const QByteArray name = "Item number " + QByteArray::number(i);
        const QByteArray day = "2024-" + QByteArray::number(1 + i % 12).rightJustified(2, '0') + "-"
                               + QByteArray::number(1 + i % 28).rightJustified(2, '0');
        sqlite3_bind_int64(insert, 1, i);
        sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, i * 0.25);
        sqlite3_bind_text(insert, 4, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace bralvo::bench

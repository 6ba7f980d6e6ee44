// The data-access layer's ODBC provider against a raw ODBC loop: the same
// 200,000 rows (an integer, a text, a real and a date a row) read through
// the query the reports use (TADOQuery over an MSDASQL connection, every
// field's value read) and through SQLPrepare, SQLExecute, SQLFetch and
// SQLGetData with the same C types (text and dates as UTF-16, into
// QString). Over
// the SQLite ODBC driver, and over PostgreSQL's Unicode driver when a
// cluster of the bench's own can start. The two sides take turns, and a
// line per driver gives the ratio of their median times, by the clock and
// by processor time: what the layer costs, its bounds on every call that
// may wait on the server included.
#include "report/data/tadodataset.h"
#include "tests/report/data/odbcdriverlibrary.h"
#include "tests/report/data/postgrescluster.h"
#include "itemrows.h"
#include "turns.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRows = 200000;
constexpr char kSqliteDriver[] = "SQLite3 Bench";
constexpr char kPostgresDriver[] = "PostgreSQL Unicode Bench";
const char *const kSql = "select id, name, amount, day from items";

// A database the bench walks: the connection strings of both sides.
struct Source {
    std::string name;
    QString raw;      // for SQLDriverConnect
    QString provider; // for TADOConnection
};
std::vector<Source> g_sources;

// Registers the drivers in an odbcinst.ini of the bench's own, before the
// first ODBC call (the driver manager reads it once).
bool registerDrivers(const QTemporaryDir &dir)
{
    const QString sqlite = bralvo::test::odbcDriverLibrary("libsqlite3odbc.so");
    const QString postgres = bralvo::test::odbcDriverLibrary("psqlodbcw.so");
    if (sqlite.isEmpty()) {
        std::printf("libsqlite3odbc.so is not installed (package libsqliteodbc)\n");
        return false;
    }
    QByteArray ini = QByteArray("[") + kSqliteDriver + "]\nDriver=" + QFile::encodeName(sqlite) + '\n';
    if (!postgres.isEmpty())
        ini += QByteArray("[") + kPostgresDriver + "]\nDriver=" + QFile::encodeName(postgres) + '\n';
    QFile file(dir.filePath(QStringLiteral("odbcinst.ini")));
    if (!file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size())
        return false;
    file.close();
    QFile(dir.filePath(QStringLiteral("odbc.ini"))).open(QIODevice::WriteOnly);
    qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    qputenv("ODBCINI", QFile::encodeName(dir.filePath(QStringLiteral("odbc.ini"))));
    return true;
}

void fillSqlite(const QString &path)
{
    bralvo::bench::writeItemRows(path, "CREATE TABLE items (id BIGINT, name VARCHAR(30), amount DOUBLE, day DATE);", "items",
                                 kRows);
}

const SQLWCHAR *wide(const QString &text)
{
    return reinterpret_cast<const SQLWCHAR *>(text.utf16());
}

// A text column as UTF-16, piece by piece as the layer reads it.
QString wideText(SQLHSTMT st, SQLUSMALLINT col)
{
    QString out;
    char16_t buffer[4096];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(st, col, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA || indicator == SQL_NULL_DATA || !SQL_SUCCEEDED(rc))
            return out;
        const qsizetype bytes = (indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof buffer))
                                    ? qsizetype(sizeof buffer) - 2
                                    : qsizetype(indicator);
        out.append(QStringView(buffer, bytes / 2));
        if (rc == SQL_SUCCESS)
            return out;
    }
}

// One walk over the driver manager's calls; the rows it saw.
qint64 rawWalkOnThisThread(const Source &source)
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    qint64 rows = 0;
    if (SQL_SUCCEEDED(SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR *>(wide(source.raw)), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        const QString sql = QString::fromLatin1(kSql);
        if (SQL_SUCCEEDED(SQLPrepareW(st, const_cast<SQLWCHAR *>(wide(sql)), SQL_NTS)) &&
            SQL_SUCCEEDED(SQLExecute(st))) {
            while (SQL_SUCCEEDED(SQLFetch(st))) {
                SQLLEN indicator = 0;
                qint64 id = 0;
                double amount = 0;
                SQLGetData(st, 1, SQL_C_SBIGINT, &id, 0, &indicator);
                benchmark::DoNotOptimize(id);
                benchmark::DoNotOptimize(wideText(st, 2));
                SQLGetData(st, 3, SQL_C_DOUBLE, &amount, 0, &indicator);
                benchmark::DoNotOptimize(amount);
                benchmark::DoNotOptimize(wideText(st, 4));
                ++rows;
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        SQLDisconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return rows;
}

// The raw walk on a thread of its own, as the layer runs its job: both
// sides then allocate from a fresh thread's heap arena, not from the
// main thread's, which costs differently.
qint64 rawWalkOnce(const Source &source)
{
    qint64 rows = 0;
    std::thread([&] { rows = rawWalkOnThisThread(source); }).join();
    return rows;
}

// One walk through the layer, every field's value read; the rows.
qint64 layerWalkOnce(const Source &source)
{
    using namespace bralvo::data;
    TADOConnection connection;
    connection.SetConnectionString(source.provider);
    TADOQuery query;
    query.SetConnection(&connection);
    query.SetSQLText(QString::fromLatin1(kSql));
    query.Open();
    qint64 rows = 0;
    const int fields = query.FieldCount();
    for (query.First(); !query.Eof(); query.Next()) {
        for (int i = 0; i < fields; ++i)
            benchmark::DoNotOptimize(query.Fields()->Fields(i)->Value());
        ++rows;
    }
    return rows;
}

void rawWalk(benchmark::State &state, const Source *source)
{
    for (auto _ : state) {
        if (rawWalkOnce(*source) != kRows)
            state.SkipWithError("wrong row count");
    }
}

void layerWalk(benchmark::State &state, const Source *source)
{
    for (auto _ : state) {
        if (layerWalkOnce(*source) != kRows)
            state.SkipWithError("wrong row count");
    }
}

// The ratio from walks taken in turns, one of each side a round, by the
// clock and by the processor time of the process (the layer's walk runs
// on a thread of its own); false when a walk went wrong.
bool printRatioOfTurns(const Source &source)
{
    constexpr int kRounds = 7;
    bool rowsRight = true;
    const auto layer = [&] { rowsRight = layerWalkOnce(source) == kRows && rowsRight; };
    const auto raw = [&] { rowsRight = rawWalkOnce(source) == kRows && rowsRight; };
    const TurnMedians clock = medianMillisecondsInTurns(kRounds, layer, raw);
    const TurnMedians processor = medianMillisecondsInTurns(kRounds, layer, raw, processorMillisecondsOf);
    if (!rowsRight) {
        std::printf("%s: a walk in turns went wrong\n", source.name.c_str());
        return false;
    }
    std::printf("%s: walk of %d rows x 4 fields, median of %d turns: provider %.0f ms, raw ODBC %.0f ms, "
                "ratio %.2f; processor time: provider %.0f ms, raw ODBC %.0f ms, ratio %.2f\n",
                source.name.c_str(), kRows, kRounds, clock.first, clock.second, clock.first / clock.second,
                processor.first, processor.second, processor.first / processor.second);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !registerDrivers(dir))
        return 1;
    const QString path = dir.filePath(QStringLiteral("items.db"));
    fillSqlite(path);
    g_sources.push_back({"SQLite ODBC", QStringLiteral("Driver={%1};Database=%2").arg(QLatin1String(kSqliteDriver), path),
                         QStringLiteral("Provider=MSDASQL;Driver={%1};Database=%2")
                             .arg(QLatin1String(kSqliteDriver), path)});

    bralvo::test::PostgresCluster cluster;
    const QString problem = bralvo::test::odbcDriverLibrary("psqlodbcw.so").isEmpty()
                                ? QStringLiteral("psqlodbcw.so is not installed (package odbc-postgresql)")
                                : cluster.start();
    QString loaded;
    if (problem.isEmpty())
        loaded = cluster.exec(QStringLiteral("CREATE TABLE items (id BIGINT, name VARCHAR(30), amount DOUBLE "
                                             "PRECISION, day DATE);"
                                             "INSERT INTO items SELECT i, 'Item number ' || i, i * 0.25, "
                                             "DATE '2024-01-01' + (i % 365) FROM generate_series(1, %1) i;")
                                  .arg(kRows));
    if (problem.isEmpty() && loaded.isEmpty()) {
        QString raw = cluster.connectionString(QLatin1String(kPostgresDriver));
        const QString provider = raw;
        raw.remove(QStringLiteral("Provider=MSDASQL;"));
        raw.replace(QStringLiteral("User ID="), QStringLiteral("UID=")).replace(QStringLiteral("Password="),
                                                                              QStringLiteral("PWD="));
        g_sources.push_back({"PostgreSQL Unicode", raw, provider});
    } else {
        std::printf("PostgreSQL left out: %s\n", qPrintable(problem.isEmpty() ? loaded : problem));
    }

    for (const Source &source : g_sources) {
        benchmark::RegisterBenchmark(("odbc/" + source.name + "/raw").c_str(), rawWalk, &source)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("odbc/" + source.name + "/provider").c_str(), layerWalk, &source)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    bool walked = true;
    for (const Source &source : g_sources)
        walked = printRatioOfTurns(source) && walked;
    benchmark::Shutdown();
    return walked ? 0 : 1;
}

// The ODBC provider through unixODBC and the SQLite ODBC driver
// (odbcdrivers.h): the same fixture read both ways gives the same rows and
// field types.
#include "fixturedb.h"
#include "odbcdrivers.h"
#include "report/data/dataerror.h"
#include "report/data/tadodataset.h"

#include <QElapsedTimer>
#include "tests/support/qstringprint.h"

#include <gtest/gtest.h>

using namespace bralvo::data;
using bralvo::test::FixtureDb;

namespace {

// Each test gets a FixtureDb of its own. SetUp asserts that the SQLite ODBC driver is registered,
// and a fatal failure there keeps gtest from running the test body.
struct Odbc : ::testing::Test {
    FixtureDb fixture;

    void SetUp() override { ASSERT_TRUE(bralvo::test::odbcDriverRegistered(bralvo::test::kSqliteOdbcDriver)); }
    QString odbcString() const
    {
        // This is the same file that fixture.connectionString() opens natively, reached instead
        // through MSDASQL and the registered driver name in braces, so both providers read one
        // database.
        return QStringLiteral("Provider=MSDASQL;Driver={%1};Database=%2")
            .arg(QLatin1String(bralvo::test::kSqliteOdbcDriver), fixture.path());
    }
    // Every row as "type:value" texts, fields in order.
    QStringList rows(const QString &connectionString, const QString &sql)
    {
        // Gives one "Name=ftType" entry per field, then one entry per record with its cells joined
        // by '|'. A query of 9 columns and 3 records therefore gives 12 entries.
        TADOConnection connection;
        connection.SetConnectionString(connectionString);
        TADOQuery query;
        query.SetConnection(&connection);
        query.SetSQLText(sql);
        query.Open();
        QStringList out;
        for (int i = 0; i < query.FieldCount(); ++i)
            out.append(query.Fields()->Fields(i)->FieldName() + u'=' + fieldTypeName(query.Fields()->Fields(i)->DataType()));
        // First rewinds before the loop, so every record is read from the start.
        for (query.First(); !query.Eof(); query.Next()) {
            QStringList cells;
            for (int i = 0; i < query.FieldCount(); ++i)
                cells.append(query.Fields()->Fields(i)->IsNull() ? QStringLiteral("<null>")
                                                                 : query.Fields()->Fields(i)->AsString());
            out.append(cells.join(u'|'));
        }
        return out;
    }
};

} // namespace

TEST_F(Odbc, SameRowsAndFieldTypesAsTheSQLiteProvider)
{
    const QString sql = QStringLiteral("select OrderNo, CustNo, SaleDate, AmountPaid, Note, Shipped from Orders "
                                       "where CustNo = :c order by OrderNo");
    const QString sqlite = fixture.connectionString();
    auto withParam = [&](const QString &cs) {
        TADOConnection connection;
        connection.SetConnectionString(cs);
        TADOQuery query;
        query.SetConnection(&connection);
        query.SetSQLText(sql);
        // The named parameter :c is bound before Open, so both providers must carry the value 1
        // through to the where clause.
        query.Parameters()->ParamByName(QStringLiteral("c"))->SetValue(bralvo::platform::Variant(1));
        query.Open();
        QStringList out;
        for (query.First(); !query.Eof(); query.Next())
            out.append(query.FieldByName(QStringLiteral("OrderNo"))->AsString());
        return out;
    };
    // Rows are compared as OrderNo texts. A provider that bound the parameter differently would
    // give a different list, or no rows.
    EXPECT_EQ(withParam(odbcString()), withParam(sqlite));
    EXPECT_EQ(withParam(odbcString()), QStringList({"1001", "1003", "1004"}));

    // Declared types both read alike (the driver reports INT and CURRENCY
    // differently, so the table keeps to these).
    fixture.exec(QStringLiteral(
        "create table Parity (Id BIGINT, Name VARCHAR(20), Note TEXT, Amount NUMERIC(12,2), Born DATE,"
        " Stamp DATETIME, At TIME, Flag BOOLEAN, Price REAL);"
        "insert into Parity values (9007199254740993, 'Žltý kôň', 'long; text', 12.5, '2024-02-29',"
        " '2024-03-01 08:30:15', '23:59:58', 1, 0.1),"
        " (-5, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL), (7, 'x', '', 0, '1999-12-31', '2000-01-01 00:00:00',"
        " '00:00:00', 0, -2.75)"));
    const QString all = QStringLiteral("select * from Parity order by Id");
    const QStringList viaOdbc = rows(odbcString(), all);
    EXPECT_EQ(viaOdbc, rows(sqlite, all));
    // Only the first three field types are pinned here; the others need only match what the native
    // provider reports.
    EXPECT_EQ(viaOdbc.mid(0, 3), QStringList({"Id=ftLargeint", "Name=ftWideString", "Note=ftWideMemo"}));
    // The result is nine header entries, one per Parity column, followed by the three inserted
    // records.
    EXPECT_EQ(viaOdbc.size(), 9 + 3);
}

TEST_F(Odbc, CatalogTablesAndConnectionErrors)
{
    TADOConnection connection;
    connection.SetConnectionString(odbcString());
    bralvo::platform::StringList tables;
    // The table list is read through the ODBC catalog without an explicit Open call on this
    // connection.
    connection.GetTableNames(tables);
    EXPECT_TRUE(tables.contains(QStringLiteral("Orders")));
    EXPECT_TRUE(tables.contains(QStringLiteral("Customer")));

    TADOConnection missing;
    missing.SetConnectionString(QStringLiteral("Driver={No Such Driver};Database=x"));
    // An unknown driver name must surface as a DataError, and it must leave the connection closed
    // rather than half open.
    EXPECT_THROW(missing.Open(), DataError);
    EXPECT_FALSE(missing.Connected());
}

// A dataset whose SQL wrote ran it: "delete from Orders" emptied the
// table. Opening a dataset runs only what writes nothing, through either
// provider, and says why; ExecSQL still writes.
TEST_F(Odbc, OpeningADatasetNeverWrites)
{
    const QString state = QStringLiteral("select * from Orders order by OrderNo");
    const QString schema = QStringLiteral("select name from sqlite_master order by name");
    // The snapshot always reads through the native provider on fresh connections. A deleted or
    // inserted row, an updated Note or a new table would each change it.
    const auto snapshot = [&] { return rows(fixture.connectionString(), state) + rows(fixture.connectionString(), schema); };
    // Every statement below is tried once through each provider against the same file.
    for (const QString &cs : {fixture.connectionString(), odbcString()}) {
        const QStringList before = snapshot();
        // The four statements cover delete, insert, an update whose RETURNING clause yields rows,
        // and a DDL statement.
        for (const char *sql : {"delete from Orders", "insert into Orders (OrderNo) values (9999)",
                                "update Orders set Note = 'x' returning OrderNo", "create table Extra (a)"}) {
            SCOPED_TRACE(cs.toStdString() + " / " + sql);
            TADOConnection connection;
            connection.SetConnectionString(cs);
            TADOQuery query;
            query.SetConnection(&connection);
            query.SetSQLText(QString::fromLatin1(sql));
            try {
                query.Open();
                // If Open returns instead of throwing, the failure is recorded and the loop still
                // checks that nothing was written.
                ADD_FAILURE() << "opened";
            } catch (const DataError &e) {
                EXPECT_EQ(e.userText(), QStringLiteral("dataset is read-only"));
            }
            EXPECT_FALSE(query.Active());
            // The connection is closed before the snapshot, so the comparison sees the file after
            // this connection is done with it.
            connection.Close();
            EXPECT_EQ(snapshot(), before);
        }
        // ExecSQL writes, and a dataset opened afterwards on the same
        // connection reads it back.
        TADOConnection connection;
        connection.SetConnectionString(cs);
        TADOQuery query;
        query.SetConnection(&connection);
        // The written Note ends in the connection string's length, so the two passes write
        // different texts. For example, a 60-character string gives "written100160".
        query.SetSQLText(QStringLiteral("update Orders set Note = 'written' || OrderNo || '%1' where OrderNo = 1001")
                             .arg(cs.size()));
        // ExecSQL returns the affected row count, which is 1 because only OrderNo 1001 matches.
        EXPECT_EQ(query.ExecSQL(), 1);
        query.SetSQLText(QStringLiteral("select Note from Orders where OrderNo = 1001"));
        query.Open();
        EXPECT_EQ(query.Fields()->Fields(0)->AsString(), QStringLiteral("written1001%1").arg(cs.size()));
        query.Close();
        // A second write after a dataset was opened and closed on the same connection shows that
        // the connection still writes.
        query.SetSQLText(QStringLiteral("update Orders set Note = Note || '!' where OrderNo = 1001"));
        EXPECT_EQ(query.ExecSQL(), 1);
        connection.Close();
        // The result is read back natively after Close, and must show both updates in order: the
        // written text, then '!'.
        EXPECT_EQ(rows(fixture.connectionString(), QStringLiteral("select Note from Orders where OrderNo = 1001")).last(),
                  QStringLiteral("written1001%1!").arg(cs.size()));
    }
}

// The SQLite ODBC driver ignores the statement's query time-out: a query
// with CommandTimeout 1 ran to its end (45 s and more). It is cancelled
// a moment after the time-out, says so in Slovak with the driver's words,
// and the connection goes on.
TEST_F(Odbc, CommandTimeoutEndsAQueryTheDriverLetsRun)
{
    TADOConnection connection;
    connection.SetConnectionString(odbcString());
    TADOQuery query;
    query.SetConnection(&connection);
    // The time-out is in seconds.
    query.SetCommandTimeout(1);
    // The recursive CTE has no bound, so only a cancel can end it.
    query.SetSQLText(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n) "
                                    "select count(*) from n"));
    QElapsedTimer clock;
    clock.start();
    try {
        query.Open();
        FAIL() << "the query ran to its end";
    } catch (const DataError &e) {
        EXPECT_TRUE(e.userText().startsWith(QStringLiteral("Príkaz databázy nebol dokončený v časovom limite 1 s.\n"
                                                            "Správa ovládača databázy: ")))
            << e.userText().toStdString();
    }
    // The 5000 ms bound allows the cancel to land a moment after the one-second limit, while
    // staying far below a run to the end.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(query.Active());
    // The same query and connection are reused after the time-out. The fixture's Orders table
    // holds 5 rows.
    query.SetSQLText(QStringLiteral("select count(*) from Orders"));
    query.Open();
    EXPECT_EQ(query.Fields()->Fields(0)->AsString(), QStringLiteral("5"));
}

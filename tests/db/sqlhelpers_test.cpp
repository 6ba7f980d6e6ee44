// Field readers with defaults, lists and rows of texts read by SQL, and
// creating a missing table.
#include "tests/support/qstringprint.h"
#include "db/esqliteexception.h"
#include "db/fieldreaders.h"
#include "db/sqlhelpers.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "platform/regionalsettings.h"
#include "tests/db/sqlitefilefixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bralvo::db;

namespace {

// The three rows of uhrady are a fully filled row, a row with a blank date mask and NULLs, and a
// row with a NULL date. Slovak regional settings make numbers read back with a decimal comma.
class SqlHelpersTest : public bralvo::test::SqliteFileFixture {
protected:
    void SetUp() override
    {
        openDatabase({"CREATE TABLE uhrady (ID INTEGER PRIMARY KEY, datum DATE, suma FLOAT, "
                      "hotovost INTEGER, pozn TEXT);",
                      "INSERT INTO uhrady VALUES (1, '2009-03-05', 12.5, 1, 'prvá');",
                      "INSERT INTO uhrady VALUES (2, '    -  -  ', NULL, NULL, NULL);",
                      "INSERT INTO uhrady VALUES (3, NULL, 7, 0, 'tretia');"});
    }
    // Each call opens a fresh cursor ordered by ID and standing on row 1, so tests step to later
    // rows with NextRow.
    std::unique_ptr<TSQLiteTable> all() { return m_db->GetTable("SELECT * FROM uhrady ORDER BY ID"); }

    // Collects one row's cells, left to right, for every column index below rows.columns.
    static QStringList rowOf(const TextRows &rows, int row)
    {
        QStringList cells;
        for (int c = 0; c < rows.columns; ++c)
            cells << rows.cell(c, row);
        return cells;
    }

    // As a member, the settings hold from construction until the test object is destroyed; "12,5"
    // below depends on them.
    bralvo::platform::ScopedRegionalSettings m_slovak{bralvo::platform::RegionalSettings::slovak()};
};

} // namespace

TEST_F(SqlHelpersTest, ReadersGiveTheValueOrTheDefault)
{
    auto table = all();
    EXPECT_EQ(ReadFieldStr(*table, "pozn", "?"), QStringLiteral("prvá"));
    // Field names match whatever their case, and a float reads back as text in the Slovak form.
    EXPECT_EQ(ReadFieldStr(*table, "SUMA", "?"), QStringLiteral("12,5"));
    EXPECT_EQ(ReadFieldInt(*table, "hotovost", -5), 1);
    EXPECT_EQ(ReadFieldFloat(*table, "suma", -5), 12.5);
    EXPECT_EQ(ReadFieldIntText(*table, "hotovost", false), QStringLiteral("1"));
    // A field the query did not select gives the default.
    EXPECT_EQ(ReadFieldStr(*table, "nazov", "?"), QStringLiteral("?"));
    EXPECT_EQ(ReadFieldInt(*table, "nazov", -5), -5);
    EXPECT_EQ(ReadFieldFloat(*table, "nazov", 2.5), 2.5);
    // ReadFieldIntText's flag picks the default text: true gives "-1", false gives "0".
    EXPECT_EQ(ReadFieldIntText(*table, "nazov", true), QStringLiteral("-1"));
    EXPECT_EQ(ReadFieldIntText(*table, "nazov", false), QStringLiteral("0"));
    // A text column read as a number gives the default too.
    EXPECT_EQ(ReadFieldInt(*table, "pozn", 9), 9);
}

TEST_F(SqlHelpersTest, ReadersOfNullAndOfAnEmptyResult)
{
    auto table = all();
    // Row 2 holds NULLs: they read as an empty string and as 0, not as the defaults.
    table->NextRow();
    EXPECT_EQ(ReadFieldStr(*table, "pozn", "?"), QString());
    EXPECT_EQ(ReadFieldStr(*table, "suma", "?"), QString());
    EXPECT_EQ(ReadFieldInt(*table, "hotovost", 9), 0);
    EXPECT_EQ(ReadFieldIntText(*table, "hotovost", true), QStringLiteral("0"));
    // An empty result gives every reader its default, as does a cursor moved past the last row.
    auto empty = m_db->GetTable("SELECT * FROM uhrady WHERE ID = 99");
    EXPECT_EQ(ReadFieldStr(*empty, "pozn", "def"), QStringLiteral("def"));
    EXPECT_EQ(ReadFieldIntText(*empty, "hotovost", true), QStringLiteral("-1"));
    table->NextRow();
    table->NextRow();  // past the last row
    EXPECT_EQ(ReadFieldStr(*table, "pozn", "end"), QStringLiteral("end"));
}

TEST_F(SqlHelpersTest, FillListFromSqlReplacesTheListInResultOrder)
{
    QStringList list{"stale"};
    FillListFromSql(*m_db, "SELECT pozn FROM uhrady ORDER BY ID DESC", "pozn", list);
    // The list is cleared first, so "stale" is gone, and the NULL note of row 2 becomes an empty
    // string.
    EXPECT_EQ(list, (QStringList{"tretia", "", "prvá"}));
    list = QStringList{"kept"};
    EXPECT_THROW(FillListFromSql(*m_db, "SELECT * FROM chyba", "pozn", list), ESQLiteException);
    // A failing query throws before the list is touched.
    EXPECT_EQ(list, QStringList{"kept"});
}

TEST_F(SqlHelpersTest, ReadTextRowsGivesOneRowPerResultInItsColumns)
{
    // Five columns are selected but only four asked for, so hotovost is never stored.
    const TextRows rows = ReadTextRows(*m_db, "uhrady", "SELECT datum, suma, pozn, ID, hotovost FROM uhrady ORDER BY ID", 4);
    ASSERT_EQ(rows.rows, 3);
    EXPECT_EQ(rowOf(rows, 0), (QStringList{"2009-03-05", "12,5", "prvá", "1"}));
    EXPECT_EQ(rowOf(rows, 1), (QStringList{"    -  -  ", "", "", "2"}));
    EXPECT_EQ(rowOf(rows, 2), (QStringList{"", "7", "tretia", "3"}));
    EXPECT_EQ(rows.cell(4, 0), "");  // beyond the columns asked for
    EXPECT_EQ(rows.cell(0, 3), "");  // past the last row
    // Columns the result lacks are empty.
    const TextRows wide = ReadTextRows(*m_db, "uhrady", "SELECT pozn FROM uhrady WHERE ID = 1", 2);
    ASSERT_EQ(wide.rows, 1);
    EXPECT_EQ(rowOf(wide, 0), (QStringList{"prvá", ""}));
}

TEST_F(SqlHelpersTest, ReadTextRowsWithoutRowsOrTableGivesNone)
{
    EXPECT_EQ(ReadTextRows(*m_db, "uhrady", "SELECT datum, suma FROM uhrady WHERE ID > 10", 2).rows, 0);
    // A missing table is not queried at all.
    EXPECT_EQ(ReadTextRows(*m_db, "chyba", "SELECT * FROM chyba", 2).rows, 0);
    // A table that exists still throws when the query itself fails.
    EXPECT_THROW(ReadTextRows(*m_db, "uhrady", "SELECT * FROM chyba", 2), ESQLiteException);
}

TEST_F(SqlHelpersTest, ConvertDateColumnsRewritesOnlyTheListedColumns)
{
    const char *dates[] = {"2009-03-05", "    -  -  ", "2010-12-31", ""};
    TextRows rows;
    rows.columns = 3;
    for (const char *date : dates) {
        rows.cells.insert(rows.cells.end(), {"x", date, date});
        ++rows.rows;
    }
    // "2;7" lists column indices separated by ";". Index 7 lies beyond the three columns and
    // changes nothing, and column 1 keeps its ISO text.
    ConvertDateColumns(rows, "2;7");
    QStringList column2, column1;
    for (int r = 0; r < rows.rows; ++r) {
        column2 << rows.cell(2, r);
        column1 << rows.cell(1, r);
    }
    // The blank mask "    -  -  " turns into an empty text, while an empty text comes out as "..".
    EXPECT_EQ(column2, (QStringList{"05.03.2009", "", "31.12.2010", ".."}));
    EXPECT_EQ(column1[0], QStringLiteral("2009-03-05"));
    // An empty list converts nothing, so column 2 keeps the form it got before.
    ConvertDateColumns(rows, "");
    EXPECT_EQ(rows.cell(2, 0), QStringLiteral("05.03.2009"));
    // A list item that is not a number throws.
    EXPECT_THROW(ConvertDateColumns(rows, "1;x"), ESQLiteException);
}

TEST_F(SqlHelpersTest, EnsureTableCreatesOnlyAMissingTable)
{
    // True means the table was already there, found whatever the case of its name. False means it
    // has just been created. Bad SQL in the create statement throws.
    EXPECT_TRUE(EnsureTable(*m_db, "UHRADY", "CREATE TABLE uhrady (x TEXT);"));
    EXPECT_FALSE(EnsureTable(*m_db, "poznamky", "CREATE TABLE poznamky (x TEXT);"));
    EXPECT_TRUE(m_db->TableExists("poznamky"));
    EXPECT_THROW(EnsureTable(*m_db, "zle", "CREATE TABLE zle (;"), ESQLiteException);
}

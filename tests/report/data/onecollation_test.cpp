// One collation for every sort: a report's dataset sort and the
// database's "SYSTEM" collation order Slovak names alike, also after the
// collation's locale changes.
#include "db/systemcollation.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"
#include "fixturedb.h"
#include "report/data/tadodataset.h"
#include "tests/support/qstringprint.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace bralvo;

namespace {

class OneCollation : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = db::systemCollationLocale();
        fixture.exec(QStringLiteral("CREATE TABLE Names (Name TEXT)"));
        // Inserted in code-point order, which is neither locale's order.
        for (const char *name : {"Cibuľa", "Cyril", "Dano", "Hruška", "Chudý", "Čaja", "Čierny", "Ďurica"})
            fixture.exec(QStringLiteral("INSERT INTO Names VALUES ('%1')").arg(QString::fromUtf8(name)));
    }
    void TearDown() override { db::setSystemCollationLocale(m_previous); }

    QStringList databaseOrder() const
    {
        db::TSQLiteDatabase database(fixture.path());
        auto table = database.GetTable(QStringLiteral("SELECT Name FROM Names ORDER BY Name COLLATE SYSTEM"));
        QStringList order;
        for (; !table->IsEof(); table->NextRow())
            order << table->FieldAsString(0);
        return order;
    }
    QStringList datasetOrder() const
    {
        data::TADOConnection connection;
        connection.SetConnectionString(fixture.connectionString());
        data::TADOQuery query;
        query.SetConnection(&connection);
        query.SetSQLText(QStringLiteral("select Name from Names"));
        query.Open();
        query.SetSort(QStringLiteral("Name"));
        QStringList order;
        for (query.First(); !query.Eof(); query.Next())
            order << query.FieldByName(QStringLiteral("Name"))->AsString();
        return order;
    }

    test::FixtureDb fixture;
    QLocale m_previous;
};

} // namespace

TEST_F(OneCollation, TheDatasetSortAndTheDatabaseOrderAgreeAfterTheLocaleChanges)
{
    struct Case {
        QLocale locale;
        QStringList expected;
    };
    const auto list = [](std::initializer_list<const char *> names) {
        QStringList out;
        for (const char *name : names)
            out << QString::fromUtf8(name);
        return out;
    };
    // Slovak: Č after C, Ď after D, "ch" a letter of its own after H.
    // German: the marks and "ch" count only where all else is equal.
    const Case cases[] = {
        {QLocale(QLocale::Slovak, QLocale::Slovakia),
         list({"Cibuľa", "Cyril", "Čaja", "Čierny", "Dano", "Ďurica", "Hruška", "Chudý"})},
        {QLocale(QLocale::German, QLocale::Germany),
         list({"Čaja", "Chudý", "Cibuľa", "Čierny", "Cyril", "Dano", "Ďurica", "Hruška"})},
        {QLocale(QLocale::Slovak, QLocale::Slovakia),
         list({"Cibuľa", "Cyril", "Čaja", "Čierny", "Dano", "Ďurica", "Hruška", "Chudý"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        db::setSystemCollationLocale(c.locale);
        EXPECT_EQ(databaseOrder(), c.expected);
        EXPECT_EQ(datasetOrder(), c.expected);
    }
}

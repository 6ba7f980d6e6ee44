// Database servers through ODBC: a PostgreSQL cluster started by the test,
// read through both of PostgreSQL's ODBC drivers (the Unicode one and the
// ANSI one, which refuses wide character data), against the same data in
// an SQLite file read natively; and servers that never answer.
#include "fixturedb.h"
#include "postgrescluster.h"
#include "report/data/dataerror.h"
#include "report/data/trpado.h"
#include "report/engine/trpengine.h"
#include "report/engine/trppreviewpages.h"
#include "report/model/trpband.h"
#include "report/model/trpmemoview.h"
#include "report/model/trpoptions.h"
#include "report/model/trppage.h"
#include "report/model/trpreport.h"

#include "tests/net/scriptedpeer.h"
#include "tests/support/qstringprint.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace bralvo::data;
using namespace bralvo::report;
using bralvo::test::PostgresCluster;

namespace {

const char *const kDrivers[] = {"PostgreSQL Unicode", "PostgreSQL ANSI"};

// The same rows for both databases: Slovak text, a memo, dates, times,
// decimals, booleans and Nulls.
const char *const kBooks = R"(
CREATE TABLE kniha (id BIGINT, nazov VARCHAR(40), poznamka TEXT, vydana DATE, pridana TIMESTAMP,
                    cena NUMERIC(12,2), dostupna BOOLEAN);
INSERT INTO kniha VALUES
  (1, 'Žltý kôň', 'Ďalšia ťava; "úvodzovky"', '2024-02-29', '2024-03-01 08:30:15', 12.5, TRUE),
  (2, 'Čaša a ľúbosť', NULL, '1999-12-31', '2000-01-01 00:00:00', 1234.56, FALSE),
  (3, 'x', '', NULL, NULL, NULL, NULL);
)";

QString odbcDriverFolder()
{
    for (const char *dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc",
                            "/usr/lib64/odbc"}) {
        if (QFile::exists(QLatin1String(dir) + QStringLiteral("/psqlodbcw.so")))
            return QString::fromLatin1(dir);
    }
    return QString();
}

// The drivers under the names the package registers them with, through an
// odbcinst.ini of the test's own.
struct OdbcDrivers {
    QTemporaryDir config;

    ::testing::AssertionResult registerDrivers()
    {
        const QString folder = odbcDriverFolder();
        if (folder.isEmpty())
            return ::testing::AssertionFailure() << "PostgreSQL's ODBC drivers (odbc-postgresql) are not installed";
        QFile ini(config.filePath(QStringLiteral("odbcinst.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return ::testing::AssertionFailure() << "cannot write odbcinst.ini";
        ini.write("[PostgreSQL Unicode]\nDriver=" + folder.toUtf8() + "/psqlodbcw.so\n"
                  "[PostgreSQL ANSI]\nDriver=" + folder.toUtf8() + "/psqlodbca.so\n");
        ini.close();
        QFile(config.filePath(QStringLiteral("odbc.ini"))).open(QIODevice::WriteOnly);
        qputenv("ODBCSYSINI", QFile::encodeName(config.path()));
        qputenv("ODBCINI", QFile::encodeName(config.filePath(QStringLiteral("odbc.ini"))));
        return ::testing::AssertionSuccess();
    }
};

struct Installed {
    Installed()
    {
        installReportEngine();
        installPreviewPages();
        registerDataComponents();
    }
};

// A list report over one query: a row of fields joined by " | " a record.
struct BooksReport : Installed {
    TrpReport report{nullptr};

    explicit BooksReport(const QString &connectionString)
    {
        report.EngineOptions()->SetNewSilentMode(simSilent);
        auto *data = new TrpDataPage(&report);
        data->setName(QStringLiteral("Data"));
        auto *database = new TrpADODatabase(data);
        database->setName(QStringLiteral("ADODatabase1"));
        database->SetDatabaseName(connectionString);
        auto *query = new TrpADOQuery(data);
        query->setName(QStringLiteral("ADOQuery1"));
        query->SetUserName(QStringLiteral("Books"));
        query->SetDatabase(database);
        query->SetSQLText(QStringLiteral("select * from kniha order by id"));
        report.DataSets()->Add(query);
        auto *page = new TrpReportPage(&report);
        page->setName(QStringLiteral("Page1"));
        auto *band = new TrpMasterData(page);
        band->setName(QStringLiteral("Master"));
        band->SetBounds(0, 20, 700, 20);
        band->SetDataSet(query);
        auto *memo = new TrpMemoView(band);
        memo->setName(QStringLiteral("Row"));
        memo->SetBounds(0, 0, 700, 20);
        QStringList fields;
        for (const char *name : {"id", "nazov", "poznamka", "vydana", "pridana", "cena", "dostupna"})
            fields.append(QStringLiteral("[Books.\"%1\"]").arg(QLatin1String(name)));
        memo->SetText(fields.join(QStringLiteral(" | ")));
    }

    // The memo texts of every prepared page, in order; the errors when
    // the report did not prepare.
    QStringList pageText()
    {
        if (!report.PrepareReport())
            return {QStringLiteral("not prepared: ") + report.ErrorList().text()};
        QStringList out;
        for (int i = 0; i < report.PreparedPages()->GetCount(); ++i) {
            TrpReportPage *page = report.PreparedPages()->GetPage(i);
            for (TrpComponent *c : page ? page->AllObjects() : QList<TrpComponent *>())
                if (auto *m = dynamic_cast<TrpCustomMemoView *>(c))
                    out.append(m->Text());
        }
        return out;
    }
};

struct PostgresDrivers : ::testing::Test {
    OdbcDrivers drivers;

    void SetUp() override { ASSERT_TRUE(drivers.registerDrivers()); }
};

struct PostgresOdbc : PostgresDrivers {
    PostgresCluster cluster;

    void SetUp() override
    {
        PostgresDrivers::SetUp();
        const QString problem = cluster.start();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
};

// A port that takes TCP connections into its backlog and never answers.
class SilentListener {
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = bralvo::net::test::loopbackAddress(0);
        socklen_t length = sizeof address;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
            ::listen(m_fd, 16) == 0 && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Opens a connection on a thread of its own; outcome() waits for it until
// the deadline (the call may hang on) and gives the DataError's text and
// how long the call took.
class Opening {
public:
    struct Outcome {
        bool finished = false;
        QString error;
        qint64 ms = 0;
    };

    explicit Opening(const QString &connectionString)
    {
        auto promise = std::make_shared<std::promise<Outcome>>();
        m_result = promise->get_future();
        std::thread([promise, connectionString] {
            Outcome outcome{true, QString(), 0};
            QElapsedTimer clock;
            clock.start();
            try {
                TADOConnection connection;
                connection.SetConnectionString(connectionString);
                connection.Open();
            } catch (const DataError &e) {
                outcome.error = e.userText();
            }
            outcome.ms = clock.elapsed();
            promise->set_value(outcome);
        }).detach();
    }
    Outcome outcome(std::chrono::steady_clock::time_point deadline)
    {
        return m_result.wait_until(deadline) == std::future_status::ready ? m_result.get() : Outcome{};
    }

private:
    std::future<Outcome> m_result;
};

} // namespace

// The ANSI driver refused wide character data: every text, date, decimal
// or boolean column failed with "Received an unsupported type from
// Postgres." and no page was built. Both drivers now give the page that
// the same rows give through SQLite.
TEST_F(PostgresOdbc, BothDriversGiveTheSamePageTextAsSQLite)
{
    const QString loaded = cluster.exec(QString::fromUtf8(kBooks));
    ASSERT_TRUE(loaded.isEmpty()) << loaded.toStdString();
    bralvo::test::FixtureDb sqlite;
    sqlite.exec(QString::fromUtf8(kBooks));

    const QStringList expected = BooksReport(sqlite.connectionString()).pageText();
    ASSERT_EQ(expected.size(), 3) << expected.join(u'\n').toStdString();
    EXPECT_TRUE(expected.first().startsWith(QStringLiteral("1 | Žltý kôň | Ďalšia ťava; \"úvodzovky\" | ")))
        << expected.first().toStdString();
    for (const char *driver : kDrivers) {
        SCOPED_TRACE(driver);
        // Booleans as booleans: the drivers' default reports them as text.
        const QString cs = cluster.connectionString(QLatin1String(driver)) + QStringLiteral(";BoolsAsChar=0");
        const QStringList got = BooksReport(cs).pageText();
        EXPECT_EQ(got, expected) << got.join(u'\n').toStdString();
    }
}

// Text parameters went in as wide characters only, which the ANSI driver
// refuses ("Unrecognized C_parameter type"); a parameter that finds a row
// by its Slovak text finds it through both drivers, and a Null none.
TEST_F(PostgresOdbc, TextParametersReachBothDrivers)
{
    ASSERT_TRUE(cluster.exec(QString::fromUtf8(kBooks)).isEmpty());
    for (const char *driver : kDrivers) {
        SCOPED_TRACE(driver);
        TADOConnection connection;
        connection.SetConnectionString(cluster.connectionString(QLatin1String(driver)));
        const struct {
            bralvo::platform::Variant value;
            QStringList ids;
        } cases[] = {{bralvo::platform::Variant(QStringLiteral("Čaša a ľúbosť")), {"2"}},
                     {bralvo::platform::Variant(QStringLiteral("Žltý kôň")), {"1"}},
                     {bralvo::platform::Variant::null(), {}}};
        for (const auto &c : cases) {
            TADOQuery query;
            query.SetConnection(&connection);
            query.SetSQLText(QStringLiteral("select id, nazov from kniha where nazov = :n order by id"));
            query.Parameters()->ParamByName(QStringLiteral("n"))->SetValue(c.value);
            query.Open();
            QStringList ids;
            for (query.First(); !query.Eof(); query.Next())
                ids.append(query.Fields()->Fields(0)->AsString());
            EXPECT_EQ(ids, c.ids) << c.value.toString().toStdString();
        }
    }
}

// A server that accepts the connection and never answers held report
// preparation for good; the login gives up after 15 s, and says so.
TEST_F(PostgresDrivers, ServerThatNeverAnswersEndsInALoginTimeout)
{
    SilentListener silent;
    ASSERT_NE(silent.port(), 0);
    // Both drivers at once, so the test waits out one time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<std::unique_ptr<Opening>> openings;
    for (const char *driver : kDrivers)
        openings.push_back(std::make_unique<Opening>(
            QStringLiteral("Driver={%1};Server=127.0.0.1;Port=%2;Database=x;User ID=a;Password=b")
                .arg(QLatin1String(driver))
                .arg(silent.port())));
    for (size_t i = 0; i < openings.size(); ++i) {
        SCOPED_TRACE(kDrivers[i]);
        const Opening::Outcome outcome = openings[i]->outcome(deadline);
        ASSERT_TRUE(outcome.finished) << "still waiting after 20 s";
        EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("Login timeout expired"))) << outcome.error.toStdString();
        EXPECT_GE(outcome.ms, 14000);
    }
}

// CommandTimeout is the statement's query time-out: PostgreSQL cancels the
// statement on the server, and the error says it was the time-out; the
// connection goes on working.
TEST_F(PostgresOdbc, CommandTimeoutEndsASlowStatement)
{
    for (const char *driver : kDrivers) {
        SCOPED_TRACE(driver);
        TADOConnection connection;
        connection.SetConnectionString(cluster.connectionString(QLatin1String(driver)));
        TADOQuery query;
        query.SetConnection(&connection);
        query.SetCommandTimeout(1);
        query.SetSQLText(QStringLiteral("select pg_sleep(30)"));
        QElapsedTimer clock;
        clock.start();
        try {
            query.Open();
            ADD_FAILURE() << "the statement ran to its end";
        } catch (const DataError &e) {
            EXPECT_EQ(e.userText(), QStringLiteral("Command timeout expired"));
        }
        EXPECT_LT(clock.elapsed(), 5000);
        query.SetSQLText(QStringLiteral("select 1"));
        EXPECT_NO_THROW(query.Open());
    }
}

// A driver's message of several lines (PostgreSQL's refused connection:
// the failure, then the hint) reaches the report's error list whole, in
// the driver's order; it came out sorted, hint first.
TEST_F(PostgresDrivers, ConnectionErrorKeepsItsLinesInOrder)
{
    const QString cs = QStringLiteral("Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;"
                                      "Database=x;User ID=a;Password=b")
                           .arg(bralvo::net::test::refusingLoopbackPort());
    QString driverText;
    try {
        TADOConnection connection;
        connection.SetConnectionString(cs);
        connection.Open();
    } catch (const DataError &e) {
        driverText = e.userText().trimmed();
    }
    ASSERT_GE(driverText.count(u'\n'), 1) << driverText.toStdString();
    const QString reported = BooksReport(cs).pageText().join(u'\n');
    EXPECT_TRUE(reported.contains(driverText)) << reported.toStdString();
}

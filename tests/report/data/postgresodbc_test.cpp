// Database servers through ODBC: a PostgreSQL cluster started by the test,
// read through both of PostgreSQL's ODBC drivers (the Unicode one and the
// ANSI one, which refuses wide character data), against the same data in
// an SQLite file read natively and through the SQLite ODBC driver; and
// servers that never answer, or stop answering after the login.
#include "fixturedb.h"
#include "holdingproxy.h"
#include "odbcdrivers.h"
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
#include "services/uitexts.h"

#include "tests/net/scriptedpeer.h"
#include "tests/support/qstringprint.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace bralvo::data;
using namespace bralvo::report;
using bralvo::test::PostgresCluster;

namespace {

const char *const kDrivers[] = {bralvo::test::kPostgresUnicodeDriver, bralvo::test::kPostgresAnsiDriver};

// What a failed open tells the user, through the driver named in place of
// the Unicode one; empty when it opened. Without sql the connection alone
// is opened.
QString failureText(QString connectionString, const char *driver, const QString &sql = {})
{
    connectionString.replace(QLatin1String(bralvo::test::kPostgresUnicodeDriver), QLatin1String(driver));
    try {
        TADOConnection connection;
        connection.SetConnectionString(connectionString);
        if (sql.isEmpty()) {
            connection.Open();
        } else {
            TADOQuery query;
            query.SetConnection(&connection);
            query.SetSQLText(sql);
            query.Open();
        }
    } catch (const DataError &e) {
        return e.userText();
    }
    return {};
}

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

    explicit BooksReport(const QString &connectionString, const char *table = "kniha",
                         const std::vector<const char *> &columns = {"id", "nazov", "poznamka", "vydana", "pridana",
                                                                     "cena", "dostupna"})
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
        query->SetSQLText(QStringLiteral("select * from %1 order by id").arg(QLatin1String(table)));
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
        for (const char *name : columns)
            fields.append(QStringLiteral("[Books.\"%1\"]").arg(QLatin1String(name)));
        memo->SetText(fields.join(QStringLiteral(" | ")));
    }

    // The report's objects by name: a run reloads the definition, so
    // objects made before it are gone after it.
    TrpADODatabase *database() const { return dynamic_cast<TrpADODatabase *>(report.FindObject(QStringLiteral("ADODatabase1"))); }
    TrpADOQuery *query() const { return dynamic_cast<TrpADOQuery *>(report.FindObject(QStringLiteral("ADOQuery1"))); }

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
    void SetUp() override
    {
        for (const char *driver : kDrivers)
            ASSERT_TRUE(bralvo::test::odbcDriverRegistered(driver));
    }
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

// Ends the test process when a step hangs for good, so that a hang fails
// the run with its reason instead of holding it; the bound the test
// checks is far below.
class HangGuard {
public:
    HangGuard(int seconds, const char *what)
    {
        m_thread = std::thread([this, seconds, what] {
            std::unique_lock lock(m_mutex);
            if (!m_released.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
                std::fprintf(stderr, "%s: still waiting after %d s\n", what, seconds);
                std::abort();
            }
        });
    }
    ~HangGuard()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_released.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_done = false;
    std::thread m_thread;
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
        const QStringList got = BooksReport(cluster.connectionString(QLatin1String(driver))).pageText();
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
// preparation for good; the login gives up after 15 s, and says so in
// Slovak.
TEST_F(PostgresDrivers, ServerThatNeverAnswersEndsInALoginTimeout)
{
    SilentListener silent;
    ASSERT_NE(silent.port(), 0);
    // Both drivers at once, so the test waits out one time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::unique_ptr<Opening>> openings;
    for (const char *driver : kDrivers)
        openings.push_back(std::make_unique<Opening>(
            QStringLiteral("Driver={%1};Server=127.0.0.1;Port=%2;Database=x;User ID=a;Password=b")
                .arg(QLatin1String(driver))
                .arg(silent.port())));
    for (size_t i = 0; i < openings.size(); ++i) {
        SCOPED_TRACE(kDrivers[i]);
        const Opening::Outcome outcome = openings[i]->outcome(deadline);
        ASSERT_TRUE(outcome.finished) << "still waiting after 30 s";
        EXPECT_TRUE(outcome.error.startsWith(QStringLiteral("Prihlásenie k databázovému serveru nebolo dokončené do 15 s.")))
            << outcome.error.toStdString();
        EXPECT_GE(outcome.ms, 14000);
    }
}

// CommandTimeout is the statement's query time-out: PostgreSQL cancels the
// statement on the server, and the error says in Slovak it was the
// time-out, with the driver's words; the connection goes on working.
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
            EXPECT_TRUE(e.userText().startsWith(QStringLiteral("Príkaz databázy nebol dokončený v časovom limite 1 s.\n"
                                                                "Správa ovládača databázy: ")))
                << e.userText().toStdString();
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

// A server that stops answering after the login (a frozen server, a path
// that drops without a reset: here a proxy that passes the login and then
// holds every byte once the report's query goes out) held report
// preparation for good with either driver and CommandTimeout 5: the
// driver's own wait heeds neither the time-out nor a cancel request.
// Preparation ends with the Slovak error, the connection is dropped, and
// the same report reads the same query through a new connection.
TEST_F(PostgresOdbc, ServerSilentAfterTheLoginEndsPreparationWithAnError)
{
    ASSERT_TRUE(cluster.exec(QString::fromUtf8(kBooks)).isEmpty());
    for (const char *driver : kDrivers) {
        SCOPED_TRACE(driver);
        const QString direct = cluster.connectionString(QLatin1String(driver));
        const QStringList expected = BooksReport(direct).pageText();
        ASSERT_EQ(expected.size(), 3) << expected.join(u'\n').toStdString();

        bralvo::test::HoldingProxy proxy(cluster.port(), "from kniha");
        ASSERT_NE(proxy.port(), 0);
        QString viaProxy = direct;
        viaProxy.replace(QStringLiteral("Port=%1;").arg(cluster.port()), QStringLiteral("Port=%1;").arg(proxy.port()));
        ASSERT_NE(viaProxy, direct);
        BooksReport books(viaProxy);
        ASSERT_TRUE(books.query() && books.database());
        books.query()->SetCommandTimeout(5);
        QElapsedTimer clock;
        clock.start();
        QStringList got;
        {
            HangGuard guard(180, "report preparation through the holding proxy");
            got = books.pageText();
        }
        const qint64 ms = clock.elapsed();
        EXPECT_TRUE(proxy.holding()) << "the query never reached the proxy";
        const QString error = got.join(u'\n');
        EXPECT_TRUE(error.startsWith(QStringLiteral("not prepared: "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("Databázový server neodpovedal ani "))) << error.toStdString();
        EXPECT_LT(ms, 30000) << "a hang";

        // The held connection ends, and the driver's thread returns into
        // a job that was given up; the report goes on on a new connection.
        proxy.stop();
        ASSERT_TRUE(books.database());
        books.database()->SetDatabaseName(direct);
        EXPECT_EQ(books.pageText(), expected);
    }
}

// A connection whose server stopped answering is dropped: it no longer
// counts as connected, and its next use opens a new one, which works
// while the old one's call still waits in the driver.
TEST_F(PostgresOdbc, AConnectionWhoseServerStoppedAnsweringIsOpenedAnew)
{
    ASSERT_TRUE(cluster.exec(QString::fromUtf8(kBooks)).isEmpty());
    bralvo::test::HoldingProxy proxy(cluster.port(), "from kniha");
    ASSERT_NE(proxy.port(), 0);
    const QString direct = cluster.connectionString(QLatin1String(bralvo::test::kPostgresUnicodeDriver));
    QString viaProxy = direct;
    viaProxy.replace(QStringLiteral("Port=%1;").arg(cluster.port()), QStringLiteral("Port=%1;").arg(proxy.port()));
    TADOConnection connection;
    connection.SetConnectionString(viaProxy);
    TADOQuery query;
    query.SetConnection(&connection);
    query.SetCommandTimeout(2);
    query.SetSQLText(QStringLiteral("select id from kniha"));
    {
        HangGuard guard(180, "a query through the holding proxy");
        try {
            query.Open();
            ADD_FAILURE() << "the query ran";
        } catch (const DataError &e) {
            EXPECT_TRUE(e.userText().startsWith(QStringLiteral("Databázový server neodpovedal ani po 6 s.")))
                << e.userText().toStdString();
        }
    }
    ASSERT_TRUE(proxy.holding());
    EXPECT_FALSE(connection.Connected());
    EXPECT_FALSE(query.Active());
    query.SetSQLText(QStringLiteral("select count(*) from pg_class where relname = 'kniha'"));
    query.Open();
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(query.Fields()->Fields(0)->AsString(), QStringLiteral("1"));
}

// The same boolean column printed "True" and "False" through SQLite and
// "1" and "0" through both of PostgreSQL's drivers, which report booleans
// as text unless asked for bits. Every component prints it alike.
TEST_F(PostgresOdbc, ABooleanColumnPrintsAlikeThroughEveryComponent)
{
    const QString table = QStringLiteral("CREATE TABLE volba (id BIGINT, plati BOOLEAN);"
                                         "INSERT INTO volba VALUES (1, TRUE), (2, FALSE), (3, NULL);");
    ASSERT_TRUE(cluster.exec(table).isEmpty());
    bralvo::test::FixtureDb sqlite;
    sqlite.exec(table);
    ASSERT_TRUE(bralvo::test::odbcDriverRegistered(bralvo::test::kSqliteOdbcDriver));
    const struct {
        const char *component;
        QString connectionString;
    } cases[] = {
        {"SQLite ODBC", QStringLiteral("Provider=MSDASQL;Driver={%1};Database=%2")
                            .arg(QLatin1String(bralvo::test::kSqliteOdbcDriver), sqlite.path())},
        {"PostgreSQL Unicode", cluster.connectionString(QLatin1String(bralvo::test::kPostgresUnicodeDriver))},
        {"PostgreSQL ANSI", cluster.connectionString(QLatin1String(bralvo::test::kPostgresAnsiDriver))},
    };
    const QStringList expected = BooksReport(sqlite.connectionString(), "volba", {"id", "plati"}).pageText();
    ASSERT_EQ(expected.mid(0, 2), QStringList({"1 | True", "2 | False"})) << expected.join(u'\n').toStdString();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.component);
        const QStringList got = BooksReport(c.connectionString, "volba", {"id", "plati"}).pageText();
        EXPECT_EQ(got, expected) << got.join(u'\n').toStdString();
    }
}

// Every other ODBC failure reached the user in the driver's English
// alone. Each now says in Slovak what failed, the driver's words after
// it: a refused connection, a refused password, a driver that cannot be
// loaded, a missing table.
TEST_F(PostgresOdbc, EveryFailureSaysWhatFailedThenTheDriversWords)
{
    using bralvo::services::MessageText;
    const QString direct = cluster.connectionString(QLatin1String(bralvo::test::kPostgresUnicodeDriver));
    QString refused = direct;
    refused.replace(QStringLiteral("Port=%1;").arg(cluster.port()),
                    QStringLiteral("Port=%1;").arg(bralvo::net::test::refusingLoopbackPort()));
    QString wrongPassword = direct;
    wrongPassword.replace(QString::fromLatin1(PostgresCluster::kPassword), QStringLiteral("Zle-heslo"));
    QString noDriver = direct;
    noDriver.replace(QLatin1String(bralvo::test::kPostgresUnicodeDriver), QStringLiteral("Ziadny ovladac"));
    ASSERT_NE(refused, direct);
    ASSERT_NE(wrongPassword, direct);
    ASSERT_NE(noDriver, direct);
    const struct {
        const char *what;
        QString connectionString;
        QString sql;
        int text;
        const char *driverSays;
    } cases[] = {
        // libpq words a refused connection in the desktop's language;
        // the address it names is the same in all of them.
        {"refused connection", refused, QStringLiteral("select 1"), 652, "127.0.0.1"},
        {"wrong password", wrongPassword, QStringLiteral("select 1"), 653, "password authentication failed"},
        {"unknown driver", noDriver, QStringLiteral("select 1"), 654, "Ziadny ovladac"},
        {"missing table", direct, QStringLiteral("select * from chybajuca"), 655, "chybajuca"},
    };
    for (const char *driver : kDrivers) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(driver) + ", " + c.what);
            const QString error = failureText(c.connectionString, driver, c.sql);
            const QString lead = MessageText(c.text) + QStringLiteral("\nSpráva ovládača databázy: ");
            EXPECT_TRUE(error.startsWith(lead)) << error.toStdString();
            EXPECT_TRUE(error.mid(lead.size()).contains(QLatin1String(c.driverSays))) << error.toStdString();
        }
    }
}

// A refused password was recognised by the server's English words alone:
// a server whose messages are German was told as a connection that could
// not be made. The server's own code tells it now, whatever its language,
// through both drivers, each also through a data source that names it; a
// database that does not exist is still no refused login.
TEST_F(PostgresDrivers, ALoginTheServerRefusesIsToldWhateverTheServersLanguage)
{
    using bralvo::services::MessageText;
    PostgresCluster cluster;
    const QString problem = cluster.start({QStringLiteral("lc_messages=de_DE.UTF-8")});
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    ASSERT_TRUE(cluster.exec(QStringLiteral("select * from chybajuca")).contains(QStringLiteral("existiert nicht")))
        << "the server does not speak German (is the locale de_DE.UTF-8 generated?)";
    // A data source of its own for each driver: a data source's
    // connection string names no driver that could be swapped.
    const auto dataSource = [](const char *driver) {
        const bool ansi = qstrcmp(driver, bralvo::test::kPostgresAnsiDriver) == 0;
        return QByteArray(ansi ? "KniznicaNemeckyAnsi" : "KniznicaNemeckyUnicode");
    };
    QFile ini(QFile::decodeName(qgetenv("ODBCINI")));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    for (const char *driver : kDrivers) {
        const QByteArray section = "[" + dataSource(driver) + "]\nDriver=" + QByteArray(driver) +
                                   "\nServername=127.0.0.1\nPort=" + QByteArray::number(cluster.port()) +
                                   "\nDatabase=" + PostgresCluster::kDatabase + "\n";
        ASSERT_EQ(ini.write(section), section.size());
    }
    ini.close();

    const QString direct = cluster.connectionString(QLatin1String(bralvo::test::kPostgresUnicodeDriver));
    const QString password = QString::fromLatin1(PostgresCluster::kPassword);
    QString wrongPassword = direct;
    wrongPassword.replace(password, QStringLiteral("Zle-heslo"));
    QString noUser = direct;
    noUser.replace(QStringLiteral("User ID=%1;").arg(QLatin1String(PostgresCluster::kUser)),
                   QStringLiteral("User ID=nikto;"));
    QString noDatabase = direct;
    noDatabase.replace(QStringLiteral("Database=%1;").arg(QLatin1String(PostgresCluster::kDatabase)),
                       QStringLiteral("Database=chybajuca;"));
    ASSERT_NE(wrongPassword, direct);
    ASSERT_NE(noUser, direct);
    ASSERT_NE(noDatabase, direct);
    const struct {
        const char *what;
        QString connectionString;
        int text;
        const char *serverSays;
    } cases[] = {
        {"wrong password", wrongPassword, 653, "Passwort-Authentifizierung"},
        {"unknown user", noUser, 653, "Passwort-Authentifizierung"},
        {"wrong password, data source",
         QStringLiteral("Provider=MSDASQL;DSN=<dsn>;User ID=%1;Password=Zle-heslo")
             .arg(QLatin1String(PostgresCluster::kUser)),
         653, "Passwort-Authentifizierung"},
        {"no such database", noDatabase, 652, "existiert nicht"},
    };
    for (const char *driver : kDrivers) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(driver) + ", " + c.what);
            QString connectionString = c.connectionString;
            connectionString.replace(QStringLiteral("<dsn>"), QString::fromLatin1(dataSource(driver)));
            const QString error = failureText(connectionString, driver);
            const QString lead = MessageText(c.text) + QStringLiteral("\nSpráva ovládača databázy: ");
            EXPECT_TRUE(error.startsWith(lead)) << error.toStdString();
            EXPECT_TRUE(error.contains(QLatin1String(c.serverSays))) << error.toStdString();
        }
    }
}

// BoolsAsChar=0 was added to every connection string and overrode a data
// source's own BoolsAsChar=1. It goes only where the connection string
// names neither a data source nor the keyword (or its short form B9).
TEST_F(PostgresOdbc, BooleansAsBitsOnlyWhereNothingElseChoseHowToReportThem)
{
    ASSERT_TRUE(cluster.exec(QStringLiteral("CREATE TABLE volba (id BIGINT, plati BOOLEAN);"
                                            "INSERT INTO volba VALUES (1, TRUE), (2, FALSE);"))
                    .isEmpty());
    // Data sources of the test's own, in the odbc.ini the drivers were
    // registered with (odbcdrivers.h).
    QFile ini(QFile::decodeName(qgetenv("ODBCINI")));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    for (const char *name : {"KniznicaBity", "KniznicaText", "KniznicaBezVolby"}) {
        QByteArray section = "[" + QByteArray(name) + "]\nDriver=" + bralvo::test::kPostgresUnicodeDriver +
                             "\nServername=127.0.0.1\nPort=" + QByteArray::number(cluster.port()) +
                             "\nDatabase=" + PostgresCluster::kDatabase + "\n";
        if (qstrcmp(name, "KniznicaBity") == 0)
            section += "BoolsAsChar=0\n";
        else if (qstrcmp(name, "KniznicaText") == 0)
            section += "BoolsAsChar=1\n";
        ASSERT_GT(ini.write(section), 0);
    }
    ini.close();
    const QString login = QStringLiteral(";User ID=%1;Password=%2")
                              .arg(QString::fromLatin1(PostgresCluster::kUser),
                                   QString::fromLatin1(PostgresCluster::kPassword));
    const QString driver = cluster.connectionString(QLatin1String(bralvo::test::kPostgresUnicodeDriver));
    const QStringList bits = {"1 | True", "2 | False"};
    const QStringList text = {"1 | 1", "2 | 0"};
    const struct {
        QString connectionString;
        QStringList rows;
    } cases[] = {
        {driver, bits},
        {driver + QStringLiteral(";BoolsAsChar=1"), text},
        {driver + QStringLiteral(";B9=1"), text},
        {driver + QStringLiteral(";boolsaschar=0"), bits},
        {QStringLiteral("Provider=MSDASQL;DSN=KniznicaText") + login, text},
        {QStringLiteral("Provider=MSDASQL;DSN=KniznicaBity") + login, bits},
        // The driver's own default, as the data source leaves it.
        {QStringLiteral("Provider=MSDASQL;DSN=KniznicaBezVolby") + login, text},
        {QStringLiteral("Provider=MSDASQL;DSN=KniznicaText;BoolsAsChar=0") + login, bits},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.connectionString.toStdString());
        EXPECT_EQ(BooksReport(c.connectionString, "volba", {"id", "plati"}).pageText(), c.rows);
    }
}

namespace {

// What the server holds of sessions other than the asking one, as "idle
// in a transaction, locks on the table kniha, sessions".
QString serverLeftovers(PostgresCluster &cluster)
{
    return cluster.rows(QStringLiteral(
        "select (select count(*) from pg_stat_activity where pid <> pg_backend_pid() "
        "          and state like 'idle in transaction%') || ' ' ||"
        "       (select count(*) from pg_locks l join pg_class c on c.oid = l.relation "
        "          where c.relname = 'kniha' and l.pid <> pg_backend_pid()) || ' ' ||"
        "       (select count(*) from pg_stat_activity where pid <> pg_backend_pid() "
        "          and backend_type = 'client backend')"));
}

// Waits up to the bound for the condition; whether it came.
bool within(std::chrono::milliseconds bound, const std::function<bool()> &condition)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

qsizetype entriesOf(const char *folder)
{
    return QDir(QLatin1String(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
}

QString through(const PostgresCluster &cluster, const bralvo::test::HoldingProxy &proxy, const char *driver)
{
    QString text = cluster.connectionString(QLatin1String(driver));
    text.replace(QStringLiteral("Port=%1;").arg(cluster.port()), QStringLiteral("Port=%1;").arg(proxy.port()));
    return text;
}

} // namespace

// A connection given up was never ended: once the path answered again,
// its session stayed "idle in transaction" with its lock on the table
// until the program ended. While the driver holds the call, the text says
// the connection is being ended; once the driver returns, the read is
// rolled back and the session ends.
TEST_F(PostgresOdbc, AConnectionGivenUpEndsOnceTheServerAnswersAgain)
{
    ASSERT_TRUE(cluster.exec(QString::fromUtf8(kBooks)).isEmpty());
    bralvo::test::HoldingProxy proxy(cluster.port(), "from kniha", 15000);
    ASSERT_NE(proxy.port(), 0);
    BooksReport books(through(cluster, proxy, bralvo::test::kPostgresUnicodeDriver));
    ASSERT_TRUE(books.query());
    books.query()->SetCommandTimeout(5);
    QString error;
    {
        HangGuard guard(180, "report preparation through the freezing proxy");
        error = books.pageText().join(u'\n');
    }
    ASSERT_EQ(proxy.holds(), 1) << "the query never reached the proxy";
    EXPECT_EQ(proxy.releases(), 0) << "the report waited out the freeze";
    EXPECT_TRUE(error.contains(bralvo::services::FillPlaceholders(bralvo::services::MessageText(650), {"9"})))
        << error.toStdString();

    ASSERT_TRUE(within(std::chrono::seconds(30), [&] { return proxy.releases() == 1; }));
    QString left;
    EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return (left = serverLeftovers(cluster)) == "0 0 0"; }))
        << "idle in a transaction, locks, sessions: " << left.toStdString();
}

// Eight freezes in one process, reads and writes through both drivers:
// threads, descriptors and server sessions grew by one each. Once the
// server answers again each connection ends, and the process is back
// where it started. A write given up says its outcome is unknown.
TEST_F(PostgresOdbc, FreezesLeaveNothingBehindOnceTheServerAnswers)
{
    ASSERT_TRUE(cluster.exec(QString::fromUtf8(kBooks)).isEmpty());
    // Longer than the give-up of a statement with CommandTimeout 1.
    bralvo::test::HoldingProxy proxy(cluster.port(), "kniha", 6500);
    ASSERT_NE(proxy.port(), 0);
    // The drivers loaded and the server reached once, so that what they
    // keep for the process counts in the start.
    for (const char *driver : kDrivers) {
        TADOConnection connection;
        connection.SetConnectionString(cluster.connectionString(QLatin1String(driver)));
        TADOQuery query;
        query.SetConnection(&connection);
        query.SetSQLText(QStringLiteral("select count(*) from pg_class"));
        query.Open();
    }
    ASSERT_EQ(serverLeftovers(cluster), QStringLiteral("0 0 0"));
    const qsizetype threads = entriesOf("/proc/self/task");
    const qsizetype descriptors = entriesOf("/proc/self/fd");

    constexpr int kFreezes = 8;
    for (int i = 0; i < kFreezes; ++i) {
        const char *driver = kDrivers[i % 2];
        const bool write = i % 4 >= 2;
        SCOPED_TRACE(std::string(driver) + (write ? ", write" : ", read") + ", freeze " + std::to_string(i + 1));
        QString error;
        {
            HangGuard guard(120, "a statement through the freezing proxy");
            TADOConnection connection;
            connection.SetConnectionString(through(cluster, proxy, driver));
            TADOQuery query;
            query.SetConnection(&connection);
            query.SetCommandTimeout(1);
            query.SetSQLText(write ? QStringLiteral("update kniha set cena = cena + 1 where id = 1")
                                   : QStringLiteral("select id, nazov from kniha"));
            try {
                write ? void(query.ExecSQL()) : query.Open();
                ADD_FAILURE() << "the statement ran";
            } catch (const DataError &e) {
                error = e.userText();
            }
        }
        EXPECT_EQ(error, bralvo::services::FillPlaceholders(bralvo::services::MessageText(write ? 651 : 650), {"5"}));
        ASSERT_EQ(proxy.holds(), i + 1);
        ASSERT_TRUE(within(std::chrono::seconds(30), [&] { return proxy.releases() == i + 1; }));
        QString left;
        EXPECT_TRUE(within(std::chrono::seconds(10), [&] { return (left = serverLeftovers(cluster)) == "0 0 0"; }))
            << "idle in a transaction, locks, sessions: " << left.toStdString();
    }
    qsizetype threadsNow = 0, descriptorsNow = 0;
    EXPECT_TRUE(within(std::chrono::seconds(10), [&] {
        threadsNow = entriesOf("/proc/self/task");
        descriptorsNow = entriesOf("/proc/self/fd");
        return threadsNow == threads && descriptorsNow == descriptors;
    })) << "threads " << threads << " -> " << threadsNow << ", descriptors " << descriptors << " -> "
        << descriptorsNow;
}

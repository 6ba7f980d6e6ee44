#include "report/data/libpqloginprobe.h"

#include <QFile>
#include <QRegularExpression>

#include <odbcinst.h>

#include <chrono>
#include <dlfcn.h>
#include <initializer_list>
#include <poll.h>
#include <vector>

namespace bralvo::data::odbc {

namespace {

// libpq's C interface (libpq-fe.h) as far as the probe uses it; the
// numbers are part of the library's binary interface.
struct PGconn;
using ConnectStartParams = PGconn *(*)(const char *const *keywords, const char *const *values, int expandDbname);
using SetErrorVerbosity = int (*)(PGconn *conn, int verbosity);
using ConnectPoll = int (*)(PGconn *conn);
using Socket = int (*)(const PGconn *conn);
using ErrorMessage = char *(*)(const PGconn *conn);
using Finish = void (*)(PGconn *conn);
constexpr int kPollingReading = 1;
constexpr int kPollingWriting = 2;
// PQERRORS_SQLSTATE: a server's error reads "SEVERITY:  SQLSTATE" alone.
constexpr int kErrorsSqlState = 3;

QString profileString(const QString &section, const char *entry, const char *file)
{
    char buffer[1024] = {};
    const QByteArray name = section.toUtf8();
    if (SQLGetPrivateProfileString(name.constData(), entry, "", buffer, int(sizeof buffer), file) <= 0)
        return QString();
    return QString::fromUtf8(buffer).trimmed();
}

// The file of the connection's driver, as the driver manager finds it:
// Driver= names a file or an odbcinst.ini section; a data source names
// its driver in odbc.ini.
QString driverFile(const ConnectionString &cs)
{
    QString driver = cs.value(QStringLiteral("Driver"));
    const QString dsn = cs.value(QStringLiteral("DSN"));
    if (driver.isEmpty() && !dsn.isEmpty())
        driver = profileString(dsn, "Driver", "odbc.ini");
    if (driver.isEmpty() || driver.contains(u'/'))
        return driver;
    const QString file = profileString(driver, "Driver64", "odbcinst.ini");
    return file.isEmpty() ? profileString(driver, "Driver", "odbcinst.ini") : file;
}

// A setting under any of the driver's names for it: the connection
// string's, else its data source's.
QString setting(const ConnectionString &cs, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (cs.contains(QLatin1String(name)))
            return cs.value(QLatin1String(name));
    const QString dsn = cs.value(QStringLiteral("DSN"));
    if (!dsn.isEmpty())
        for (const char *name : names)
            if (const QString value = profileString(dsn, name, "odbc.ini"); !value.isEmpty())
                return value;
    return QString();
}

// libpq's functions as the loaded driver reaches them, or none.
struct Libpq {
    void *driver = nullptr;
    ConnectStartParams connectStart = nullptr;
    SetErrorVerbosity setVerbosity = nullptr;
    ConnectPoll connectPoll = nullptr;
    Socket socket = nullptr;
    ErrorMessage errorMessage = nullptr;
    Finish finish = nullptr;

    explicit Libpq(const QString &driverFile)
    {
        if (driverFile.isEmpty())
            return;
        // Only a driver already loaded: the probe follows a failed login.
        driver = dlopen(QFile::encodeName(driverFile).constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!driver)
            return;
        // Looked up in the driver and what it depends on.
        connectStart = reinterpret_cast<ConnectStartParams>(dlsym(driver, "PQconnectStartParams"));
        setVerbosity = reinterpret_cast<SetErrorVerbosity>(dlsym(driver, "PQsetErrorVerbosity"));
        connectPoll = reinterpret_cast<ConnectPoll>(dlsym(driver, "PQconnectPoll"));
        socket = reinterpret_cast<Socket>(dlsym(driver, "PQsocket"));
        errorMessage = reinterpret_cast<ErrorMessage>(dlsym(driver, "PQerrorMessage"));
        finish = reinterpret_cast<Finish>(dlsym(driver, "PQfinish"));
    }
    ~Libpq()
    {
        if (driver)
            dlclose(driver);
    }
    Libpq(const Libpq &) = delete;
    Libpq &operator=(const Libpq &) = delete;

    bool usable() const
    {
        return connectStart && setVerbosity && connectPoll && socket && errorMessage && finish;
    }
};

// Runs libpq's connection steps until it succeeds, fails or the deadline
// passes; the last step's outcome.
int runLogin(const Libpq &pq, PGconn *conn, std::chrono::steady_clock::time_point deadline)
{
    int status = kPollingWriting; // where libpq's steps begin
    while (status == kPollingReading || status == kPollingWriting) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{pq.socket(conn), short(status == kPollingReading ? POLLIN : POLLOUT), 0};
        if (left.count() <= 0 || p.fd < 0 || ::poll(&p, 1, int(left.count())) <= 0)
            return status;
        status = pq.connectPoll(conn);
    }
    return status;
}

// The server's code in libpq's text: a line that ends "SEVERITY:  CODE"
// (the severity is the server's word, the layout libpq's).
QString stateIn(const QString &message)
{
    static const QRegularExpression code(QStringLiteral(":  ([0-9A-Z]{5})$"), QRegularExpression::MultilineOption);
    QString state;
    for (auto it = code.globalMatch(message); it.hasNext();)
        state = it.next().captured(1);
    return state;
}

} // namespace

QString libpqLoginState(const ConnectionString &cs, int timeoutSeconds)
{
    const Libpq pq(driverFile(cs));
    if (!pq.usable())
        return QString();
    // The driver's names for libpq's settings.
    const struct {
        const char *libpq;
        std::initializer_list<const char *> driver;
    } names[] = {
        {"host", {"Servername", "Server"}},
        {"port", {"Port"}},
        {"dbname", {"Database"}},
        {"user", {"Username", "UID", "User ID"}},
        {"password", {"Password", "PWD"}},
        {"sslmode", {"SSLmode"}},
    };
    std::vector<QByteArray> values;
    std::vector<const char *> keywords, pointers;
    for (const auto &n : names) {
        const QString value = setting(cs, n.driver);
        if (value.isEmpty())
            continue;
        keywords.push_back(n.libpq);
        values.push_back(value.toUtf8());
    }
    keywords.push_back("connect_timeout");
    values.push_back(QByteArray::number(timeoutSeconds));
    for (const QByteArray &v : values)
        pointers.push_back(v.constData());
    keywords.push_back(nullptr);
    pointers.push_back(nullptr);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    PGconn *conn = pq.connectStart(keywords.data(), pointers.data(), 0);
    if (!conn)
        return QString();
    pq.setVerbosity(conn, kErrorsSqlState);
    runLogin(pq, conn, deadline);
    const QString state = stateIn(QString::fromUtf8(pq.errorMessage(conn)));
    pq.finish(conn);
    return state;
}

} // namespace bralvo::data::odbc

// initdb, the server and psql from the Debian packages.
#include "postgrescluster.h"

#include "tests/net/scriptedpeer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace bralvo::test {

namespace {

// The newest installed server's programs.
QString serverBin()
{
    // Folders are sorted by their numeric value, so "9" comes before "16", where a text sort would
    // reverse them. The newest folder that has an initdb wins, and the result is empty when none
    // has one.
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = root.filePath(*it + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return QString();
}

// setpriv runs the program as the user (under root) and ends it with the
// test process.
QStringList asServerUser(const QString &program, const QStringList &arguments)
{
    // --pdeathsig TERM is always passed. The switch to the postgres user and group is added only
    // when the effective uid is 0, and "--" ends setpriv's own options so the program's arguments
    // are not read as them.
    QStringList out = {QStringLiteral("--pdeathsig"), QStringLiteral("TERM")};
    if (::geteuid() == 0)
        out << QStringLiteral("--reuid=postgres") << QStringLiteral("--regid=postgres") << QStringLiteral("--init-groups");
    return out << QStringLiteral("--") << program << arguments;
}

const QString kSetpriv = QStringLiteral("/usr/bin/setpriv");

} // namespace

// The steps run in a fixed order: check the folder, find the server programs, hand the folder over
// under root, write the password, run initdb, launch the server, then wait for logins.
QString PostgresCluster::start(const QStringList &settings)
{
    if (!m_folder.isValid())
        return QStringLiteral("no temporary folder");
    const QString bin = serverBin();
    if (bin.isEmpty())
        return QStringLiteral("PostgreSQL (package postgresql) is not installed");
    if (::geteuid() == 0) {
        const passwd *user = ::getpwnam("postgres");
        if (!user)
            return QStringLiteral("there is no user \"postgres\" to run the server as");
        // Under root, the folder goes to postgres, because initdb and the server both run as that
        // user and must create the data folder inside it.
        if (::chown(QFile::encodeName(folder()).constData(), user->pw_uid, user->pw_gid) != 0)
            return QStringLiteral("cannot hand the folder to postgres");
    }
    const QString passwordFile = folder() + QStringLiteral("/password");
    // initdb reads this file through --pwfile to set kUser's password, which scram-sha-256 login
    // then requires.
    if (!writeFile(QStringLiteral("password"), QByteArray(kPassword) + '\n'))
        return QStringLiteral("cannot write the password file");
    // Owner read plus other read lets the postgres user read the file even when another user owns
    // it.
    QFile::setPermissions(passwordFile, QFileDevice::ReadOwner | QFileDevice::ReadOther);

    QProcess initdb;
    initdb.setProcessChannelMode(QProcess::MergedChannels);
    initdb.setWorkingDirectory(folder());
    initdb.start(kSetpriv, asServerUser(bin + QStringLiteral("/initdb"),
                                        {QStringLiteral("-D"), folder() + QStringLiteral("/data"),
                                         QStringLiteral("-U"), QString::fromLatin1(kUser),
                                         QStringLiteral("--pwfile=") + passwordFile,
                                         QStringLiteral("-A"), QStringLiteral("scram-sha-256"),
                                         QStringLiteral("-E"), QStringLiteral("UTF8"),
                                         QStringLiteral("--no-locale"), QStringLiteral("--no-sync")}));
    // initdb gets up to 120 s. A time-out, a crash or a nonzero exit returns its merged output as
    // the reason.
    if (!initdb.waitForFinished(120000) || initdb.exitStatus() != QProcess::NormalExit || initdb.exitCode() != 0)
        return QStringLiteral("initdb failed: ") + QString::fromLocal8Bit(initdb.readAll());

    m_port = net::test::freeLoopbackPort();
    QStringList arguments = {QStringLiteral("-D"), folder() + QStringLiteral("/data"),
                             QStringLiteral("-p"), QString::number(m_port),
                             QStringLiteral("-k"), folder(),
                             QStringLiteral("-c"), QStringLiteral("listen_addresses=127.0.0.1"),
                             QStringLiteral("-c"), QStringLiteral("fsync=off")};
    // Each caller setting becomes one more -c after the defaults.
    for (const QString &setting : settings)
        arguments << QStringLiteral("-c") << setting;
    const QString problem = launch(kSetpriv, asServerUser(bin + QStringLiteral("/postgres"), arguments));
    if (!problem.isEmpty())
        return problem;
    // The port answers before the server takes logins.
    QString error;
    // The loop polls up to 100 times with 100 ms pauses. Creating kDatabase doubles as the login
    // check, and the last psql error is what a failure reports.
    for (int i = 0; i < 100; ++i) {
        error = exec(QStringLiteral("create database ") + QString::fromLatin1(kDatabase));
        if (error.isEmpty())
            return {};
        QThread::msleep(100);
    }
    return QStringLiteral("the server takes no logins: ") + error;
}

QString PostgresCluster::exec(const QString &sql)
{
    // kDatabase does not exist until "create database" runs, so that statement connects to the
    // "postgres" database instead.
    const bool creating = sql.startsWith(QLatin1String("create database"));
    bool ok = false;
    const QString output = psql({QStringLiteral("-q"), QStringLiteral("-d"),
                                 creating ? QStringLiteral("postgres") : QString::fromLatin1(kDatabase)},
                                sql, &ok);
    if (!ok)
        return output.isEmpty() ? QStringLiteral("psql failed") : output;
    return {};
}

QString PostgresCluster::rows(const QString &sql)
{
    bool ok = false;
    // -A gives unaligned output and -t gives rows only. trimmed() drops the trailing newline.
    const QString output =
        psql({QStringLiteral("-At"), QStringLiteral("-d"), QString::fromLatin1(kDatabase)}, sql, &ok);
    return ok ? output.trimmed() : QStringLiteral("psql failed: ") + output;
}

QString PostgresCluster::psql(const QStringList &options, const QString &sql, bool *ok)
{
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PGPASSWORD lets psql log in without prompting. -X skips any psqlrc, and ON_ERROR_STOP turns
    // an SQL error into a nonzero exit code, which sets ok to false.
    env.insert(QStringLiteral("PGPASSWORD"), QString::fromLatin1(kPassword));
    psql.setProcessEnvironment(env);
    psql.setProcessChannelMode(QProcess::MergedChannels);
    psql.start(serverBin() + QStringLiteral("/psql"),
               QStringList{QStringLiteral("-X"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                           QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                           QString::number(m_port), QStringLiteral("-U"), QString::fromLatin1(kUser)}
                   + options + QStringList{QStringLiteral("-c"), sql});
    // After 60 s without finishing, the call gives up and reports failure.
    if (!psql.waitForFinished(60000)) {
        *ok = false;
        return QStringLiteral("psql did not finish");
    }
    *ok = psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0;
    return QString::fromLocal8Bit(psql.readAll());
}

QString PostgresCluster::connectionString(const QString &driver) const
{
    // The three texts are filled in one arg() call. That way a '%' followed by a digit inside one
    // of them is not replaced by a later argument.
    return QStringLiteral("Provider=MSDASQL;Driver={%1};Server=127.0.0.1;Port=%2;Database=%3;User ID=%4;Password=%5")
        .arg(driver)
        .arg(m_port)
        .arg(QString::fromLatin1(kDatabase), QString::fromLatin1(kUser), QString::fromLatin1(kPassword));
}

} // namespace bralvo::test

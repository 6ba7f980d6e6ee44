#include "odbcdrivers.h"
#include "odbcdriverlibrary.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

namespace bralvo::test {

namespace {

struct Driver {
    const char *name;
    const char *library;
    const char *package;
};

const Driver kDrivers[] = {{kSqliteOdbcDriver, "libsqlite3odbc.so", "libsqliteodbc"},
                           {kPostgresUnicodeDriver, "psqlodbcw.so", "odbc-postgresql"},
                           {kPostgresAnsiDriver, "psqlodbca.so", "odbc-postgresql"}};

class OdbcDrivers : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Made here, not with the environment: that is built before main
        // points the temporary folder at the run's own, and a folder made
        // then would outlive a run ended by a signal.
        m_folder = std::make_unique<QTemporaryDir>();
        QByteArray ini;
        for (const Driver &d : kDrivers) {
            const QString library = odbcDriverLibrary(d.library);
            if (library.isEmpty()) {
                problems()[d.name] = std::string(d.library) + " is not installed (package " + d.package + ")";
                continue;
            }
            ini += '[' + QByteArray(d.name) + "]\nDriver=" + QFile::encodeName(library) + '\n';
        }
        QFile file(m_folder->filePath(QStringLiteral("odbcinst.ini")));
        if (!m_folder->isValid() || !file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size()) {
            for (const Driver &d : kDrivers)
                problems()[d.name] = "cannot write odbcinst.ini";
            return;
        }
        file.close();
        QFile(m_folder->filePath(QStringLiteral("odbc.ini"))).open(QIODevice::WriteOnly);
        qputenv("ODBCSYSINI", QFile::encodeName(m_folder->path()));
        qputenv("ODBCINI", QFile::encodeName(m_folder->filePath(QStringLiteral("odbc.ini"))));
    }

    static std::map<std::string, std::string> &problems()
    {
        static std::map<std::string, std::string> list;
        return list;
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

// Set up before the first test of the process, whichever runs first.
[[maybe_unused]] ::testing::Environment *const registered = ::testing::AddGlobalTestEnvironment(new OdbcDrivers);

// The drivers' files lie in the run's own folder (TMPDIR once main set
// it), which goes with the run however it ends.
TEST(OdbcDriverFiles, LieInTheRunFolder)
{
    const QByteArray run = qgetenv("TMPDIR");
    ASSERT_FALSE(run.isEmpty());
    EXPECT_TRUE(qgetenv("ODBCSYSINI").startsWith(run + '/')) << qgetenv("ODBCSYSINI").constData() << " outside "
                                                              << run.constData();
}

} // namespace

::testing::AssertionResult odbcDriverRegistered(const char *name)
{
    const auto it = OdbcDrivers::problems().find(name);
    if (it == OdbcDrivers::problems().end())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << it->second;
}

} // namespace bralvo::test

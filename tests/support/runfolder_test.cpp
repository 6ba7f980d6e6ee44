// A test run ended by a signal (a time limit's SIGTERM, SIGKILL, Ctrl+C)
// removes nothing itself: its data root, its print server's folders and
// a window-manager launcher's work folder stay until the next run starts,
// which takes them away; a run still going keeps its own. The runs are
// this binary started again (kRunChild set) and tests/support/xvfb-wm.sh.
// A run without a runtime folder gets one inside its run folder.
#include "tests/platform/printers/cupstestserver.h"
#include "tests/support/programfolders.h"
#include "tests/support/qstringprint.h"
#include "tests/support/runleftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <thread>

namespace bralvo::test {
namespace {

constexpr char kRunChild[] = "BRALVO_RUN_FOLDER_CHILD";
constexpr char kThisTest[] = "EveryRun/KilledRun.LeavesNoFolderOnceTheNextRunStarts/*";

enum class Kind { TestRun, WindowManagerRun };
enum class Ending { Sigterm, Sigkill, StillRunning };

struct RunCase {
    const char *name;
    Kind run;
    Ending end;
};

const RunCase kCases[] = {
    {"TestRunSigterm", Kind::TestRun, Ending::Sigterm},
    {"TestRunSigkill", Kind::TestRun, Ending::Sigkill},
    {"TestRunStillGoing", Kind::TestRun, Ending::StillRunning},
    {"WindowManagerRunSigterm", Kind::WindowManagerRun, Ending::Sigterm},
    {"WindowManagerRunSigkill", Kind::WindowManagerRun, Ending::Sigkill},
};

void PrintTo(const RunCase &c, std::ostream *os)
{
    *os << c.name;
}

// In the child: a data root and a print server as a window test has
// them, named on standard output, then a run that waits to be stopped.
void runAsTheChild()
{
    ProgramFolders folders;
    CupsTestServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    std::printf("folder=%s\nfolder=%s\nfolder=%s\nready\n", qPrintable(qEnvironmentVariable("TMPDIR")),
                qPrintable(folders.path()), qPrintable(server.root()));
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

// The processes whose parent is `pid`.
QList<pid_t> childrenOf(pid_t pid)
{
    QList<pid_t> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t candidate = pid_t(entry.toLongLong(&number));
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            children << candidate;
    }
    return children;
}

class KilledRun : public ::testing::TestWithParam<RunCase> {
protected:
    void TearDown() override
    {
        if (m_run.state() != QProcess::NotRunning) {
            m_run.kill();
            m_run.waitForFinished(10000);
        }
    }

    // Starts the run; its folders as it names them, once it is under way.
    QStringList start(Kind run)
    {
        m_run.setProcessChannelMode(QProcess::SeparateChannels);
        if (run == Kind::TestRun) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kRunChild), QStringLiteral("1"));
            m_run.setProcessEnvironment(env);
            m_run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + kThisTest});
        } else {
            // The command names the launcher (its parent) and waits.
            m_run.start(QStringLiteral(BRALVO_SOURCE_DIR "/tests/support/xvfb-wm.sh"),
                        {QStringLiteral("-w"), QStringLiteral("openbox"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("echo launcher=$PPID; echo ready; exec sleep 600")});
        }
        QString out;
        QElapsedTimer waited;
        waited.start();
        while (!out.contains(QStringLiteral("ready\n")) && waited.elapsed() < 60000
               && m_run.state() != QProcess::NotRunning) {
            m_run.waitForReadyRead(1000);
            out += QString::fromUtf8(m_run.readAllStandardOutput());
        }
        if (!out.contains(QStringLiteral("ready\n"))) {
            ADD_FAILURE() << "the run never got under way: " << out.toStdString()
                          << m_run.readAllStandardError().toStdString();
            return {};
        }
        QStringList folders;
        const QRegularExpression named(QStringLiteral("^(folder|launcher)=(.*)$"),
                                       QRegularExpression::MultilineOption);
        for (auto it = named.globalMatch(out); it.hasNext();) {
            const auto match = it.next();
            if (match.captured(1) == QLatin1String("folder")) {
                folders << match.captured(2);
            } else {
                const pid_t launcher = pid_t(match.captured(2).toLongLong());
                folders << QDir::tempPath() + QStringLiteral("/bralvo-run-%1-%2")
                                                  .arg(launcher)
                                                  .arg(QString::fromStdString(runleftovers::processStart(launcher)));
            }
        }
        return folders;
    }

    // Ends the run with the signal, and waits until what it started (a
    // print server, an X server and its manager) has gone with it: the
    // next run comes later than that.
    void end(Ending how)
    {
        const pid_t pid = pid_t(m_run.processId());
        QList<pid_t> started = childrenOf(pid);
        for (const pid_t child : QList<pid_t>(started))
            started << childrenOf(child);
        ::kill(pid, how == Ending::Sigterm ? SIGTERM : SIGKILL);
        ASSERT_TRUE(m_run.waitForFinished(30000)) << "the run did not end";
        for (const pid_t child : started)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !runleftovers::processRuns(child); }, 20000))
                << "process " << child << " outlived its run";
    }

    // The next run: this binary started again, running no test.
    static void startTheNextRun()
    {
        QProcess next;
        next.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=NoTestAtAll.*")});
        ASSERT_TRUE(next.waitForFinished(30000));
        EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    }

    QProcess m_run;
};

TEST_P(KilledRun, LeavesNoFolderOnceTheNextRunStarts)
{
    if (qEnvironmentVariableIsSet(kRunChild)) {
        runAsTheChild();
        return;
    }
    const RunCase &c = GetParam();
    const QStringList folders = start(c.run);
    ASSERT_FALSE(folders.isEmpty());
    for (const QString &folder : folders)
        ASSERT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString() << " was never made";
    if (c.end != Ending::StillRunning)
        end(c.end);

    startTheNextRun();

    QStringList left;
    for (const QString &folder : folders)
        if (QFileInfo::exists(folder))
            left << folder;
    if (c.end == Ending::StillRunning)
        EXPECT_EQ(left, folders) << "the next run took the folders of a run still going";
    else
        EXPECT_TRUE(left.isEmpty()) << "left behind: " << left.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryRun, KilledRun, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

constexpr char kRuntimeChild[] = "BRALVO_RUNTIME_FOLDER_CHILD";

// A run without a login session's runtime folder (a container, CI) gets
// one of its own in its run folder, so Qt neither warns nor makes one that
// stays; a session's is kept. The runs are this binary started again.
TEST(RunFolder, RuntimeFolderOfItsOwnWhereTheSessionHasNone)
{
    if (qEnvironmentVariableIsSet(kRuntimeChild)) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        struct stat status {};
        const int mode = ::stat(QFile::encodeName(runtime).constData(), &status) == 0 ? int(status.st_mode & 07777)
                                                                                       : -1;
        std::printf("runtime=%s\nrun=%s\nmode=%o\n", qPrintable(runtime), qPrintable(qEnvironmentVariable("TMPDIR")),
                    unsigned(mode));
        return;
    }
    QTemporaryDir session;
    ASSERT_TRUE(session.isValid());
    for (const bool hasSession : {false, true}) {
        SCOPED_TRACE(hasSession ? "with the session's runtime folder" : "without a runtime folder");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRuntimeChild), QStringLiteral("1"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (hasSession)
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), session.path());
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=RunFolder.RuntimeFolderOfItsOwnWhereTheSessionHasNone")});
        ASSERT_TRUE(run.waitForFinished(30000));
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        const QString errors = QString::fromUtf8(run.readAllStandardError());
        ASSERT_EQ(run.exitCode(), 0) << out.toStdString() << errors.toStdString();
        const auto told = [&](const QString &name) {
            return QRegularExpression(QStringLiteral("^%1=(.*)$").arg(name), QRegularExpression::MultilineOption)
                .match(out)
                .captured(1);
        };
        EXPECT_FALSE(errors.contains(QLatin1String("QStandardPaths"))) << errors.toStdString();
        if (hasSession) {
            EXPECT_EQ(told(QStringLiteral("runtime")), session.path());
        } else {
            EXPECT_EQ(told(QStringLiteral("runtime")), told(QStringLiteral("run")) + QStringLiteral("/runtime"));
            EXPECT_EQ(told(QStringLiteral("mode")), QStringLiteral("700"));
            EXPECT_FALSE(told(QStringLiteral("runtime")).isEmpty());
            EXPECT_FALSE(QFileInfo::exists(told(QStringLiteral("runtime")))) << "the runtime folder stayed";
        }
    }
    EXPECT_TRUE(QFileInfo(session.path()).isDir()) << "the session's runtime folder went";
}

} // namespace
} // namespace bralvo::test

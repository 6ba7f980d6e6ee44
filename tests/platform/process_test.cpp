// Run-and-wait without a shell, and the restart seam.
#include "platform/process.h"
#include "tests/support/recordingrestart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>

using namespace bralvo::platform;
using namespace std::string_literals;

TEST(RunAndWait, GivesTheExitCode)
{
    EXPECT_EQ(runAndWait("/bin/sh", {"-c", "exit 0"}), 0);
    EXPECT_EQ(runAndWait("/bin/sh", {"-c", "exit 3"}), 3);
}

TEST(RunAndWait, ArgumentsAreNeverInterpretedByAShell)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath("marker");
    // With a shell, the "; touch" would create the marker file.
    EXPECT_EQ(runAndWait("/bin/echo", {QString("x; touch %1").arg(marker)}), 0);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST(RunAndWait, RunsInTheGivenFolder)
{
    QTemporaryDir dir;
    EXPECT_EQ(runAndWait("/bin/sh", {"-c", "touch here"}, dir.path()), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("here")));
}

TEST(RunAndWait, MissingProgramOrCrashGivesMinusOne)
{
    EXPECT_EQ(runAndWait("/no/such/program", {}), -1);
    EXPECT_EQ(runAndWait("/bin/sh", {"-c", "kill -9 $$"}), -1);
}

TEST(RestartSeam, RecorderReplacesAndRestoresTheDefault)
{
    RestartSeam *const before = &restartSeam();
    {
        bralvo::test::RecordingRestart recorder;
        EXPECT_EQ(&restartSeam(), &recorder);
        EXPECT_TRUE(restartSeam().restartProgram({"vybranaDB"}));
        ASSERT_EQ(recorder.restarts().size(), 1u);
        EXPECT_EQ(recorder.restarts().front(), QStringList{"vybranaDB"});
    }
    EXPECT_EQ(&restartSeam(), before);
    EXPECT_NE(dynamic_cast<ExecutableRestart *>(&restartSeam()), nullptr);
}

namespace {

// Sets the restart file's variable for a test; puts the old value back.
class RestartFileVariable {
public:
    explicit RestartFileVariable(const QString &file)
        : m_had(qEnvironmentVariableIsSet(kRestartFileVariable)), m_old(qgetenv(kRestartFileVariable))
    {
        qputenv(kRestartFileVariable, QFile::encodeName(file));
    }
    ~RestartFileVariable()
    {
        if (m_had)
            qputenv(kRestartFileVariable, m_old);
        else
            qunsetenv(kRestartFileVariable);
    }

private:
    bool m_had;
    QByteArray m_old;
};

// Makes this process the reaper of the processes its children leave, so
// that a detached start (whose middle process ends at once) leaves a
// child here to be seen; ends that role afterwards.
class OrphanReaper {
public:
    OrphanReaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~OrphanReaper() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    // True when no child of this process is left, running or ended; the
    // ones there are are waited for.
    static bool noChild()
    {
        bool none = true;
        while (waitpid(-1, nullptr, 0) > 0)
            none = false;
        return none && errno == ECHILD;
    }
};

} // namespace

// Started by setup.sh, the program asks it for the restart through the
// file named in the environment: the arguments, each ended by a NUL, and
// no second program of its own. A file that cannot be written is a
// failed restart. The arguments would make a started test binary run no
// test.
TEST(ExecutableRestart, WritesTheArgumentsForWhoeverStartedItAndStartsNothing)
{
    const QStringList arguments{"--gtest_filter=None.None", "", "dve slová"};
    QTemporaryDir dir;
    struct Case {
        QString file;
        bool written;
    };
    for (const Case &c : {Case{dir.filePath("restart"), true}, Case{dir.filePath("missing/restart"), false}}) {
        SCOPED_TRACE(c.file.toStdString());
        RestartFileVariable variable(c.file);
        OrphanReaper reaper;
        EXPECT_EQ(ExecutableRestart().restartProgram(arguments), c.written);
        EXPECT_TRUE(OrphanReaper::noChild());
        QFile file(c.file);
        ASSERT_EQ(file.open(QIODevice::ReadOnly), c.written);
        if (c.written) {
            EXPECT_EQ(file.readAll().toStdString(), "--gtest_filter=None.None\0\0dve slová\0"s);
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"restart"});
}

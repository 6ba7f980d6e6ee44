// The bills fixture's watches on modal windows end with their test: a
// test run again (--gtest_repeat), or the next test, never meets a watch
// an earlier one left waiting, whose action would run on that test's
// gone locals. The repeated run is this binary started again with
// kRepeatedChild set.
#include "tests/app/billsfixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QProcess>
#include <QProcessEnvironment>

namespace bralvo::test {
namespace {

constexpr char kRepeatedChild[] = "BRALVO_REPEATED_WATCH_CHILD";

using BillsFixtureWatches = BillsFixture;

// Counts the runs of watches across the repeated runs of the test.
int s_leftWatchRuns = 0;

// Shows a modal window named "fProbe" for a moment: any watch for that
// name still waiting runs on it.
void showProbe()
{
    QDialog probe;
    probe.setObjectName(QStringLiteral("fProbe"));
    QTimer::singleShot(300, &probe, &QDialog::reject);
    probe.exec();
}

TEST_F(BillsFixtureWatches, AWatchLeftWaitingEndsWithItsTest)
{
    if (qEnvironmentVariableIsSet(kRepeatedChild)) {
        showProbe();
        EXPECT_EQ(s_leftWatchRuns, 0) << "an earlier run's watch ran in this one";
        // A watch whose window never comes in this run, as after a test
        // that failed before it opened the window.
        onModal(QStringLiteral("fProbe"), [](QWidget &) { ++s_leftWatchRuns; });
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kRepeatedChild), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=BillsFixtureWatches.AWatchLeftWaitingEndsWithItsTest"),
                 QStringLiteral("--gtest_repeat=2")});
    ASSERT_TRUE(child.waitForFinished(120000)) << "the repeated test did not end";
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
}

} // namespace
} // namespace bralvo::test

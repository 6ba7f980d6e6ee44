// A window-thread watch that gives up ends the run at once, and takes
// what the run started outside the process with it: a private print
// server and the files it wrote, even into a system folder. The run
// that gives up is this binary started again with kSpinningChild set.
#include "tests/platform/printers/cupstestserver.h"
#include "tests/support/runleftovers.h"
#include "tests/support/windowthreadwatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace bralvo::test {
namespace {

constexpr char kSpinningChild[] = "BRALVO_SPINNING_WINDOW_THREAD_CHILD";

// In the child: a print server, named on standard output, then a window
// thread that never comes back from its events.
void spinAsTheChild()
{
    CupsTestServer server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    std::printf("port=%d\nroot=%s\n", server.port(), qPrintable(server.root()));
    std::fflush(stdout);
    WindowThreadWatch watch;
    QTimer::singleShot(0, [] {
        volatile bool spinning = true;
        while (spinning) {
        }
    });
    watch.waitIdle(std::chrono::milliseconds(100), QStringLiteral("a loop that never ends"));
    ADD_FAILURE() << "the watch came back from a window thread that never does";
}

QString captured(const QString &text, const QString &name)
{
    return QRegularExpression(QStringLiteral("^%1=(.*)$").arg(name), QRegularExpression::MultilineOption)
        .match(text)
        .captured(1);
}

TEST(WindowThreadWatch, GivingUpStopsThePrintServerAndRemovesItsFiles)
{
    if (qEnvironmentVariableIsSet(kSpinningChild)) {
        spinAsTheChild();
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kSpinningChild), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=WindowThreadWatch.GivingUpStopsThePrintServerAndRemovesItsFiles")});
    // The watch gives up ten seconds after the limit; stopping the
    // server takes five at most.
    ASSERT_TRUE(child.waitForFinished(60000)) << "the run did not end";
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("never came back from its events (a loop that never ends)")))
        << err.toStdString();
    const int port = captured(out, QStringLiteral("port")).toInt();
    const QString root = captured(out, QStringLiteral("root"));
    ASSERT_TRUE(port > 0 && !root.isEmpty()) << out.toStdString() << err.toStdString();

    QProcess ps;
    ps.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("cupsd -f -c %1etc/").arg(root)});
    ASSERT_TRUE(ps.waitForFinished(10000));
    QStringList left;
    for (const QString &pid : QString::fromUtf8(ps.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        if (runleftovers::processRuns(pid_t(pid.toLongLong())))
            left << pid;
    const QString config = QStringLiteral("/etc/cups/cups-pdf-bralvo%1.conf").arg(port);
    EXPECT_TRUE(left.isEmpty()) << "the print server still runs: " << left.join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(config));
    EXPECT_FALSE(QFileInfo::exists(root));
    // A failed run leaves nothing either.
    for (const QString &pid : std::as_const(left))
        ::kill(pid_t(pid.toLongLong()), SIGKILL);
    QFile::remove(config);
    QDir(root).removeRecursively();
}

} // namespace
} // namespace bralvo::test

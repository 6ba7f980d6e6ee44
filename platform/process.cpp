// Run-and-wait through QProcess, and the restart seam.
#include "platform/process.h"

#include "platform/durablefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <utility>

namespace bralvo::platform {

namespace {
// The seam installed through setRestartSeam; while it is null, restartSeam() hands out its own
// static ExecutableRestart.
RestartSeam *installedRestartSeam = nullptr;

// The arguments as the system passes them, each ended by a NUL byte.
QByteArray nulEndedArguments(const QStringList &arguments)
{
    // For the list ("a", "b c") the bytes are "a\0b c\0"; an empty list gives an empty array. Each
    // argument is encoded as a file name is, with QFile::encodeName.
    QByteArray bytes;
    for (const QString &argument : arguments)
        bytes += QFile::encodeName(argument) + '\0';
    return bytes;
}
} // namespace

int runAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // The child writes straight to this process's stdout and stderr, so no output is buffered or
    // read here.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return -1;
    // The wait has no time-out; a crash or a signal is caught by the exit status check that
    // follows, not by this call.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

bool ExecutableRestart::restartProgram(const QStringList &arguments)
{
    // When the starting script set the variable, the restart is only a request written to that
    // file, and no process is started here.
    const QString restartFile = qEnvironmentVariable(kRestartFileVariable);
    if (!restartFile.isEmpty())
        return replaceFileDurably(restartFile, nulEndedArguments(arguments));
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

RestartSeam &restartSeam()
{
    static ExecutableRestart fallback;
    return installedRestartSeam ? *installedRestartSeam : fallback;
}

RestartSeam *setRestartSeam(RestartSeam *seam)
{
    // Stores the new pointer and gives back the previous one in one step, so a test can put back
    // whatever it replaced.
    return std::exchange(installedRestartSeam, seam);
}

} // namespace bralvo::platform

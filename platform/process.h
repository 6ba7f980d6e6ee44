// Running other programs: run-and-wait without a shell, and the seam
// through which the program restarts itself (tests record restarts
// instead of spawning a second program).
#pragma once

#include <QString>
#include <QStringList>

namespace bralvo::platform {

// Starts the program with the arguments as a list (never through a shell),
// inheriting the environment, in workingFolder when not empty, and waits
// without a time-out. Gives the exit code; -1 when the program cannot be
// started or does not exit normally (crash, signal).
int runAndWait(const QString &program, const QStringList &arguments,
               const QString &workingFolder = QString());

// What "restart the program" goes through.
class RestartSeam {
public:
    virtual ~RestartSeam() = default;
    // Has a new instance started with these arguments: starts it, or asks
    // whoever started this one to. True when it is started or asked for;
    // the caller then ends this process.
    virtual bool restartProgram(const QStringList &arguments) = 0;
};

// The environment variable naming the file through which the program asks
// whoever started it for its restart: setup.sh runs the program as a child
// of its own and starts it again itself, so that it always waits for the
// program that runs and knows how it ended.
inline constexpr const char *kRestartFileVariable = "BRALVO_RESTART_FILE";

// The default. Where kRestartFileVariable names a file, writes the
// arguments to it, each ended by a NUL byte, in place of any file there
// (whole: a temporary renamed into place, so a reader never sees a part)
// and starts nothing; true once the file holds them. Otherwise starts the
// running executable again, detached.
class ExecutableRestart : public RestartSeam {
public:
    bool restartProgram(const QStringList &arguments) override;
};

// The installed seam; an ExecutableRestart when none was installed.
RestartSeam &restartSeam();
// Installs a seam (not owned; it must outlive its use). nullptr puts the
// default back. Gives the seam installed before (nullptr: the default).
RestartSeam *setRestartSeam(RestartSeam *seam);

} // namespace bralvo::platform

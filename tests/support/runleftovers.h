// What a test run starts outside its own process (a server, a file in a
// system folder) that must not outlive it even when the run ends at once,
// without destructors: a watch that gives up on a spinning window thread
// ends the process with std::_Exit. Owners list what they start and take
// it off the list when they stop or remove it themselves. Every function
// is safe from any thread.
#pragma once

#include <string>
#include <sys/types.h>

namespace bralvo::test::runleftovers {

// Names one listed process or path; 0 names nothing.
using Token = int;

// A process to stop: SIGTERM, five seconds to end, then SIGKILL.
Token addProcess(pid_t pid);
// A file, or a folder with everything in it, to remove.
Token addPath(const std::string &path);
// Takes it off the list; 0 and a token already taken off do nothing.
void remove(Token token);

// True while the process runs; one that has ended but is not yet
// reaped (a zombie) does not.
bool processRuns(pid_t pid);

// Stops every listed process, then removes every listed path, and ends
// the process at once with that status: no destructor runs.
[[noreturn]] void exitNow(int status);

// A folder of this process's own under `base` (made once per base),
// named with the process's id and start time ("bralvo-run-<pid>-<start>"),
// with a trailing "/"; empty when it cannot be made. It goes when the
// process ends through exit (returning from main included) or exitNow. A
// run ended by a signal (a time limit's SIGTERM or SIGKILL, Ctrl+C) cannot
// remove its own: the folders under `base` whose process is gone are
// removed here first, so the next run takes them away.
std::string runFolderUnder(const std::string &base);

// The run folder under the temporary folder (TMPDIR, else /tmp), and
// TMPDIR pointed at it: every temporary folder of the run (QTemporaryDir,
// the print servers', mktemp in the scripts and servers it starts) lies
// inside. Where no XDG_RUNTIME_DIR is set, the run's runtime folder lies
// there too. Called first thing in a test program's main.
void enterRunFolder();

// The process's start time as /proc tells it (clock ticks since boot);
// empty when the process does not exist.
std::string processStart(pid_t pid);

} // namespace bralvo::test::runleftovers

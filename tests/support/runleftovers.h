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

} // namespace bralvo::test::runleftovers

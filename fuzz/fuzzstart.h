// One-time set-up shared by the fuzz targets: what every input needs but
// no input should pay for again.
#pragma once

namespace bralvo::fuzz {

// Makes the application object the libraries expect, once per process:
// a QGuiApplication (offscreen) when gui is true, else a QCoreApplication.
// With gui, also reads fontconfig's configuration, the program's own and
// the one Qt's font database uses, while leak tracking is off: fontconfig
// keeps what it reads there for the life of the process, partly where
// LeakSanitizer cannot see it. Whatever fontconfig allocates later, for a
// look-up the program makes, is checked like the program's own memory.
void startApplication(const char *name, bool gui);

// Ends the process at once, without freeing static data (for a target
// whose libraries crash when freed at exit), after removing the runtime
// folder startApplication made.
[[noreturn]] void leaveAtOnce(int status);

} // namespace bralvo::fuzz

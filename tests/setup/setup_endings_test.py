#!/usr/bin/env python3
"""The ways the README's two commands end. `./setup.sh run` returns when
the program or its restarted self ends, with the status of the one that
ran last (saying so where that is not 0), however they end, also by
Ctrl+C or the closing of its terminal or a signal sent to setup.sh alone
(passed on to the program at once; its status then the signal's), with a
display or without one; without one it keeps its X server while the
program or its restarted self runs, says so where the server went under
the program (also one that was still going as the program ended), ends
what the program left on the display within seconds, leaves nothing
behind, and ends the program by the signal before its server.
`./setup.sh test` ended while it builds or while the real ctest runs
stand-in tests with servers of their own ends them all.

    setup_endings_test.py [run|test|nested]...
"""
import glob
import os
import signal
import sys

sys.dont_write_bytecode = True  # no cache of the shared module in the source folder
import standins
from standins import (PASS_ON_SECONDS, check, check_ended, end_as_user, end_setup, failures, read_lines,
                      unmarked_beneath, write_command)

# The ways `./setup.sh run` ends, typed into its terminal: with a display
# or without one, what the program is given ("hold": the first run goes
# on; "stay": the restarted one does; "stubborn": without a display its
# helper ignores TERM), what ends it, the status setup.sh must end with
# (the program's, or that of the signal), and what the program's runs must
# write down. A signal sent to setup.sh alone, and the hang-up of the
# terminal whose session setup.sh leads, reach no program but through
# setup.sh; Ctrl+C reaches the program from the terminal. The X server
# killed goes at once; told to end (as at a shutdown) it closes the
# program's connection first, and the program ends while it still goes.
ENDINGS = [
    ("quitting", False, "hold", "", "quit", 0, ["bralvo quit"]),
    ("quitting after a restart", False, "stay", "", "quit", 0, ["restarted quit"]),
    ("quitting after a restart, the helper ignoring TERM", False, "stay", "stubborn", "quit", 0,
     ["restarted quit"]),
    ("a crash", False, "hold", "", "crash", 139, []),
    ("a crash after a restart", False, "stay", "", "crash", 139, []),
    ("the program failing", False, "hold", "", "fail", 2, ["bralvo failed"]),
    ("the X server killed", False, "hold", "", "x server killed", 3, ["bralvo lost its X server"]),
    ("the X server killed after a restart", False, "stay", "", "x server killed", 3,
     ["restarted lost its X server"]),
    ("the X server told to end", False, "hold", "", "x server told to end", 3, ["bralvo lost its X server"]),
    ("the X server told to end after a restart", False, "stay", "", "x server told to end", 3,
     ["restarted lost its X server"]),
    ("the X server killed as the program restarts", False, "hold", "", "x server at a restart", 1,
     ["bralvo restarts, its X connection closed"]),
    ("Ctrl+C", False, "hold", "", "ctrl+c", 130, ["bralvo ended by SIGINT with its X server"]),
    ("Ctrl+C after a restart", False, "stay", "", "ctrl+c", 130, ["restarted ended by SIGINT with its X server"]),
    ("closing the terminal", False, "hold", "", "terminal closed", 129,
     ["bralvo ended by SIGHUP with its X server"]),
    ("closing the terminal after a restart", False, "stay", "", "terminal closed", 129,
     ["restarted ended by SIGHUP with its X server"]),
    ("SIGTERM to setup.sh", False, "hold", "", signal.SIGTERM, 143, ["bralvo ended by SIGTERM with its X server"]),
    ("SIGTERM to setup.sh after a restart", False, "stay", "", signal.SIGTERM, 143,
     ["restarted ended by SIGTERM with its X server"]),
    ("SIGHUP to setup.sh", False, "hold", "", signal.SIGHUP, 129, ["bralvo ended by SIGHUP with its X server"]),
    ("SIGHUP to setup.sh after a restart", False, "stay", "", signal.SIGHUP, 129,
     ["restarted ended by SIGHUP with its X server"]),
    ("quitting after a restart with a display", True, "stay", "", "quit", 0, ["restarted quit"]),
    ("a crash after a restart with a display", True, "stay", "", "crash", 139, []),
    ("the program failing after a restart with a display", True, "stay", "", "fail", 2, ["restarted failed"]),
    ("Ctrl+C after a restart with a display", True, "stay", "", "ctrl+c", 130,
     ["restarted ended by SIGINT with its X server"]),
    ("closing the terminal after a restart with a display", True, "stay", "", "terminal closed", 129,
     ["restarted ended by SIGHUP with its X server"]),
    ("SIGTERM to setup.sh after a restart with a display", True, "stay", "", signal.SIGTERM, 143,
     ["restarted ended by SIGTERM with its X server"]),
    ("SIGHUP to setup.sh after a restart with a display", True, "stay", "", signal.SIGHUP, 129,
     ["restarted ended by SIGHUP with its X server"]),
]

SIGNAL_ENDINGS = ("ctrl+c", "terminal closed", signal.SIGTERM, signal.SIGHUP)

X_SERVER_ENDINGS = ("x server killed", "x server told to end", "x server at a restart")


def end_as_told(ending, folder, terminal, who):
    if ending == "quit":
        open(os.path.join(folder, "quit"), "w").close()
    elif ending == "fail":
        open(os.path.join(folder, "fail"), "w").close()
    elif ending in X_SERVER_ENDINGS:
        if ending == "x server at a restart":
            open(os.path.join(folder, "restart"), "w").close()
        told = signal.SIGTERM if ending == "x server told to end" else signal.SIGKILL
        os.kill(int(read_lines(os.path.join(folder, "xvfb.pid"))[0]), told)
    elif ending == "crash":
        os.kill(int(read_lines(os.path.join(folder, f"{who}.pid"))[0]), signal.SIGSEGV)
    else:
        end_as_user(ending, terminal)


def run_setup_ending(display, arguments, ending):
    """`setup.sh run <arguments>` ended as told once the program waits on
    its X server."""
    who = "restarted" if arguments[0] == "stay" else "bralvo"
    return end_setup(["run"] + arguments, display, lambda calls: f"{who} waits on its X server" in calls,
                     lambda folder, terminal: end_as_told(ending, folder, terminal, who))


def check_endings():
    for what, display, argument, helper, ending, expected, written in ENDINGS:
        seen = run_setup_ending(display, [argument, helper, "dve slová"], ending)
        what = f"setup.sh run ended by {what}"
        saw = check_ended(what, seen, expected)
        if saw is None:
            continue
        if not display:
            server = "without" if ending in X_SERVER_ENDINGS else "with"
            written = written + [f"helper {'ignored' if helper == 'stubborn' else 'ended by'} SIGTERM "
                                 f"{server} its X server"]
        for line in written:
            check(line in seen["calls"], f"{what}: the program did not write \"{line}\": {saw}")
        if argument == "stay":
            given = [c.split(" ", 2)[2] for c in seen["calls"] if c.split(" ")[1:2] == ["arguments"]]
            check(len(given) == 2 and given[0] == given[1],
                  f"{what}: the restarted program did not get the first one's arguments: {saw}")
        if ending in SIGNAL_ENDINGS:
            check(seen.get("passed on", PASS_ON_SECONDS + 1) <= PASS_ON_SECONDS,
                  f"{what}: the program did not get the signal within {PASS_ON_SECONDS} s "
                  f"(it did {seen.get('passed on')} s after): {saw}")
        if ending == "crash":
            check("setup.sh: Bralvo ended by signal SIGSEGV" in seen["output"],
                  f"{what} did not say that the program ended by SIGSEGV: {saw}")
        if ending == "x server at a restart":
            check(not [c for c in seen["calls"] if c.startswith("restarted")],
                  f"{what} started the program again without its X server: {saw}")
        if ending == "fail":
            check(f"setup.sh: Bralvo ended with status {expected}" in seen["output"],
                  f"{what} did not say the program's status: {saw}")
        if ending in X_SERVER_ENDINGS:
            check("setup.sh: the virtual X server :99 ended under Bralvo" in seen["output"],
                  f"{what} did not say that the X server ended: {saw}")
        else:
            check(not [c for c in seen["calls"] if c.endswith("lost its X server")],
                  f"{what}: the program lost its X server first: {saw}")
            check("X11 connection broke" not in seen["output"],
                  f"{what} printed the program's lost connection: {saw}")


# The ways `./setup.sh test` ends, typed into its terminal, while the
# stand-in's compiler or tests run (each has started a server of its own,
# in a session of its own): which step waits, what ends it, and the status
# setup.sh must end with (the signal's; the build tool's or ctest's where
# a step fails). The test runner, ended by a signal, leaves its tests
# running; setup.sh ends them and their servers.
TEST_ENDINGS = [
    ("Ctrl+C while the tests run", "test", "ctrl+c", 130),
    ("closing the terminal while the tests run", "test", "terminal closed", 129),
    ("SIGTERM to setup.sh while the tests run", "test", signal.SIGTERM, 143),
    ("SIGHUP to setup.sh while the tests run", "test", signal.SIGHUP, 129),
    ("a failing test", "test", "fails", 8),
    ("the tests passing", "test", "passes", 0),
    ("Ctrl+C while it builds", "compiler", "ctrl+c", 130),
    ("closing the terminal while it builds", "compiler", "terminal closed", 129),
    ("SIGTERM to setup.sh while it builds", "compiler", signal.SIGTERM, 143),
    ("SIGHUP to setup.sh while it builds", "compiler", signal.SIGHUP, 129),
    ("a failing build", "compiler", "fails", 1),
]


def end_test_step(step, ending, folder, terminal):
    if ending in ("fails", "passes"):
        open(os.path.join(folder, f"{step} {ending}"), "w").close()
    else:
        end_as_user(ending, terminal)


def check_test_endings():
    # Both tests run at once where there are two cores.
    steps = {"test": min(2, os.cpu_count() or 1), "compiler": 1}
    for what, step, ending, expected in TEST_ENDINGS:
        seen = end_setup(["test"], False, lambda calls: calls.count(f"{step} waits") >= steps[step],
                         lambda folder, terminal: end_test_step(step, ending, folder, terminal),
                         project=True, slow_build=step == "compiler")
        check_ended(f"setup.sh test ended by {what}", seen, expected)


# Stand-ins of three of the tests `./setup.sh test` runs, run at once by
# the real ctest, each started anew and waiting until it is ended, as the
# real ones are met by an ending:
# - the report data tests, which make a temporary folder of Qt's with the
#   ODBC files as they start;
# - the database server test, with a run folder of its own holding the
#   server's files, and the server in a session of its own, which outlives
#   the test;
# - the set-up tests: a setup.sh of their own (standins.held_run), whose
#   program holds, with a helper on its display that ignores TERM.
NESTED_TESTS = """add_test(NAME report_data COMMAND %(folder)s/report-data)
add_test(NAME database_server COMMAND %(folder)s/database-server)
add_test(NAME setup COMMAND """ + sys.executable + " " + standins.__file__ + """ held-run %(calls)s)
"""

REPORT_DATA = """#!/bin/bash
echo $$ >> "%(folder)s/step.pids"
made=$(mktemp -d "${TMPDIR:-/tmp}/qt_temp-XXXXXX")
touch "$made/odbc.ini" "$made/odbcinst.ini"
echo "report data waits" >> "%(calls)s"
while :; do sleep 0.05; done
"""

DATABASE_SERVER = """#!/bin/bash
echo $$ >> "%(folder)s/step.pids"
if [ "${1:-}" = server ]; then
    cd "$2"
    while :; do sleep 0.05; done
fi
run="${TMPDIR:-/tmp}/bralvo-run-$$-$(cut -d' ' -f22 /proc/$$/stat)"
mkdir -p "$run/data"
head -c 4M /dev/zero > "$run/data/base"
mkdir -p "${BRALVO_MEMORY_TMPDIR:?}/bralvo-run-$$/cuts"
setsid -f "$0" server "$run/data" </dev/null >/dev/null 2>&1
echo "database server waits" >> "%(calls)s"
while :; do sleep 0.05; done
"""

NESTED_WAITING = ["report data waits", "database server waits", "setup waits"]

NESTED_ENDINGS = [
    ("Ctrl+C", "ctrl+c", 130),
    ("closing the terminal", "terminal closed", 129),
    ("SIGTERM to setup.sh", signal.SIGTERM, 143),
    ("SIGHUP to setup.sh", signal.SIGHUP, 129),
]


def check_nested_endings():
    """`./setup.sh test` ended every way while those three run: every
    process beneath it carries its mark while they run (also what the
    set-up test's own setup.sh started), and once it has ended nothing of
    them runs and nothing is left in its temporary folder (the tests' own
    temporary folders lay in its folder)."""
    for what, ending, expected in NESTED_ENDINGS:
        unmarked, nested = [], []

        def end(folder, terminal):
            unmarked.extend(unmarked_beneath(os.path.join(folder, "tmp")))
            # The inner setup.sh's folder in memory lies in the outer one's.
            nested.extend(glob.glob(os.path.join(folder, "memory", "bralvo-setup.*", "bralvo-setup.*")))
            end_as_user(ending, terminal)

        def write_stand_ins(folder, calls):
            for name, text in (("report-data", REPORT_DATA), ("database-server", DATABASE_SERVER)):
                write_command(os.path.join(folder, name), text % {"calls": calls, "folder": folder})

        what = f"setup.sh test ended by {what} during the report data, database server and set-up tests"
        seen = end_setup(["test"], False, lambda calls: all(w in calls for w in NESTED_WAITING), end,
                         project=True, tests=NESTED_TESTS, cores=len(NESTED_WAITING), prepare=write_stand_ins)
        check(not unmarked, f"{what}: processes beneath it lacked its mark: {unmarked}")
        check_ended(what, seen, expected)
        check(nested, f"{what}: the set-up test's setup.sh made its folder in memory outside the outer one's")


# Each group may run alone (as a test entry of its own, beside the others).
CHECKS = {"run": check_endings, "test": check_test_endings, "nested": check_nested_endings}
for name in sys.argv[1:] or CHECKS:
    CHECKS[name]()
print(f"{len(failures)} checks failed" if failures else "every check passed")
sys.exit(1 if failures else 0)

"""What the set-up checks share: setup.sh run from a copy in a folder of
its own (a stand-in tree), where the commands that would change the
machine (apt-get, cmake, ctest, localedef, Xvfb, the program) only write
down how they were called and dpkg-query finds nothing installed; a
terminal to run it in and end it as users end it; and the looks at what
it left behind.

setup.sh is given what it gets from its caller beside (setup_env): the
marks of the setup.sh that runs these checks, so that what the copy
starts is ended with that one however these checks end.
"""
import fcntl
import os
import shlex
import signal
import subprocess
import sys
import tempfile
import termios
import time

# The source root: this file lies in tests/setup.
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

RECORDED = ["apt-get", "cmake", "ctest", "localedef", "xvfb-run"]

# setup.sh and the script it sources.
SETUP_SCRIPTS = ["setup.sh", "setup-watch.sh"]

failures = []


def check(condition, message):
    """Tells a failure at once, on its own, and goes on; gives the
    condition, so that what depends on it may be left out."""
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)
    return condition


def make_tree(folder, display=False, project=False, real_ctest=False, tests=None, cores=None):
    """With project, the real cmake configures and builds STAND_IN_PROJECT,
    which puts the fake program in place, with the tests given (CMake's
    add_test lines) or its own; with real_ctest, the real ctest runs its
    tests. With cores, the machine seems to have that many (ctest runs as
    many tests at once)."""
    bin_folder = os.path.join(folder, "bin")
    os.makedirs(bin_folder)
    for script in SETUP_SCRIPTS:
        with open(os.path.join(ROOT, script)) as source, open(os.path.join(folder, script), "w") as copy:
            copy.write(source.read())
    calls = os.path.join(folder, "calls")
    # Each call is followed by a line with the runtime folder it was given,
    # then one with its temporary folder and the modes of that and of the
    # folder it lies in.
    recorder = ('#!/bin/sh\nprintf "%%s\\n" "$(basename "$0") $*" >> "%s"\n'
                'printf "%%s\\n" "$(basename "$0"):runtime ${XDG_RUNTIME_DIR:-unset} '
                '$(stat -c %%a "${XDG_RUNTIME_DIR:-/nonexistent}" 2>/dev/null)" >> "%s"\n'
                'printf "%%s\\n" "$(basename "$0"):tmpdir ${TMPDIR:-unset} '
                '$(stat --printf="%%a " "${TMPDIR:-/nonexistent}" "$(dirname "${TMPDIR:-/nonexistent}")" 2>/dev/null)"'
                ' >> "%s"\n' % (calls, calls, calls))
    for name in RECORDED:
        if not (project and name == "cmake") and not (real_ctest and name == "ctest"):
            write_command(os.path.join(bin_folder, name), recorder)
    write_command(os.path.join(bin_folder, "Xvfb"), FAKE_XVFB % {"calls": calls, "folder": folder})
    write_command(os.path.join(folder, "job"), JOB)
    if project:
        write_command(os.path.join(folder, "step"), STAND_IN_STEP % {"calls": calls, "folder": folder})
        program = os.path.join(folder, "program")
        with open(os.path.join(folder, "CMakeLists.txt"), "w") as f:
            f.write(STAND_IN_PROJECT)
        os.makedirs(os.path.join(folder, "pages"))
        if tests:
            with open(os.path.join(folder, "tests.cmake"), "w") as f:
                f.write(tests % {"calls": calls, "folder": folder})
    else:
        os.makedirs(os.path.join(folder, "build", "app"))
        program = os.path.join(folder, "build", "app", "bralvo")
    write_command(program, FAKE_PROGRAM % {"calls": calls, "folder": folder})
    write_command(os.path.join(bin_folder, "dpkg-query"), "#!/bin/sh\nexit 1\n")
    write_command(os.path.join(bin_folder, "locale"), "#!/bin/sh\nexit 0\n")
    write_command(os.path.join(bin_folder, "sudo"), '#!/bin/sh\nexec "$@"\n')
    if cores:
        write_command(os.path.join(bin_folder, "nproc"), f"#!/bin/sh\necho {cores}\n")
    if display:
        # The desktop's X server, which runs as long as the stand-ins care.
        open(os.path.join(folder, "desktop"), "w").close()
    return calls


# An X server that tells its display on the -displayfd descriptor, takes
# the program's connections (on a loopback port it writes down) and runs
# until it is ended. Like a real one, told to end by TERM or INT (also
# where its parent shell started it with SIGINT ignored) it closes its
# connections at once and goes a moment later; killed, it goes at once.
FAKE_XVFB = """#!/usr/bin/env python3
import os, signal, socket, sys, threading, time
with open("%(calls)s", "a") as calls:
    calls.write(" ".join(["Xvfb"] + sys.argv[1:]) + "\\n")
    if "-auth" in sys.argv:
        cookie = sys.argv[sys.argv.index("-auth") + 1]
        with open(cookie, "rb") as f:
            calls.write("Xvfb:cookie %%o %%s\\n" %% (os.stat(cookie).st_mode & 0o777, f.read().hex()))
with open("%(folder)s/xvfb.pid", "w") as pid:
    pid.write(str(os.getpid()))
listener = socket.create_server(("127.0.0.1", 0))
connections = []
def take():
    while True:
        connections.append(listener.accept()[0])
threading.Thread(target=take, daemon=True).start()
def going(number, frame):
    for connection in list(connections):
        connection.shutdown(socket.SHUT_RDWR)
    time.sleep(0.5)
    os._exit(0)
signal.signal(signal.SIGTERM, going)
signal.signal(signal.SIGINT, going)
with open("%(folder)s/xvfb.port.new", "w") as port:
    port.write(str(listener.getsockname()[1]))
os.rename("%(folder)s/xvfb.port.new", "%(folder)s/xvfb.port")
os.write(int(sys.argv[sys.argv.index("-displayfd") + 1]), b"99\\n")
time.sleep(600)
"""

# The program restarts as after the language page: where BRALVO_RESTART_FILE
# is set it writes its arguments there, each ended by a NUL, and ends with
# 0, as the program does; otherwise it starts its own executable again in
# a session of its own and ends, and the second run waits until the first
# has ended. The second run writes down whether its X server is still
# there. With the argument "hold" the first run, with "stay" the second,
# goes on until the user quits (the file "quit" appears: it ends with 0),
# or it fails (the file "fail": it ends with 2), or its connection to its
# X server closes, when it dies as the program does, with a status of its
# own (told apart from setup.sh's), or restarts where the file "restart"
# is there, or until a signal ends it, when it writes down the time it got
# the first. Each run writes down the runtime folder it was given, and the
# arguments it got.
#
# Without a display, the first run starts a helper on its display, as Qt
# does a session bus where dbus-launch is installed: in a session of its
# own, it stays after the program, ignores INT and HUP and ends on TERM;
# with "stubborn" as the second argument it ignores TERM too.
FAKE_PROGRAM = """#!/bin/bash
record() { printf "%%s\\n" "$*" >> "%(calls)s"; }
# note <file> <line>: writes a file of the folder whole, for the check.
note() { printf "%%s\\n" "$2" > "%(folder)s/$1.new" && mv "%(folder)s/$1.new" "%(folder)s/$1"; }
# runs <pid>: true while the process runs (a zombie waiting for its parent
# has ended).
runs() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -n "$state" ] && [ "$state" != Z ]
}
x_server_runs() { [ -e "%(folder)s/desktop" ] || runs "$(cat "%(folder)s/xvfb.pid" 2>/dev/null)"; }
with_x_server() { x_server_runs && echo with || echo without; }
# The connection to the virtual X server (the desktop's stays), and
# whether it is still open: the server sends nothing, so where there is
# something to read the connection has closed. (A read that waits would
# run the signals' traps inside it, where bash's subshells go astray.)
connection=''
connect() {
    [ -e "%(folder)s/desktop" ] && return
    { exec {connection}<>"/dev/tcp/127.0.0.1/$(cat "%(folder)s/xvfb.port" 2>/dev/null)"; } 2>/dev/null || connection=''
}
connected() {
    [ -e "%(folder)s/desktop" ] || { [ -n "$connection" ] && ! read -r -t 0 -u "$connection"; }
}
ended_by() {
    [ -e "%(folder)s/signalled" ] || note signalled "$EPOCHREALTIME"
    record "$who ended by SIG$1 $(with_x_server) its X server"
    exit "$2"
}
go_on() {
    who=$1
    shift
    trap 'ended_by INT 130' INT
    trap 'ended_by TERM 143' TERM
    trap 'ended_by HUP 129' HUP
    connect
    note "$who.pid" $$
    record "$who waits on its X server"
    while connected && [ ! -e "%(folder)s/quit" ] && [ ! -e "%(folder)s/fail" ]; do sleep 0.05; done
    if [ -e "%(folder)s/quit" ]; then
        record "$who quit"
        exit 0
    fi
    if [ -e "%(folder)s/fail" ]; then
        record "$who failed"
        exit 2
    fi
    if [ -e "%(folder)s/restart" ]; then
        record "$who restarts, its X connection closed"
        restart "$@"
    fi
    echo "The X11 connection broke (error 1). Did the X11 server die?" >&2
    record "$who lost its X server"
    exit 3
}
helper() {
    trap '' INT HUP
    if [ "$1" = stubborn ]; then
        trap 'record "helper ignored SIGTERM $(with_x_server) its X server"' TERM
    else
        trap 'record "helper ended by SIGTERM $(with_x_server) its X server"; exit 0' TERM
    fi
    note helper.pid $$
    while :; do sleep 0.05; done
}
start_helper() {
    [ -e "%(folder)s/desktop" ] && return
    STAND_IN_HELPER=${1:-plain} setsid -f "$0" </dev/null >/dev/null 2>&1
    until [ -s "%(folder)s/helper.pid" ]; do sleep 0.01; done
}
restart() {
    if [ -n "${BRALVO_RESTART_FILE:-}" ]; then
        if [ $# -gt 0 ]; then printf '%%s\\0' "$@"; fi > "$BRALVO_RESTART_FILE.new"
        mv "$BRALVO_RESTART_FILE.new" "$BRALVO_RESTART_FILE"
        exit 0
    fi
    RESTARTED=$$ setsid -f "$0" "$@" </dev/null
    until [ -s "%(folder)s/restarted.pid" ]; do sleep 0.01; done
    exit 0
}
runtime_folder() {
    record "$1 runtime ${XDG_RUNTIME_DIR:-unset} $(stat -c %%a "${XDG_RUNTIME_DIR:-/nonexistent}" 2>/dev/null)"
}
[ -z "${STAND_IN_HELPER:-}" ] || helper "$STAND_IN_HELPER"
if [ -z "${RESTARTED:-}" ] && [ ! -e "%(folder)s/bralvo.ran" ]; then
    touch "%(folder)s/bralvo.ran"
    record "bralvo DISPLAY=${DISPLAY:-} $*"
    record "bralvo cookie ${XAUTHORITY:-unset}"
    record "bralvo arguments $(printf '[%%s]' "$@")"
    runtime_folder bralvo
    start_helper "${2:-}"
    [ "${1:-}" = hold ] && go_on bralvo "$@"
    restart "$@"
fi
note restarted.pid $$
[ -z "${RESTARTED:-}" ] || while runs "$RESTARTED"; do sleep 0.05; done
runtime_folder restarted
record "restarted arguments $(printf '[%%s]' "$@")"
if [ -z "${DISPLAY:-}" ]; then
    record "restarted"
else
    record "restarted DISPLAY=$DISPLAY $(with_x_server) its X server"
fi
[ "${1:-}" = stay ] && go_on restarted "$@"
exit 0
"""


# A project of the smallest kind for the real cmake and ninja: like the
# program's, its configure says it did not find an optional part Qt looks
# for, globs a folder of pages, and takes the options setup.sh gives; it
# writes down each time it runs, and says the how manieth configure it is.
# Its build puts the fake program in place. Its tests are two steps, or
# those of tests.cmake where make_tree wrote one.
STAND_IN_PROJECT = """cmake_minimum_required(VERSION 3.16)
project(stand_in NONE)
option(BRALVO_BUILD_TESTS "" OFF)
option(BRALVO_WARNINGS_AS_ERRORS "" OFF)
file(APPEND "${CMAKE_SOURCE_DIR}/configured" "configured\\n")
file(STRINGS "${CMAKE_SOURCE_DIR}/configured" configures)
list(LENGTH configures count)
message(STATUS "The stand-in's configure number ${count}.")
message(STATUS "Could NOT find XKB (missing: XKB_LIBRARY XKB_INCLUDE_DIR) (Required is at least version \\"0.5.0\\")")
file(GLOB PAGES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/pages/*.htm")
add_custom_command(OUTPUT app/bralvo
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/program app/bralvo
    DEPENDS ${CMAKE_SOURCE_DIR}/program)
add_custom_target(bralvo ALL DEPENDS ${CMAKE_BINARY_DIR}/app/bralvo)
if(BRALVO_BUILD_TESTS)
    enable_testing()
    add_custom_target(compiled ALL COMMAND ${CMAKE_SOURCE_DIR}/step compiler)
    if(EXISTS ${CMAKE_SOURCE_DIR}/tests.cmake)
        include(${CMAKE_SOURCE_DIR}/tests.cmake)
    else()
        add_test(NAME first COMMAND ${CMAKE_SOURCE_DIR}/step test)
        add_test(NAME second COMMAND ${CMAKE_SOURCE_DIR}/step test)
    endif()
endif()
"""

# A step of the stand-in's build (a compiler; done at once unless the file
# "slow build" is there) or one of its tests. Like the tests that start
# servers, each starts one, in a session of its own as a server goes,
# which runs until it is ended. It then waits until the file "<step>
# passes" or "<step> fails" is there, and ends with 0 or 1. Every process
# writes its id down.
STAND_IN_STEP = """#!/bin/bash
folder="%(folder)s"
if [ "$1" = server ]; then
    echo $$ >> "$folder/step.pids"
    while :; do sleep 0.05; done
fi
[ "$1" = test ] || [ -e "$folder/slow build" ] || exit 0
echo $$ >> "$folder/step.pids"
setsid -f "$0" server </dev/null >/dev/null 2>&1
printf "%%s\\n" "$1 waits" >> "%(calls)s"
until [ -e "$folder/$1 passes" ]; do
    [ ! -e "$folder/$1 fails" ] || exit 1
    sleep 0.05
done
"""

# Runs its command as a terminal's shell runs a job, in the job's process
# group, and writes down the command's process id and, once it has ended,
# its status (the shell may be gone by then, its terminal closed). What
# the terminal sends the job it ignores itself; the command takes the
# signals' defaults, as a job of a terminal does.
JOB = """#!/usr/bin/env python3
import os, signal, subprocess, sys
signal.signal(signal.SIGINT, signal.SIG_IGN)
signal.signal(signal.SIGHUP, signal.SIG_IGN)
record = sys.argv[1]
command = subprocess.Popen(["env", "--default-signal"] + sys.argv[2:])
with open(record + ".pid.new", "w") as f:
    f.write(str(command.pid))
os.rename(record + ".pid.new", record + ".pid")
status = command.wait()
with open(record + ".status.new", "w") as f:
    f.write(str(status if status >= 0 else 128 - status))
os.rename(record + ".status.new", record + ".status")
"""


def setup_env(folder, temporary, display=False, **extra):
    """The environment setup.sh runs in: the stand-ins first on the path,
    the tree as home, the temporary folder given, and the marks and the
    folder in memory of the setup.sh that runs this check, if one does."""
    env = {"PATH": os.path.join(folder, "bin") + ":/usr/bin:/bin", "HOME": folder, "TMPDIR": temporary}
    for passed_on in ("BRALVO_SETUP_FOLDER", "BRALVO_MEMORY_TMPDIR"):
        if passed_on in os.environ:
            env[passed_on] = os.environ[passed_on]
    if display:
        env["DISPLAY"] = ":99"
    env.update(extra)
    return env


def installed_packages(calls):
    """The packages and the options of the apt-get install calls written
    down."""
    packages, options = [], []
    for call in calls:
        if call[:2] == ["apt-get", "install"]:
            options += [a for a in call[2:] if a.startswith("-")]
            packages += [a for a in call[2:] if not a.startswith("-")]
    return packages, options


def write_command(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


def running(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def wait_for_restarted_program(folder):
    """Should setup.sh return before the fake program's second run ended
    (the endings below tell it as a fault), that run must still end before
    its folder goes."""
    try:
        with open(os.path.join(folder, "restarted.pid")) as f:
            pid = int(f.read())
    except (OSError, ValueError):
        return
    for _ in range(600):
        if not running(pid):
            return
        time.sleep(0.05)

# Bounds on the waits for the fake programs and for setup.sh to end at
# all, wall-clock time far above what they take on an idle machine (a
# second), so that a busy one with other tests running beside still stays
# inside them: held to a fiftieth of a core, setup.sh took 30 to 40 s only
# to find what runs on the virtual display, and a minute to end it. Once
# one has run out, what follows is stuck alike: the later waits are held
# to a short one, so that the check ends with its findings.
START_SECONDS = 180

END_SECONDS = 180

STUCK_SECONDS = 10

# What a user may expect: a signal reaching setup.sh goes on to the
# program at once, which on a busy machine is within a second (one of 3 s
# is seen: the window stays after the terminal closed), and setup.sh
# returns within 10 s of the program's end (the program here ends as soon
# as it is told).
PASS_ON_SECONDS = 1

RETURN_SECONDS = 10

ran_out = []


def wait_until(condition, seconds, meanwhile=lambda: None):
    """True once the condition holds; false where the bound (or, after a
    bound ran out, the short one) ran out first."""
    deadline = time.monotonic() + (min(seconds, STUCK_SECONDS) if ran_out else seconds)
    while not condition():
        meanwhile()
        if time.monotonic() > deadline:
            if seconds > STUCK_SECONDS:
                ran_out.append(seconds)
            return False
        time.sleep(0.05)
    return True


def read_lines(path):
    try:
        with open(path) as f:
            return f.read().splitlines()
    except OSError:
        return []


def processes_marked(prefix):
    """The processes marked by a setup.sh whose folder starts with the
    prefix (BRALVO_SETUP_FOLDER holds the folders of every setup.sh that
    started them, parted by colons), or whose environment names a path in
    it (the temporary folder a test gives what it starts, where the mark
    went missing)."""
    marked = []
    mark, named = b"BRALVO_SETUP_FOLDER=", prefix.encode()
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if any(folder.startswith(named) for v in environ if v.startswith(mark)
               for folder in v[len(mark):].split(b":")) or any(named + b"/" in v for v in environ):
            marked.append(int(entry))
    return marked


def stand_in_processes(folder):
    """The processes of the stand-ins that still run: the X server, the
    program's runs that went on, the helper."""
    pids = []
    for name in ("xvfb.pid", "bralvo.pid", "restarted.pid", "helper.pid"):
        pids += [int(p) for p in read_lines(os.path.join(folder, name))]
    return [p for p in pids if running(p)]


def listening(path):
    """True while a process listens on the socket."""
    with open("/proc/net/unix") as f:
        return any(line.split()[-1] == path for line in f.read().splitlines()[1:] if len(line.split()) > 7)


def end_processes(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass  # it ended meanwhile


class Terminal:
    """A pseudo-terminal with an interactive shell as its session leader, as
    a terminal window has, which runs a command (setup.sh) as its
    foreground job: what is typed into it (Ctrl+C) goes to the job's
    process group, and closing it hangs the shell up, which passes the
    hang-up on to its jobs and ends, whereupon the kernel hangs up the
    terminal's foreground job once more. As a process it stands for the
    command (its process id and status written down by JOB)."""

    def __init__(self, folder, env, command):
        self.master, slave = os.openpty()
        os.set_blocking(self.master, False)
        self.output = b""
        self.record = os.path.join(folder, "command")
        # With the dispositions of a terminal's shell, also where this
        # check runs with signals ignored (under nohup, or started with &
        # from a script), which setup.sh could then not trap.
        self.shell = subprocess.Popen(["env", "--default-signal", "bash", "--norc", "--noprofile", "-i"],
                                      env=dict(env, PS1="$ ", HISTFILE="/dev/null"), stdin=slave,
                                      stdout=slave, stderr=slave, start_new_session=True,
                                      preexec_fn=Terminal.take_control)
        os.close(slave)
        line = " ".join(shlex.quote(word) for word in [os.path.join(folder, "job"), self.record] + command)
        self.type(line.encode() + b"\n")

    @staticmethod
    def take_control():
        """Run in the shell's process, once in a session of its own."""
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    def read(self):
        while self.master is not None:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:  # nothing there yet, or no one holds the other side
                return
            if not chunk:
                return
            self.output += chunk

    def type(self, keys):
        os.write(self.master, keys)

    def close(self):
        self.read()
        os.close(self.master)
        self.master = None

    def pid(self):
        lines = read_lines(self.record + ".pid")
        return int(lines[0]) if lines else None

    def poll(self):
        lines = read_lines(self.record + ".status")
        return int(lines[0]) if lines else None

    def send_signal(self, number):
        """To the command alone."""
        os.kill(self.pid(), number)

    def kill(self):
        if self.pid() and running(self.pid()):
            os.kill(self.pid(), signal.SIGKILL)

    def wait(self):
        wait_until(lambda: self.poll() is not None, 5)
        return self.poll()

    def finish(self):
        """Closes the terminal where it is still open; the shell ends."""
        if self.master is not None:
            self.close()
        try:
            self.shell.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.shell.kill()
            self.shell.wait()


def end_as_user(ending, terminal):
    """Ctrl+C typed, the terminal closed, or a signal sent to setup.sh alone."""
    if ending == "ctrl+c":
        terminal.type(b"\x03")
    elif ending == "terminal closed":
        terminal.close()
    else:
        terminal.send_signal(ending)


def processes_in(folder):
    """The processes whose working folder is in the folder (the build tool,
    the test runner and the tests work in its build folder)."""
    inside = []
    for entry in os.listdir("/proc"):
        try:
            where = os.readlink(f"/proc/{entry}/cwd")
        except OSError:
            continue
        if where == folder or where.startswith(folder + "/"):
            inside.append(int(entry))
    return inside


def end_setup(command, display, waiting, end, project=False, slow_build=False, tests=None, cores=None,
              prepare=lambda folder, calls: None):
    """Runs the copied `setup.sh <command>` in a terminal, with a display
    or without, ends it by end(folder, terminal) once waiting(lines written
    down) holds, and returns what it saw: setup.sh's status, how long after
    the ending it returned and the program got the signal, whether it had
    returned before, the lines written down, what it printed, what it left
    in its temporary folder, and which of its processes outlived it. With
    project, setup.sh builds the stand-in project and the real ctest runs
    its tests (those given, or its own), on as many cores as given; with
    slow_build its compiler waits. prepare(folder, calls) adds to the tree
    before setup.sh starts."""
    with tempfile.TemporaryDirectory() as folder:
        calls = make_tree(folder, display, project=project, real_ctest=project, tests=tests, cores=cores)
        prepare(folder, calls)
        temporary = os.path.join(folder, "tmp")
        os.makedirs(temporary)
        # In place of /dev/shm, so that what is left there is this run's.
        memory = os.path.join(folder, "memory")
        os.makedirs(memory)
        env = setup_env(folder, temporary, display, BRALVO_MEMORY_TMPDIR=memory)
        if slow_build:
            open(os.path.join(folder, "slow build"), "w").close()
        terminal = Terminal(folder, env, ["bash", os.path.join(folder, "setup.sh")] + command)
        seen = {"ended": None, "not tried": None, "returned early": False}
        ended = lambda: terminal.poll() is not None
        started, told = time.monotonic(), None
        waits = lambda: waiting(read_lines(calls))
        # setup.sh that ended cannot start the program any more.
        if wait_until(lambda: waits() or ended(), START_SECONDS, terminal.read) and waits():
            seen["returned early"] = ended()
            started, told = time.monotonic(), time.time()
            end(folder, terminal)
        elif ended():
            seen["not tried"] = "setup.sh ended before it came to the ending"
        else:
            seen["not tried"] = "setup.sh did not come to the ending in time"
            terminal.kill()
        if wait_until(ended, END_SECONDS, terminal.read):
            seen["seconds"] = round(time.monotonic() - started, 1)
        else:
            terminal.kill()
            seen["ended"] = "setup.sh had not ended in time"
        seen["status"] = terminal.wait()
        signalled = read_lines(os.path.join(folder, "signalled"))
        if signalled and told is not None and not seen["ended"]:
            seen["passed on"] = round(float(signalled[0]) - told, 1)
        # A process ended by KILL may take a moment to go.
        left = lambda: ([p for p in map(int, read_lines(os.path.join(folder, "step.pids"))) if running(p)]
                        + stand_in_processes(folder) + processes_marked(temporary) + processes_in(folder))
        wait_until(lambda: not left(), 5)
        seen["outlived"] = sorted(set(left()))
        seen["outlived commands"] = [command_line(p) for p in seen["outlived"]]
        end_processes(seen["outlived"])
        terminal.read()
        terminal.finish()
        seen.update(calls=read_lines(calls), output=terminal.output.decode(errors="replace"),
                    left_files=os.listdir(temporary), left_in_memory=os.listdir(memory))
        return seen


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return ""


def check_ended(what, seen, expected):
    """What every ending gives: nothing left, and, where it was tried, the
    status expected, not before the ending and soon after it. Gives what
    was seen, for further checks; None where the ending was not tried."""
    saw = (f"setup.sh ended with {seen['status']} {seen.get('seconds')} s after the ending"
           + (f" ({seen['ended']})" if seen["ended"] else "")
           + f"; the stand-ins wrote {seen['calls']}; setup.sh printed {seen['output'][-3000:]!r}")
    check(not seen["left_files"], f"{what} left {seen['left_files']} in its temporary folder: {saw}")
    check(not seen["left_in_memory"], f"{what} left {seen['left_in_memory']} in its folder in memory: {saw}")
    check(not seen["outlived"], f"{what} left processes running: {seen['outlived commands']}: {saw}")
    if not check(not seen["not tried"], f"{what} was not tried: {seen['not tried']}: {saw}"):
        return None
    check(seen["status"] == expected, f"{what} with status {seen['status']}, not {expected}: {saw}")
    check(not seen["returned early"], f"{what} had returned before the ending: {saw}")
    check(seen.get("seconds", RETURN_SECONDS + 1) <= RETURN_SECONDS,
          f"{what} did not return within {RETURN_SECONDS} s: {saw}")
    return saw


def beneath(temporary):
    """The processes whose environment names a path inside the temporary
    folder given to setup.sh: what it started, however deep (each is given
    a temporary folder, a runtime folder or a cookie in there), its mark
    or not; {pid: environment}."""
    found, named = {}, temporary.encode() + b"/"
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if any(named in v for v in environ):
            found[int(entry)] = environ
    return found


def unmarked_beneath(temporary):
    """The command lines of the processes beneath setup.sh (run with that
    temporary folder) that it would not find by its mark: those whose
    BRALVO_SETUP_FOLDER names no folder in that temporary folder (the
    list also holds the folders of any setup.sh this one runs under)."""
    unmarked = []
    for pid, environ in beneath(temporary).items():
        marks = [v.split(b"=", 1)[1].decode(errors="replace") for v in environ
                 if v.startswith(b"BRALVO_SETUP_FOLDER=")]
        command = command_line(pid)  # empty where it has ended meanwhile
        if command and (not marks or all(os.path.dirname(m) != temporary for m in marks[0].split(":"))):
            unmarked.append(f"{command} (marked {marks})")
    return unmarked


def held_run(outer_calls):
    """A set-up test held while its setup.sh runs (run_setup_once's way,
    without a terminal): `setup.sh run` without a display, its program
    holding, with a helper on the display that ignores TERM. Once the
    program runs it writes "setup waits" to the calls given, and waits for
    setup.sh, which goes on until it is ended."""
    with tempfile.TemporaryDirectory() as folder:
        calls = make_tree(folder)
        temporary = os.path.join(folder, "tmp")
        os.makedirs(temporary)
        setup = subprocess.Popen(["bash", os.path.join(folder, "setup.sh"), "run", "hold", "stubborn"],
                                 env=setup_env(folder, temporary), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        while "bralvo waits on its X server" not in read_lines(calls):
            if setup.poll() is not None:
                print(f"setup.sh ended with {setup.returncode}: {setup.communicate()}", flush=True)
                return 1
            time.sleep(0.05)
        with open(outer_calls, "a") as f:
            f.write("setup waits\n")
        return setup.wait()


if __name__ == "__main__":
    if sys.argv[1:2] == ["held-run"]:
        sys.exit(held_run(sys.argv[2]))
    sys.exit(f"usage: {sys.argv[0]} held-run <calls file>")

#!/usr/bin/env python3
"""The README's two commands: `./setup.sh run` asks the package manager for
no server and configures no tests, yet for every package its configure
step loads; it returns when the program or its restarted self ends, with
the status of the one that ran last (saying so where that is not 0),
however they end, also by Ctrl+C or the closing of its terminal or a
signal sent to setup.sh alone (passed on to the program at once; its
status then the signal's), with a display or without one; without one it
keeps its X server while the program or its restarted self runs, says so
where the server went under the program (also one that was still going
as the program ended), ends what the program left on the display within
seconds, leaves nothing behind, and ends the program by the signal before
its server; without a runtime folder of the session it gives the program
one that goes with it. Both configure only where the build folder is not
configured so, or a CMake file changed, and print none of the
configure's messages unless it fails; build/configure.log keeps those of
the last configure that ran, and a build with nothing to do prints
nothing (the program's copy steps are up to date after a build).
`./setup.sh test` still installs every peer the tests start and builds
them, brings no service as a recommended extra, and without a runtime
folder of the session gives its build and tests one that goes with it.

    setup_packages_test.py <source root> [<build folder of the tests>]

setup.sh runs from a copy in a folder of its own, where the commands that
would change the machine (apt-get, cmake, ctest, localedef, Xvfb, the
program) only write down how they were called and dpkg-query finds nothing
installed, so every package the script wants shows in its apt-get call.
When to configure is judged with the real cmake and ninja, on a project
of the smallest kind in place of the program's.
The packages asked for, and what they depend on, are then judged from
this machine's package database, where the test command installed them.

What a bare machine would get is judged apart from what this one has
installed: what the lists need through Depends and Pre-Depends, read from
the package lists alone and chosen as apt chooses on a machine with
nothing installed, without recommended packages. Every file the configure
step loads (the CMake files it reads, the libraries it links, the
compilers) must belong to a package in that set. The program's configure
is made afresh, without the tests; the tests' is the build folder's own.
"""
import fcntl
import json
import os
import re
import shlex
import signal
import subprocess
import sys
import tempfile
import termios
import time

ROOT = sys.argv[1]
TEST_BUILD = sys.argv[2] if len(sys.argv) > 2 else None

RECORDED = ["apt-get", "cmake", "ctest", "localedef", "xvfb-run"]

# Services that packages of the test command only recommend: with
# recommended extras they would come too.
RECOMMENDED_SERVICES = ["avahi-daemon", "cups-browsed", "colord", "ipp-usb", "sane-utils",
                        "sysstat", "polkitd", "systemd-timesyncd"]

# Cache entries a bare machine may well lack: libraries CMake's find
# modules look for whether or not anything links them (FindOpenGL looks
# for every flavour, FindX11 for every extension), and the binary tools
# CMake picks among several (llvm's where they are, else binutils').
OPTIONAL_FINDS = re.compile(r"^(OPENGL_(egl|glu|gles2|gles3|EGL)_\w+|X11_\w+|"
                            r"CMAKE_\w+_COMPILER_(AR|RANLIB)|CMAKE_(ADDR2LINE|NM|OBJCOPY|OBJDUMP|"
                            r"READELF|STRIP|DLLTOOL|LINKER|AR|RANLIB)|CCACHE_PROGRAM)$")

# The peers the tests start on the loopback, and what runs them (fluxbox
# only recommends the wallpaper setter it starts; without one a message
# window of its own joins the tests' windows).
TEST_PEERS = ["cups", "printer-driver-cups-pdf", "exim4-daemon-light", "dante-server",
              "tinyproxy", "postgresql", "xvfb", "openbox", "icewm", "fluxbox", "feh"]

SERVER_NAMES = re.compile(r"^(cups|cups-daemon|printer-driver-cups-pdf|exim4.*|postfix.*|"
                          r"postgresql(-\d+)?|dante-server|tinyproxy.*|openssh-server|"
                          r"apache2|nginx.*|avahi-daemon|dbus(-daemon)?|systemd)$")

# Packages that ship a boot script without running a server: x11-common
# makes the X socket folder, procps applies kernel settings, dpkg backs up
# its own database.
BOOT_SCRIPTS_NO_SERVER = {"x11-common", "procps", "dpkg"}

failures = []


def check(condition, message):
    """Tells a failure at once, on its own, and goes on; gives the
    condition, so that what depends on it may be left out."""
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)
    return condition


def make_tree(folder, display=False, project=False, real_ctest=False):
    """With project, the real cmake configures and builds STAND_IN_PROJECT,
    which puts the fake program in place; with real_ctest, the real ctest
    runs its tests."""
    bin_folder = os.path.join(folder, "bin")
    os.makedirs(bin_folder)
    with open(os.path.join(ROOT, "setup.sh")) as source:
        script = source.read()
    with open(os.path.join(folder, "setup.sh"), "w") as copy:
        copy.write(script)
    calls = os.path.join(folder, "calls")
    # Each call is followed by a line with the runtime folder it was given.
    recorder = ('#!/bin/sh\nprintf "%%s\\n" "$(basename "$0") $*" >> "%s"\n'
                'printf "%%s\\n" "$(basename "$0"):runtime ${XDG_RUNTIME_DIR:-unset} '
                '$(stat -c %%a "${XDG_RUNTIME_DIR:-/nonexistent}" 2>/dev/null)" >> "%s"\n' % (calls, calls))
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
    else:
        os.makedirs(os.path.join(folder, "build", "app"))
        program = os.path.join(folder, "build", "app", "bralvo")
    write_command(program, FAKE_PROGRAM % {"calls": calls, "folder": folder})
    write_command(os.path.join(bin_folder, "dpkg-query"), "#!/bin/sh\nexit 1\n")
    write_command(os.path.join(bin_folder, "locale"), "#!/bin/sh\nexit 0\n")
    write_command(os.path.join(bin_folder, "sudo"), '#!/bin/sh\nexec "$@"\n')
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
# Its build puts the fake program in place.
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
    add_test(NAME first COMMAND ${CMAKE_SOURCE_DIR}/step test)
    add_test(NAME second COMMAND ${CMAKE_SOURCE_DIR}/step test)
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


def write_command(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


SETUP_RUNS = {}


def run_setup(mode, display):
    """Runs the copied setup.sh once for each mode and display; returns the
    commands it called, in order."""
    if (mode, display) not in SETUP_RUNS:
        SETUP_RUNS[(mode, display)] = run_setup_once(mode, display)
    return SETUP_RUNS[(mode, display)]


def run_setup_once(mode, display, extra_env=None):
    with tempfile.TemporaryDirectory() as folder:
        calls = make_tree(folder, display)
        temporary = os.path.join(folder, "tmp")
        os.makedirs(temporary)
        env = {"PATH": os.path.join(folder, "bin") + ":/usr/bin:/bin", "HOME": folder, "TMPDIR": temporary,
               **(extra_env or {})}
        if display:
            env["DISPLAY"] = ":99"
        try:
            result = subprocess.run(["bash", os.path.join(folder, "setup.sh"), mode],
                                    env=env, capture_output=True, text=True, timeout=120)
            check(result.returncode == 0,
                  f"setup.sh {mode} failed ({result.returncode}): {result.stderr.strip()}")
        except subprocess.TimeoutExpired:
            check(False, f"setup.sh {mode} {'with' if display else 'without'} a display had not ended 120 s later")
            end_processes(stand_in_processes(folder) + processes_marked(temporary))
        wait_for_restarted_program(folder)
        check(not os.listdir(temporary),
              f"setup.sh {mode} left {os.listdir(temporary)} in its temporary folder")
        # The temporary folder's path differs from run to run.
        return [line.replace(temporary, "$TMPDIR").split() for line in read_lines(calls)]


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


def installed_packages(calls):
    packages, options = [], []
    for call in calls:
        if call[:2] == ["apt-get", "install"]:
            options += [a for a in call[2:] if a.startswith("-")]
            packages += [a for a in call[2:] if not a.startswith("-")]
    return packages, options


class PackageDatabase:
    """This machine's installed packages, read once from dpkg."""

    def __init__(self):
        fields = "${Package}\t${Status}\t${Provides}\t${Depends}, ${Pre-Depends}\n"
        out = subprocess.run(["/usr/bin/dpkg-query", "-W", "-f=" + fields],
                             capture_output=True, text=True, check=True).stdout
        self.provides, self.depends, self.providers = {}, {}, {}
        for line in out.splitlines():
            name, status, provides, depends = (line.split("\t") + [""] * 3)[:4]
            if not status.endswith("install ok installed"):
                continue
            self.provides[name] = {bare_name(v) for v in provides.split(",") if bare_name(v)}
            self.depends[name] = depends
            for virtual in self.provides[name]:
                self.providers.setdefault(virtual, set()).add(name)

    def installed(self, package):
        return package in self.depends

    def closure(self, packages):
        """Every installed package the given ones need, through Depends and
        Pre-Depends, each alternative taken as this machine resolved it."""
        seen, queue = set(), list(packages)
        while queue:
            package = queue.pop()
            if package in seen:
                continue
            seen.add(package)
            for group in self.depends.get(package, "").split(","):
                for alternative in group.split("|"):
                    name = bare_name(alternative)
                    chosen = [name] if self.installed(name) else sorted(self.providers.get(name, ()))
                    if chosen:
                        queue += chosen
                        break
        return seen

    @staticmethod
    def ships_boot_script(package):
        files = ""
        for suffix in ("", ":amd64", ":all", ":i386", ":arm64"):
            path = f"/var/lib/dpkg/info/{package}{suffix}.list"
            if os.path.exists(path):
                with open(path) as f:
                    files += f.read()
        return any(re.match(r"^(/usr)?/lib/systemd/system/[^/]+\.(service|socket)$|^/etc/init\.d/", f)
                   for f in files.splitlines())


def bare_name(relation):
    return re.sub(r"\(.*?\)|:\w+", "", relation).strip()


def check_run_mode():
    packages = PackageDatabase()
    for display in (False, True):
        calls = run_setup("run", display)
        wanted, options = installed_packages(calls)
        where = "with a display" if display else "without a display"
        check(wanted, f"setup.sh run {where} asked apt-get for nothing")
        check("--no-install-recommends" in options,
              f"setup.sh run {where} lets apt-get add recommended packages: {options}")
        missing = [p for p in wanted if not packages.installed(p)]
        check(not missing, f"packages setup.sh run wants are not installed here: {missing}")
        for package in sorted(packages.closure(wanted)):
            check(not SERVER_NAMES.match(package), f"setup.sh run {where} installs the server {package}")
            check("mail-transport-agent" not in packages.provides[package],
                  f"setup.sh run {where} installs the mail server {package}")
            check(package in BOOT_SCRIPTS_NO_SERVER or not packages.ships_boot_script(package),
                  f"setup.sh run {where} installs {package}, which starts a service")
        check(("xvfb" in wanted) != display,
              f"setup.sh run {where}: Xvfb is wanted exactly when there is no display: {wanted}")
        configures = [c for c in calls if c[0] == "cmake" and "-S" in c]
        builds = [c for c in calls if c[0] == "cmake" and "--build" in c]
        check(configures and all("-DBRALVO_BUILD_TESTS=OFF" in c for c in configures),
              f"setup.sh run configures the tests: {configures}")
        check(builds and all(" ".join(c).find("--target bralvo") >= 0 for c in builds),
              f"setup.sh run builds more than the program: {builds}")
        check(not [c for c in calls if c[0] in ("ctest", "localedef")],
              "setup.sh run runs tests or generates their locales")
        started = [c for c in calls if c[0] == "bralvo" and c[1:2] not in (["runtime"], ["arguments"], ["cookie"])]
        check(started, f"setup.sh run {where} does not start the program")
        servers = [c for c in calls if c[0] == "Xvfb"]
        restarts = [" ".join(c) for c in calls if c[0] == "restarted" and c[1:2] not in (["runtime"], ["arguments"])]
        if display:
            check(not servers, f"setup.sh run {where} starts an X server: {servers}")
            check(["bralvo", "cookie", "unset"] in calls, f"setup.sh run {where} gives the program a cookie")
            check(started and started[0][1] == "DISPLAY=:99",
                  f"setup.sh run {where} does not start the program on the display: {started}")
        else:
            check(len(servers) == 1 and "-displayfd" in servers[0],
                  f"setup.sh run {where} does not start one X server on a free display: {servers}")
            check(started and started[0][1] == "DISPLAY=:99",
                  f"setup.sh run {where} does not start the program on its X server: {started}")
            check(restarts == ["restarted DISPLAY=:99 with its X server"],
                  f"setup.sh run {where}: the restarted program lost its X server: {restarts}")
    check_cookies()
    check_runtime_folders()


def authority_entries(data):
    """The entries of an X authority file: (family, address, display
    number, name, data), each a length-counted field after the family."""
    entries = []
    while data:
        fields = [int.from_bytes(data[:2], "big")]
        data = data[2:]
        for _ in range(4):
            length = int.from_bytes(data[:2], "big")
            if len(data) < 2 + length:
                return entries + [("cut short",)]
            fields.append(data[2:2 + length])
            data = data[2 + length:]
        entries.append(tuple(fields))
    return entries


def given_cookie(calls):
    """The cookie the virtual X server was started with (from a file in
    setup.sh's temporary folder, open to the user alone), which the program
    was also given; None where it was not so."""
    servers = [c for c in calls if c[0] == "Xvfb"]
    files = [s[s.index("-auth") + 1] for s in servers if "-auth" in s[:-1]]
    if not check(len(files) == 1 and files[0].startswith("$TMPDIR/"),
                 f"setup.sh run without a display starts its X server without a cookie file in its "
                 f"temporary folder: {servers}"):
        return None
    check(["bralvo", "cookie", files[0]] in calls,
          f"setup.sh run without a display does not give the program its X server's cookie {files[0]}: {calls}")
    kept = [c[1:] for c in calls if c[0] == "Xvfb:cookie"]
    if not check(len(kept) == 1 and kept[0][0] == "600",
                 f"setup.sh run without a display keeps its X server's cookie in a file others may read: {kept}"):
        return None
    entries = authority_entries(bytes.fromhex(kept[0][1]) if len(kept[0]) > 1 else b"")
    # For any address and display: the display is known once the server runs.
    check(len(entries) == 1 and entries[0][:4] == (0xFFFF, b"", b"", b"MIT-MAGIC-COOKIE-1")
          and len(entries[0][4]) == 16 and len(set(entries[0][4])) > 4,
          f"setup.sh run's cookie file does not hold one random MIT-MAGIC-COOKIE-1 for its X server: {entries}")
    return entries[0][4] if entries and len(entries[0]) == 5 else None


def check_cookies():
    """Each run without a display has a cookie of its own."""
    first = given_cookie(run_setup("run", display=False))
    second = given_cookie(run_setup_once("run", False))
    check(first is None or first != second, "two runs of setup.sh run gave their X servers the same cookie")


# With a display or without, with a runtime folder of the login session
# or without one (a container, an ssh -X login): where there is none, both
# runs share one of mode 0700 in setup.sh's temporary folder, which goes
# with it (so Qt neither warns nor leaves one in /tmp); a session's is
# kept.
RUNTIME_FOLDERS = [(False, None), (True, None), (False, "/run/user/4242"), (True, "/run/user/4242")]


def check_runtime_folders():
    for display, session in RUNTIME_FOLDERS:
        if session:
            calls = run_setup_once("run", display, {"XDG_RUNTIME_DIR": session})
        else:
            calls = run_setup("run", display)
        given = [c[1:] for c in calls if c[1:2] == ["runtime"]]
        where = (f"{'with' if display else 'without'} a display and "
                 + (f"the session's runtime folder {session}" if session else "no runtime folder"))
        if not check(len(given) == 2, f"setup.sh run {where}: the program's runs did not both start: {calls}"):
            continue
        if session:
            check(all(g[1] == session for g in given),
                  f"setup.sh run {where} does not give the program's runs the session's: {given}")
        else:
            check(all(len(g) == 3 and g[1].startswith("$TMPDIR/") and g[2] == "700" for g in given)
                  and given[0] == given[1],
                  f"setup.sh run {where} gives the program's runs no runtime folder of mode 0700 "
                  f"of its own in its temporary folder: {given}")


# In place of the program on the real virtual X server: connects to its
# display as the program, with what it was given, and as another account
# would, without the cookie (as the account nobody too, where this runs as
# root), writing down which of them the server let in.
X_PROBE = """#!/bin/sh
try() {
    what=$1
    shift
    if "$@" xwininfo -root >/dev/null 2>&1; then echo "$what connects"; else echo "$what is refused"; fi >> "%(calls)s"
}
echo "display $DISPLAY" >> "%(calls)s"
try "the program" env
try "the user without the cookie" env -u XAUTHORITY HOME=/nonexistent
if [ "$(id -u)" -eq 0 ]; then
    try "nobody" setpriv --reuid=nobody --regid=nogroup --clear-groups env -u XAUTHORITY HOME=/nonexistent
fi
"""


def check_virtual_display_private():
    """The real Xvfb, started by `setup.sh run` without a display, lets in
    the program and no one without its cookie, and goes with its cookie."""
    with tempfile.TemporaryDirectory() as folder:
        calls = make_tree(folder, display=False)
        os.remove(os.path.join(folder, "bin", "Xvfb"))
        write_command(os.path.join(folder, "build", "app", "bralvo"), X_PROBE % {"calls": calls})
        temporary = os.path.join(folder, "tmp")
        os.makedirs(temporary)
        env = {"PATH": os.path.join(folder, "bin") + ":/usr/bin:/bin", "HOME": folder, "TMPDIR": temporary}
        try:
            result = subprocess.run(["bash", os.path.join(folder, "setup.sh"), "run"], env=env,
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
        except subprocess.TimeoutExpired:
            check(False, "setup.sh run with the real Xvfb had not ended 120 s later")
            return
        lines = read_lines(calls)
        saw = f"setup.sh ended with {result.returncode} and printed {result.stdout + result.stderr!r}: {lines}"
        check("the program connects" in lines, f"the program cannot connect to setup.sh run's X server: {saw}")
        for who in ["the user without the cookie"] + (["nobody"] if os.getuid() == 0 else []):
            check(f"{who} is refused" in lines, f"{who} is not refused by setup.sh run's X server: {saw}")
        check(not os.listdir(temporary), f"setup.sh run left {os.listdir(temporary)} in its temporary folder")
        display = [line.split()[1] for line in lines if line.startswith("display :")]
        check(display and not os.path.exists(f"/tmp/.X11-unix/X{display[0][1:]}"),
              f"setup.sh run left its X server {display} running")


def check_test_mode():
    calls = run_setup("test", display=False)
    wanted, _ = installed_packages(calls)
    for peer in TEST_PEERS:
        check(peer in wanted, f"setup.sh test does not install {peer}, which the tests start")
    run_wanted, _ = installed_packages(run_setup("run", display=False))
    check(set(run_wanted) <= set(wanted),
          f"setup.sh test leaves out what the program needs: {sorted(set(run_wanted) - set(wanted))}")
    configures = [c for c in calls if c[0] == "cmake" and "-S" in c]
    check(configures and all("-DBRALVO_BUILD_TESTS=ON" in c for c in configures),
          f"setup.sh test does not configure the tests: {configures}")
    # A user's compiler may be newer than CI's and warn where CI's does not:
    # only CI, through the variable, fails on a warning.
    check(configures and all("-DBRALVO_WARNINGS_AS_ERRORS=OFF" in c for c in configures),
          f"setup.sh test does not configure a user's build with BRALVO_WARNINGS_AS_ERRORS=OFF: {configures}")
    strict = run_setup_once("test", False, {"BRALVO_WARNINGS_AS_ERRORS": "ON"})
    strict_configures = [c for c in strict if c[0] == "cmake" and "-S" in c]
    check(strict_configures and all("-DBRALVO_WARNINGS_AS_ERRORS=ON" in c for c in strict_configures),
          f"setup.sh test does not pass BRALVO_WARNINGS_AS_ERRORS=ON on: {strict_configures}")
    builds = [c for c in calls if c[0] == "cmake" and "--build" in c]
    check(builds and not any("--target" in c for c in builds), f"setup.sh test builds a part only: {builds}")
    check([c for c in calls if c[0] == "ctest"], "setup.sh test runs no tests")
    check([c for c in calls if c[0] == "localedef"], "setup.sh test generates no locale")
    _, options = installed_packages(calls)
    check("--no-install-recommends" in options,
          f"setup.sh test lets apt-get add recommended packages: {options}")
    check_test_runtime_folders(calls)


def runtime_folders_given(calls):
    """The runtime folder and its mode each build and test run was given:
    the build runs the test programs too, to list their tests."""
    given = []
    for call, following in zip(calls, calls[1:] + [[]]):
        if call[:1] == ["ctest"] or (call[:1] == ["cmake"] and "--build" in call):
            check(following[:1] == [call[0] + ":runtime"], f"no runtime folder written down after {call}")
            given.append(following[1:])
    return given


def check_test_runtime_folders(calls):
    """Qt warns on every start of a test program without a runtime folder
    (and makes one in the temporary folder): where the login session has
    none, the build and the tests share one of mode 0700 in setup.sh's
    temporary folder, which goes with it (run_setup_once finds that folder
    empty); a session's is kept."""
    given = runtime_folders_given(calls)
    check(given and all(len(g) == 2 and g[0].startswith("$TMPDIR/") and g[1] == "700" for g in given)
          and all(g == given[0] for g in given),
          f"setup.sh test without a runtime folder does not give its builds and tests one of mode 0700 "
          f"of its own in its temporary folder: {given}")
    with tempfile.TemporaryDirectory() as session:
        os.chmod(session, 0o700)
        calls = run_setup_once("test", False, {"XDG_RUNTIME_DIR": session})
        given = runtime_folders_given(calls)
        check(given and all(g == [session, "700"] for g in given),
              f"setup.sh test does not give its builds and tests the session's runtime folder: {given}")
        check(os.path.isdir(session), "setup.sh test removed the session's runtime folder")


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
    """The processes whose BRALVO_SETUP_FOLDER starts with the prefix."""
    marked = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if any(v.startswith(b"BRALVO_SETUP_FOLDER=" + prefix.encode()) for v in environ):
            marked.append(int(entry))
    return marked


def stand_in_processes(folder):
    """The processes of the stand-ins that still run: the X server, the
    program's runs that went on, the helper."""
    pids = []
    for name in ("xvfb.pid", "bralvo.pid", "restarted.pid", "helper.pid"):
        pids += [int(p) for p in read_lines(os.path.join(folder, name))]
    return [p for p in pids if running(p)]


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


def end_setup(command, display, waiting, end, project=False, slow_build=False):
    """Runs the copied `setup.sh <command>` in a terminal, with a display
    or without, ends it by end(folder, terminal) once waiting(lines written
    down) holds, and returns what it saw: setup.sh's status, how long after
    the ending it returned and the program got the signal, whether it had
    returned before, the lines written down, what it printed, what it left
    in its temporary folder, and which of its processes outlived it. With
    project, setup.sh builds the stand-in project and the real ctest runs
    its tests; with slow_build its compiler waits."""
    with tempfile.TemporaryDirectory() as folder:
        calls = make_tree(folder, display, project=project, real_ctest=project)
        temporary = os.path.join(folder, "tmp")
        os.makedirs(temporary)
        env = {"PATH": os.path.join(folder, "bin") + ":/usr/bin:/bin", "HOME": folder, "TMPDIR": temporary}
        if display:
            env["DISPLAY"] = ":99"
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
                    left_files=os.listdir(temporary))
        return seen


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return ""


def run_setup_ending(display, arguments, ending):
    """`setup.sh run <arguments>` ended as told once the program waits on
    its X server."""
    who = "restarted" if arguments[0] == "stay" else "bralvo"
    return end_setup(["run"] + arguments, display, lambda calls: f"{who} waits on its X server" in calls,
                     lambda folder, terminal: end_as_told(ending, folder, terminal, who))


def check_ended(what, seen, expected):
    """What every ending gives: nothing left, and, where it was tried, the
    status expected, not before the ending and soon after it. Gives what
    was seen, for further checks; None where the ending was not tried."""
    saw = (f"setup.sh ended with {seen['status']} {seen.get('seconds')} s after the ending"
           + (f" ({seen['ended']})" if seen["ended"] else "")
           + f"; the stand-ins wrote {seen['calls']}; setup.sh printed {seen['output'][-3000:]!r}")
    check(not seen["left_files"], f"{what} left {seen['left_files']} in its temporary folder: {saw}")
    check(not seen["outlived"], f"{what} left processes running: {seen['outlived commands']}: {saw}")
    if not check(not seen["not tried"], f"{what} was not tried: {seen['not tried']}: {saw}"):
        return None
    check(seen["status"] == expected, f"{what} with status {seen['status']}, not {expected}: {saw}")
    check(not seen["returned early"], f"{what} had returned before the ending: {saw}")
    check(seen.get("seconds", RETURN_SECONDS + 1) <= RETURN_SECONDS,
          f"{what} did not return within {RETURN_SECONDS} s: {saw}")
    return saw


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


# setup.sh run and test one after another on one stand-in project: what
# changed before, the command, whether the project is configured (by
# setup.sh or by the build tool), and setup.sh's status. Whatever it
# configures, it prints none of the configure's messages, which on a
# working machine tell only of optional parts not found; only a configure
# that fails shows them.
CONFIGURE_STEPS = [
    ("a first run", None, "run", True, 0),
    ("a run on a build up to date", None, "run", False, 0),
    ("a run after a page came into the globbed folder", "page", "run", True, 0),
    ("a run after a CMake file changed", "cmake file", "run", True, 0),
    ("setup.sh test after a run", None, "test", True, 0),
    ("a run after setup.sh test", None, "run", True, 0),
    ("a run on a build up to date again", None, "run", False, 0),
    ("a run whose configure fails", "failure", "run", True, 1),
    ("setup.sh test whose configure fails", None, "test", True, 1),
]
CONFIGURE_MESSAGES = re.compile(r"^-- |Could NOT find|Re-running CMake|Re-checking globbed", re.M)
CONFIGURE_FAILURE = "the stand-in's configure fails"


def check_configure_log(what, log, previous, configures, number):
    """build/configure.log holds the messages of the last configure that ran,
    the build tool's too: a check that found nothing to configure leaves it
    as it was."""
    if configures:
        check(f"The stand-in's configure number {number}." in log,
              f"{what}: build/configure.log does not hold this configure's messages: {log!r}")
    else:
        check(log == previous, f"{what}: build/configure.log no longer holds the last configure's messages "
                               f"{previous!r}, but {log!r}")


def check_configure():
    with tempfile.TemporaryDirectory() as folder:
        make_tree(folder, display=True, project=True)
        temporary = os.path.join(folder, "tmp")
        os.makedirs(temporary)
        env = {"PATH": os.path.join(folder, "bin") + ":/usr/bin:/bin", "HOME": folder, "TMPDIR": temporary,
               "DISPLAY": ":99"}
        configured = os.path.join(folder, "configured")
        configure_log = os.path.join(folder, "build", "configure.log")
        for what, change, mode, configures, expected in CONFIGURE_STEPS:
            if change == "page":
                open(os.path.join(folder, "pages", "index.htm"), "w").close()
            elif change in ("cmake file", "failure"):
                line = f'message(FATAL_ERROR "{CONFIGURE_FAILURE}")' if change == "failure" else "# changed"
                with open(os.path.join(folder, "CMakeLists.txt"), "a") as f:
                    f.write(line + "\n")
            before = len(read_lines(configured))
            previous_log = "\n".join(read_lines(configure_log))
            try:
                result = subprocess.run(["bash", os.path.join(folder, "setup.sh"), mode], env=env,
                                        stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
            except subprocess.TimeoutExpired:
                check(False, f"setup.sh {mode}, {what}, had not ended 120 s later")
                break
            wait_for_restarted_program(folder)
            output = result.stdout + result.stderr
            saw = f"setup.sh ended with {result.returncode} and printed {output!r}"
            check(result.returncode == expected, f"setup.sh {mode}, {what}, ended with {result.returncode}, "
                                                 f"not {expected}: {saw}")
            ran = len(read_lines(configured)) - before
            check(ran == (1 if configures else 0),
                  f"setup.sh {mode}, {what}, configured {ran} times, not {1 if configures else 0}: {saw}")
            if expected == 0:
                check(not CONFIGURE_MESSAGES.search(output),
                      f"setup.sh {mode}, {what}, printed the configure's messages: {saw}")
            else:
                check(CONFIGURE_FAILURE in output and "build/configure.log" in output,
                      f"setup.sh {mode}, {what}, did not show the failed configure's messages: {saw}")
            if not configures:
                check("Configuring" not in output, f"setup.sh {mode}, {what}, said it configures: {saw}")
                # Nothing changed: the build tool has nothing to do, and
                # no line of it reads as a fault. (Here every package is
                # missing, so each run installs.)
                printed = [line for line in output.splitlines() if not line.startswith("Installing: ")]
                check(not printed, f"setup.sh {mode}, {what}, printed {printed}: {saw}")
            check_configure_log(f"setup.sh {mode}, {what}", "\n".join(read_lines(configure_log)), previous_log,
                                configures, before + ran)
            check(not os.listdir(temporary),
                  f"setup.sh {mode}, {what}, left {os.listdir(temporary)} in its temporary folder")


def bare_machine_set(packages):
    """Starts apt-cache on what the packages depend on, from the package
    lists alone (nothing installed counts); bare_machine_closure reads it."""
    return subprocess.Popen(["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests",
                             "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances"] + packages,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            env=dict(os.environ, LC_ALL="C"))


def bare_machine_closure(process, packages, what):
    """The packages and all they need through Depends and Pre-Depends, each
    choice taken as apt takes it on a bare machine: the first alternative
    there is (a virtual package's first provider), unless one is chosen
    already."""
    out, err = process.communicate()
    check(process.returncode == 0 and out,
          f"apt-cache cannot say what {what} needs (run apt-get update?): {err.strip()[-500:]}")
    groups, package, group, alternative = {}, None, [], None
    for line in out.splitlines():
        if not line.startswith(" "):
            package = line.strip()
            groups.setdefault(package, [])
            group = []
            continue
        relation = re.match(r"^ ( |\|)(Pre)?Depends: (.*)$", line)
        if relation:
            name = relation.group(3)
            alternative = (name.strip("<>"), name.startswith("<"), [])
            group.append(alternative)
            if relation.group(1) == " ":  # the group's last alternative
                groups[package].append(group)
                group = []
        elif line.startswith("    ") and alternative is not None:
            alternative[2].append(line.strip())  # a provider of a virtual package
    chosen, queue = set(), [p for p in packages if p in groups]
    while queue:
        package = queue.pop()
        if package in chosen:
            continue
        chosen.add(package)
        for group in groups[package]:
            names = []
            for name, virtual, providers in group:
                names += providers if virtual else [name]
            names = [n for n in names if n in groups]
            if names and not any(n in chosen for n in names):
                queue.append(names[0])
    return chosen


def loaded_files(build):
    """The files a configure in the build folder loaded: the CMake files it
    read, the libraries its targets link, the compilers and the build tool;
    those under the source and build folders left out."""
    files = set()
    ninja = os.path.join(build, "build.ninja")
    with open(ninja) as f:
        text = f.read()
    rerun = re.search(r"^build build\.ninja: RERUN_CMAKE (.*?)[^$]\n", text, re.S | re.M)
    if rerun:
        files.update(rerun.group(0).replace("$\n", " ").split())
    for line in re.findall(r"^\s*LINK_LIBRARIES = (.*)$", text, re.M):
        files.update(word for word in line.split() if word.startswith("/"))
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            entry = re.match(r"^(\w+):FILEPATH=(/.+)$", line.strip())
            if entry and not OPTIONAL_FINDS.match(entry.group(1)):
                files.add(entry.group(2))
    source = ROOT
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        home = re.search(r"^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$", f.read(), re.M)
        source = home.group(1) if home else ROOT
    ours = (os.path.realpath(source) + "/", os.path.realpath(build) + "/")
    return {f for f in files if f.startswith("/") and os.path.exists(f)
            and not os.path.realpath(f).startswith(ours) and not os.path.isdir(f)}


def owners(paths):
    """{path: packages owning it}, looking through symbolic links and the
    /usr merge (dpkg may know a file under /lib that is read as /usr/lib)."""
    candidates = {}
    for path in paths:
        real = os.path.realpath(path)
        names = [path, real]
        names += [n[4:] for n in (path, real) if n.startswith("/usr/")]
        candidates[path] = names
    every = sorted({n for names in candidates.values() for n in names})
    out = subprocess.run(["/usr/bin/dpkg-query", "-S"] + every,
                         capture_output=True, text=True).stdout
    owned = {}
    for line in out.splitlines():
        packages, _, path = line.partition(": ")
        if packages.startswith("diversion by"):
            continue
        owned.setdefault(path, set()).update(p.split(":")[0] for p in packages.split(", "))
    return {path: set().union(*(owned.get(n, set()) for n in names))
            for path, names in candidates.items()}


def always_there(packages):
    """Those of the packages a bare Debian system has anyway (essential or
    required)."""
    if not packages:
        return set()
    out = subprocess.run(["apt-cache", "show", "--no-all-versions"] + sorted(packages),
                         capture_output=True, text=True).stdout
    there = set()
    for stanza in out.split("\n\n"):
        name = re.search(r"^Package: (\S+)", stanza, re.M)
        if name and (re.search(r"^Essential: yes", stanza, re.M)
                     or re.search(r"^Priority: required", stanza, re.M)):
            there.add(name.group(1))
    return there


def check_loaded_packages(what, build, installable):
    missing = {}
    for path, packages in sorted(owners(loaded_files(build)).items()):
        if not packages:
            missing.setdefault("(no package)", []).append(path)
        elif not packages & installable:
            missing.setdefault(", ".join(sorted(packages)), []).append(path)
    for package in always_there({p for p in missing if p != "(no package)" and ", " not in p}):
        del missing[package]
    for package, paths in sorted(missing.items()):
        check(False, f"{what} loads {paths[0]} (and {len(paths) - 1} more) of {package}, "
                     f"which a bare machine does not get from its package list")


def ask_for_targets(build):
    """Asks CMake's file API for the targets of the configure to come."""
    query = os.path.join(build, ".cmake", "api", "v1", "query")
    os.makedirs(query)
    open(os.path.join(query, "codemodel-v2"), "w").close()


def program_steps(build):
    """The targets the program's build runs that compile nothing: those it
    depends on that are commands alone, without anything built before
    (its files copied beside it)."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    index = max(f for f in os.listdir(reply) if f.startswith("index-"))
    with open(os.path.join(reply, index)) as f:
        codemodel = json.load(f)["reply"]["codemodel-v2"]["jsonFile"]
    with open(os.path.join(reply, codemodel)) as f:
        configuration = json.load(f)["configurations"][0]
    targets = {}
    for entry in configuration["targets"]:
        with open(os.path.join(reply, entry["jsonFile"])) as f:
            targets[entry["id"]] = json.load(f)
    program = [t for t in targets.values() if t["name"] == "bralvo"]
    if not check(len(program) == 1, "the program's configure has no target bralvo"):
        return []
    return sorted(targets[d["id"]]["name"] for d in program[0].get("dependencies", [])
                  if targets[d["id"]]["type"] == "UTILITY" and not targets[d["id"]].get("dependencies"))


def check_steps_up_to_date(build):
    """After a build, a second one has nothing to do: every step the
    program's build runs beside compiling (the copies of its files)
    writes what it makes, so the build tool finds it up to date and runs
    it again only where its files changed."""
    steps = program_steps(build)
    if not check(steps, "the program's build runs no step beside compiling (copies of its files)"):
        return
    first = subprocess.run(["cmake", "--build", build, "--target"] + steps, capture_output=True, text=True)
    check(first.returncode == 0, f"the program's steps {steps} failed: {first.stdout}{first.stderr}")
    # Named by its full path, the build file is taken as it is (as
    # setup.sh does), without a check of the configure's globs.
    second = subprocess.run(["ninja", "-f", os.path.join(build, "build.ninja"), "-n"] + steps,
                            cwd=build, capture_output=True, text=True)
    check(second.returncode == 0 and second.stdout.strip() == "ninja: no work to do.",
          f"a second build of the program's steps {steps} has work to do: {second.stdout}{second.stderr}")


def check_bare_machine():
    """The configure steps on a bare machine find every package they load.
    apt's two answers and the program's configure are worked out at once."""
    run_wanted, _ = installed_packages(run_setup("run", display=False))
    test_wanted, _ = installed_packages(run_setup("test", display=False))
    run_set = bare_machine_set(run_wanted)
    test_set = bare_machine_set(test_wanted)
    with tempfile.TemporaryDirectory() as build:
        env = {k: v for k, v in os.environ.items() if k not in ("CC", "CXX")}
        ask_for_targets(build)
        configure = subprocess.Popen(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja",
                                      "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DBRALVO_BUILD_TESTS=OFF"],
                                     env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        run_installable = bare_machine_closure(run_set, run_wanted, "setup.sh run")
        test_installable = bare_machine_closure(test_set, test_wanted, "setup.sh test")
        _, configure_errors = configure.communicate()
        check(configure.returncode == 0, f"the program's configure failed: {configure_errors[-2000:]}")
        if configure.returncode == 0 and run_installable:
            check_loaded_packages("setup.sh run's configure", build, run_installable)
        if configure.returncode == 0:
            check_steps_up_to_date(build)
    if TEST_BUILD and test_installable:
        check_loaded_packages("setup.sh test's configure", TEST_BUILD, test_installable)
    for service in RECOMMENDED_SERVICES:
        check(service not in test_installable,
              f"setup.sh test brings the service {service}, which its packages only recommend")


check_run_mode()
check_virtual_display_private()
check_test_mode()
check_configure()
check_endings()
check_test_endings()
check_bare_machine()
print(f"{len(failures)} checks failed" if failures else "every check passed")
sys.exit(1 if failures else 0)

#!/usr/bin/env python3
"""The README's two commands: `./setup.sh run` asks the package manager for
no server and configures no tests, yet for every package its configure
step loads and the platforms the program shows itself on (X and Wayland);
without a display it starts the program in an X server that admits only
the program; without a runtime folder of the session it gives the program
one that goes with it. Both configure only where the build folder is not
configured so, or a CMake file changed, and print none of the
configure's messages unless it fails; build/configure.log keeps those of
the last configure that ran, and a build with nothing to do prints
nothing (the program's copy steps are up to date after a build).
`./setup.sh test` still installs every peer the tests start and builds
them, brings no service as a recommended extra, and without a runtime
folder of the session gives its build and tests one that goes with it.

    setup_packages_test.py <source root> [<build folder of the tests>]

setup.sh runs from a copy in a folder of its own (standins.py), where the
commands that would change the machine only write down how they were
called and dpkg-query finds nothing installed, so every package the
script wants shows in its apt-get call.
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
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache of the shared module in the source folder
from standins import (check, end_processes, failures, installed_packages, listening, make_tree, processes_marked,
                      read_lines, running, setup_env, stand_in_processes, wait_for_restarted_program,
                      write_command)

ROOT = sys.argv[1]
TEST_BUILD = sys.argv[2] if len(sys.argv) > 2 else None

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
# window of its own joins the tests' windows), and the Wayland compositor
# the program is shown on.
TEST_PEERS = ["cups", "printer-driver-cups-pdf", "exim4-daemon-light", "dante-server",
              "tinyproxy", "postgresql", "xvfb", "openbox", "icewm", "fluxbox", "feh", "weston"]

# The toolkit's platforms the program shows itself on, by their plugins: X
# (a desktop's, ssh -X, the virtual X server) and Wayland (a desktop
# without X).
PLATFORM_PLUGINS = {"X": "libqxcb.so", "Wayland": "libqwayland-generic.so"}

SERVER_NAMES = re.compile(r"^(cups|cups-daemon|printer-driver-cups-pdf|exim4.*|postfix.*|"
                          r"postgresql(-\d+)?|dante-server|tinyproxy.*|openssh-server|"
                          r"apache2|nginx.*|avahi-daemon|dbus(-daemon)?|systemd)$")

# Packages that ship a boot script without running a server: x11-common
# makes the X socket folder, procps applies kernel settings, dpkg backs up
# its own database.
BOOT_SCRIPTS_NO_SERVER = {"x11-common", "procps", "dpkg"}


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
        env = setup_env(folder, temporary, display, **(extra_env or {}))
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
        check_platforms(where, packages.closure(wanted))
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
    check_temporary_folders("run", run_setup("run", display=False), "700")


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


def check_platforms(where, installed):
    """Each platform plugin of the toolkit is installed with what
    setup.sh run wants (found where this machine keeps it)."""
    for platform, plugin in PLATFORM_PLUGINS.items():
        paths = glob.glob(f"/usr/lib/*/qt6/plugins/platforms/{plugin}")
        if not check(paths, f"this machine has no {plugin}: the toolkit's {platform} platform"):
            continue
        packages = owners(paths)[paths[0]]
        check(packages & installed, f"setup.sh run {where} does not install the toolkit's {platform} platform "
                                    f"({paths[0]} of {sorted(packages)})")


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
for process in /proc/[0-9]*; do
    if [ "$(cat "$process/comm" 2>/dev/null)" = Xvfb ] && [ "$(cut -d' ' -f4 "$process/stat")" = "$PPID" ]; then
        echo "server ${process#/proc/}" >> "%(calls)s"
    fi
done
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
        env = setup_env(folder, temporary)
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
        # Another X server may have taken the display since: the socket
        # then has a listener.
        display = [line.split()[1] for line in lines if line.startswith("display :")]
        server = [int(line.split()[1]) for line in lines if line.startswith("server ")]
        check(display and len(server) == 1 and not running(server[0])
              and (not os.path.exists(f"/tmp/.X11-unix/X{display[0][1:]}")
                   or listening(f"/tmp/.X11-unix/X{display[0][1:]}")),
              f"setup.sh run left its X server {display} {server} running")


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
    check_temporary_folders("test", calls, "711")


def check_temporary_folders(mode, calls, access):
    """The build (and the tests) keep their temporary files in a folder of
    setup.sh's folder, which goes with it: that folder and setup.sh's of
    the mode given (open to the user alone, or, for the tests' servers that
    run as another account, to be passed through)."""
    # Each call's temporary folder is written down two lines after it; the
    # build tool's dry run (which writes nothing) is left out.
    given = [calls[i + 2] for i, c in enumerate(calls[:-2])
             if c[:1] in (["cmake"], ["ctest"]) and c[-1:] != ["-n"] and calls[i + 2][:1] == [c[0] + ":tmpdir"]]
    check(given and all(len(g) == 4 and re.fullmatch(r"\$TMPDIR/[^/]+/tmp", g[1]) and g[2:] == [access, access]
                        for g in given),
          f"setup.sh {mode} does not give its build{' and tests' if mode == 'test' else ''} a temporary folder "
          f"in a folder of its own, both of mode {access}: {given}")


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
        env = setup_env(folder, temporary, display=True)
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
check_bare_machine()
print(f"{len(failures)} checks failed" if failures else "every check passed")
sys.exit(1 if failures else 0)

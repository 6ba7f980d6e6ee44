#!/usr/bin/env python3
"""The README's two commands: `./setup.sh run` asks the package manager for
no server and configures no tests; `./setup.sh test` still installs every
peer the tests start and builds them.

    setup_packages_test.py <source root>

setup.sh runs from a copy in a folder of its own, where the commands that
would change the machine (apt-get, cmake, ctest, localedef, the program)
only write down how they were called and dpkg-query finds nothing
installed, so every package the script wants shows in its apt-get call.
The packages asked for, and what they depend on, are then judged from
this machine's package database, where the test command installed them.
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = sys.argv[1]

RECORDED = ["apt-get", "cmake", "ctest", "localedef", "xvfb-run"]

# The peers the tests start on 127.0.0.1, and what runs them.
TEST_PEERS = ["cups", "printer-driver-cups-pdf", "exim4-daemon-light", "dante-server",
              "tinyproxy", "postgresql", "xvfb", "openbox", "icewm", "fluxbox"]

SERVER_NAMES = re.compile(r"^(cups|cups-daemon|printer-driver-cups-pdf|exim4.*|postfix.*|"
                          r"postgresql(-\d+)?|dante-server|tinyproxy.*|openssh-server|"
                          r"apache2|nginx.*|avahi-daemon|dbus(-daemon)?|systemd)$")

# Packages that ship a boot script without running a server: x11-common
# makes the X socket folder, procps applies kernel settings, dpkg backs up
# its own database.
BOOT_SCRIPTS_NO_SERVER = {"x11-common", "procps", "dpkg"}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def make_tree(folder):
    bin_folder = os.path.join(folder, "bin")
    os.makedirs(bin_folder)
    os.makedirs(os.path.join(folder, "build", "app"))
    with open(os.path.join(ROOT, "setup.sh")) as source:
        script = source.read()
    with open(os.path.join(folder, "setup.sh"), "w") as copy:
        copy.write(script)
    calls = os.path.join(folder, "calls")
    recorder = '#!/bin/sh\nprintf "%%s\\n" "$(basename "$0") $*" >> "%s"\n' % calls
    for name in RECORDED:
        write_command(os.path.join(bin_folder, name), recorder)
    write_command(os.path.join(folder, "build", "app", "bralvo"), recorder)
    write_command(os.path.join(bin_folder, "dpkg-query"), "#!/bin/sh\nexit 1\n")
    write_command(os.path.join(bin_folder, "locale"), "#!/bin/sh\nexit 0\n")
    write_command(os.path.join(bin_folder, "sudo"), '#!/bin/sh\nexec "$@"\n')
    return calls


def write_command(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


def run_setup(mode, display):
    """Runs the copied setup.sh; returns the commands it called, in order."""
    with tempfile.TemporaryDirectory() as folder:
        calls = make_tree(folder)
        env = {"PATH": os.path.join(folder, "bin") + ":/usr/bin:/bin", "HOME": folder}
        if display:
            env["DISPLAY"] = ":99"
        result = subprocess.run(["bash", os.path.join(folder, "setup.sh"), mode],
                                env=env, capture_output=True, text=True)
        check(result.returncode == 0,
              f"setup.sh {mode} failed ({result.returncode}): {result.stderr.strip()}")
        if not os.path.exists(calls):
            return []
        with open(calls) as f:
            return [line.split() for line in f.read().splitlines()]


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
        started = [c for c in calls if c[0] in ("bralvo", "xvfb-run")]
        check(started, f"setup.sh run {where} does not start the program")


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
    builds = [c for c in calls if c[0] == "cmake" and "--build" in c]
    check(builds and not any("--target" in c for c in builds), f"setup.sh test builds a part only: {builds}")
    check([c for c in calls if c[0] == "ctest"], "setup.sh test runs no tests")
    check([c for c in calls if c[0] == "localedef"], "setup.sh test generates no locale")


check_run_mode()
check_test_mode()
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)

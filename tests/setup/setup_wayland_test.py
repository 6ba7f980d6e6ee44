#!/usr/bin/env python3
"""`./setup.sh run` on a Wayland desktop without X (WAYLAND_DISPLAY set,
no DISPLAY): it installs the toolkit's Wayland platform, starts no
virtual X server, and the program runs there: its main window maps on the
compositor. Then SIGTERM to setup.sh ends it with 143, and nothing of it
is left.

    setup_wayland_test.py <the built program>

The compositor is Debian's weston, headless, on a large screen and on a
small one whose panel leaves a maximised window less height than the
main window is designed for (a window larger than the compositor's size
for it is a protocol error that ends the program), writing down the Wayland requests of its clients, from which the check
reads which windows mapped. setup.sh runs from a stand-in tree
(standins.py) whose program starts the built one.
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache of the shared module in the source folder
from standins import (check, end_processes, failures, installed_packages, make_tree, processes_in,
                      processes_marked, read_lines, running, setup_env, write_command)

PROGRAM = sys.argv[1]
SOCKET = "wayland-bralvo"
# The main window's title: the program's, then its version in brackets.
MAIN_WINDOW = re.compile(r"^Bralvo \[")
START_SECONDS = 120
RETURN_SECONDS = 10
# How long the program must keep running once its main window mapped.
SETTLE_SECONDS = 3

REQUEST = re.compile(r"\] client (\S+) rq (\w+)@(\d+)\.(\w+)\((.*)\)$")


def mapped_titles(log):
    """The titles of the top-level windows that mapped: whose surface got
    a buffer and was committed after the compositor's configure was
    acknowledged. (Object ids are each client's own.)"""
    surface_of, xdg_of, title_of = {}, {}, {}
    acknowledged, attached, mapped = set(), set(), set()
    for line in read_lines(log):
        request = REQUEST.search(line)
        if not request:
            continue
        client, interface, number, name, arguments = request.groups()
        this = (client, int(number))
        ids = [(client, int(n)) for n in re.findall(r"@(\d+)", arguments)]
        if interface == "xdg_wm_base" and name == "get_xdg_surface" and len(ids) == 2:
            surface_of[ids[0]] = ids[1]
        elif interface == "xdg_surface" and name == "get_toplevel" and ids:
            xdg_of[ids[0]] = this
        elif interface == "xdg_toplevel" and name == "set_title":
            title_of[this] = arguments.strip('"')
        elif interface == "xdg_surface" and name == "ack_configure":
            acknowledged.add(surface_of.get(this))
        elif interface == "wl_surface" and name == "attach":
            (attached.add if ids else attached.discard)(this)
        elif interface == "wl_surface" and name == "commit" and this in acknowledged and this in attached:
            mapped.add(this)
    return [title for toplevel, title in title_of.items()
            if surface_of.get(xdg_of.get(toplevel)) in mapped]


def start_compositor(folder, runtime, width, height):
    log = os.path.join(folder, "weston.log")
    compositor = subprocess.Popen(["weston", "--backend=headless-backend.so", f"--width={width}", f"--height={height}",
                                   f"--socket={SOCKET}", "--idle-time=0", "--no-config", "--debug",
                                   "--logger-scopes=proto", f"--log={log}"],
                                  env=dict(os.environ, XDG_RUNTIME_DIR=runtime), stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    for _ in range(300):
        if os.path.exists(os.path.join(runtime, SOCKET)) or compositor.poll() is not None:
            break
        time.sleep(0.1)
    return compositor, log


def check_wayland_run(width, height):
    with tempfile.TemporaryDirectory() as folder:
        calls = make_tree(folder)
        write_command(os.path.join(folder, "build", "app", "bralvo"), f'#!/bin/sh\nexec "{PROGRAM}" "$@"\n')
        temporary, runtime, data = (os.path.join(folder, name) for name in ("tmp", "runtime", "data"))
        os.makedirs(temporary)
        os.makedirs(runtime, mode=0o700)
        os.makedirs(data)
        compositor, log = start_compositor(folder, runtime, width, height)
        if not check(os.path.exists(os.path.join(runtime, SOCKET)),
                     f"weston did not start: {compositor.stdout.read() if compositor.poll() is not None else ''}"):
            compositor.kill()
            return
        env = setup_env(folder, temporary, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=SOCKET, XDG_DATA_HOME=data)
        setup = subprocess.Popen(["bash", os.path.join(folder, "setup.sh"), "run"], env=env,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + START_SECONDS
        while (time.monotonic() < deadline and setup.poll() is None
               and not any(MAIN_WINDOW.match(t) for t in mapped_titles(log))):
            time.sleep(0.2)
        # The start maximises the main window at once; the program must
        # outlive the compositor's size for it.
        settle = time.monotonic() + SETTLE_SECONDS
        while time.monotonic() < settle and setup.poll() is None:
            time.sleep(0.2)
        titles = mapped_titles(log)
        check(any(MAIN_WINDOW.match(t) for t in titles),
              f"on {width}x{height} the program's main window did not map on the Wayland compositor within {START_SECONDS} s "
              f"(setup.sh {'ended with ' + str(setup.returncode) if setup.poll() is not None else 'runs'}; "
              f"the windows that mapped: {titles})")
        if setup.poll() is None:
            setup.send_signal(signal.SIGTERM)
        try:
            status = setup.wait(timeout=RETURN_SECONDS)
        except subprocess.TimeoutExpired:
            status = None
            setup.kill()
            setup.wait()
        output = setup.stdout.read().decode(errors="replace")
        saw = f"setup.sh ended with {status} and printed {output[-3000:]!r}"
        check(status == 143, f"setup.sh run on Wayland ({width}x{height}) ended by SIGTERM did not return with 143: {saw}")
        recorded = [line.split() for line in read_lines(calls)]
        wanted, _ = installed_packages(recorded)
        check("qt6-wayland" in wanted and "xvfb" not in wanted,
              f"setup.sh run on Wayland does not want the toolkit's Wayland platform without Xvfb: {wanted}")
        check(not [c for c in recorded if c[0] == "Xvfb"], f"setup.sh run on Wayland started an X server: {saw}")
        left = []
        for _ in range(50):
            left = sorted(set(processes_marked(temporary) + processes_in(folder)) - {compositor.pid})
            if not left:
                break
            time.sleep(0.1)
        check(not left, f"setup.sh run on Wayland left processes running: {left}: {saw}")
        end_processes(left)
        check(not os.listdir(temporary), f"setup.sh run left {os.listdir(temporary)} in its temporary folder")
        compositor.terminate()
        try:
            compositor.wait(timeout=10)
        except subprocess.TimeoutExpired:
            compositor.kill()
            compositor.wait()
        check(not running(compositor.pid), "weston did not end")


for screen in ((1280, 1024), (1024, 640)):
    check_wayland_run(*screen)
print(f"{len(failures)} checks failed" if failures else "every check passed")
sys.exit(1 if failures else 0)

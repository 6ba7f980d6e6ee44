#!/usr/bin/env python3
"""Ctrl+C typed into the terminal of `./setup.sh run` without a display,
a second after the program's window has appeared in the real virtual X
server: the terminal sends SIGINT to setup.sh and the program at once,
and the program, which ends by it at once, may be gone before setup.sh
runs its trap. Every time setup.sh returns within seconds with status
130, and leaves no X server, no X socket and no folder. And where the X
server is killed under the program (so it cannot remove its socket),
setup.sh says so and the socket goes all the same.

    setup_ctrl_c_test.py [<rounds> [<lanes>]]

The rounds run in lanes side by side, each a process of its own with a
stand-in tree (standins.py) and the real Xvfb; the program is xmessage,
which, like the program, has no handler for SIGINT.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache of the shared module in the source folder
from standins import (Terminal, check, end_processes, failures, listening, make_tree, processes_in,
                      processes_marked, read_lines, running, setup_env, write_command)

ROUNDS = 50
LANES = 5
# What the user waits at most, and what the check waits for the window.
RETURN_SECONDS = 5
WINDOW_SECONDS = 60
TITLE = "Bralvo stand-in"

# The program: writes down where it shows itself, then shows a window
# until it is ended.
PROGRAM = """#!/bin/sh
printf '%%s\\n%%s\\n' "$DISPLAY" "$XAUTHORITY" > "%(folder)s/shown.new"
mv "%(folder)s/shown.new" "%(folder)s/shown"
exec xmessage -title "%(title)s" "%(title)s"
"""


def window_shown(display, cookie):
    """True once the window is mapped on the display."""
    seen = subprocess.run(["xwininfo", "-display", display, "-name", TITLE], env=dict(os.environ, XAUTHORITY=cookie),
                          capture_output=True, text=True)
    return seen.returncode == 0 and "Map State: IsViewable" in seen.stdout


def x_server_of(setup):
    """The X server setup.sh started: its child Xvfb."""
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as f:
                name, rest = f.read().rsplit(")", 1)
        except (OSError, ValueError):
            continue
        if name.endswith("(Xvfb") and int(rest.split()[1]) == setup:
            return int(entry)
    return None


def one_round(folder, what, end, expected, said=None):
    """Runs `setup.sh run` in a terminal until the window has been shown a
    second, ends it by end(terminal, server) and checks what it left."""
    temporary = os.path.join(folder, "tmp")
    for name in ("shown", "command.pid", "command.status"):
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
    terminal = Terminal(folder, setup_env(folder, temporary), ["bash", os.path.join(folder, "setup.sh"), "run"])
    display = None
    deadline = time.monotonic() + WINDOW_SECONDS
    while time.monotonic() < deadline and terminal.poll() is None:
        terminal.read()
        shown = read_lines(os.path.join(folder, "shown"))
        if len(shown) == 2 and window_shown(*shown):
            display = shown[0]
            break
        time.sleep(0.1)
    server = x_server_of(terminal.pid()) if terminal.pid() else None
    if check(display and server, f"{what}: the window did not appear: {terminal.output[-2000:]!r}"):
        time.sleep(1)
        ended(what, terminal, end(terminal, server), server, f"/tmp/.X11-unix/X{display.lstrip(':')}",
              expected, said)
    # Whatever went wrong, the next round starts afresh.
    terminal.kill()
    end_processes(sorted(set(processes_marked(temporary) + processes_in(folder)))
                  + ([server] if server and running(server) else []))
    for name in os.listdir(temporary):
        shutil.rmtree(os.path.join(temporary, name), ignore_errors=True)
    if display and os.path.exists(f"/tmp/.X11-unix/X{display.lstrip(':')}"):
        time.sleep(0.2)  # the killed server is gone
        if not listening(f"/tmp/.X11-unix/X{display.lstrip(':')}"):
            os.remove(f"/tmp/.X11-unix/X{display.lstrip(':')}")
    terminal.finish()


def ended(what, terminal, started, server, socket, expected, said):
    """What the ending at the time started gave: the status expected
    within RETURN_SECONDS, no X server, no socket, no process and nothing
    in the temporary folder."""
    while terminal.poll() is None and time.monotonic() < started + RETURN_SECONDS:
        terminal.read()
        time.sleep(0.02)
    took = round(time.monotonic() - started, 2)
    status = terminal.poll()
    terminal.read()
    saw = f"setup.sh ended with {status} {took} s after; it printed {terminal.output[-1500:]!r}"
    check(status == expected, f"{what}: setup.sh did not return with {expected} within {RETURN_SECONDS} s: {saw}")
    if said:
        check(said in terminal.output.decode(errors="replace"), f"{what}: setup.sh did not say {said!r}: {saw}")
    # A process that was killed may take a moment to go.
    for _ in range(50):
        if not running(server):
            break
        time.sleep(0.1)
    check(not running(server), f"{what}: the X server still runs: {saw}")
    # Unless another server took the display since, its socket is gone.
    check(not os.path.exists(socket) or listening(socket), f"{what}: the X server's socket {socket} was left: {saw}")
    temporary = os.path.join(os.path.dirname(terminal.record), "tmp")
    left = sorted(set(processes_marked(temporary) + processes_in(os.path.dirname(terminal.record))))
    check(not left, f"{what}: processes left running: {left}: {saw}")
    check(not os.listdir(temporary), f"{what}: left {os.listdir(temporary)} in its temporary folder: {saw}")


def ctrl_c(terminal, server):
    started = time.monotonic()
    terminal.type(b"\x03")
    return started


def kill_x_server(terminal, server):
    started = time.monotonic()
    os.kill(server, signal.SIGKILL)
    return started


def lane(rounds, first):
    with tempfile.TemporaryDirectory() as folder:
        make_tree(folder)
        os.remove(os.path.join(folder, "bin", "Xvfb"))
        write_command(os.path.join(folder, "build", "app", "bralvo"), PROGRAM % {"folder": folder, "title": TITLE})
        os.makedirs(os.path.join(folder, "tmp"))
        if first:
            # xmessage ends with 1 on the lost connection.
            one_round(folder, "the X server killed under the program", kill_x_server, 1,
                      said="setup.sh: the virtual X server :")
        for number in range(rounds):
            one_round(folder, f"Ctrl+C, round {number + 1}", ctrl_c, 130)


if sys.argv[1:2] == ["--lane"]:
    lane(int(sys.argv[2]), sys.argv[3] == "first")
    print(f"{len(failures)} checks failed" if failures else "every check passed")
    sys.exit(1 if failures else 0)

rounds = int(sys.argv[1]) if len(sys.argv) > 1 else ROUNDS
lanes = int(sys.argv[2]) if len(sys.argv) > 2 else LANES
shares = [rounds // lanes + (1 if n < rounds % lanes else 0) for n in range(lanes)]
runs = [subprocess.Popen([sys.executable, __file__, "--lane", str(share), "first" if n == 0 else "other"],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        for n, share in enumerate(shares)]
failed = 0
for run in runs:
    out, _ = run.communicate()
    print(out, end="", flush=True)
    failed += len(re.findall(r"^FAIL:", out, re.M)) + (run.returncode not in (0, 1))
print(f"{failed} checks failed" if failed else "every check passed")
sys.exit(1 if failed else 0)

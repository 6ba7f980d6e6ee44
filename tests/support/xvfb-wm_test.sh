#!/usr/bin/env bash
# xvfb-wm.sh ends within its bound and leaves no process behind when its
# window manager ignores SIGTERM, when it is stopped with SIGTERM while
# its command hangs, and when it is killed outright.
#
#   tests/support/xvfb-wm_test.sh
#
# Each run records the pids it starts (the manager, the X server, the
# command) in a file; afterwards none of them may still run.
set -u

here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/xvfb-wm-test.XXXXXX")
pids="$tmp/pids"
failures=0
# The work folder of a script killed outright stays: in ours.
export TMPDIR="$tmp"

# A manager that hangs on SIGTERM: it ignores the signal and keeps a real
# manager (which announces itself on the display) running under it.
hanging_wm="$tmp/hanging-wm"
cat >"$hanging_wm" <<'EOF'
#!/bin/sh
trap '' TERM
echo $$ >>"$PIDS"
pgrep -P "$PPID" -x Xvfb >>"$PIDS"
openbox --sm-disable &
echo $! >>"$PIDS"
wait
EOF
chmod +x "$hanging_wm"
export PIDS="$pids"

running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

# Names what still runs of the recorded pids after five seconds, kills
# it so that a failed case leaves nothing either, and fails the case.
check_nothing_left() {
    local what=$1 left=""
    for _ in $(seq 50); do
        left=""
        for pid in $(cat "$pids" 2>/dev/null); do
            running "$pid" && left="$left $pid ($(cat "/proc/$pid/comm" 2>/dev/null))"
        done
        [ -z "$left" ] && return 0
        sleep 0.1
    done
    echo "FAILED: $what: still running:$left" >&2
    for pid in $(cat "$pids"); do kill -KILL "$pid" 2>/dev/null; done
    failures=$((failures + 1))
}

# Waits up to `limit` seconds for the process to end; its exit status
# in `status`, 124 when it did not end (it is killed then).
wait_at_most() {
    local pid=$1 limit=$2
    for _ in $(seq $((limit * 10))); do
        running "$pid" || break
        sleep 0.1
    done
    if running "$pid"; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        status=124
    else
        wait "$pid"
        status=$?
    fi
}

# Waits until the command has recorded itself: the servers run then.
wait_for_command() {
    for _ in $(seq 300); do
        [ "$(wc -l <"$pids" 2>/dev/null || echo 0)" -ge "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

expect_status() {
    if [ "$status" -ne "$2" ]; then
        echo "FAILED: $1: exit status $status, expected $2 (124: did not end in time)" >&2
        failures=$((failures + 1))
    fi
}

# The command ends; the manager ignores SIGTERM. Two times five seconds
# for the two servers, and the start.
: >"$pids"
"$here/xvfb-wm.sh" -w "$hanging_wm" sh -c 'echo $$ >>"$PIDS"; exit 3' &
wait_at_most $! 40
expect_status "a manager that hangs on SIGTERM" 3
check_nothing_left "a manager that hangs on SIGTERM"

# The command hangs and the script is stopped as a time limit stops it.
: >"$pids"
"$here/xvfb-wm.sh" -w "$hanging_wm" sh -c 'echo $$ >>"$PIDS"; exec sleep 600' &
script=$!
wait_for_command 4 || echo "the command never started" >&2
kill -TERM "$script"
wait_at_most "$script" 40
expect_status "SIGTERM while the command hangs" 143
check_nothing_left "SIGTERM while the command hangs"

# The script itself is killed outright: its servers and command go too.
: >"$pids"
"$here/xvfb-wm.sh" -w openbox sh -c 'pgrep -P "$PPID" -x Xvfb >>"$PIDS"; pgrep -P "$PPID" -x openbox >>"$PIDS"
    echo $$ >>"$PIDS"; exec sleep 600' &
script=$!
wait_for_command 3 || echo "the command never started" >&2
kill -KILL "$script"
wait "$script" 2>/dev/null
check_nothing_left "the script killed outright"

rm -rf "$tmp"
[ "$failures" -eq 0 ] && echo "xvfb-wm.sh left nothing behind"
exit $((failures > 0))

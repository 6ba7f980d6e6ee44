#!/usr/bin/env bash
# Runs a command on a display of its own with a real window manager:
# Xvfb on a free display, the manager on it, and the command once the
# manager has announced itself on the root window
# (_NET_SUPPORTING_WM_CHECK). Both servers go when the command ends; the
# exit status is the command's.
#
#   tests/support/xvfb-wm.sh [-s WIDTHxHEIGHTxDEPTH] [-w openbox|icewm|fluxbox|PATH] command [args...]
#
# openbox by default; a PATH names a manager program of the caller's
# (this script's own tests). The display is local only (no TCP); the
# server itself picks a free number, so parallel runs do not race for
# one. The manager's settings live in a folder of the run's own: the
# user's stay out.
#
# Nothing outlives the run: a server that does not end within five
# seconds of SIGTERM is killed (a manager may hang on it), a SIGTERM or
# SIGINT to this script stops the command the same way first, and the
# servers die with this script even when it is killed outright.
set -u

screen=1280x1024x24
wm=openbox
while [ $# -gt 0 ]; do
    case "$1" in
    -s) screen=$2; shift 2 ;;
    -w) wm=$2; shift 2 ;;
    *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "usage: $0 [-s WIDTHxHEIGHTxDEPTH] [-w openbox|icewm|fluxbox] command [args...]" >&2
    exit 2
fi
case "$wm" in
openbox|icewm|fluxbox|*/*) ;;
*) echo "xvfb-wm: unknown window manager \"$wm\"" >&2; exit 2 ;;
esac

# The work folder is named as a test run's own folder (the process id and
# its start time): a script killed outright cannot remove it, and the next
# test run started under the same temporary folder does.
read -r self_stat </proc/$$/stat
read -r -a self_fields <<<"${self_stat##*) }"
work="${TMPDIR:-/tmp}/bralvo-run-$$-${self_fields[19]}"
rm -rf "$work"
mkdir -p "$work" || { echo "xvfb-wm: cannot make $work" >&2; exit 1; }
xvfb_pid=""
wm_pid=""
command_pid=""
# The servers get SIGKILL, the command SIGTERM, when this script dies,
# however it dies.
with_parent=()
command_with_parent=()
if command -v setpriv >/dev/null; then
    with_parent=(setpriv --pdeathsig KILL)
    command_with_parent=(setpriv --pdeathsig TERM)
fi

cleanup() {
    stop_process "$command_pid"
    command_pid=""
    stop_servers
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

fail() {
    echo "xvfb-wm: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; cat "$log" >&2; }
    done
    exit 1
}

# Waits up to ten seconds for the check to pass while the process lives.
wait_for() {
    local pid=$1 check=$2
    for _ in $(seq 100); do
        eval "$check" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# True while the process runs; one that has ended but is not yet
# reaped does not.
running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

# SIGTERM, five seconds to end, then SIGKILL; reaps the process.
stop_process() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 50); do
        running "$pid" || break
        sleep 0.1
    done
    running "$pid" && kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

stop_servers() {
    stop_process "$wm_pid"
    stop_process "$xvfb_pid"
    wm_pid=""
    xvfb_pid=""
}

start_wm() {
    mkdir -p "$work/config" "$work/cache" "$work/home"
    case "$wm" in
    openbox)
        XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" "${with_parent[@]}" openbox --sm-disable \
            >"$work/wm.log" 2>&1 &
        ;;
    icewm)
        # Four desktops as openbox has; no task bar clock or mail check.
        printf 'WorkspaceNames=" 1 ", " 2 ", " 3 ", " 4 "\nTaskBarShowClock=0\nTaskBarShowMailboxStatus=0\n' \
            >"$work/config/preferences"
        HOME="$work/home" ICEWM_PRIVCFG="$work/config" "${with_parent[@]}" icewm >"$work/wm.log" 2>&1 &
        ;;
    fluxbox)
        HOME="$work/home" "${with_parent[@]}" fluxbox >"$work/wm.log" 2>&1 &
        ;;
    *)
        HOME="$work/home" "${with_parent[@]}" "$wm" >"$work/wm.log" 2>&1 &
        ;;
    esac
    wm_pid=$!
}

# One try: the server, then the manager. An X server of an earlier run
# still going down on the same number can remove the new server's socket
# under it; the next try gets a display of its own.
start_display() {
    rm -f "$work/display"
    "${with_parent[@]}" Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_for "$xvfb_pid" '[ -s "$work/display" ]' || { problem="Xvfb did not start"; return 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
    start_wm
    wait_for "$wm_pid" 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
        || { problem="$wm did not take the display $DISPLAY"; return 1; }
}

problem=""
for try in 1 2 3; do
    start_display && break
    [ "$try" -eq 3 ] && fail "$problem"
    echo "xvfb-wm: $problem; starting again" >&2
    stop_servers
    sleep 1
done

# In the background: a trapped signal interrupts `wait`, while bash would
# hold it back until a foreground command ends, which a hung one never
# does. The command keeps this script's standard input.
"${command_with_parent[@]}" "$@" <&0 &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit "$status"

#!/usr/bin/env bash
# Runs a command on a display of its own with a real window manager:
# Xvfb on a free display, the manager on it, and the command once the
# manager has announced itself on the root window
# (_NET_SUPPORTING_WM_CHECK). Both servers go when the command ends; the
# exit status is the command's.
#
#   tests/support/xvfb-wm.sh [-s WIDTHxHEIGHTxDEPTH] [-w openbox|icewm|fluxbox] command [args...]
#
# openbox by default. The display is local only (no TCP); the server
# itself picks a free number, so parallel runs do not race for one. The
# manager's settings live in a folder of the run's own: the user's stay
# out.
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
openbox|icewm|fluxbox) ;;
*) echo "xvfb-wm: unknown window manager \"$wm\"" >&2; exit 2 ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/xvfb-$wm.XXXXXX")
xvfb_pid=""
wm_pid=""

cleanup() {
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

stop_servers() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    wm_pid=""
    xvfb_pid=""
}

start_wm() {
    mkdir -p "$work/config" "$work/cache" "$work/home"
    case "$wm" in
    openbox)
        XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" openbox --sm-disable >"$work/wm.log" 2>&1 &
        ;;
    icewm)
        # Four desktops as openbox has; no task bar clock or mail check.
        printf 'WorkspaceNames=" 1 ", " 2 ", " 3 ", " 4 "\nTaskBarShowClock=0\nTaskBarShowMailboxStatus=0\n' \
            >"$work/config/preferences"
        HOME="$work/home" ICEWM_PRIVCFG="$work/config" icewm >"$work/wm.log" 2>&1 &
        ;;
    fluxbox)
        HOME="$work/home" fluxbox >"$work/wm.log" 2>&1 &
        ;;
    esac
    wm_pid=$!
}

# One try: the server, then the manager. An X server of an earlier run
# still going down on the same number can remove the new server's socket
# under it; the next try gets a display of its own.
start_display() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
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

"$@"
status=$?
exit "$status"

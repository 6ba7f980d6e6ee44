#!/usr/bin/env bash
# Runs a command on a display of its own with a real window manager:
# Xvfb on a free display, openbox on it, and the command once openbox has
# announced itself on the root window (_NET_SUPPORTING_WM_CHECK). Both
# servers go when the command ends; the exit status is the command's.
#
#   tests/support/xvfb-openbox.sh [-s WIDTHxHEIGHTxDEPTH] command [args...]
#
# The display is local only (no TCP); the server itself picks a free
# number, so parallel runs do not race for one.
set -u

screen=1280x1024x24
if [ "${1:-}" = "-s" ]; then
    screen=$2
    shift 2
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [-s WIDTHxHEIGHTxDEPTH] command [args...]" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/xvfb-openbox.XXXXXX")
xvfb_pid=""
wm_pid=""

cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

fail() {
    echo "xvfb-openbox: $*" >&2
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

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for "$xvfb_pid" '[ -s "$work/display" ]' || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# A configuration folder of its own: the user's openbox settings stay out.
mkdir -p "$work/config" "$work/cache"
XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wait_for "$wm_pid" 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
    || fail "openbox did not take the display $DISPLAY"

"$@"
status=$?
exit "$status"

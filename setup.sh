#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program or the tests.
#   ./setup.sh run    install what the program needs, build it alone and start
#                     it (in a virtual X server of its own, which only the
#                     user can reach, when there is no display)
#   ./setup.sh test   install that and what the tests start, build everything
#                     and run every test
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in run|test) ;; *) echo "usage: $0 run|test" >&2; exit 2 ;; esac

# What the program needs to build and run: the compilers and build tools,
# Qt, the print, database and download client libraries with the ODBC
# drivers, and fonts. Never a server: the user's machine keeps its own
# print server and mail server, and these come without recommended extras.
# So every package the configure step loads is named here, also where a
# package above only recommends it: apt adds no recommended package, and
# none to a package already installed.
program_packages=(
    build-essential cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-translations-l10n qt6-qpa-plugins libgl-dev
    libsqlite3-dev zlib1g-dev gzip libjpeg62-turbo-dev
    libcups2-dev libcurl4-openssl-dev ca-certificates libfontconfig-dev libfreetype-dev
    fonts-liberation2 fonts-dejavu-core fonts-wine
    libxcb1-dev tango-icon-theme
    unixodbc unixodbc-dev libsqliteodbc odbc-postgresql
)

# Without a display the program starts in a virtual X server.
headless_packages=(xvfb)

# What the tests need beside: the test libraries, the peers they start on
# the loopback (a print server with a cups-pdf queue, a mail server, SOCKS
# and HTTP proxies, PostgreSQL), window managers and xvfb-run's xauth, PDF
# tools, the desktop locales they run under, and clang for CI's build.
# They too come without recommended extras, which the tests do not use
# and some of which are further services (avahi-daemon, cups-browsed,
# colord and ipp-usb beside cups, sysstat beside PostgreSQL, polkitd,
# systemd-timesyncd). The one the tests need is named: fluxbox sets its
# wallpaper with feh, and without a setter opens a message window that
# Alt+Tab then lands on.
test_packages=(
    clang-14 python3 sqlite3 locales
    googletest libgtest-dev libgmock-dev libbenchmark-dev liblua5.4-dev libhpdf-dev
    xauth openbox fluxbox feh icewm x11-utils libxtst-dev
    cups cups-client printer-driver-cups-pdf poppler-utils qpdf
    exim4-daemon-light dante-server tinyproxy postgresql
)

# as_root command...: directly when this is root, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "setup.sh: $1 needs root: run this as root, or install sudo" >&2
        exit 1
    fi
}

# install_missing <apt-get options>... -- <package>...
install_missing() {
    local options=()
    while [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
    local missing=() name
    local -A installed=()
    while read -r name; do
        installed[$name]=1
    done < <(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null | awk '/ install ok installed$/ { print $1 }')
    for p in "$@"; do
        [ -n "${installed[$p]:-}" ] || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    # Through env: sudo would drop the variable, and debconf would ask.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${options[@]}" "${missing[@]}"
}

has_display() {
    [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]
}

# The locale tests run under these desktop locales; glibc needs them generated.
test_locales=(sk_SK.UTF-8 cs_CZ.UTF-8 en_US.UTF-8 de_DE.UTF-8)

generate_missing_locales() {
    local have
    have=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
    for l in "${test_locales[@]}"; do
        local key
        key=$(echo "$l" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
        grep -qx "$key" <<<"$have" && continue
        echo "Generating locale: $l"
        as_root localedef -i "${l%%.*}" -f UTF-8 "$l"
    done
}

# build ON|OFF [target]: the tests are configured only when asked for.
# The configure runs only where build/ lacks these settings, and a CMake
# file changed since is configured anew by the build tool; either keeps
# its messages in build/configure.log, shown where it fails. On a working
# machine they tell only of optional parts looked for and not needed
# (Qt's "Could NOT find XKB"), which would read as a fault. The check
# that finds nothing to configure leaves the log of the last configure
# as it is. A build with nothing to do prints nothing.
build() {
    # ccache's settings travel with the build (cmake/compilercache.sh).
    # CC and CXX pick the compilers (CI takes clang, developers gcc);
    # BRALVO_WARNINGS_AS_ERRORS=ON fails the build on a warning (CI's).
    local settings=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRALVO_BUILD_TESTS="$1"
        -DBRALVO_WARNINGS_AS_ERRORS="${BRALVO_WARNINGS_AS_ERRORS:-OFF}") targets=()
    [ -n "${CC:-}" ] && settings+=("-DCMAKE_C_COMPILER=$CC")
    [ -n "${CXX:-}" ] && settings+=("-DCMAKE_CXX_COMPILER=$CXX")
    [ -n "${2:-}" ] && targets+=(--target "$2")
    mkdir -p build
    if configured "${settings[@]}"; then
        reconfigure_where_changed
    else
        echo "Configuring the build (CMake's messages go to build/configure.log)"
        quietly build/configure.log cmake -S . -B build -G Ninja "${settings[@]}"
    fi
    # build.ninja is current now. Named by its full path, the build tool
    # takes it as it is, without checking the configure's globs once more
    # (and saying so on every run).
    # A build with nothing to do stays silent, where the build tool would
    # say so: a dry run asks first.
    local tool=(cmake --build build --parallel "$(nproc)" "${targets[@]}" -- -f "$PWD/build/build.ninja")
    [ "$("${tool[@]}" -n 2>&1)" = "ninja: no work to do." ] && return 0
    run_marked "${tool[@]}"
}

# The build tool configures anew where a CMake file (or a globbed folder)
# changed since, writing build.ninja afresh; its messages then become
# build/configure.log. Where it finds nothing to do, the log of the last
# configure stays.
reconfigure_where_changed() {
    local before log=build/configure.log.check
    before=$(stat -c %y build/build.ninja)
    quietly "$log" cmake --build build --target build.ninja
    if [ "$(stat -c %y build/build.ninja 2>/dev/null)" != "$before" ]; then
        mv "$log" build/configure.log
    else
        rm -f "$log"
    fi
}

# configured <-Dsetting>...: true where build/ has a Ninja build configured
# with these settings (a compiler named by the same file).
configured() {
    [ -f build/build.ninja ] && [ -f build/CMakeCache.txt ] || return 1
    local -A cache=()
    local line setting name
    while IFS= read -r line; do
        [[ $line =~ ^([A-Za-z0-9_]+):[A-Z]+=(.*)$ ]] && cache[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
    done <build/CMakeCache.txt
    [ "${cache[CMAKE_GENERATOR]:-}" = Ninja ] || return 1
    for setting in "$@"; do
        setting=${setting#-D} name=${setting%%=*}
        case $name in
            CMAKE_*_COMPILER) same_program "${setting#*=}" "${cache[$name]:-}" || return 1 ;;
            *) [ "${cache[$name]-}" = "${setting#*=}" ] || return 1 ;;
        esac
    done
}

same_program() {
    local first second
    first=$(command -v "$1") && second=$(command -v "$2") &&
        [ "$(realpath "$first")" = "$(realpath "$second")" ]
}

# quietly <log> <command>...: runs the command with its output in the log,
# and shows it where the command fails; the log is then
# build/configure.log.
quietly() {
    local log=$1
    shift
    run_marked "$@" >"$log" 2>&1 && return 0
    [ "$log" = build/configure.log ] || mv "$log" build/configure.log
    cat build/configure.log >&2
    echo "setup.sh: the configure failed; its messages are above and in build/configure.log" >&2
    exit 1
}

# How setup.sh runs what takes long: the build, the tests, the program.
# It starts each as a child of its own in the background and waits for it
# with the wait builtin, which a trapped signal interrupts at once (bash
# would run the trap only after a foreground command had ended). A signal
# that reaches setup.sh goes on to the child that runs, and setup.sh then
# ends with the signal's status; on every ending it ends what it started
# and removes its temporary folder.
#
# `run` names a file in that folder (BRALVO_RESTART_FILE) through which
# the program asks for its restart (after the language page): the program
# writes its arguments there and ends, and setup.sh starts it again. So
# setup.sh always waits for the program that runs, and ends with the
# status of the run that was last.
#
# Set while setup.sh runs: its temporary folder and the restart file in
# it, the child it waits for, the virtual X server's process and display
# (none with a display), whether a child is being started, the signal that
# ends setup.sh with its status, and whether the child is a build or test
# tool, marked.
run_folder='' restart_file='' child='' virtual_server='' display='' starting=''
ending_signal='' ending_status='' marked_child=''

# runs <pid>: true while the process runs (one that ended and waits for
# its parent is a zombie). Read by the shell itself, no process started.
runs() {
    local stat=''
    [ -n "$1" ] && read -r stat 2>/dev/null <"/proc/$1/stat"
    stat=${stat##*) }
    [ -n "$stat" ] && [ "${stat%% *}" != Z ]
}

# What setup.sh starts for the build and the tests, and the program on the
# virtual display, carries setup.sh's folder in its environment (as does
# what they start in turn: the compilers, the tests and the servers they
# start, a session bus Qt launched for the program), so that what
# outlives its parent is found and ended with setup.sh.
mark() {
    echo "BRALVO_SETUP_FOLDER=$run_folder"
}

# True while a marked process runs.
marked_runs() {
    grep -qszxF "$(mark)" /proc/[0-9]*/environ
}

# The process ids of the marked processes.
marked_processes() {
    grep -lszxF "$(mark)" /proc/[0-9]*/environ | cut -d/ -f3 || true
}

# A signal goes on to the child at once (Ctrl+C reaches it from the
# terminal too, a signal sent to setup.sh alone does not); setup.sh then
# ends with the signal's status. While the child is being started its
# process id is not known yet: the start passes the signal on once it is.
# A closing terminal hangs up twice (its shell passes the hang-up on, and
# the kernel sends its own): only the first counts, the second would end
# setup.sh in the middle of its clean-up.
signalled() {
    [ -z "$ending_signal" ] || return 0
    ending_signal=$1 ending_status=$2
    [ -n "$starting" ] || pass_signal_on
}

pass_signal_on() {
    if [ -n "$child" ]; then
        kill -"$ending_signal" "$child" 2>/dev/null || true
    fi
    exit "$ending_status"
}

# Waits for the child to end (after TERM, unless a signal went on to it
# already); what outlives the grace is killed. The program may be saving,
# and on a slow, busy machine it may take many seconds to be scheduled:
# the grace is counted in looks, which grow longer with the load, and is
# 30 s at least.
end_child() {
    [ -n "$child" ] || return 0
    [ -n "$ending_signal" ] || kill -TERM "$child" 2>/dev/null
    local look
    for ((look = 0; look < 300; look++)); do
        runs "$child" || break
        sleep 0.1
    done
    runs "$child" && kill -KILL "$child" 2>/dev/null
    wait "$child" 2>/dev/null
}

# Ends the marked processes that outlived the child (the tests, which the
# test runner leaves running when it is ended, and the servers they
# started; a session bus on the virtual display): TERM, then KILL for
# what outlives a grace of a few seconds.
end_marked() {
    local pids end=$((SECONDS + 3)) look
    pids=$(marked_processes)
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086
    kill -TERM $pids 2>/dev/null
    while marked_runs && [ "$SECONDS" -lt "$end" ]; do
        sleep 0.1
    done
    pids=$(marked_processes)
    # shellcheck disable=SC2086
    [ -n "$pids" ] && kill -KILL $pids 2>/dev/null
    for ((look = 0; look < 50; look++)); do
        marked_runs || break
        sleep 0.1
    done
}

# On any exit: ends the child, then what it left running, then the X
# server (the program goes first, or it dies reporting the lost
# connection), and removes the folder, keeping the status setup.sh ends
# with. The build and test tools are not waited for alone: told to end,
# they wait for what they started (the build tool for the compilers to
# finish), or leave it running (the test runner its tests); they end with
# what they started. Nothing here may fail: under set -e that would end
# the trap early and turn the status into 1.
end_everything() {
    local status=$?
    trap '' INT TERM HUP
    set +e
    [ -n "$marked_child" ] || end_child
    [ -n "$run_folder" ] && end_marked
    if [ -n "$virtual_server" ]; then
        kill "$virtual_server" 2>/dev/null
        wait "$virtual_server" 2>/dev/null
    fi
    [ -n "$run_folder" ] && rm -rf "$run_folder"
    exit "$status"
}

# Sets the endings up and makes setup.sh's folder, open to the user alone.
begin() {
    trap end_everything EXIT
    trap 'signalled TERM 143' TERM
    trap 'signalled INT 130' INT
    trap 'signalled HUP 129' HUP
    run_folder=$(mktemp -d)
}

# start_child [NAME=value]... <command> [<argument>]...: starts the
# command in the background with those variables. A command started with &
# ignores Ctrl+C's SIGINT (and SIGQUIT) in a shell without job control; the
# child takes them as in the foreground. Its input stays the terminal's.
start_child() {
    starting=1
    env --default-signal=INT,QUIT "$@" <&0 &
    child=$!
    starting=''
    [ -z "$ending_signal" ] || pass_signal_on
}

# run_child [NAME=value]... <command> [<argument>]...: starts the command
# and gives its status once it has ended.
run_child() {
    local status=0
    start_child "$@"
    wait "$child" 2>/dev/null || status=$?
    child=''
    return "$status"
}

# run_marked <command> [<argument>]...: runs the build or test tool
# marked.
run_marked() {
    local status=0
    marked_child=1
    run_child "$(mark)" "$@" || status=$?
    marked_child=''
    return "$status"
}

# The virtual X server admits only who holds its cookie: a random one in
# setup.sh's folder, which only the user can open, and which goes with it.
# The file is an X authority file of one entry for any host and display
# (the display is known only once the server runs), written here, so no
# tool is needed for it.
write_cookie() {
    local hex
    hex=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
    [ ${#hex} -eq 32 ] || { echo "setup.sh: no random cookie for the virtual X server" >&2; exit 1; }
    (umask 077 && printf '\xff\xff\x00\x00\x00\x00\x00\x12MIT-MAGIC-COOKIE-1\x00\x10%b' "${hex//??/\\x&}" >"$1")
}

# Without a display the program runs in a virtual X server of its own,
# which stays until the program (and its restarted self) has ended. The
# server runs in a session of its own, so that Ctrl+C, which the terminal
# sends to setup.sh and the program, does not end it under the program.
start_virtual_display() {
    write_cookie "$run_folder/xauthority"
    setsid Xvfb -displayfd 3 -auth "$run_folder/xauthority" -screen 0 1280x1024x24 -nolisten tcp \
        3>"$run_folder/display" >"$run_folder/xvfb.log" 2>&1 &
    virtual_server=$!
    until [ -s "$run_folder/display" ]; do
        if ! runs "$virtual_server"; then
            cat "$run_folder/xvfb.log" >&2
            echo "setup.sh: Xvfb did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    display=":$(head -n1 "$run_folder/display")"
    echo "No display: Bralvo runs in the virtual X server $display, which no screen shows and only you can reach"
    echo "(its folder: $run_folder; README.md says how to see it). It stays while Bralvo runs; Ctrl+C ends both."
}

# start_program <argument>...: starts the program as setup.sh's child; on
# the virtual display with its cookie, and marked.
start_program() {
    local environment=(BRALVO_RESTART_FILE="$restart_file")
    [ -z "$virtual_server" ] ||
        environment+=(DISPLAY="$display" XAUTHORITY="$run_folder/xauthority" "$(mark)")
    start_child "${environment[@]}" build/app/bralvo "$@"
}

# Says how the program ended where it failed: by a signal (a crash, or a
# signal sent to the program alone), or with a status of its own. The
# waits keep bash's own notice, which names setup.sh's line, quiet.
tell_ending() {
    if [ "$1" -gt 128 ] && [ "$1" -le 192 ]; then
        echo "setup.sh: Bralvo ended by signal SIG$(kill -l "$(($1 - 128))") (status $1)" >&2 || true
    elif [ "$1" -ne 0 ]; then
        echo "setup.sh: Bralvo ended with status $1" >&2 || true
    fi
}

# virtual_server_went <status>: true where the virtual X server has gone,
# or is going. A server told to end closes its connections first, and the
# program ends on that while the server's process is still going down; so
# after a program that failed the server is given a moment to go (counted
# in looks, which grow longer with the load). One that quit or asked for
# its restart is not kept waiting.
virtual_server_went() {
    local look
    runs "$virtual_server" || return 0
    [ "$1" -ne 0 ] || return 1
    for ((look = 0; look < 20; look++)); do
        sleep 0.1
        runs "$virtual_server" || return 0
    done
    return 1
}

# run_program <argument>...: runs the program until it ends without asking
# for its restart, starting it again with the arguments it wrote where it
# asks. Gives the status of the run that was last; 1 where the virtual X
# server went under a program that ended with 0 (so not restarted then).
run_program() {
    local arguments=("$@") status
    while :; do
        start_program "${arguments[@]}"
        status=0
        wait "$child" 2>/dev/null || status=$?
        child=''
        if [ -n "$virtual_server" ] && virtual_server_went "$status"; then
            echo "setup.sh: the virtual X server $display ended under Bralvo" >&2 || true
            [ "$status" -ne 0 ] || status=1
            [ "$status" -le 128 ] || tell_ending "$status"
            return "$status"
        fi
        [ -f "$restart_file" ] || break
        tell_ending "$status"
        mapfile -t -d '' arguments <"$restart_file"
        rm -f "$restart_file"
    done
    tell_ending "$status"
    return "$status"
}

wanted=("${program_packages[@]}")
if [ "$mode" = test ]; then
    wanted+=("${headless_packages[@]}" "${test_packages[@]}")
elif ! has_display; then
    wanted+=("${headless_packages[@]}")
fi
install_missing --no-install-recommends -- "${wanted[@]}"
[ "$mode" = run ] || generate_missing_locales
begin
# Without a runtime folder of a login session (a container, CI, ssh -X) Qt
# warns on each start and makes one in the temporary folder that stays: the
# program, and the test programs (which start while they build too, to list
# their tests), share one of their own in setup.sh's folder.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$run_folder/runtime"
    export XDG_RUNTIME_DIR=$run_folder/runtime
fi

if [ "$mode" = run ]; then
    build OFF bralvo
    restart_file=$run_folder/restart
    has_display || start_virtual_display
    status=0
    run_program "${@:2}" || status=$?
    exit "$status"
fi

build ON
export QT_QPA_PLATFORM=offscreen
cd build
run_marked ctest --output-on-failure --parallel "$(nproc)" --timeout 600

#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program or the tests.
#   ./setup.sh run    install what the program needs, build it alone and start
#                     it (in a virtual X server of its own when there is no
#                     display)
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
# package above only recommends it (qt6-base-dev recommends the OpenGL
# module that Qt's Charts module loads): apt adds no recommended package,
# and none to a package already installed.
program_packages=(
    build-essential cmake ninja-build ccache pkg-config git
    qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-translations-l10n qt6-qpa-plugins libgl-dev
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
build() {
    # ccache's settings travel with the build (cmake/compilercache.sh).
    # CC and CXX pick the compilers (CI takes clang, developers gcc);
    # BRALVO_WARNINGS_AS_ERRORS=ON fails the build on a warning (CI's).
    local compilers=() targets=()
    [ -n "${CC:-}" ] && compilers+=("-DCMAKE_C_COMPILER=$CC")
    [ -n "${CXX:-}" ] && compilers+=("-DCMAKE_CXX_COMPILER=$CXX")
    [ -n "${2:-}" ] && targets+=(--target "$2")
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRALVO_BUILD_TESTS="$1" \
        -DBRALVO_WARNINGS_AS_ERRORS="${BRALVO_WARNINGS_AS_ERRORS:-OFF}" "${compilers[@]}"
    cmake --build build --parallel "$(nproc)" "${targets[@]}"
}

# True while a process started on the virtual display runs: the program,
# its restarted self, or what it started. They carry the display's folder
# in their environment (a display number alone may also be another
# machine's, seen from a chroot).
on_virtual_display() {
    grep -qszxF "BRALVO_VIRTUAL_DISPLAY=$1" /proc/[0-9]*/environ
}

# The process ids of those processes.
processes_on_virtual_display() {
    grep -lszxF "BRALVO_VIRTUAL_DISPLAY=$1" /proc/[0-9]*/environ | cut -d/ -f3 || true
}

# Set while the virtual X server runs: its folder, its process, the
# signal that ends what runs on it, and the pause of the wait below.
virtual_folder='' virtual_server='' virtual_signal=TERM pause=''

# Ends what still runs on the virtual display by the signal, killing what
# outlives the grace. The program ends at once; on a slow, busy machine
# it may take many seconds to be scheduled, and so does each look through
# /proc here: the grace is counted in looks, which grow longer with the
# load, and is 30 s at least.
end_programs_on_virtual_display() {
    local pids
    pids=$(processes_on_virtual_display "$virtual_folder")
    # shellcheck disable=SC2086
    [ -n "$pids" ] && kill -"$virtual_signal" $pids 2>/dev/null
    for _ in $(seq 300); do
        on_virtual_display "$virtual_folder" || break
        sleep 0.1
    done
    pids=$(processes_on_virtual_display "$virtual_folder")
    # shellcheck disable=SC2086
    [ -n "$pids" ] && kill -KILL $pids 2>/dev/null
}

# On any exit: ends what still runs on the virtual display, then the X
# server, and removes the folder, keeping the status setup.sh ends with.
# The restarted program runs in a session of its own, which Ctrl+C does not
# reach, and a signal sent to setup.sh alone reaches no program: both get
# it from here, before their X server goes, or they die reporting the lost
# connection. Nothing here may fail: under set -e that would end the trap
# early and turn the status into 1.
end_virtual_display() {
    local status=$?
    trap '' INT TERM HUP
    set +e
    end_programs_on_virtual_display
    [ -n "$pause" ] && kill "$pause" 2>/dev/null
    kill "$virtual_server" 2>/dev/null
    wait "$virtual_server" 2>/dev/null
    rm -rf "$virtual_folder"
    exit "$status"
}

# Waits until no process runs on the virtual display. The program (and its
# restarted self) run in the background and the shell waits with the wait
# builtin, which a trapped signal interrupts at once; bash would run the
# trap only after a foreground command had ended.
wait_for_virtual_display() {
    local status=0
    wait "$1" || status=$?
    while on_virtual_display "$virtual_folder"; do
        sleep 0.2 &
        pause=$!
        wait "$pause" || true
    done
    pause=''
    return "$status"
}

# Without a display the program runs in a virtual X server of its own. The
# program restarts itself (after the language page), so the server stays
# until no process on it is left, not only while the first one runs. The
# server runs in a session of its own, so that Ctrl+C, which the terminal
# sends to setup.sh and the program, does not end it under the program.
# Without a runtime folder of the session Qt warns and makes one in /tmp
# that stays; the program gets one in the virtual display's folder.
run_on_virtual_display() {
    local display status=0
    virtual_folder=$(mktemp -d)
    trap end_virtual_display EXIT
    trap 'virtual_signal=TERM; exit 143' TERM
    trap 'virtual_signal=INT; exit 130' INT
    trap 'virtual_signal=HUP; exit 129' HUP
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
        3>"$virtual_folder/display" >"$virtual_folder/xvfb.log" 2>&1 &
    virtual_server=$!
    until [ -s "$virtual_folder/display" ]; do
        if ! kill -0 "$virtual_server" 2>/dev/null; then
            cat "$virtual_folder/xvfb.log" >&2
            echo "setup.sh: Xvfb did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    display=":$(head -n1 "$virtual_folder/display")"
    if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
        mkdir -m 700 "$virtual_folder/runtime"
        export XDG_RUNTIME_DIR=$virtual_folder/runtime
    fi
    echo "No display: Bralvo runs in the virtual X server $display, which no screen shows"
    echo "(README.md says how to see it). It stays while Bralvo runs; Ctrl+C ends both."
    # A command started with & ignores Ctrl+C's SIGINT (and SIGQUIT) in a
    # shell without job control; the program takes them as in the
    # foreground. Its input stays the terminal's.
    DISPLAY=$display BRALVO_VIRTUAL_DISPLAY=$virtual_folder \
        env --default-signal=INT,QUIT build/app/bralvo "$@" <&0 &
    wait_for_virtual_display $! || status=$?
    exit "$status"
}

if [ "$mode" = run ]; then
    wanted=("${program_packages[@]}")
    has_display || wanted+=("${headless_packages[@]}")
    install_missing --no-install-recommends -- "${wanted[@]}"
    build OFF bralvo
    has_display || run_on_virtual_display "${@:2}"
    exec build/app/bralvo "${@:2}"
fi

install_missing --no-install-recommends -- "${program_packages[@]}" "${headless_packages[@]}" "${test_packages[@]}"
generate_missing_locales
build ON

export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600

#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program or the tests.
#   ./setup.sh run    install what the program needs, build it alone and start
#                     it (in a virtual X server of its own, which only the
#                     user can reach, when there is no display)
#   ./setup.sh test   install that and what the tests start, build everything
#                     and run every test
# This file installs, builds and chooses what to run; setup-watch.sh
# beside it runs the build, the tests and the program, and ends what they
# started however setup.sh ends.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=setup-watch.sh
. ./setup-watch.sh

mode=${1:-}
case "$mode" in run|test) ;; *) echo "usage: $0 run|test" >&2; exit 2 ;; esac

# What the program needs to build and run: the compilers and build tools,
# Qt with its X and Wayland platforms, the print, database and download
# client libraries with the ODBC drivers, and fonts. Never a server: the
# user's machine keeps its own print server and mail server, and these
# come without recommended extras.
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
    qt6-wayland
    unixodbc unixodbc-dev libsqliteodbc odbc-postgresql
)

# Without a display the program starts in a virtual X server.
headless_packages=(xvfb)

# What the tests need beside: the test libraries, the peers they start on
# the loopback (a print server with a cups-pdf queue, a mail server, SOCKS
# and HTTP proxies, PostgreSQL), window managers and xvfb-run's xauth, a
# Wayland compositor that runs without a screen, PDF tools, the desktop
# locales they run under, and clang for CI's build.
# They too come without recommended extras, which the tests do not use
# and some of which are further services (avahi-daemon, cups-browsed,
# colord and ipp-usb beside cups, sysstat beside PostgreSQL, polkitd,
# systemd-timesyncd). The one the tests need is named: fluxbox sets its
# wallpaper with feh, and without a setter opens a message window that
# Alt+Tab then lands on.
test_packages=(
    clang-14 python3 sqlite3 locales
    googletest libgtest-dev libgmock-dev libbenchmark-dev liblua5.4-dev libhpdf-dev
    xauth openbox fluxbox feh icewm x11-utils libxtst-dev weston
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

# Qt takes Wayland where WAYLAND_DISPLAY is set, and X where it is not (or
# Wayland fails).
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

# Servers the tests start as another account (PostgreSQL, where this runs
# as root) reach their folders inside the tests' temporary folder.
chmod 711 "$run_folder" "$run_folder/tmp"
build ON
export QT_QPA_PLATFORM=offscreen
cd build
run_marked ctest --output-on-failure --parallel "$(nproc)" --timeout 600

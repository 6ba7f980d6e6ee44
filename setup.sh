#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program or the tests.
#   ./setup.sh run    install what the program needs, build it alone and start
#                     it (under Xvfb when there is no display)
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
program_packages=(
    build-essential cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-charts-dev qt6-translations-l10n qt6-qpa-plugins libgl-dev
    libsqlite3-dev zlib1g-dev gzip libjpeg62-turbo-dev
    libcups2-dev libcurl4-openssl-dev ca-certificates libfontconfig-dev libfreetype-dev
    fonts-liberation2 fonts-dejavu-core fonts-wine
    libxcb1-dev tango-icon-theme
    unixodbc unixodbc-dev libsqliteodbc odbc-postgresql
)

# Without a display the program starts in a virtual X server.
headless_packages=(xvfb xauth)

# What the tests need beside: the test libraries, the peers they start on
# 127.0.0.1 (a print server with a cups-pdf queue, a mail server, SOCKS and
# HTTP proxies, PostgreSQL), window managers, PDF tools, the desktop
# locales they run under, and clang for CI's build.
test_packages=(
    clang-14 python3 sqlite3 locales
    googletest libgtest-dev libgmock-dev libbenchmark-dev liblua5.4-dev libhpdf-dev
    openbox fluxbox icewm x11-utils libxtst-dev
    cups cups-client printer-driver-cups-pdf poppler-utils qpdf
    exim4-daemon-light dante-server tinyproxy postgresql
)

# install_missing <apt-get options>... -- <package>...
install_missing() {
    local options=()
    while [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${options[@]}" "${missing[@]}"
}

has_display() {
    [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]
}

# The locale tests run under these desktop locales; glibc needs them generated.
test_locales=(sk_SK.UTF-8 cs_CZ.UTF-8 en_US.UTF-8 de_DE.UTF-8)

generate_missing_locales() {
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    local have
    have=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
    for l in "${test_locales[@]}"; do
        local key
        key=$(echo "$l" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
        grep -qx "$key" <<<"$have" && continue
        echo "Generating locale: $l"
        $sudo localedef -i "${l%%.*}" -f UTF-8 "$l"
    done
}

# build ON|OFF [target]: the tests are configured only when asked for.
build() {
    # ccache's settings travel with the build (cmake/compilercache.sh).
    # CC and CXX pick the compilers (CI takes clang, developers gcc).
    local compilers=() targets=()
    [ -n "${CC:-}" ] && compilers+=("-DCMAKE_C_COMPILER=$CC")
    [ -n "${CXX:-}" ] && compilers+=("-DCMAKE_CXX_COMPILER=$CXX")
    [ -n "${2:-}" ] && targets+=(--target "$2")
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRALVO_BUILD_TESTS="$1" "${compilers[@]}"
    cmake --build build --parallel "$(nproc)" "${targets[@]}"
}

if [ "$mode" = run ]; then
    wanted=("${program_packages[@]}")
    has_display || wanted+=("${headless_packages[@]}")
    install_missing --no-install-recommends -- "${wanted[@]}"
    build OFF bralvo
    has_display || exec xvfb-run -a build/app/bralvo "${@:2}"
    exec build/app/bralvo "${@:2}"
fi

install_missing -- "${program_packages[@]}" "${headless_packages[@]}" "${test_packages[@]}"
generate_missing_locales
build ON

export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600

#!/usr/bin/env bash
# Tries the README's two commands as a newcomer would on a new machine: a
# bare Debian bookworm root (debootstrap, variant minbase) with Debian's
# standard /etc/hosts (localhost on 127.0.0.1 and ::1), git and the CA
# certificates installed in it, this checkout's HEAD cloned into it, and
# the commands run in it as root, without a display, each timed. For a
# developer before a change of setup.sh lands; not for CI: with an empty
# compiler cache it takes about an hour.
#
#   sudo tools/bare-root-trial.sh [--order run,test|test|run|none] [--root DIR]
#                                 [--log FILE] [--ccache DIR] [--keep]
#
#   --order   the commands, in order (default run,test); none makes the
#             root only (with --keep, to look around in it)
#   --root    where the root is made; must not exist or be empty
#             (default: a new folder under /var/tmp)
#   --log     everything the commands print (default: DIR.log)
#   --ccache  a compiler cache folder lent to the root, to save time
#             (default: none, as on a new machine)
#   --keep    keep the root afterwards; a failed trial keeps it too
#
# run: ./setup.sh run builds and starts the program and blocks while it
# runs, so it runs in the background here. Once the program runs, the trial
# does what the language page's restart does (driving the page itself would
# need a tool the bare root lacks): it writes the restart file setup.sh
# named for the program and ends the first process, which setup.sh then
# starts again. It then checks that the second process still runs 20
# seconds later, with its X server, ends it, and checks that setup.sh ends
# with no X server left.
# test: ./setup.sh test must end with status 0.
#
# The trial runs in a mount namespace of its own, so its mounts end with it
# however it ends; it also ends every process left in the root (the
# servers the packages start in it too).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
arguments=("$@")
order=run,test root="" log="" ccache="" keep=0
while [ $# -gt 0 ]; do
    case "$1" in
    --order) order=$2; shift 2 ;;
    --root) root=$2; shift 2 ;;
    --log) log=$2; shift 2 ;;
    --ccache) ccache=$(cd "$2" && pwd); shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--order run,test|test|run|none] [--root DIR] [--log FILE] [--ccache DIR] [--keep]" >&2
       exit 2 ;;
    esac
done
case "$order" in run,test|test|run|test,run|none) ;; *) echo "bare-root-trial: unknown order $order" >&2; exit 2 ;; esac
if [ "$(id -u)" -ne 0 ]; then
    echo "bare-root-trial: needs root (debootstrap, chroot, mounts)" >&2
    exit 2
fi

# Once, in a private mount namespace: the mounts cannot outlive the trial.
if [ -z "${BARE_ROOT_TRIAL_NAMESPACE:-}" ]; then
    export BARE_ROOT_TRIAL_NAMESPACE=1
    exec unshare --mount --propagation private "$0" "${arguments[@]}"
fi

if [ -z "$root" ]; then
    root=$(mktemp -d /var/tmp/bralvo-trial-XXXXXX)
else
    mkdir -p "$root"
    root=$(cd "$root" && pwd)
    [ -z "$(ls -A "$root")" ] || { echo "bare-root-trial: $root is not empty" >&2; exit 2; }
fi
log=${log:-$root.log}
: >"$log"
log=$(cd "$(dirname "$log")" && pwd)/$(basename "$log")

say() { echo "$(date '+%F %T') $*" | tee -a "$log"; }

mounted=()
failed=0
finished=0

# Every process whose root is the trial's root, by id.
processes_in_root() {
    local link pid
    for link in /proc/[0-9]*/root; do
        pid=${link#/proc/}
        pid=${pid%/root}
        [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && echo "$pid"
    done
    return 0
}

end_processes_in_root() {
    local pids
    pids=$(processes_in_root)
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086
    kill -TERM $pids 2>/dev/null || true
    for _ in $(seq 50); do
        pids=$(processes_in_root)
        [ -n "$pids" ] || return 0
        sleep 0.2
    done
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
    sleep 1
}

cleanup() {
    local status=$?
    set +e
    end_processes_in_root
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
    done
    if grep -q " $root[/ ]" /proc/self/mountinfo; then
        say "mounts under $root are left: the root is kept"
    elif [ "$keep" = 0 ] && [ "$failed" = 0 ] && [ "$finished" = 1 ]; then
        rm -rf --one-file-system "$root"
    else
        say "the root is kept: $root"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

mount_in_root() {  # mount_in_root <target under the root> <mount arguments>...
    local target=$root$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted+=("$target")
}

# The Debian mirror this machine's apt uses: "URI suite" for each enabled
# source of a bookworm suite with the main component.
debian_sources() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++;
             uri = $i; suite = $(i + 1); main = 0
             for (j = i + 2; j <= NF; j++) if ($j == "main") main = 1
             if (main && suite ~ /^bookworm/) print uri, suite }' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'function flush() { if (types ~ /(^| )deb( |$)/ && components ~ /(^| )main( |$)/ && enabled != "no") {
                 n = split(uris, u, " "); m = split(suites, s, " ")
                 for (a = 1; a <= n; a++) for (b = 1; b <= m; b++) if (s[b] ~ /^bookworm/) print u[a], s[b] }
                 types = uris = suites = components = enabled = "" }
             /^#/ { next }
             /^[ \t]*$/ { flush(); next }
             { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ /, "")
               if (key == "types") types = $0; else if (key == "uris") uris = $0
               else if (key == "suites") suites = $0; else if (key == "components") components = $0
               else if (key == "enabled") enabled = tolower($0) }
             END { flush() }' "$file"
    done
}

in_root() {  # in_root command...: as root in the bare root, with a login's plain environment
    chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

minutes() {  # minutes <seconds>
    printf '%d min %02d s' $(($1 / 60)) $(($1 % 60))
}

# --- the bare root

command -v debootstrap >/dev/null || {
    say "installing debootstrap"
    apt-get update -qq >>"$log" 2>&1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >>"$log" 2>&1
}
sources=$(debian_sources | awk '!seen[$0]++')
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")
[ -n "$mirror" ] || { say "no Debian bookworm source with main in this machine's apt sources"; exit 1; }
commit=$(git -C "$source_dir" rev-parse HEAD)
[ -z "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ] \
    || say "note: $source_dir has uncommitted changes; the trial takes its HEAD $commit"
say "bare root $root from $mirror; log $log; $(nproc) cores"

started=$(date +%s)
debootstrap --variant=minbase bookworm "$root" "$mirror" >>"$log" 2>&1 \
    || { say "debootstrap failed"; failed=1; exit 1; }
say "debootstrap: $(in_root dpkg-query -W -f='.\n' | wc -l) packages in $(minutes $(($(date +%s) - started)))"
awk '{ print "deb " $1 " " $2 " main" }' <<<"$sources" >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\nff02::1\t\tip6-allnodes\nff02::2\t\tip6-allrouters\n' \
    >"$root/etc/hosts"

# A plain chroot: the root stays a folder, not a mount point of its own, as
# a tester's chroot is, with the kernel's file systems in it.
mount_in_root /proc -t proc proc
mount_in_root /sys --bind /sys
mount_in_root /dev --bind /dev
mount_in_root /dev/pts --bind /dev/pts
mount_in_root /dev/shm -t tmpfs tmpfs
mount_in_root /tmp -t tmpfs -o mode=1777 tmpfs
if [ -n "$ccache" ]; then
    mount_in_root /root/.cache/ccache --bind "$ccache"
fi

say "installing git and ca-certificates in the root"
in_root apt-get update -qq >>"$log" 2>&1
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git ca-certificates \
    >>"$log" 2>&1
# Through a bundle: a worktree's repository may lie outside the checkout.
git -C "$source_dir" bundle create -q "$root/root/bralvo.bundle" HEAD >>"$log" 2>&1
in_root git clone -q /root/bralvo.bundle /root/bralvo >>"$log" 2>&1
rm "$root/root/bralvo.bundle"
[ "$(in_root git -C /root/bralvo rev-parse HEAD)" = "$commit" ] \
    || { say "the clone in the root is not at $commit"; failed=1; exit 1; }
say "cloned $commit into /root/bralvo"

# --- the commands

# The ids of the program's processes in the root.
program_processes() {
    local pid
    for pid in $(processes_in_root); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$root/root/bralvo/build/app/bralvo" ] && echo "$pid"
    done
    return 0
}

x_servers() {
    local pid
    for pid in $(processes_in_root); do
        [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == */Xvfb ]] && echo "$pid"
    done
    return 0
}

check() {  # check <what> <condition>...
    local what=$1
    shift
    if "$@"; then
        say "  ok: $what"
    else
        say "  FAILED: $what"
        failed=1
    fi
}

running() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }

try_run() {
    say "./setup.sh run"
    local begin setup first second status=0
    begin=$(date +%s)
    in_root bash -c 'cd /root/bralvo && exec ./setup.sh run' </dev/null >>"$log" 2>&1 &
    setup=$!
    first=""
    until [ -n "$first" ]; do
        if ! running "$setup"; then
            wait "$setup" || status=$?
            say "  FAILED: setup.sh run ended (status $status) after $(minutes $(($(date +%s) - begin))) without the program"
            failed=1
            return
        fi
        sleep 2
        first=$(program_processes | head -n1)
    done
    say "  the program started after $(minutes $(($(date +%s) - begin)))"
    sleep 10
    check "the program still runs 10 s after its start" running "$first"
    running "$first" || return 0

    # The language page's restart, as the program started by setup.sh
    # makes it: its arguments (none) in the file setup.sh named in its
    # environment, then the first process ends and setup.sh starts the
    # program again.
    local restart_file
    restart_file=$(tr '\0' '\n' <"/proc/$first/environ" | sed -n 's/^BRALVO_RESTART_FILE=//p')
    if [ -z "$restart_file" ]; then
        say "  FAILED: setup.sh named no restart file for the program"
        failed=1
        return
    fi
    : >"$root$restart_file.new"
    mv "$root$restart_file.new" "$root$restart_file"
    kill -TERM "$first"
    for _ in $(seq 100); do
        second=$(program_processes | grep -vx "$first" | head -n1 || true)
        [ -n "$second" ] && break
        sleep 0.1
    done
    say "  restarted as the language page does: process $second; process $first ended"
    sleep 20
    check "the restarted program runs 20 s later" running "$second"
    check "its X server runs" test -n "$(x_servers)"
    check "setup.sh run still waits for it" running "$setup"

    [ -n "$second" ] && kill -TERM "$second" 2>/dev/null
    for _ in $(seq 150); do
        running "$setup" || break
        sleep 0.2
    done
    check "setup.sh run ends once the program has ended" bash -c "! kill -0 $setup 2>/dev/null"
    wait "$setup" 2>/dev/null || true
    check "no X server is left" test -z "$(x_servers)"
    end_processes_in_root
}

try_test() {
    say "./setup.sh test"
    local begin status=0
    begin=$(date +%s)
    in_root bash -c 'cd /root/bralvo && ./setup.sh test' </dev/null >>"$log" 2>&1 || status=$?
    local took
    took=$(minutes $(($(date +%s) - begin)))
    if [ "$status" -eq 0 ]; then
        say "  ok: setup.sh test passed in $took on $(nproc) cores"
    else
        say "  FAILED: setup.sh test ended with status $status after $took on $(nproc) cores"
        grep -E "tests passed|The following tests FAILED|\(Failed\)|\(Timeout\)|\(SEGFAULT\)" "$log" | tail -n 30 \
            | tee -a "$log" || true
        failed=1
    fi
    end_processes_in_root
}

[ "$order" = none ] && keep=1
for command in ${order//,/ }; do
    [ "$command" = none ] || "try_$command"
done
finished=1
if [ "$failed" = 0 ]; then
    say "trial passed ($order); log $log"
else
    say "trial FAILED ($order); log $log"
    exit 1
fi

# shellcheck shell=bash
# How setup.sh runs what takes long (the build, the tests, the program)
# and how every ending of it ends what it started. setup.sh sources this
# file; it runs nothing itself.
#
# setup.sh starts each of those as a child of its own in the background
# and waits for it with the wait builtin, which a trapped signal
# interrupts at once (bash would run the trap only after a foreground
# command had ended). A signal that reaches setup.sh goes on to the child
# that runs, and setup.sh then ends with the signal's status; on every
# ending it ends what it started and removes its temporary folder.
#
# `run` names a file in that folder (BRALVO_RESTART_FILE) through which
# the program asks for its restart (after the language page): the program
# writes its arguments there and ends, and setup.sh starts it again. So
# setup.sh always waits for the program that runs, and ends with the
# status of the run that was last.
#
# Set while setup.sh runs: its temporary folder, the restart file in it,
# the child it waits for and the child's start time, the virtual X
# server's process, start time and display (none with a display), whether
# a child is being started, the signal that ends setup.sh with its status,
# whether the child is a build or test tool, marked, this run's marks and
# the pattern that finds them, and the run's folder in memory (none where
# the machine has no memory file system).
run_folder='' memory_folder='' restart_file='' child='' child_start='' virtual_server='' virtual_server_start=''
display='' starting='' ending_signal='' ending_status='' marked_child='' marks='' marked_pattern=''

# runs <pid> [<start>]: true while the process runs (one that ended and
# waits for its parent is a zombie); with the start time begin_time gave,
# only while it is that process, not a later one of the same id. Read by
# the shell itself, no process started.
runs() {
    local stat='' fields
    [ -n "$1" ] && read -r stat 2>/dev/null <"/proc/$1/stat"
    read -r -a fields <<<"${stat##*) }"
    [ -n "${fields[0]:-}" ] && [ "${fields[0]}" != Z ] && { [ -z "${2:-}" ] || [ "${fields[19]:-}" = "$2" ]; }
}

# begin_time <pid>: the process's start time (clock ticks since boot),
# the 20th field of /proc/<pid>/stat after the name.
begin_time() {
    local stat='' fields
    read -r stat 2>/dev/null <"/proc/$1/stat" || true
    read -r -a fields <<<"${stat##*) }"
    echo "${fields[19]:-}"
}

# What setup.sh starts for the build and the tests, and the program on the
# virtual display, carries setup.sh's folder in its environment (as does
# what they start in turn: the compilers, the tests and the servers they
# start, a session bus Qt launched for the program), so that what
# outlives its parent is found and ended with setup.sh. The marks
# accumulate: a setup.sh started by what another one started (the set-up
# tests run it) adds its folder to the ones it was given, so that what it
# starts is found by each of them.
mark() {
    echo "BRALVO_SETUP_FOLDER=$marks"
}

# True while a marked process runs.
marked_runs() {
    grep -qszE "$marked_pattern" /proc/[0-9]*/environ
}

# The process ids of the marked processes.
marked_processes() {
    grep -lszE "$marked_pattern" /proc/[0-9]*/environ | cut -d/ -f3 || true
}

# A signal goes on to the child at once (Ctrl+C reaches it from the
# terminal too, a signal sent to setup.sh alone does not); setup.sh then
# ends with the signal's status. While the child is being started its
# process id is not known yet: the start passes the signal on once it is.
# A closing terminal hangs up twice (its shell passes the hang-up on, and
# the kernel sends its own): only the first counts. One that comes while
# setup.sh ends anyway changes nothing: an exit there would end the
# clean-up half done.
signalled() {
    [ -z "$ending_signal" ] || return 0
    case " ${FUNCNAME[*]} " in *" end_everything "*) return 0 ;; esac
    ending_signal=$1 ending_status=$2
    [ -n "$starting" ] || pass_signal_on
}

pass_signal_on() {
    if [ -n "$child" ]; then
        kill -"$ending_signal" "$child" 2>/dev/null || true
    fi
    exit "$ending_status"
}

# wait_gone <looks> <pid> [<start>]: true once the process has gone,
# false where it still runs after that many looks a tenth of a second
# apart. Never the wait builtin: where a trap interrupted a wait whose
# child was already reaped, a second wait for it returns only once
# another child (the X server) changes state, which may be never.
wait_gone() {
    local look
    for ((look = 0; look < $1; look++)); do
        runs "$2" "${3:-}" || return 0
        sleep 0.1
    done
    ! runs "$2" "${3:-}"
}

# Waits for the child to end (after TERM, unless a signal went on to it
# already); what outlives the grace is killed. The program may be saving,
# and on a slow, busy machine it may take many seconds to be scheduled:
# the grace is counted in looks, which grow longer with the load, and is
# 30 s at least.
end_child() {
    [ -n "$child" ] || return 0
    [ -n "$ending_signal" ] || kill -TERM "$child" 2>/dev/null
    wait_gone 300 "$child" "$child_start" && return 0
    kill -KILL "$child" 2>/dev/null
    wait_gone 50 "$child" "$child_start"
}

# Ends the marked processes that outlived the child (the tests, which the
# test runner leaves running when it is ended, and the servers they
# started; a setup.sh a set-up test started, and what it started; a
# session bus on the virtual display): TERM, then KILL for what outlives
# a grace of a few seconds.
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

# Ends the virtual X server: TERM, KILL where it outlives a few seconds.
# A server that ends removes its socket in the system's temporary folder;
# one that was killed (by whoever) leaves it: it goes here, where no
# server listens on it (none took the display since).
end_virtual_display() {
    [ -n "$virtual_server" ] || return 0
    kill -TERM "$virtual_server" 2>/dev/null
    if ! wait_gone 50 "$virtual_server" "$virtual_server_start"; then
        kill -KILL "$virtual_server" 2>/dev/null
        wait_gone 50 "$virtual_server" "$virtual_server_start" || return 0
    fi
    [ -n "$display" ] || return 0
    local socket=/tmp/.X11-unix/X${display#:}
    if [ -S "$socket" ] && ! awk -v socket="$socket" '$NF == socket { found = 1 } END { exit !found }' /proc/net/unix; then
        rm -f "$socket"
    fi
}

# On any exit: ends the child, then what it left running, then the X
# server (the program goes first, or it dies reporting the lost
# connection), and removes the folder, keeping the status setup.sh ends
# with. The build and test tools are not waited for alone: told to end,
# they wait for what they started (the build tool for the compilers to
# finish), or leave it running (the test runner its tests); they end with
# what they started. Nothing here may fail: under set -e that would end
# the trap early and turn the status into 1. Bash's notices of the
# children it reaps meanwhile (one killed) stay quiet.
end_everything() {
    local status=$?
    trap '' INT TERM HUP
    set +e
    {
        [ -n "$marked_child" ] || end_child
        [ -n "$run_folder" ] && end_marked
        end_virtual_display
        [ -n "$run_folder" ] && rm -rf "$run_folder"
        [ -n "$memory_folder" ] && rm -rf "$memory_folder"
    } 2>/dev/null
    exit "$status"
}

# Sets the endings up and makes setup.sh's folder, open to the user alone,
# with a temporary folder inside for the build and the tests
# (run_marked).
begin() {
    trap end_everything EXIT
    trap 'signalled TERM 143' TERM
    trap 'signalled INT 130' INT
    trap 'signalled HUP 129' HUP
    run_folder=$(mktemp -d)
    mkdir -m 700 "$run_folder/tmp"
    marks=${BRALVO_SETUP_FOLDER:+$BRALVO_SETUP_FOLDER:}$run_folder
    # The tests that sync often (the power-loss tests) work in memory; their
    # folder there goes with setup.sh's own. A setup.sh started beneath
    # another makes its folder in that one's, as with its temporary folder,
    # so it goes with the outer one too.
    local memory_base=${BRALVO_MEMORY_TMPDIR:-/dev/shm}
    if [ -d "$memory_base" ] && [ -w "$memory_base" ]; then
        memory_folder=$(mktemp -d -p "$memory_base" bralvo-setup.XXXXXX 2>/dev/null) || memory_folder=''
    fi
    # The folder's characters taken as they are.
    marked_pattern="^BRALVO_SETUP_FOLDER=(.*:)?$(printf '%s' "$run_folder" | sed 's/[][\\.*^$+?(){}|]/\\&/g')(:.*)?\$"
}

# start_child [NAME=value]... <command> [<argument>]...: starts the
# command in the background with those variables. A command started with &
# ignores Ctrl+C's SIGINT (and SIGQUIT) in a shell without job control; the
# child takes them as in the foreground. Its input stays the terminal's.
start_child() {
    starting=1
    env --default-signal=INT,QUIT "$@" <&0 &
    child=$! child_start=$(begin_time $!)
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
# marked, with its temporary files (the compilers', the tests' and their
# servers') in setup.sh's folder, and those the tests keep in memory in
# its memory folder, so that they go with it however it ends.
run_marked() {
    local status=0 memory=()
    [ -z "$memory_folder" ] || memory=(BRALVO_MEMORY_TMPDIR="$memory_folder")
    marked_child=1
    run_child "$(mark)" TMPDIR="$run_folder/tmp" "${memory[@]}" "$@" || status=$?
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
    virtual_server=$! virtual_server_start=$(begin_time $!)
    until [ -s "$run_folder/display" ]; do
        if ! runs "$virtual_server" "$virtual_server_start"; then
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
    runs "$virtual_server" "$virtual_server_start" || return 0
    [ "$1" -ne 0 ] || return 1
    wait_gone 20 "$virtual_server" "$virtual_server_start"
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

#!/usr/bin/env bash
# Runs the client without a display in a fresh user data folder and checks
# how it starts and ends. Usage: Kx2StartStopTest.sh <executable> <case>
#   sigterm       runs until SIGTERM, then shuts down with exit code 0
#   image         patches, then closes by itself (exit code 0)
#   exit          ends right after the early start-up, before the build line
#   local-locked  Local.dat cannot be opened: 10 tries, the error (logged, as the
#                 display does not answer), exit 0
set -u
exe=$1
case_name=$2
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
unset DISPLAY WAYLAND_DISPLAY
data="$XDG_DATA_HOME/Vessari 2"

fail() {
    echo "$case_name: $1"; cat "$work/stderr"; exit 1
}

# Waits up to 60 s for a condition while the client runs.
wait_for() {
    for _ in $(seq 600); do
        if eval "$1"; then return 0; fi
        kill -0 "$pid" 2>/dev/null || fail "client ended early: $1"
        sleep 0.1
    done
    fail "timed out: $1"
}

# Runs the client to its end; fails unless it exits with 0 within 60 s.
run_to_end() {
    timeout 60 "$exe" "$@" 2>"$work/stderr"
    local rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc"
}

build_line='grep -qx "Perf: Build 14058" "$work/stderr"'

case $case_name in
sigterm)
    "$exe" -localdat -nopatchui 2>"$work/stderr" &
    pid=$!
    wait_for '[ -s "$data/Local.dat" ]'
    wait_for '[ -s "$data/Kx2.dat" ]'
    wait_for "$build_line"
    kill -TERM "$pid"
    wait "$pid"
    rc=$?
    pid=
    [ "$rc" -eq 0 ] || fail "exit code $rc"
    ;;
image)
    run_to_end -localdat -image
    [ -s "$data/Kx2.dat" ] || fail "no game data archive"
    eval "$build_line" || fail "no build line"
    ;;
exit)
    run_to_end -exit
    eval "$build_line" && fail "build line logged"
    [ -e "$data/Local.dat" ] && fail "Local.dat opened"
    ;;
local-locked)
    # A display that does not answer is no display: the error is logged.
    mkdir -p "$data/Local.dat"
    DISPLAY=:4242 run_to_end -localdat
    grep -q "^Error: Failed to open '.*Local.dat'\.$" "$work/stderr" || fail "no open error"
    [ "$(grep -c "^Error: Opening archive '.*' failed with error" "$work/stderr")" -eq 1 ] ||
        fail "no failure line"
    grep -q "Unable To Open Archive File" "$work/stderr" || fail "no error message"
    [ -e "$data/Kx2.dat" ] && fail "game data archive opened"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "$case_name: passed"

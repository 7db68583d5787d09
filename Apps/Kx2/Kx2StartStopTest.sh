#!/usr/bin/env bash
# Runs the client (without a display unless a case says so) in a fresh user
# data folder, against a local content service, and checks how it starts,
# patches and ends.
# Usage: Kx2StartStopTest.sh <executable> <Kx2AssetContent> <asset-server> <case>
#        [<Kx2WindowTool>]
#   sigterm        runs (game window on a virtual display) until SIGTERM,
#                  then shuts down with exit code 0
#   image          patches Kx2.dat and Local.dat to the served build, then
#                  closes by itself; a second run downloads nothing
#   exit           ends right after the early start-up, before the build line
#   local-locked   Local.dat cannot be opened: 10 tries, the error (logged, as
#                  the display does not answer), exit 0
#   deltas         data of an older build, then the served build: the changed
#                  files come as deltas
#   resume         downloads cut half-way and a client killed while patching:
#                  the next run completes, and the one after has nothing to do
#   self-patch     a newer build's executable replaces a copy of the client in
#                  two hops; the real executable starts again with the same
#                  arguments
#   self-patch-refused
#                  the same with a signature of another key: nothing is
#                  written or started, the client ends with exit code 2
#   no-display     patches, then cannot open the game window without a
#                  display: one line names it, exit code 3 within 20 s
#   window-1280x800
#                  the game window covers a 1280 x 800 virtual display; its
#                  idle processor use is printed; its close box ends the
#                  client with exit code 0
#   window-2560x1440
#                  the same on a 2560 x 1440 display; the window destroyed
#                  by another X client ends the client with exit code 0
#   second-no-display
#                  the game window on a 1280 x 800 display, then a second
#                  client of the same user without a display: it ends
#                  within 20 s with exit code 3, its last line the
#                  "Already Running" text, while the first runs on
#   window-killed  the same on a 1024 x 768 display when another X client
#                  kills the window's connection (as xkill does)
#   sigterm-silent, sigterm-refused, sigterm-unresolved
#                  a content service that takes requests and never answers,
#                  a port nobody listens on, the default service name (which
#                  does not resolve here): SIGTERM while patching ends the
#                  client within 10 s with exit code 0
#   patch-fails    nothing answers and nobody ends the client: it ends by
#                  itself with exit code 2 and a line naming the service and
#                  the cause
set -u
exe=$1
tool=$2
asset_server=$3
case_name=$4
window_tool=${5:-}
work=$(mktemp -d)
pid=
server=
xvfb=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; [ -n "$server" ] && kill "$server" 2>/dev/null;
      [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null;
      pkill -KILL -f "$work/bin/" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY KX_ASSET_ACCESS_TOKEN
data="$XDG_DATA_HOME/Vessari 2"
content="$work/content"
requests="$work/requests"

fail() {
    echo "$case_name: $1"; cat "$work/stderr" 2>/dev/null; exit 1
}


. "$(dirname "$0")/Kx2ClientTestLib.sh"

# Runs the client to its end; fails unless it exits with 0 within 120 s.
run_to_end() {
    timeout 120 "$exe" "$@" -assetsrv "$assetsrv" 2>>"$work/stderr"
    local rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc"
}

# Signing key of the served executables; the client trusts its public key.
make_key() {
    "$tool" --new-key "$work/key.pem" >/dev/null || fail "no key"
    trust_key
}

# Serves the content folder with the given server options; the requests
# the server sees go to $requests.
serve() {
    "$asset_server" "$content" --port 0 --verbose "$@" >"$work/port" 2>"$requests" &
    server=$!
    take_port
}

# The service address from the port the server process just started writes.
take_port() {
    for _ in $(seq 100); do
        [ -s "$work/port" ] && break
        sleep 0.05
    done
    assetsrv="127.0.0.1:$(head -n 1 "$work/port")"
}

# Starts the client against a content service that never answers (silent:
# takes the request and stays silent; refused: nobody listens on the port;
# unresolved: the default service name) and waits until it patches.
start_patching_without_service() {
    case $1 in
    silent)
        mkdir -p "$content"
        serve --silent
        ;;
    refused)
        # A port held bound without listening: nobody else takes it.
        python3 -c 'import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
time.sleep(600)' >"$work/port" &
        server=$!
        take_port
        ;;
    unresolved)
        assetsrv=default
        ;;
    esac
    "$exe" -localdat -nopatchui -assetsrv "$assetsrv" 2>"$work/stderr" &
    pid=$!
    wait_for '[ -s "$data/Local.dat" ]'
    [ "$1" = silent ] && wait_for 'grep -q "GET /latest/" "$requests"'
}

# Waits up to the given seconds for the client to end; its exit code goes
# to rc.
wait_ended() {
    for _ in $(seq $(($1 * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "still running $1 s later"
    wait "$pid"
    rc=$?
    pid=
}

count_requests() {
    grep -c "\"GET $1" "$requests"
}

build_line='grep -qx "Perf: Build 14058" "$work/stderr"'

# The two builds of a small content set whose latest announces the client
# itself, signed with the key of key_file, as the executable of build 14059.
write_self_patch_content() {
    local key_file=$1
    cp "$exe" "$work/new-exe"
    cat >"$work/builds.txt" <<EOF
build 14058 21058
exe 20001 seed 7 4096
manifest 5000 25000 main
file 6000 30000 seed 1 3000
file 6001 30001 seed 2 5000
build 14059 21059
exe 20002 path $work/new-exe
manifest 5000 25000 main
file 6000 30000 seed 1 3000
file 6001 30001 seed 2 5000
EOF
    "$tool" --write "$content" --key "$key_file" "$work/builds.txt" >/dev/null ||
        fail "content not written"
}

# A copy of the client that differs from the served executable.
copy_client() {
    mkdir "$work/bin"
    cp "$exe" "$work/bin/Kx2"
    printf 'old build' >>"$work/bin/Kx2"
}

# Waits until no copy of the client runs from $work/bin any more.
# Waits up to 60 s until the given count of starts was logged and no copy
# has run for two polls in a row (a copy starts the next one before it ends).
wait_copies_ended() {
    local quiet=0
    for _ in $(seq 600); do
        if [ "$(grep -cx "Perf: Build 14058" "$work/stderr")" -ge "$1" ] &&
            ! pgrep -f "$work/bin/" >/dev/null; then
            quiet=$((quiet + 1))
            [ "$quiet" -ge 2 ] && return 0
        else
            quiet=0
        fi
        sleep 0.1
    done
    fail "the copies of the client did not end after $1 starts"
}

# Runs the copy of the client to its end, then waits for the copies it
# started: starts counts every start, the first included; the copy's exit
# code must be the second argument (0 when not given).
run_copy() {
    (cd "$work/bin" && timeout 120 ./Kx2 -localdat -image -nopatchui -assetsrv "$assetsrv" \
        2>>"$work/stderr")
    local rc=$?
    [ "$rc" -eq "${2:-0}" ] || fail "exit code $rc"
    wait_copies_ended "$1"
}

# Starts the client on a virtual display of the given size and waits for
# the game window, which must cover it: $window is its id.
start_window() {
    demo_content
    serve
    start_display "$1"
    "$exe" -localdat -nopatchui -assetsrv "$assetsrv" 2>"$work/stderr" &
    pid=$!
    local found
    found=$("$window_tool" wait Corvanth_Dx_Window_Class) || fail "no game window"
    window=${found% *}
    [ "${found#* }" = "$1" ] || fail "game window of ${found#* }, not $1"
}

# Prints the client's processor use over 3 s, in percent of one core.
print_idle_use() {
    local before after
    before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 3
    after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    echo "idle processor use: $(((after - before) * 100 / 3 / $(getconf CLK_TCK))) % of one core"
}

# The client ends by itself within 60 s, with exit code 0.
end_of_window() {
    for _ in $(seq 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the client did not end"
    wait "$pid"
    local rc=$?
    pid=
    [ "$rc" -eq 0 ] || fail "exit code $rc"
}

case $case_name in
sigterm)
    demo_content
    serve
    start_display
    "$exe" -localdat -nopatchui -assetsrv "$assetsrv" 2>"$work/stderr" &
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
    demo_content
    serve
    run_to_end -localdat -image
    [ -s "$data/Kx2.dat" ] || fail "no game data archive"
    eval "$build_line" || fail "no build line"
    [ "$(count_requests "/program/101/1/0/[0-9]*/compressed")" -ge 300 ] || fail "files not fetched"
    : >"$requests"
    run_to_end -localdat -image
    [ "$(count_requests "/program/")" -eq 0 ] || fail "a second run downloaded again"
    ;;
exit)
    assetsrv=default
    run_to_end -exit
    eval "$build_line" && fail "build line logged"
    [ -e "$data/Local.dat" ] && fail "Local.dat opened"
    ;;
local-locked)
    # A display that does not answer is no display: the error is logged.
    assetsrv=default
    mkdir -p "$data/Local.dat"
    DISPLAY=:4242 run_to_end -localdat
    grep -q "^Error: Failed to open '.*Local.dat'\.$" "$work/stderr" || fail "no open error"
    [ "$(grep -c "^Error: Opening archive '.*' failed with error" "$work/stderr")" -eq 1 ] ||
        fail "no failure line"
    grep -q "Unable To Open Archive File" "$work/stderr" || fail "no error message"
    [ -e "$data/Kx2.dat" ] && fail "game data archive opened"
    ;;
deltas)
    demo_content
    "$tool" --select "$content" 14057 >/dev/null || fail "no older build"
    serve
    run_to_end -localdat -image
    [ "$(count_requests "/program/101/1/[1-9][0-9]*/")" -eq 0 ] || fail "deltas without a source"
    "$tool" --select "$content" 14058 >/dev/null || fail "no newer build"
    : >"$requests"
    run_to_end -localdat -image
    [ "$(count_requests "/program/101/1/[1-9][0-9]*/")" -ge 50 ] || fail "no deltas fetched"
    [ "$(count_requests "/program/101/1/0/[0-9]*/compressed")" -le 10 ] ||
        fail "changed files fetched whole"
    ;;
resume)
    demo_content
    serve --drop-first 3
    "$exe" -localdat -image -assetsrv "$assetsrv" 2>"$work/stderr" &
    pid=$!
    wait_for '[ "$(count_requests "/program/101/1/0/[0-9]*/compressed")" -ge 100 ]'
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    pid=
    run_to_end -localdat -image
    : >"$requests"
    run_to_end -localdat -image
    [ "$(count_requests "/program/")" -eq 0 ] || fail "the resumed run left files out"
    grep -q "Patch-verify failed\|Patch-decompress failed" "$work/stderr" &&
        fail "a cut body reached the archive steps"
    ;;
self-patch)
    make_key
    write_self_patch_content "$work/key.pem"
    serve --latest-after-signature 14058
    copy_client
    run_copy 3
    cmp -s "$exe" "$work/bin/Kx2" || fail "the executable was not replaced"
    [ -f "$work/bin/Kx2.tmp" ] && [ ! -s "$work/bin/Kx2.tmp" ] || fail "the copy was not emptied"
    [ -e "$work/bin/Kx2.tmp.sig" ] && fail "the copy's signature stayed"
    [ "$(grep -cx "Perf: Build 14058" "$work/stderr")" -eq 3 ] || fail "not three starts"
    [ "$(count_requests "/program/101/1/0/20002/signature")" -eq 1 ] || fail "signature not fetched once"
    [ "$(count_requests "/program/101/1/0/[0-9]*/compressed")" -ge 2 ] ||
        fail "the real executable did not patch"
    ;;
self-patch-refused)
    make_key
    "$tool" --new-key "$work/other.pem" >/dev/null || fail "no second key"
    write_self_patch_content "$work/other.pem"
    serve
    copy_client
    cp "$work/bin/Kx2" "$work/before"
    run_copy 1 2
    cmp -s "$work/before" "$work/bin/Kx2" || fail "the executable was changed"
    [ -s "$work/bin/Kx2.tmp" ] && fail "a copy was written"
    [ -e "$work/bin/Kx2.tmp.sig" ] && fail "a signature was written"
    [ "$(grep -cx "Perf: Build 14058" "$work/stderr")" -eq 1 ] || fail "another copy started"
    ;;
no-display)
    demo_content
    serve
    timeout 20 "$exe" -localdat -assetsrv "$assetsrv" 2>"$work/stderr"
    rc=$?
    [ "$rc" -eq 3 ] || fail "exit code $rc"
    [ -s "$data/Kx2.dat" ] || fail "did not patch"
    [ "$(grep -c "X11 display" "$work/stderr")" -eq 1 ] || fail "not one line on the display"
    grep -q "^Error: Cannot open the X11 display: DISPLAY is not set; .*Xvfb" "$work/stderr" ||
        fail "no display line"
    grep -q "Archive writes still in flight" "$work/stderr" && fail "Local.dat not closed in order"
    ;;
window-1280x800)
    start_window 1280x800
    print_idle_use
    "$window_tool" close "$window" || fail "close box not reached"
    end_of_window
    ;;
window-2560x1440)
    start_window 2560x1440
    "$window_tool" destroy "$window" || fail "window not destroyed"
    end_of_window
    [ "$(grep -c "X11 request" "$work/stderr")" -le 10 ] || fail "X11 errors after the window went"
    ;;
second-no-display)
    start_window 1280x800
    (unset DISPLAY; timeout 20 "$exe" -localdat -nopatchui -assetsrv "$assetsrv" 2>"$work/second")
    rc=$?
    [ "$rc" -eq 3 ] || { cat "$work/second"; fail "second client's exit code $rc"; }
    tail -n 1 "$work/second" | grep -q "unable to start because another copy is already running" ||
        { cat "$work/second"; fail "the second client's last line is not the Already Running text"; }
    kill -0 "$pid" 2>/dev/null || fail "the first client ended"
    "$window_tool" close "$window" || fail "close box not reached"
    end_of_window
    ;;
window-killed)
    start_window 1024x768
    "$window_tool" kill "$window" || fail "window's client not killed"
    end_of_window
    ;;
sigterm-silent | sigterm-refused | sigterm-unresolved)
    start_patching_without_service "${case_name#sigterm-}"
    kill -TERM "$pid"
    wait_ended 10
    [ "$rc" -eq 0 ] || fail "exit code $rc"
    grep -q "failed: " "$work/stderr" && [ "$case_name" = sigterm-silent ] &&
        fail "the silent service's request failed before the quit"
    ;;
patch-fails)
    start_patching_without_service refused
    wait_ended 60
    [ "$rc" -eq 2 ] || fail "exit code $rc"
    grep -qx "Error: Request for the latest build to content service $assetsrv failed: connection refused\." \
        "$work/stderr" || fail "no line naming the service and the cause"
    grep -q "^Error: KX_ASSET_ACCESS_TOKEN" "$work/stderr" && fail "the missing token logged as an error"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "$case_name: passed"

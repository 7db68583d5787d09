# Shell functions of the client's end-to-end tests, sourced by them. The
# test defines fail (a message, then exit 1) and sets work (its temporary
# folder) and pid (the running client).

# Waits up to 60 s for a condition while the client runs.
wait_for() {
    for _ in $(seq 600); do
        if eval "$1"; then return 0; fi
        kill -0 "$pid" 2>/dev/null || fail "client ended early: $1"
        sleep 0.1
    done
    fail "timed out: $1"
}

# A virtual display (Xvfb) of the given size (1024x768 by default) for a
# client that opens the game window.
start_display() {
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "no virtual display"
    export DISPLAY=":$(head -n 1 "$work/display")"
    # No session bus either: SDL's failed attempt to start one leaks a block
    # of the bus library, which the leak checker reports.
    export DBUS_SESSION_BUS_ADDRESS=disabled:
}

# Shell functions of the client's end-to-end tests, sourced by them. The
# test defines fail (a message, then exit 1) and sets work (its temporary
# folder), pid (the running client), tool (Kx2AssetContent) and content
# (the folder the content service serves).

# The client trusts the public key of $work/key.pem for what it patches.
trust_key() {
    KX_PATCH_PUBLIC_KEY=$("$tool" --public-key "$work/key.pem") || fail "no public key"
    export KX_PATCH_PUBLIC_KEY
}

# The demonstration set in $content, signed with $work/key.pem, which the
# client trusts. Under ctest the set the Kx2.DemoContent fixture wrote for
# the build (KX_DEMO_CONTENT: its key.pem and content) is copied, since a
# test may change its copy; run alone, a test writes its own.
demo_content() {
    if [ -n "${KX_DEMO_CONTENT:-}" ]; then
        [ -s "$KX_DEMO_CONTENT/key.pem" ] && [ -d "$KX_DEMO_CONTENT/content" ] ||
            fail "no demonstration set in $KX_DEMO_CONTENT (the Kx2.DemoContent fixture writes it)"
        cp "$KX_DEMO_CONTENT/key.pem" "$work/key.pem" && cp -R "$KX_DEMO_CONTENT/content" "$content" ||
            fail "the demonstration set was not copied"
    else
        "$tool" --new-key "$work/key.pem" >/dev/null || fail "no key"
        "$tool" --demo "$content" --key "$work/key.pem" >/dev/null 2>"$work/content.log" ||
            fail "no content: $(cat "$work/content.log")"
    fi
    trust_key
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
    # The sound engine plays to SDL's silent output: a test machine has no
    # sound card, and the engine runs all the same.
    export SDL_AUDIODRIVER=dummy
}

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

# The frame log of the client's standard error (the setting
# KX_STAGE_FRAME_LOG, Engine/Frame/FrameLog.h): once a screen has settled
# the client lists its visible frames between "Frame log: screen settled"
# and "Frame log: <n> frames", a line each: class, x, y, width, height and
# the text drawn in quotes. A test marks the screens logged so far before
# an action that changes the screen (mark_screen), and then looks only at
# the screens settled after (an action that changes nothing logs none).
screen_mark=0

mark_screen() {
    screen_mark=$(grep -c "Frame log: screen settled" "$work/stderr" 2>/dev/null)
}

# Reads the frame log of $work/stderr for the screens settled after the
# mark. With "shows" it answers whether one of them shows every text of
# $work/want (one a line) as a whole line of a frame's text, and at least
# $min_texts texts (0 unless set); with "missing" it prints what the last of
# them lacks; with "lacks" it answers whether the last of them shows none
# of $work/want; with "texts" the last one's texts, joined by " | "; with
# "place" the middle "x y" of the last one's first frame whose text is the
# first line of $work/want.
frame_log() {
    awk -v mode="$1" -v mark="$screen_mark" -v want="$work/want" -v min="${min_texts:-0}" '
        BEGIN { while ((getline line < want) > 0) if (line != "") { wanted[line] = 1; if (first == "") first = line } }
        /Frame log: screen settled$/ { block++; delete seen; count = 0; shown = ""; place = ""; next }
        /Frame log: screen changed$/ { next }
        /Frame log: [0-9]+ frames$/ {
            if (block <= mark) next
            complete = 1; ok = count >= min
            delete last; for (t in seen) last[t] = 1
            lastShown = shown; lastCount = count; lastPlace = place
            for (t in wanted) if (!(t in seen)) ok = 0
            if (ok && mode == "shows") { found = 1; exit }
            next
        }
        /Frame log: / {
            q = index($0, "\""); if (!q) next
            text = substr($0, q + 1); text = substr(text, 1, length(text) - 1)
            if (text == "") next
            shown = shown (shown == "" ? "" : " | ") text
            split(substr($0, index($0, "Frame log: ") + 11), field, " ")
            n = split(text, drawings, / \| /)
            for (i = 1; i <= n; i++) {
                m = split(drawings[i], lines, /\\n/)
                for (j = 1; j <= m; j++) {
                    t = lines[j]; gsub(/\\"/, "\"", t); gsub(/\\\\/, "\\", t)
                    if (!(t in seen)) count++
                    seen[t] = 1
                    if (t == first && place == "")
                        place = int(field[2] + field[4] / 2) " " int(field[3] + field[5] / 2)
                }
            }
        }
        END {
            if (mode == "shows") exit !found
            if (mode == "texts") { print (complete ? lastShown : "(no screen settled)"); exit }
            if (mode == "place") { if (lastPlace == "") exit 1; print lastPlace; exit }
            if (mode == "lacks") { for (t in wanted) if (t in last) exit 1; exit 0 }
            for (t in wanted) if (!(t in last)) printf "\"%s\" ", t
            if (lastCount < min) printf "more than %d texts (%d at least) ", lastCount, min
        }' "$work/stderr" 2>/dev/null
}

# Waits up to 60 s for a screen settled after the mark that shows every text
# given (each a whole line of a frame's text); else fails naming the step,
# the texts missing and the texts the last settled screen shows.
wait_texts() {
    local step=$1
    shift
    printf '%s\n' "$@" >"$work/want"
    for _ in $(seq 600); do
        frame_log shows && return 0
        kill -0 "$pid" 2>/dev/null || fail "$step: client ended early"
        sleep 0.1
    done
    fail "$step: the screen shows no $(frame_log missing)(it shows: $(frame_log texts))"
}

# The last screen settled after the mark shows none of the texts given;
# else fails naming the step.
screen_lacks() {
    local step=$1
    shift
    printf '%s\n' "$@" >"$work/want"
    frame_log lacks || fail "$step: the screen still shows one of: $* (it shows: $(frame_log texts))"
}

# Waits up to 60 s for a screen settled after the mark that shows none of
# the texts given (one that goes as it fades); else fails naming the step.
wait_lacks() {
    local step=$1
    shift
    printf '%s\n' "$@" >"$work/want"
    for _ in $(seq 600); do
        [ "$(frame_log texts)" != "(no screen settled)" ] && frame_log lacks && return 0
        kill -0 "$pid" 2>/dev/null || fail "$step: client ended early"
        sleep 0.1
    done
    fail "$step: the screen still shows one of: $* (it shows: $(frame_log texts))"
}

# The middle of the frame whose text is the given one on the screen settled
# last, once the screen has settled (waiting up to 60 s), in $place as "x
# y"; else fails naming the step.
text_place() {
    wait_screen_settled
    printf '%s\n' "$2" >"$work/want"
    for _ in $(seq 600); do
        place=$(screen_mark=0 frame_log place) && return 0
        kill -0 "$pid" 2>/dev/null || fail "$1: client ended early"
        sleep 0.1
    done
    fail "$1: no \"$2\" to click on the screen (it shows: $(frame_log texts))"
}

# Waits up to 60 s until the client's last frame-log line closes a settled
# screen (a whole frame drawn after its loads).
wait_screen_settled() {
    for _ in $(seq 600); do
        grep -E "Frame log: (screen changed|[0-9]+ frames)$" "$work/stderr" 2>/dev/null | tail -n 1 |
            grep -qE "[0-9]+ frames$" && return 0
        kill -0 "$pid" 2>/dev/null || fail "client ended early"
        sleep 0.1
    done
    fail "the screen did not settle (no frame-log listing after its last change)"
}

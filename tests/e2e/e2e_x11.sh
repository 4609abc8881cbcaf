# shellcheck shell=bash
# Helpers of the end-to-end scripts that run qvwatch on an X server of its own (Xvfb, no window
# manager): dialog units to pixels, finding a window by its title, clicking a control and reading
# the text of a box as an operator would (selecting it: a triple click puts it in the X primary
# selection). Source after e2e_lib.sh; needs Xvfb, xauth, xdotool and xclip.

# The first line of a script that needs an X server: `e2e_under_xvfb "$@"; shift`. Run as it was
# called, it checks the tools, starts an X server of its own (e2e_start_xvfb) and runs the script
# again on it, with --under-xvfb first; there, it returns (and the script drops that word).
e2e_under_xvfb() {
    [ "${1:-}" = --under-xvfb ] && return 0
    local missing=() tool status=0
    for tool in Xvfb xauth xdotool xclip; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "FAIL: ${missing[*]} not found; this test needs an X server, xdotool and xclip: run scripts/setup" >&2
        exit 1
    fi
    trap e2e_stop_xvfb EXIT
    e2e_start_xvfb
    # In the background, so a stop from ctest (its time-out) ends the script and the server too.
    local script_pid
    bash "$0" --under-xvfb "$@" &
    script_pid=$!
    trap 'kill -TERM "$script_pid" 2>/dev/null; exit 143' TERM INT
    wait "$script_pid" || status=$?
    exit "$status"
}

# Starts Xvfb (1280x1024x24, no window manager) on a display of its own and points DISPLAY and
# XAUTHORITY at it. The server picks a free display number itself and tells it when it accepts
# clients (-displayfd), so tests started at the same moment never share one, and it admits only
# the holders of its cookie. Sets xvfb_pid and xvfb_dir; e2e_stop_xvfb ends it.
xvfb_pid=""
xvfb_dir=""
e2e_start_xvfb() {
    xvfb_dir="$(mktemp -d "${TMPDIR:-/tmp}/qv-xvfb-XXXXXX")"
    local cookie number=""
    cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
    # The server reads every cookie of its file, whatever display the entry names.
    xauth -q -f "$xvfb_dir/server" add :0 . "$cookie" 2>/dev/null
    # The file exists before the server starts; the server holds none of the test's output open.
    : >"$xvfb_dir/display"
    Xvfb -displayfd 3 -auth "$xvfb_dir/server" -nolisten tcp -screen 0 1280x1024x24 \
        3>"$xvfb_dir/display" >/dev/null 2>"$xvfb_dir/xvfb.err" &
    xvfb_pid=$!
    for _ in $(seq 200); do
        number="$(cat "$xvfb_dir/display" 2>/dev/null || true)"
        [ -n "$number" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ -z "$number" ]; then
        echo "FAIL: Xvfb did not start within 10 s:" >&2
        cat "$xvfb_dir/xvfb.err" >&2
        e2e_stop_xvfb
        exit 1
    fi
    export DISPLAY=":$number" XAUTHORITY="$xvfb_dir/client"
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" 2>/dev/null
}

e2e_stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill -TERM "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
    [ -n "$xvfb_dir" ] && rm -rf "$xvfb_dir"
    xvfb_dir=""
}

# e2e_init for a qvwatch on the X server: the window layer on X and a runtime folder of its own.
e2e_x11_init() { # BIN CASE
    e2e_init "$1" "$2"
    export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$state/run"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# Dialog units to pixels as the window layer maps them (its font's base units 6 x 13): x and widths
# times 6/4, y and heights times 13/8, each rounded half up.
muldiv() { echo $((($1 * $2 + $3 / 2) / $3)); }
px_x() { muldiv "$1" 6 4; }
px_y() { muldiv "$1" 13 8; }
# Client coordinates of the centre of a control given as "X Y CX CY" in dialog units.
centre() {
    local x y cx cy
    read -r x y cx cy <<<"$1"
    echo "$(($(px_x "$x") + $(px_x "$cx") / 2)) $(($(px_y "$y") + $(px_y "$cy") / 2))"
}

# find_window TITLE: exactly one visible window with the title; sets win.
win=""
find_window() {
    local found
    found="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)"
    [ -n "$found" ] || return 1
    [ "$(wc -l <<<"$found")" -eq 1 ] || fail "more than one window titled \"$1\": $found"
    win="$found"
}

# Clicks the control given in dialog units at its centre, as the operator's mouse would. The move
# and the click go to the X server in this order on one connection, so no --sync is needed (with
# --window it waits 15 s when the pointer is already there).
click() { # CAPTION DLU
    local x y
    read -r x y <<<"$(centre "$2")"
    kill -0 "$pid" 2>/dev/null || fail "qvwatch ended before \"$1\" was clicked"
    xdotool mousemove --window "$win" "$x" "$y" click 1 || fail "xdotool could not click \"$1\""
    echo "clicked \"$1\" at client ($x, $y)"
}

# box_text DLU: the text of the box given in dialog units, selected with a triple click. The
# selection is emptied first (xclip owns it with nothing until the box takes it), so the text read
# is the box's, as soon as it is there; an empty box gives nothing after 2 s.
selection() { xclip -o -selection primary 2>/dev/null; }
has_selection() { [ -n "$(selection)" ]; }
box_text() {
    local x y
    read -r x y <<<"$(centre "$1")"
    xclip -selection primary -i </dev/null || fail "xclip could not empty the selection"
    xdotool mousemove --window "$win" "$x" "$y" click --repeat 3 --delay 60 1 || fail "xdotool could not select"
    wait_for 2 has_selection || true
    selection || true
}

# The screen, for the failure report, when ImageMagick is there.
x11_screen_shot() { # NAME
    if command -v import >/dev/null; then
        local shot="$PWD/$1_fail.png"
        import -window root "$shot" 2>/dev/null && echo "screen at the failure: $shot"
    fi
}

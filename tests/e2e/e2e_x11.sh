# shellcheck shell=bash
# Helpers of the end-to-end scripts that run qvwatch on an X server of its own (Xvfb; no window
# manager, or openbox when QV_E2E_WM=openbox, as ctest's "_openbox" twin of each test sets): dialog units to pixels, finding a window by its title, clicking a control and reading
# the text of a box as an operator would (selecting it: a triple click puts it in the X primary
# selection). Source after e2e_lib.sh; needs xvfb-run, xdotool and xclip.

# The first line of a script that needs an X server: `e2e_under_xvfb "$@"; shift`. Run as it was
# called, it checks the tools and runs the script again under xvfb-run, with --under-xvfb first;
# there, it returns (and the script drops that word).
e2e_under_xvfb() {
    [ "${1:-}" = --under-xvfb ] && return 0
    local missing=() tool
    for tool in xvfb-run xauth xdotool xclip; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "FAIL: ${missing[*]} not found; this test needs an X server, xdotool and xclip: run scripts/setup" >&2
        exit 1
    fi
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --under-xvfb "$@"
}

# e2e_init for a qvwatch on the X server: the window layer on X, a runtime folder of its own, and
# the window manager QV_E2E_WM names (only openbox), stopped again by e2e_cleanup.
e2e_x11_init() { # BIN CASE
    e2e_init "$1" "$2"
    export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$state/run"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    case "${QV_E2E_WM:-}" in
    "") ;;
    openbox)
        # shellcheck source=tests/e2e/e2e_wm.sh
        source "$(dirname "${BASH_SOURCE[0]}")/e2e_wm.sh"
        start_openbox
        case_name="$case_name under openbox"
        ;;
    *) fail "QV_E2E_WM=$QV_E2E_WM: only openbox is known" ;;
    esac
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

# The window's client area on the root window: "X Y WIDTH HEIGHT" (xdotool's window position is
# the frame's under a window manager).
client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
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

# box_text DLU: the text of the box given in dialog units, selected with a triple click.
box_text() {
    local x y
    read -r x y <<<"$(centre "$1")"
    xdotool mousemove --window "$win" "$x" "$y" click --repeat 3 --delay 60 1 || fail "xdotool could not select"
    sleep 0.2
    xclip -o -selection primary 2>/dev/null || true
}

# The screen, for the failure report, when ImageMagick is there.
x11_screen_shot() { # NAME
    if command -v import >/dev/null; then
        local shot="$PWD/$1_fail.png"
        import -window root "$shot" 2>/dev/null && echo "screen at the failure: $shot"
    fi
}

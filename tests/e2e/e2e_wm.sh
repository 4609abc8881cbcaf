# shellcheck shell=bash
# A window manager on the test's X server (Debian's openbox as installed, no configuration of the user's),
# started and stopped by its process id, and what the scripts read of the windows it manages:
# the properties it sets (xprop), whether a window is mapped, and the stacking order. Source after
# e2e_lib.sh and e2e_x11.sh; needs openbox and xprop (scripts/setup --tests).

wm_pid=""

# Starts openbox and waits until it has taken the screen (it names itself on the root window).
start_openbox() {
    [ -z "$wm_pid" ] || return 0
    command -v openbox >/dev/null || fail "openbox not found: run scripts/setup --tests"
    command -v xprop >/dev/null || fail "xprop not found: run scripts/setup --tests"
    mkdir -p "$state/wm"
    XDG_CONFIG_HOME="$state/wm" openbox >"$state/wm/openbox.log" 2>&1 &
    wm_pid=$!
    # Generous: beside a full parallel run (the guests' emulated CPUs) its start takes seconds.
    wait_for 30 wm_running ||
        fail "openbox did not take the screen within 30 s; its log: $(tail -n 5 "$state/wm/openbox.log" 2>/dev/null)"
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

stop_openbox() {
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    wm_pid=""
}

# The atoms of a window's list property, one a line (_NET_WM_STATE, _NET_WM_ALLOWED_ACTIONS,
# _NET_WM_WINDOW_TYPE).
wm_atoms() { # WINDOW PROPERTY
    xprop -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= //p' | tr ',' '\n' | sed 's/^ *//; /^$/d'
}
wm_has() { wm_atoms "$1" "$2" | grep -qx "$3"; } # WINDOW PROPERTY ATOM

# The window a window is transient for, in decimal; empty when none.
wm_transient_for() {
    local id
    id="$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')"
    [ -n "$id" ] && echo $((id))
}

wm_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# The managed windows from the bottom up, in decimal, one a line.
wm_stacking() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/^[^#]*# //p' | tr ',' '\n' | while read -r id; do
        echo $((id))
    done
}
# True when window A lies above window B.
wm_above() { # A B
    local order
    order="$(wm_stacking)"
    [ "$(grep -nx "$1" <<<"$order" | cut -d: -f1)" -gt "$(grep -nx "$2" <<<"$order" | cut -d: -f1)" ]
}

# How many pixels of the window's client area, on every fourth row, are black: a window drawn
# whole has none (the window layer never paints black on its dialogs).
black_pixels() { # WINDOW
    local x y w h row n=0
    read -r x y w h <<<"$(client_geometry "$1")"
    for ((row = 0; row < h; row += 4)); do
        n=$((n + $(python3 "$here/xwin.py" pixel "$x" $((y + row)) "$w" | awk '$1 + $2 + $3 == 0 { b++ } END { print b + 0 }')))
    done
    echo "$n"
}

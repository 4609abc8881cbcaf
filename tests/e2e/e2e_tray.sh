# shellcheck shell=bash
# A real notification area for the end-to-end scripts: Debian's trayer on the X server, the tray
# icon a program embedded in it, and the icon's colour read from its pixels (xwin.py), so a script
# sees the icon change as an operator does. Source after e2e_lib.sh and e2e_x11.sh.

tray_pid=""

# Starts trayer and waits until it owns the tray selection (its panel is mapped).
start_trayer() {
    command -v trayer >/dev/null || fail "trayer not found: run scripts/setup --tests"
    trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
        --expand false >"$state/trayer.log" 2>&1 &
    tray_pid=$!
    # Bounded, but generous: trayer is slow to start on a machine loaded by many X tests at once.
    wait_for 30 trayer_panel >/dev/null || fail "trayer showed no panel within 30 s"
}

stop_trayer() {
    if [ -n "$tray_pid" ]; then
        kill "$tray_pid" 2>/dev/null || true
        wait "$tray_pid" 2>/dev/null || true
    fi
    tray_pid=""
}

trayer_panel() { xdotool search --onlyvisible --classname '^panel$' 2>/dev/null | head -n 1 | grep .; }

# The window of the icon that the program named NAME (its X class) embedded in the panel, if any.
tray_icon_of() { # NAME
    local panel
    panel="$(trayer_panel)" || return 1
    xwininfo -children -id "$panel" >/dev/null 2>&1 || return 1
    local w
    for w in $(xdotool search --onlyvisible --classname "^$1\$" 2>/dev/null); do
        # An embedded icon lies inside the panel, on the panel's screen row.
        if xwininfo -tree -id "$w" 2>/dev/null | grep -q "Parent window id: " &&
            [ "$(xwininfo -id "$w" | awk '/Height:/ { print $2 }')" -le 32 ]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

# "green", "red" or "none": which colour most pixels of the icon's middle row have.
icon_colour() { # WINDOW
    local geometry
    geometry="$(xwininfo -id "$1" 2>/dev/null |
        awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
             /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y + int(h / 2), w }')"
    # shellcheck disable=SC2086 # three numbers
    python3 "$(dirname "${BASH_SOURCE[0]}")/xwin.py" pixel $geometry 2>/dev/null | awk '
        $1 > $2 + 60 && $1 > $3 + 60 { red++ }
        $2 > $1 + 30 && $2 > $3 + 20 { green++ }
        END {
            if (red >= 3 && red > 2 * green) print "red"
            else if (green >= 3 && green > 2 * red) print "green"
            else print "none"
        }'
}
icon_is() { [ "$(icon_colour "$1")" = "$2" ]; }

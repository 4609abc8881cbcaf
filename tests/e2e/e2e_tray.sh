# shellcheck shell=bash
# A real notification area for the end-to-end scripts: Debian's trayer on the X server, the tray
# icon a program embedded in it, and the icon's colour read from its pixels (xwd), so a script
# sees the icon change as an operator does. Source after e2e_lib.sh and e2e_x11.sh.

tray_pid=""

# Starts trayer and waits until it owns the tray selection (its panel is mapped).
start_trayer() {
    command -v trayer >/dev/null || fail "trayer not found: run scripts/setup --tests"
    command -v xwd >/dev/null || fail "xwd not found: run scripts/setup --tests"
    trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
        --expand false >"$state/trayer.log" 2>&1 &
    tray_pid=$!
    wait_for 10 trayer_panel >/dev/null || fail "trayer showed no panel within 10 s"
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

# "green", "red" or "none": which colour most of the icon's pixels have. xwd's header is 25
# big-endian 32-bit words (header size, ... byte order at 7, bits per pixel at 11, colour count
# at 19), then the window's name, the colour map (12 bytes a colour) and the pixels.
icon_colour() { # WINDOW
    xwd -silent -id "$1" 2>/dev/null | od -An -v -tu1 -w1 | awk '
        { a[n++] = $1 }
        END {
            for (k = 0; k < 25; k++)
                h[k] = a[4 * k] * 16777216 + a[4 * k + 1] * 65536 + a[4 * k + 2] * 256 + a[4 * k + 3]
            if (h[11] != 32) { print "none"; exit }
            for (i = h[0] + h[19] * 12; i + 3 < n; i += 4) {
                if (h[7] == 0) { b = a[i]; g = a[i + 1]; r = a[i + 2] } else { r = a[i + 1]; g = a[i + 2]; b = a[i + 3] }
                if (r > g + 80 && r > b + 80) red++
                else if (g > r + 60 && g > b + 30) green++
            }
            if (red > 20 && red > 2 * green) print "red"
            else if (green > 20 && green > 2 * red) print "green"
            else print "none"
        }'
}
icon_is() { [ "$(icon_colour "$1")" = "$2" ]; }

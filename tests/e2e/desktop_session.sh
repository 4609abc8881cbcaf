#!/usr/bin/env bash
# End to end: the desktop session as an operator has it. On an X server of its own with a real
# notification area (trayer), the monitor installed from this build (`cmake --install` into a
# temporary prefix) is started by the command of its autostart entry. It starts hidden behind its
# icon; the icon turns from green to red when +12V fails; a double-click on the icon opens the
# window; "Minimize" hides it again; SIGTERM removes the icon.
#
# usage: desktop_session.sh BUILD
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/e2e/e2e_lib.sh
source "$here/e2e_lib.sh"
# shellcheck source=tests/e2e/e2e_x11.sh
source "$here/e2e_x11.sh"
# shellcheck source=tests/e2e/e2e_window.sh
source "$here/e2e_window.sh"
# shellcheck source=tests/e2e/e2e_tray.sh
source "$here/e2e_tray.sh"
e2e_under_xvfb "$@"
shift
build="$1"
unset LD_LIBRARY_PATH
prefix="$(mktemp -d "${TMPDIR:-/tmp}/qv-session-XXXXXX")"
e2e_x11_init "$prefix/bin" desktop_session
trap 'stop_trayer; e2e_cleanup; rm -rf "$prefix"' EXIT
export QV_PROGRAM_DIR="$state"
e2e_window_mode user
minimize_dlu="169 221 47 15" # "Minimize" of template 104
e2e_on_fail() { window_on_fail desktop_session; }

cmake --install "$build" --prefix "$prefix" >"$state/install.log" ||
    { cat "$state/install.log" >&2; fail "cmake --install failed"; }
entry="$prefix/etc/xdg/autostart/qvwatch.desktop"
command="$(sed -n 's/^Exec=//p' "$entry")"
[ "$command" = "$prefix/bin/qvwatch" ] || fail "the autostart entry runs \"$command\""

# The session: the panel first, then what the autostart entry starts.
start_trayer
"$bin/qvsim" reset >/dev/null
$command 2>"$state/qvwatch.err" &
pid=$!
wait_polling
wait_for 10 tray_icon_of qvwatch >/dev/null || fail "no icon of qvwatch in the notification area"
icon="$(tray_icon_of qvwatch)"
wait_for 5 icon_is "$icon" green || fail "the icon is $(icon_colour "$icon"), not the normal green one"
find_window "$title" && fail "the window is on screen at start; it belongs behind the icon"
echo "started hidden behind icon $icon ($(icon_colour "$icon"))"

"$bin/qvsim" set channel.12v.value 13500
wait_for 10 icon_is "$icon" red || fail "the icon did not turn red within 10 s of +12V failing"
echo "+12V failed: the icon is $(icon_colour "$icon")"

read -r ix iy <<<"$(xwininfo -id "$icon" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print int(w / 2), int(h / 2) }')"
xdotool mousemove --window "$icon" "$ix" "$iy" click --repeat 2 --delay 80 1 || fail "xdotool could not double-click the icon"
wait_for 10 find_window "$title" || fail "a double-click on the icon did not open the window"
echo "double-click: window $win \"$title\" open"
click "Minimize" "$minimize_dlu"
wait_for 10 bash -c "! xdotool search --onlyvisible --name '^$title\$' >/dev/null 2>&1" ||
    fail "\"Minimize\" did not hide the window"
tray_icon_of qvwatch >/dev/null || fail "the icon went with the window"
echo "Minimize: the window is hidden, the icon stays"

stop_monitor
wait_for 5 bash -c "! xwininfo -id $icon >/dev/null 2>&1" || fail "the icon stays after SIGTERM"
echo "PASS ($case_name)"

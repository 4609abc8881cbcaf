#!/usr/bin/env bash
# End to end: the monitor's windows under a window manager (openbox) with a notification area
# (trayer), as on a panel's desktop. The operator opens the window from the tray and hides it with
# "Minimize"; +12V fails: the popup is whole from its first frame and stays above every window,
# also above the settings program opened after it, and a click on it lands on it. The window
# functions each kind of window offers, as the window manager reports them: the main window can be
# minimized, none can be resized or maximized, the popup and the Reset box do not stay minimized,
# the box is a dialog transient for the main window and lies above it.
#
# usage: desktop_windows.sh BIN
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
# shellcheck source=tests/e2e/e2e_wm.sh
source "$here/e2e_wm.sh"
e2e_under_xvfb "$@"
shift
e2e_x11_init "$1" desktop_windows
unset QV_MSGBOX_ANSWER # the Reset box stays on screen, as for an operator
cpid=""
trap 'stop_trayer; [ -n "$cpid" ] && kill "$cpid" 2>/dev/null; stop_openbox; e2e_cleanup' EXIT
e2e_window_mode user
minimize_dlu="169 221 47 15" # "Minimize" of template 104
popup_ok_dlu="92 24 50 14"   # "OK" of template 102, as the popup keeps it for one line; each more
# line moves it down by the line's height
e2e_on_fail() {
    window_on_fail desktop_windows
    echo "--- stacking, bottom up:"
    wm_stacking | while read -r w; do echo "$w $(xprop -id "$w" WM_NAME 2>/dev/null)"; done
}

# The window functions of WINDOW: the window manager offers neither RESIZE nor MAXIMIZE (the
# templates give fixed sizes) but CLOSE (each has a close box); the hints name minimize only for a
# minimize box. openbox offers minimize on every window whatever the hints say, so a window without
# one must not stay minimized; a box minimized goes with its owner, which has one.
expect_functions() { # NAME WINDOW minimize|no-minimize|owned
    local action functions
    for action in RESIZE MAXIMIZE; do
        ! wm_has "$2" _NET_WM_ALLOWED_ACTIONS "_NET_WM_ACTION_$action" || fail "the $1 offers $action"
    done
    wm_has "$2" _NET_WM_ALLOWED_ACTIONS _NET_WM_ACTION_CLOSE || fail "the $1 offers no close"
    functions="$(xprop -id "$2" _MOTIF_WM_HINTS | sed -n 's/.*= 0x[0-9a-f]*, \(0x[0-9a-f]*\),.*/\1/p')"
    [ -n "$functions" ] || fail "the $1 has no window functions in its hints"
    [ $((functions & 0x10)) -eq 0 ] || fail "the hints of the $1 name maximize"
    [ $((functions & 0x20)) -ne 0 ] || fail "the hints of the $1 name no close"
    if [ "$3" = minimize ]; then
        [ $((functions & 0x8)) -ne 0 ] || fail "the hints of the $1 name no minimize"
        wm_has "$2" _NET_WM_ALLOWED_ACTIONS _NET_WM_ACTION_MINIMIZE || fail "the $1 offers no minimize"
    else
        [ $((functions & 0x8)) -eq 0 ] || fail "the hints of the $1 name minimize"
    fi
    if [ "$3" = no-minimize ]; then
        xdotool windowminimize "$2" || fail "xdotool could not minimize the $1"
        sleep 1
        wm_viewable "$2" || fail "the $1 was minimized though its template has no minimize box"
    fi
    echo "$1: hints' functions $functions, offered: $(wm_atoms "$2" _NET_WM_ALLOWED_ACTIONS | sed 's/_NET_WM_ACTION_//' | tr '\n' ' ')"
}

start_openbox
start_trayer
"$bin/qvsim" reset >/dev/null
volt Message 1
"$bin/qvwatch" 2>"$state/qvwatch.err" &
pid=$!
wait_polling
wait_for 10 tray_icon_of qvwatch >/dev/null || fail "no icon of qvwatch in the notification area"
icon="$(tray_icon_of qvwatch)"

# 1. Opened from the tray, hidden with "Minimize".
open_from_tray() {
    local ix iy
    read -r ix iy <<<"$(xwininfo -id "$icon" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print int(w / 2), int(h / 2) }')"
    local try
    for try in 1 2; do
        xdotool mousemove --window "$icon" "$ix" "$iy" click --repeat 2 --delay 80 1 || fail "xdotool could not double-click the icon"
        wait_for 5 find_window "$title" && return 0
        echo "double-click $try on the icon opened no window" # seen once in five runs: tried again
    done
    fail "two double-clicks on the icon did not open the window"
}
open_from_tray
main="$win"
wm_has "$main" _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL || fail "the main window is no normal window"
expect_functions "main window" "$main" minimize
sleep 0.5 # as an operator: the window has been seen
click "Minimize" "$minimize_dlu"
wait_for 10 bash -c "! xdotool search --onlyvisible --name '^$title\$' >/dev/null 2>&1" ||
    fail "\"Minimize\" did not hide the window"
echo "opened from the tray and hidden with Minimize"
sleep 1 # the failure comes later, after the window manager has settled

# 2. +12V fails: the popup, whole as soon as it is seen, and above; +5V fails too: the popup
# grows by a line, whole again at once.
# Whole: under 5 % of the sampled pixels black (the text and the icon's outline are a few). A
# window is black between its mapping and its first paint, which a loaded machine makes visible
# for a moment; the fault stays until the operator clicks, so the popup has 3 s to be whole.
popup_is_whole() {
    local pw ph
    black="$(black_pixels "$popup")"
    read -r _ _ pw ph <<<"$(client_geometry "$popup")"
    sampled=$((pw * ((ph + 3) / 4)))
    [ $((black * 20)) -le "$sampled" ]
}
expect_whole_popup() { # WHEN
    local first=""
    popup_is_whole || first=" (at first $black of $sampled)"
    wait_for 3 popup_is_whole || fail "the popup is not drawn whole $1: $black of $sampled sampled pixels are black"
    echo "popup $popup: $black of $sampled sampled pixels black $1$first"
}
popup_height() { client_geometry "$popup" | awk '{ print $4 }'; }
"$bin/qvsim" set channel.12v.value 13500
wait_for 10 find_window "Popup Message" || fail "no popup within 10 s of +12V failing"
popup="$win"
expect_whole_popup "right after it appeared"
one_line="$(popup_height)"
"$bin/qvsim" set channel.5v.value 6000
wait_for 10 bash -c "[ \"\$(xwininfo -id $popup | awk '/Height:/ { print \$2 }')\" -gt $one_line ]" ||
    fail "the popup did not grow within 10 s of +5V failing"
expect_whole_popup "right after it grew"
wait_for 3 wm_has "$popup" _NET_WM_STATE _NET_WM_STATE_ABOVE || fail "the popup is not kept above (state: $(wm_atoms "$popup" _NET_WM_STATE | tr '\n' ' '))"
[ -z "$(wm_transient_for "$popup")" ] || fail "the popup is transient for another window"
expect_functions popup "$popup" no-minimize

# 3. The main window again, "Reset": its box is a dialog of the main window, above it.
open_from_tray
click "Reset" "$reset_dlu"
wait_for 10 find_window "Reset Message" || fail "no Reset box within 10 s of \"Reset\""
box="$win"
wm_has "$box" _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_DIALOG || fail "the Reset box is no dialog: $(wm_atoms "$box" _NET_WM_WINDOW_TYPE)"
[ "$(wm_transient_for "$box")" = "$main" ] || fail "the Reset box is transient for \"$(wm_transient_for "$box")\", not the main window $main"
wm_above "$box" "$main" || fail "the Reset box lies below the main window"
expect_functions "Reset box" "$box" owned

# 4. The settings program opened after the popup: the popup stays above it and above the box,
# and a click on the popup's "OK" lands on the popup.
"$bin/qvconfig" 2>"$state/qvconfig.err" &
cpid=$!
wait_for 15 find_window "Orvane Property" || fail "no settings sheet within 15 s"
sheet="$win"
[ -z "$(wm_transient_for "$sheet")" ] || fail "the sheet is transient for another window"
expect_functions "settings sheet" "$sheet" no-minimize
popup_on_top() {
    local other
    for other in "$sheet" "$box" "$main"; do
        wm_above "$popup" "$other" || return 1
    done
}
wait_for 5 popup_on_top || fail "the popup lies below another window"
echo "stacking, bottom up: $(wm_stacking | tr '\n' ' ') (popup $popup, sheet $sheet, box $box, main $main)"
win="$popup"
read -r px py _ _ <<<"$(client_geometry "$popup")"
read -r ox oy <<<"$(centre "$popup_ok_dlu")"
oy=$((oy + $(popup_height) - one_line))
xdotool mousemove $((px + ox)) $((py + oy)) click 1 || fail "xdotool could not click the popup"
wait_for 5 bash -c "! xwininfo -id $popup 2>/dev/null | grep -q IsViewable" ||
    fail "a click on the popup's \"OK\" did not reach the popup"
wm_viewable "$sheet" || fail "the sheet went with the click on the popup"
echo "a click on the popup's OK hid the popup; the sheet stays"
echo "PASS ($case_name)"

#!/usr/bin/env bash
# End to end: an operator changes settings in the real qvconfig while the real qvwatch runs, on
# an X server of their own (Xvfb, no window manager), with xdotool's keys as an operator's:
#   1. Escape does nothing; on the "Voltage" page "Enable" is switched off and Return presses OK:
#      qvreg shows "Flag" = "0" and qvwatch's seven voltage rows turn disabled at its next poll.
#   2. With the monitor stopped, a timeout of 60 typed on the "Watchdog Timer" page and OK:
#      the simulated board's watchdog period is 60.
#   3. A change, then the close box (WM_DELETE_WINDOW, as a window manager sends it): the
#      question "Save changes to the registry?" is asked; answered "No", nothing is saved.
#
# usage: config_sheet.sh BIN          Every wait is bounded.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

# shellcheck source=tests/e2e/e2e_lib.sh
source "$here/e2e_lib.sh"
# shellcheck source=tests/e2e/e2e_x11.sh
source "$here/e2e_x11.sh"
command -v python3 >/dev/null || { echo "FAIL: python3 not found; run scripts/setup" >&2; exit 1; }
e2e_under_xvfb "$@"
shift
e2e_x11_init "$1" config
xwin() { python3 "$here/xwin.py" "$@"; }
cpid=""

e2e_on_fail() {
    echo "--- qvconfig standard error:"
    cat "$state/qvconfig.err" 2>/dev/null || true
    [ -n "$cpid" ] && kill -KILL "$cpid" 2>/dev/null || true
}

# Starts qvconfig and waits for its sheet; sets cwin. The sheet opens with the focus on its tabs.
start_config() {
    "$bin/qvconfig" 2>"$state/qvconfig.err" &
    cpid=$!
    cwin=""
    local deadline=$(($(now_ms) + 30000))
    until find_window "Orvane Property"; do
        kill -0 "$cpid" 2>/dev/null || fail "qvconfig ended before its sheet was shown"
        [ "$(now_ms)" -lt "$deadline" ] || fail "no sheet \"Orvane Property\" within 30 s"
        sleep 0.1
    done
    cwin="$win"
    xdotool windowfocus "$cwin"
    wait_for 5 has_focus || fail "the sheet did not take the focus within 5 s"
}
has_focus() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$cwin" ]; }

keys() { xdotool key --delay 80 "$@" || fail "xdotool could not press $*"; }

# qvconfig has ended with status 0 within 10 s.
config_ended() {
    local deadline=$(($(now_ms) + 10000)) status=0
    while kill -0 "$cpid" 2>/dev/null; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "qvconfig still runs 10 s after $1"
        sleep 0.05
    done
    wait "$cpid" || status=$?
    cpid=""
    [ "$status" -eq 0 ] || fail "qvconfig exited with $status after $1"
}

setting() { "$bin/qvreg" query "HKLM\\SOFTWARE\\QV3820\\$1" "$2"; }

# The seven voltage status boxes of qvwatch's user window (template 104: x 200, width 47, rows at
# y 24 to 102): a point inside each, clear of its text and border.
start_monitor user
wait_polling
wait_for 30 find_window Orvane || fail "no monitor window within 30 s"
eval "$(xdotool getwindowgeometry --shell "$win")"
rows=(24 37 50 63 76 89 102)
colours() { # the colour of each voltage box, one line each
    local y
    for y in "${rows[@]}"; do
        xwin pixel $((X + $(px_x 243))) $((Y + $(px_y $((y + 3)))))
    done
}
monitored="$(colours)"
echo "voltage boxes while monitored: $(tr '\n' ';' <<<"$monitored")"

# 1. Escape, then "Voltage" (two tabs right), "Enable" (the page's first control) off, Return.
start_config
keys Escape
sleep 0.5
kill -0 "$cpid" 2>/dev/null || fail "Escape closed the sheet"
[ "$(setting VOLT Flag)" = 1 ] || fail "Escape changed a setting"
keys Right Right Tab space Return
config_ended "Return"
[ "$(setting VOLT Flag)" = 0 ] || fail "VOLT Flag is \"$(setting VOLT Flag)\" after OK, not 0"
echo "qvreg: VOLT Flag = 0 after OK"
# Every row turned from the monitored look to another, the same for all seven.
rows_disabled() {
    local now
    now="$(colours)"
    [ "$(sort -u <<<"$now" | wc -l)" -eq 1 ] && ! grep -qxF -f <(sort -u <<<"$monitored") <<<"$now"
}
wait_for 5 rows_disabled || fail "the monitor's voltage rows still look monitored 5 s after the change: $(colours | tr '\n' ';')"
echo "voltage boxes after the next poll: $(colours | tr '\n' ';')"
stop_monitor

# 2. The watchdog page (the first): Tab to "Enable", Tab to the timeout box, 60, Return.
reloads="$(sim watchdog.reloads)"
start_config
keys Tab Tab ctrl+a
xdotool type --delay 80 60
keys Return
config_ended "OK on the watchdog page"
[ "$(sim watchdog.period)" = 60 ] || fail "watchdog period $(sim watchdog.period) after OK, not 60"
[ "$(sim watchdog.reloads)" -gt "$reloads" ] || fail "OK did not reload the watchdog"
[ "$(setting WDT Timeout)" = 60 ] || fail "WDT Timeout is \"$(setting WDT Timeout)\", not 60"
echo "qvsim: watchdog period 60 after OK"

# 3. A change, then the close box: the question, answered "No" (button 2).
export QV_MSGBOX_ANSWER=2
start_config
keys Tab space
xwin close "$cwin" || fail "the close request could not be sent"
config_ended "the close box answered \"No\""
grep -q '^msgbox: Confirmation Message: Save changes to the registry?' "$state/qvconfig.err" ||
    fail "the close box did not ask whether to save"
[ "$(setting WDT Flag)" = 1 ] || fail "the close box answered \"No\" saved WDT Flag"
echo "close box: the question was asked; \"No\" saved nothing"
echo "PASS ($case_name)"

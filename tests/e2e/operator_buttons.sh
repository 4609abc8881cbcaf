#!/usr/bin/env bash
# End to end: an operator presses "Buzzer Off" and "Reset" in the real qvwatch window. qvwatch runs
# on an X server of its own (Xvfb, no notification area, so the monitor shows its window at start;
# no window manager, or openbox in the _openbox twin), and the buttons are clicked with xdotool at their place in the window, as
# the dialog template puts them. +12V is made to fail with qvsim; what follows is read back from
# the board (qvsim), the event log (qvevents) and tones.log.
#
# usage: operator_buttons.sh BIN MODE      MODE: user or supervisor
# Every wait is bounded.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

# shellcheck source=tests/e2e/e2e_lib.sh
source "$here/e2e_lib.sh"
# shellcheck source=tests/e2e/e2e_x11.sh
source "$here/e2e_x11.sh"
# shellcheck source=tests/e2e/e2e_window.sh
source "$here/e2e_window.sh"
e2e_under_xvfb "$@"
shift
e2e_x11_init "$1" "$2"
mode="$2"

e2e_window_mode "$mode"
e2e_on_fail() { window_on_fail "operator_buttons_${mode}"; }

# 1. "Buzzer" for "VOLT", the monitor started, polling, its window on screen with the template's
# client size (the client window's own, a window manager's frame aside).
volt Buzzer 1
start_monitor "$mode"
wait_polling
wait_for 30 find_window "$title" || fail "no visible window titled \"$title\" within 30 s"
eval "$(xdotool getwindowgeometry --shell "$win")"
read -r client_w client_h <<<"$client_dlu"
echo "window $win \"$title\" at ($X, $Y), ${WIDTH} x ${HEIGHT} pixels"
if [ "$WIDTH" -ne "$(px_x "$client_w")" ] || [ "$HEIGHT" -ne "$(px_y "$client_h")" ]; then
    fail "expected a client area of $(px_x "$client_w") x $(px_y "$client_h") pixels, got $WIDTH x $HEIGHT"
fi

# 2. +12V fails: its error and alarm-output records, the alarm output on, then the first tone.
t_fail="$(now_ms)"
"$bin/qvsim" set channel.12v.value 13500
wait_for 10 records_at_least 1 0xC0000002 0xC0000102 || fail "no records of +12V within 10 s of the failure"
wait_for 5 is_value output.alarm 1 || fail "the alarm output did not come on"
t_rec="$(now_ms)"
wait_for 15 at_least tones.log.count 1 || fail "no tone within 15 s of the failure"
echo "records $((t_rec - t_fail)) ms after the failure, first tone $(($(tone_ms 1) - t_fail)) ms after it"
expect_records 0xC0000002 1
expect_records 0xC0000102 1

# 3. "Buzzer Off": no new tone for 5 s. A tone whose tick came before the click was handled may
# still be recorded right after it; the buzzer sounds every 3 s, so a second one would show.
tones0="$(sim tones.log.count)"
t_click="$(now_ms)"
click "Buzzer Off" "$buzzer_off_dlu"
sleep_until $((t_click + 5500))
tones1="$(sim tones.log.count)"
[ "$tones1" -le $((tones0 + 1)) ] ||
    fail "$((tones1 - tones0)) tones in the 5.5 s after \"Buzzer Off\""
if [ "$tones1" -gt "$tones0" ]; then
    late=$(($(tone_ms "$tones1") - t_click))
    echo "one tone $late ms after the click, begun before it was handled"
    [ "$late" -le 2000 ] || fail "a tone $late ms after \"Buzzer Off\""
    sleep_until $(($(tone_ms "$tones1") + 5500))
    [ "$(sim tones.log.count)" -eq "$tones1" ] || fail "the buzzer sounds again after \"Buzzer Off\""
fi
echo "tones: $tones0 at the click, $(sim tones.log.count) $(($(now_ms) - t_click)) ms later"
[ "$(sim output.alarm)" -eq 1 ] || fail "\"Buzzer Off\" switched the alarm output off"
[ "$(reset_boxes)" -eq 0 ] || fail "\"Buzzer Off\" asked to reset"

# 4. "Reset", confirmed: the alarm output goes off; +12V is still out of range, so the next poll
# raises the error again: a second error record, a second alarm-output record, the output on.
writes0="$(sim output.alarm.writes)"
t_click="$(now_ms)"
click "Reset" "$reset_dlu"
wait_for 10 is_value output.alarm 0 ||
    fail "the alarm output was not seen off within 10 s of \"Reset\" (writes $writes0 before," \
        "$(sim output.alarm.writes) now; $(reset_boxes) reset box(es) shown)"
t_off="$(now_ms)"
wait_for 10 records_at_least 2 0xC0000002 0xC0000102 || fail "+12V was not raised again within 10 s of \"Reset\""
wait_for 5 is_value output.alarm 1 || fail "the alarm output did not come on again"
t_again="$(now_ms)"
echo "after \"Reset\": alarm output off within $((t_off - t_click)) ms, error raised again" \
    "within $((t_again - t_click)) ms (alarm output writes $writes0 -> $(sim output.alarm.writes))"
[ "$(reset_boxes)" -eq 1 ] || fail "expected one reset box, found $(reset_boxes)"
expect_records 0xC0000002 2
expect_records 0xC0000102 2

# 5. +12V back in range, "Reset" again: the alarm output goes off and nothing is recorded again
# over the following polls.
"$bin/qvsim" set channel.12v.value 12000
t_click="$(now_ms)"
click "Reset" "$reset_dlu"
wait_for 10 is_value output.alarm 0 || fail "the alarm output stayed on after the second \"Reset\""
t_off="$(now_ms)"
total="$(all_records_count)"
tones0="$(sim tones.log.count)"
reloads0="$(sim watchdog.reloads)"
sleep_until $((t_off + 3000))
polls=$(($(sim watchdog.reloads) - reloads0))
echo "second \"Reset\": alarm output off within $((t_off - t_click)) ms; then $polls polls in 3 s," \
    "$(($(all_records_count) - total)) new records, $(($(sim tones.log.count) - tones0)) tones"
[ "$polls" -ge 2 ] || fail "only $polls polls in the 3 s after the second \"Reset\""
[ "$(all_records_count)" -eq "$total" ] || fail "new records after the second \"Reset\" with +12V in range"
[ "$(sim output.alarm)" -eq 0 ] || fail "the alarm output came on again with +12V in range"
[ "$(sim tones.log.count)" -le $((tones0 + 1)) ] || fail "the buzzer still sounds after the second \"Reset\""
[ "$(reset_boxes)" -eq 2 ] || fail "expected two reset boxes, found $(reset_boxes)"

# 6. SIGTERM: exit status 0, the watchdog stopped.
stop_monitor
[ "$(sim watchdog.running)" -eq 0 ] || fail "the watchdog still runs after SIGTERM"
echo "qvwatch stopped the watchdog and exited 0"
echo "PASS ($case_name)"

#!/usr/bin/env bash
# End to end: a SMART log file that cannot be opened. The real qvwatch, on an X server of its own,
# shows its box "The SMART log file has not been opened." from inside the poll. The operator leaves
# it open for twice the watchdog's period: the watchdog must keep being reloaded meanwhile, so it
# never runs out. Then "OK" is clicked (once per disk), and the poll goes on. A second start ends
# with SIGTERM while the box is open.
#
# usage: smart_log_box.sh BIN
# Every wait is bounded.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/e2e/e2e_lib.sh
source "$here/e2e_lib.sh"
# shellcheck source=tests/e2e/e2e_x11.sh
source "$here/e2e_x11.sh"
e2e_under_xvfb "$@"
shift
e2e_x11_init "$1" smart_log_box
# The box waits for the operator: no scripted answer. The log folder does not exist.
unset QV_MSGBOX_ANSWER
export QV_PROGRAM_DIR="$state/no-such-folder"
e2e_on_fail() { x11_screen_shot smart_log_box; }

period_s=5 # "Timeout" of "WDT", its default
box_title="Error Message"

# The box's only button is centred in its row: the middle of the window, at the placeholders'
# height (y 37, 14 high in dialog units).
click_ok() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    local x=$((WIDTH / 2)) y=$(($(px_y 37) + $(px_y 14) / 2))
    xdotool mousemove --window "$win" "$x" "$y" click 1 || fail "xdotool could not click OK"
    echo "clicked OK at client ($x, $y) of box $win"
}
box_gone() { ! xdotool search --onlyvisible --name "^${box_title}\$" >/dev/null 2>&1; }
a_new_box() { find_window "$box_title" && [ "$win" != "$1" ]; }

"$bin/qvsim" reset >/dev/null
"$bin/qvreg" defaults >/dev/null
"$bin/qvreg" set 'HKLM\SOFTWARE\QV3820\SMART' Logfile 1 || fail "qvreg could not set SMART Logfile"
start_monitor supervisor
wait_polling

# 1. The first poll checks disk 0 and shows the box; the poll waits for it.
wait_for 30 find_window "$box_title" || fail "no box \"$box_title\" within 30 s"
first="$win"
t_open="$(now_ms)"
reloads="$(sim watchdog.reloads)"
echo "box $first open; watchdog running $(sim watchdog.running), period $(sim watchdog.period) s"
[ "$(sim watchdog.period)" -eq "$period_s" ] || fail "the watchdog's period is $(sim watchdog.period) s"

# 2. Left open for twice the watchdog's period: reloaded all along, never run out.
sleep_until $((t_open + 2 * period_s * 1000 + 1000))
box_gone && fail "the box closed by itself"
during=$(($(sim watchdog.reloads) - reloads))
gap="$(sim watchdog.longest_gap_ms)"
echo "with the box open $(($(now_ms) - t_open)) ms: $during reloads, longest gap $gap ms," \
    "expiries $(sim watchdog.expiries)"
[ "$(sim watchdog.expiries)" -eq 0 ] || fail "the watchdog ran out while the box was open"
[ "$(sim watchdog.timeout)" -eq 0 ] || fail "the watchdog's timeout is latched"
[ "$during" -ge $((2 * period_s - 1)) ] || fail "only $during reloads while the box was open"
[ "$gap" -lt 2500 ] || fail "a gap of $gap ms between two reloads"

# 3. "OK": the same check of disk 1 shows the box once more; "OK" again and the poll goes on.
click_ok
wait_for 10 a_new_box "$first" || fail "no second box (disk 1) after OK"
click_ok
wait_for 10 box_gone || fail "the box stays after the second OK"
reloads="$(sim watchdog.reloads)"
wait_for 10 at_least watchdog.reloads $((reloads + 3)) || fail "the polls did not go on after OK"
[ "$(sim watchdog.expiries)" -eq 0 ] || fail "the watchdog ran out"
expect_records 0xC000000E 0 # the disks are healthy: the judgement is not affected
echo "after OK: polling again ($(sim watchdog.reloads) reloads), expiries $(sim watchdog.expiries)"

stop_monitor

# 4. SIGTERM while the box is open ends qvwatch as a confirmed Close does: exit status 0, the
# watchdog stopped.
start_monitor user
wait_polling
wait_for 30 find_window "$box_title" || fail "no box \"$box_title\" after the second start"
stop_monitor
[ "$(sim watchdog.running)" -eq 0 ] || fail "the watchdog still runs after SIGTERM with the box open"
echo "SIGTERM with the box open: exit 0, watchdog stopped"
echo "PASS ($case_name)"

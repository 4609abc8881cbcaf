#!/usr/bin/env bash
# End to end: the SMART check of the real qvwatch on the simulated board. With "Logfile" on, the
# first poll checks both disks and writes their log files (in QV_PROGRAM_DIR). An attribute of
# disk 0 is driven below its drive threshold with qvsim; switching SMART monitoring off and on
# again, as the settings program would, makes the next poll check at once: one text-2 record with
# the attribute's 12 bytes, channel 14's alarm output, and 31 more log lines.
#
# usage: smart_check.sh BIN MODE      MODE: user or supervisor
# Every wait is bounded.
set -euo pipefail
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_init "$1" "smart_check $2"
mode="$2"
export QT_QPA_PLATFORM=offscreen QV_PROGRAM_DIR="$state/programs"
mkdir "$QV_PROGRAM_DIR"

smart() { "$bin/qvreg" set 'HKLM\SOFTWARE\QV3820\SMART' "$1" "$2" || fail "qvreg could not set SMART $1"; }
log_of() { echo "$QV_PROGRAM_DIR/$(date +%Y%m%d)_$1.log"; }
lines_of() { [ -f "$(log_of "$1")" ] && tr -cd '\n' <"$(log_of "$1")" | wc -c || echo 0; }
lines_are() { [ "$(lines_of "$1")" -eq "$2" ]; }
e2e_on_fail() {
    echo "--- log files:"
    ls -l "$QV_PROGRAM_DIR" || true
}

# 1. Log files on; the first poll checks both healthy disks at once.
"$bin/qvreg" defaults >/dev/null
smart Logfile 1
start_monitor "$mode"
wait_polling
wait_for 10 lines_are 0 32 || fail "disk 0's log has $(lines_of 0) lines, expected model, empty line, 30 entries"
wait_for 5 lines_are 1 32 || fail "disk 1's log has $(lines_of 1) lines"
[ "$(head -n 1 "$(log_of 0)")" = $'QV-SIM DISK 0\r' ] || fail "disk 0's log does not begin with its model"
grep -q $'^[0-9][0-9]:[0-9][0-9]:[0-9][0-9],5,51,100,100,0,0,0,0,0,0,0\r$' "$(log_of 0)" ||
    fail "no entry line of attribute 5 in disk 0's log"
expect_records 0xC000000E 0

# 2. Attribute 5 of disk 0 falls to 20 (its drive threshold is 36); SMART off and on again.
"$bin/qvsim" set disk.0.attr.5.current 20
smart Flag 0
reloads="$(sim watchdog.reloads)"
wait_for 10 at_least watchdog.reloads $((reloads + 2)) || fail "qvwatch stopped polling"
smart Flag 1
wait_for 10 records_at_least 1 0xC000000E || fail "no SMART record within 10 s"
line="$("$bin/qvevents" | awk '$6 == "0xC000000E"')"
echo "record: $line"
case "$line" in
*'"\nAttribute (5) \nDevice (0) QV-SIM DISK 0"  data: 05 33 00 14 64 00 00 00 00 00 00 00') ;;
*) fail "the SMART record's text or data: $line" ;;
esac
wait_for 5 records_at_least 1 0xC000010E || fail "no alarm-output record of channel 14"
wait_for 5 is_value output.alarm 1 || fail "the alarm output did not come on"
wait_for 5 lines_are 0 63 || fail "disk 0's log has $(lines_of 0) lines after the second check"

# 3. A third check writes no second record of the same attribute (once per run).
smart Flag 0
reloads="$(sim watchdog.reloads)"
wait_for 10 at_least watchdog.reloads $((reloads + 2)) || fail "qvwatch stopped polling"
smart Flag 1
wait_for 10 lines_are 0 94 || fail "disk 0's log has $(lines_of 0) lines after the third check"
expect_records 0xC000000E 1
expect_records 0xC000010E 1

stop_monitor
echo "PASS ($case_name)"

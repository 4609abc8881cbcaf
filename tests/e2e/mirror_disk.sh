#!/usr/bin/env bash
# End to end: the mirror set fails and recovers under the real qvwatch. The set is made "Reduced"
# with a broken master disk through qvsim; the operator reads the mirror boxes of the window (on
# an X server of its own, selecting each box's text), and the driver's error indication, the
# channel-13 record and its alarm output are read back with qvsim and qvevents. Back to good, the
# indication goes off and the boxes say "Good".
#
# usage: mirror_disk.sh BIN MODE      MODE: user or supervisor
# Every wait is bounded.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/e2e/e2e_lib.sh
source "$here/e2e_lib.sh"
# shellcheck source=tests/e2e/e2e_x11.sh
source "$here/e2e_x11.sh"
e2e_under_xvfb "$@"
shift
e2e_x11_init "$1" "mirror_disk $2"
mode="$2"

# The mirror boxes of each mode (array, master, slave, active), in dialog units.
case "$mode" in
supervisor)
    title="Orvane Administrator"
    array_dlu="39 176 43 12" master_dlu="85 176 43 12" slave_dlu="130 176 43 12" active_dlu="174 176 43 12"
    ;;
user)
    title="Orvane"
    array_dlu="50 147 47 14" master_dlu="105 147 47 14" slave_dlu="160 147 47 14" active_dlu="215 147 47 14"
    ;;
*)
    echo "unknown mode: $mode" >&2
    exit 2
    ;;
esac

e2e_on_fail() { x11_screen_shot "mirror_disk_${mode}"; }

boxes() { echo "$(box_text "$array_dlu")|$(box_text "$master_dlu")|$(box_text "$slave_dlu")|$(box_text "$active_dlu")"; }
boxes_are() { [ "$(boxes)" = "$1" ]; }

# 1. Mirror monitoring on, the monitor polling with the set good.
"$bin/qvreg" set 'HKLM\SOFTWARE\QV3820\MIRROR' Flag 1 || fail "qvreg could not set MIRROR Flag"
start_monitor "$mode"
wait_polling
wait_for 30 find_window "$title" || fail "no visible window titled \"$title\" within 30 s"
wait_for 5 boxes_are "Good|Good|Good|Master" || fail "boxes of a good set: $(boxes)"
[ "$(sim mirror.ide_err)" -eq 0 ] || fail "the error indication is on for a good set"

# 2. Reduced, master broken: the words, the indication on, one record of channel 13 and one of
# its alarm output (on by default), the alarm output switched on.
"$bin/qvsim" set mirror.array 4 disk.0.state 2
wait_for 10 is_value mirror.ide_err 1 || fail "the error indication did not come on"
wait_for 5 boxes_are "Reduced|Broken|Good|Master" || fail "boxes of a reduced set: $(boxes)"
wait_for 5 records_at_least 1 0xC000000D 0xC000010D || fail "no records of channel 13"
wait_for 5 is_value output.alarm 1 || fail "the alarm output did not come on"
reloads="$(sim watchdog.reloads)"
wait_for 10 at_least watchdog.reloads $((reloads + 3)) || fail "qvwatch stopped polling"
expect_records 0xC000000D 1
expect_records 0xC000010D 1
echo "reduced set: boxes $(boxes), indication $(sim mirror.ide_err), records once over 3 polls"

# 3. Good again: the indication goes off at the next poll; the boxes say "Good"; the alarm output
# stays on until Reset.
"$bin/qvsim" set mirror.array 0 disk.0.state 0
wait_for 10 is_value mirror.ide_err 0 || fail "the error indication stayed on"
wait_for 5 boxes_are "Good|Good|Good|Master" || fail "boxes of a good set again: $(boxes)"
[ "$(sim output.alarm)" -eq 1 ] || fail "the alarm output went off without Reset"
echo "good again: boxes $(boxes), indication $(sim mirror.ide_err)"

stop_monitor
echo "PASS ($case_name)"

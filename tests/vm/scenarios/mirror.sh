#!/usr/bin/env bash
# In the guest: the monitor watches an md RAID 1 of the two AHCI disks made by mdadm. A member
# failed with mdadm --fail gives Reduced and a broken disk; removed and added again the set
# rebuilds (ReBuild) and comes back Good. Channel 13's record is written once in an error period:
# after the operator's Reset (clicked in the window, on an X server in the guest) a new failure
# gives one more.
#
# usage: mirror.sh BIN
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/vm/guest_lib.sh
source "$here/../guest_lib.sh"
# shellcheck source=tests/e2e/e2e_x11.sh
source "$here/../../e2e/e2e_x11.sh"
# shellcheck source=tests/e2e/e2e_window.sh
source "$here/../../e2e/e2e_window.sh"
e2e_under_xvfb "$@"
shift
vm_init "$1" mirror
e2e_window_mode supervisor
export QT_QPA_PLATFORM=xcb QV_METRICS_FILE="$state/metrics.prom"
vm_disks
vm_mirror
e2e_on_fail() {
    echo "--- /proc/mdstat:"
    cat /proc/mdstat
    echo "--- metrics (mirror):"
    grep mirror "$QV_METRICS_FILE" || true
}
# The array's word as the metrics give it: 0 Good, 3 ReBuild, 4 Reduced.
array_is() { metric_is "qv3820_mirror_array_status{status=\"$2\"}" "$1"; }
disk_state() { metric_line "qv3820_mirror_disk_state{disk=\"$1\","; }

reg MIRROR Flag 1
reg MIRROR Alarm 0 # no alarm line on this board
reg MIRROR Message 0
vm_start_monitor
wait_for 60 array_is 0 Good || fail "the mirror is not Good within 60 s: $(metric_line qv3820_mirror_array_status)"
echo "mirror Good; disks: $(disk_state master) / $(disk_state slave)"
expect_records 0xC000000D 0

# 1. The slave fails.
mdadm /dev/md0 --fail "/dev/$slave_disk" || fail "mdadm --fail"
wait_for 10 array_is 4 Reduced || fail "not Reduced within 10 s: $(metric_line qv3820_mirror_array_status)"
wait_for 5 records_at_least 1 0xC000000D || fail "no record of channel 13"
echo "after --fail: $(metric_line qv3820_mirror_array_status), slave $(disk_state slave)"
metric_is 'qv3820_mirror_disk_state{disk="slave",status="Broken"}' 2 ||
    fail "the slave is not Broken: $(grep mirror_disk_state "$QV_METRICS_FILE")"

# 2. Removed and added again: a rebuild, slowed so the monitor sees it, then Good.
mdadm /dev/md0 --remove "/dev/$slave_disk" || fail "mdadm --remove"
echo 500 >/proc/sys/dev/raid/speed_limit_max
echo 100 >/proc/sys/dev/raid/speed_limit_min
mdadm /dev/md0 --add "/dev/$slave_disk" || fail "mdadm --add"
wait_for 20 array_is 3 ReBuild || fail "no ReBuild within 20 s: $(metric_line qv3820_mirror_array_status)"
echo "after --add: $(metric_line qv3820_mirror_array_status) ($(md_state sync_action))"
echo 200000 >/proc/sys/dev/raid/speed_limit_max
echo 100000 >/proc/sys/dev/raid/speed_limit_min
wait_for 60 array_is 0 Good || fail "not Good again within 60 s: $(metric_line qv3820_mirror_array_status)"
echo "rebuilt: $(metric_line qv3820_mirror_array_status); disks $(disk_state master) / $(disk_state slave)"

# 3. One record in the error period (it lasts until the operator's Reset).
sleep 3
expect_records 0xC000000D 1

# 4. Reset, and the master fails: a new error period, one more record.
wait_for 30 find_window "$title" || fail "no window titled \"$title\""
click "Reset" "$reset_dlu"
wait_for 10 metric_is qv3820_error_period 0 || fail "the error period did not end at Reset"
mdadm /dev/md0 --fail "/dev/$master_disk" || fail "mdadm --fail of the master"
wait_for 10 array_is 4 Reduced || fail "not Reduced within 10 s: $(metric_line qv3820_mirror_array_status)"
wait_for 5 records_at_least 2 0xC000000D || fail "no second record of channel 13 after Reset"
metric_is 'qv3820_mirror_disk_state{disk="master",status="Broken"}' 2 ||
    fail "the master is not Broken: $(grep mirror_disk_state "$QV_METRICS_FILE")"
sleep 3
expect_records 0xC000000D 2
stop_monitor
echo "PASS ($case_name)"

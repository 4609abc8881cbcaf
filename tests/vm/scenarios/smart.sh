#!/usr/bin/env bash
# In the guest: SMART of the two AHCI disks over real SG_IO (ATA PASS-THROUGH through libata's
# SCSI-ATA translation to QEMU's drives): the model from IDENTIFY, the 30 attributes and the
# verdict in the metrics, and the log lines of every check.
#
# usage: smart.sh BIN
set -euo pipefail
# shellcheck source=tests/vm/guest_lib.sh
source "$(dirname "$0")/../guest_lib.sh"
vm_init "$1" smart
export QV_METRICS_FILE="$state/metrics.prom" QV_PROGRAM_DIR="$state/programs"
mkdir "$QV_PROGRAM_DIR"
vm_disks
log_of() { echo "$QV_PROGRAM_DIR/$(date +%Y%m%d)_$1.log"; }
lines_of() { [ -f "$(log_of "$1")" ] && tr -cd '\n' <"$(log_of "$1")" | wc -c || echo 0; }
lines_are() { [ "$(lines_of "$1")" -eq "$2" ]; }
e2e_on_fail() {
    echo "--- log files:"
    ls -l "$QV_PROGRAM_DIR" || true
    head -n 40 "$(log_of 0)" 2>/dev/null || true
    echo "--- metrics (smart):"
    grep smart "$QV_METRICS_FILE" || true
}

reg SMART Flag 1
# A rule of the integrator's for disk B's model: its airflow temperature (the raw value's low
# byte; QEMU's drive reports 31) fails from 30 on. Disk A has no rule: the drive's own thresholds.
"$bin/qvreg" import - <<'RULES' || fail "qvreg could not import the SMART rule"
REGEDIT4

[HKEY_LOCAL_MACHINE\SOFTWARE\QV3820\SMART\QVVM DISK B\00]
"ID"="190"
"Name"="Airflow Temperature"
"Threshold"="1E"
"RAWFlag"="1"
"RAWMask"="FFFFFFFFFF00"
RULES
reg SMART Logfile 1
reg SMART Alarm 0 # no alarm line on this board
reg SMART Message 0
vm_start_monitor
wait_for 60 lines_are 0 32 || fail "disk 0's log has $(lines_of 0) lines, expected model, empty line, 30 entries"
wait_for 10 lines_are 1 32 || fail "disk 1's log has $(lines_of 1) lines"
for disk in 0 1; do
    model="$(head -n 1 "$(log_of "$disk")" | tr -d '\r')"
    echo "disk $disk: $model"
    case "$model" in "QVVM DISK "[AB]) ;; *) fail "disk $disk's log begins with \"$model\", not its model" ;; esac
done
# QEMU's drives report seven attributes, among them 190 (airflow temperature: value 69, raw
# 31 °C); an entry line is the time and the attribute's bytes as the drive returned them.
grep -q $'^[0-9][0-9]:[0-9][0-9]:[0-9][0-9],190,3,69,69,31,0,31,31,0,0,0\r$' "$(log_of 0)" ||
    fail "no entry line of attribute 190 as QEMU's drive reports it in disk 0's log"
entries="$(grep -cE $'^[0-9]{2}:[0-9]{2}:[0-9]{2},[1-9][0-9]*,' "$(log_of 0)" || true)"
echo "disk 0: $entries attributes with an identifier"
# The verdicts: disk A by the drive's thresholds, disk B by the rule; one record of disk B's
# attribute with its bytes.
wait_for 10 metric_is 'qv3820_smart_status{disk="0",model="QVVM DISK A",status="No Error"}' 0 ||
    fail "the metrics give disk 0 as: $(grep '^qv3820_smart_status' "$QV_METRICS_FILE")"
metric_is 'qv3820_smart_status{disk="1",model="QVVM DISK B",status="Error"}' 1 ||
    fail "the metrics give disk 1 as: $(grep '^qv3820_smart_status' "$QV_METRICS_FILE")"
wait_for 5 records_at_least 1 0xC000000E || fail "no SMART record of disk B's attribute"
line="$("$bin/qvevents" | awk '$6 == "0xC000000E"')"
echo "record: $line"
case "$line" in
*'"\nAttribute (190) Airflow Temperature\nDevice (1) QVVM DISK B"  data: BE 03 00 45 45 1F 00 1F 1F 00 00 00') ;;
*) fail "the SMART record's text or data: $line" ;;
esac
sleep 3
expect_records 0xC000000E 1
stop_monitor
echo "PASS ($case_name)"

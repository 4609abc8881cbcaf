#!/usr/bin/env bash
# In the guest: the "OS Shutdown" error action is carried out. +12V fails on the lm87 with its
# "Shutdown" action on; the monitor, on the Linux backend with QV_POWER unset, asks the system to
# power off (the guest has no systemd: its poweroff command), and the guest powers off, which the
# runner sees as QEMU's guest-shutdown event.
#
# usage: power.sh BIN
set -euo pipefail
# shellcheck source=tests/vm/guest_lib.sh
source "$(dirname "$0")/../guest_lib.sh"
vm_init "$1" power
unset QV_POWER QV_POWER_COMMANDS
export QV_METRICS_FILE="$state/metrics.prom"
vm_hwmon_chips
reg VOLT Flag 1
reg VOLT Alarm 0 # no alarm line on this board
reg VOLT Shutdown 1
vm_start_monitor
wait_for 60 metric_is 'qv3820_voltage_volts{channel="+12V"}' 12.000 || fail "the monitor does not read +12V within 60 s"
lm87 0x24 216
lm87 0x42 0x01
vm_expect_poweroff 30
wait_for 30 records_at_least 1 0xC0000502 || fail "no shutdown record of +12V within 30 s"
vm_wait_for_the_end

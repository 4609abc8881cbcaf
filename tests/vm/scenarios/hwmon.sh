#!/usr/bin/env bash
# In the guest: the monitor reads supplies and temperatures from real kernel chip drivers (lm87
# and lm90 on i2c-stub). Values and alarms set in the chips' registers with i2cset must show in
# the supervisor window (on an X server in the guest), in the VLT and TMP words another station
# reads (qvremote on loopback) and in the metrics file, each within two polls plus the driver's own
# update interval; +12V failing gives its records once.
#
# usage: hwmon.sh BIN
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/vm/guest_lib.sh
source "$here/../guest_lib.sh"
# shellcheck source=tests/e2e/e2e_x11.sh
source "$here/../../e2e/e2e_x11.sh"
e2e_under_xvfb "$@"
shift
vm_init "$1" hwmon
export QT_QPA_PLATFORM=xcb QV_METRICS_FILE="$state/metrics.prom"
vm_hwmon_chips
vm_syslog

port="$(free_base_port)" || fail "no free UDP port found"
remote() { "$bin/qvremote" --port "$port" --timeout 1000 "$@"; }
word() { remote read "$1" "$2" 1 | sed -n "s/^$1 $2: \\(-\\{0,1\\}[0-9]*\\) .*/\\1/p"; }
word_is() { [ "$(word "$1" "$2")" = "$3" ]; }
box_is() { [ "$(box_text "$1")" = "$2" ]; }
# The supervisor window's value boxes, in dialog units.
v12_status="58 36 43 12" v12_value="109 36 43 12" v12_upper="164 36 43 12" v33_value="109 14 43 12"
m5_value="109 47 43 12" cpu_status="58 120 43 12" cpu_value="109 120 43 12" cpu_upper="164 120 43 12"
system_value="109 109 43 12"

reg VOLT Flag 1
reg VOLT Alarm 0 # no alarm line on this board (the lines are not described)
reg VOLT Buzzer 1
reg TEMP Flag 1
reg TEMP Alarm 0
reg NETRAS Flag 1
reg NETRAS Interface 127.0.0.1
reg NETRAS Port "$port"
vm_start_monitor
wait_for 60 find_window "Orvane Administrator" || fail "no supervisor window within 60 s"

# 1. The chips' readings, converted by the board's dividers.
wait_for 10 box_is "$v12_value" "12.00" || fail "+12V shows \"$(box_text "$v12_value")\", not 12.00"
box_is "$v12_upper" "13.00" || fail "+12V's upper limit shows \"$(box_text "$v12_upper")\", not the chip's 13.00"
box_is "$v33_value" "3.30" || fail "+3.3V shows \"$(box_text "$v33_value")\""
box_is "$m5_value" "-5.00" || fail "-5V shows \"$(box_text "$m5_value")\""
box_is "$system_value" "35" || fail "System shows \"$(box_text "$system_value")\""
box_is "$cpu_value" "47" || fail "CPU shows \"$(box_text "$cpu_value")\""
box_is "$cpu_upper" "80" || fail "CPU's upper limit shows \"$(box_text "$cpu_upper")\""
box_is "$v12_status" "No Error" || fail "+12V status shows \"$(box_text "$v12_status")\""
wait_for 10 word_is VLT 3 12000 || fail "VLT word 3 reads \"$(word VLT 3)\", not 12000"
wait_for 5 metric_is 'qv3820_voltage_volts{channel="+12V"}' 12.000 ||
    fail "the metrics give +12V as \"$(metric 'qv3820_voltage_volts{channel="+12V"}')\""
metric_is 'qv3820_temperature_celsius{channel="CPU"}' 47 ||
    fail "the metrics give the CPU as \"$(metric 'qv3820_temperature_celsius{channel="CPU"}')\""
echo "read from the chips: +12V 12.00 V (limit 13.00), +3.3V 3.30 V, -5V -5.00 V, System 35, CPU 47"

# 2. +12V at 13.50 V with the chip's alarm bit: seen everywhere within the bound.
# Bound: two polls (1 s each) plus the lm87's update interval (1 s), plus two seconds for a guest
# without acceleration on a loaded host; the checks run one after another, so each figure is the
# time from the write to the end of its own check.
bound=5000
seen_within() { # WHAT COMMAND...
    local what="$1" t
    shift
    wait_for 10 "$@" || fail "$what not seen within 10 s"
    t=$(($(now_ms) - t0))
    vm_figure "hwmon_$what" "${t}ms"
    [ "$t" -le "$bound" ] || fail "$what took $t ms, more than $bound"
}
t0="$(now_ms)"
lm87 0x24 216
lm87 0x42 0x01
seen_within 12v_metrics metric_is 'qv3820_channel_event{channel="+12V"}' 1
seen_within 12v_remote word_is VLT 3 13500
seen_within 12v_window box_is "$v12_value" "13.50"
box_is "$v12_status" "Error" || fail "+12V status shows \"$(box_text "$v12_status")\""
err="$(word ERR 0)"
[ $((err & 8)) -eq 8 ] || fail "ERR is $err, without +12V's bit 3"
metric_is 'qv3820_voltage_volts{channel="+12V"}' 13.500 || fail "the metrics give +12V as \"$(metric 'qv3820_voltage_volts{channel="+12V"}')\""

# 3. The CPU over its limit (the lm90's remote high alarm): seen the same way.
t0="$(now_ms)"
lm90 0x01 85
lm90 0x02 0x10
seen_within cpu_metrics metric_is 'qv3820_temperature_celsius{channel="CPU"}' 85
seen_within cpu_window box_is "$cpu_value" "85"
box_is "$cpu_status" "Error" || fail "CPU status shows \"$(box_text "$cpu_status")\""
tmp="$(remote read TMP 0 2)" || fail "reading TMP failed: $tmp"
grep -q ": 85 " <<<"$tmp" || fail "no TMP word reads 85: $tmp"

# 4. Records once per error period: +12V's error and buzzer records, still one each after
# more polls while it keeps failing.
sleep 4
for id in 0xC0000002 0xC0000302 0xC0000008; do
    expect_records "$id" 1
done
stop_monitor
echo "PASS ($case_name)"

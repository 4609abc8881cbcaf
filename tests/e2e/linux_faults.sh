#!/usr/bin/env bash
# End to end: what the operator meets when the Linux backend cannot reach a described device, on
# the real qvwatch (supervisor mode, an X server of its own) over a copy of the recorded panel.
#   unreadable-input  +12V's chip input replaced by a folder (a read fails, also for root): at
#                     every poll the remote word reads "driver call failed" (9535), the metrics
#                     file has no +12V sample, the value box keeps its last value and the notice
#                     window is shown once, with one line on standard error and in syslog; all is
#                     as before when the file is back
#   watchdog-denied   the watchdog device refuses to be opened (EACCES) once the reset on expiry
#                     is enabled: the notice window and a line naming the device, and the metrics
#                     never call the watchdog running
#   gpio-denied       the GPIO chip may not be opened: its lines (inputs and outputs) fail with
#                     that reason, the notice is shown, the voltages and temperatures go on
#
# usage: linux_faults.sh BIN SOURCE_DIR CASE
# Every wait is bounded.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/e2e/e2e_lib.sh
source "$here/e2e_lib.sh"
# shellcheck source=tests/e2e/e2e_x11.sh
source "$here/e2e_x11.sh"
e2e_under_xvfb "$@"
shift
e2e_x11_init "$1" "linux_faults_$3"
source_dir="$2"
fault="$3"

describe_linux_board "$source_dir"
export QV_METRICS_FILE="$state/qv3820.prom"
start_syslog
e2e_on_fail() {
    x11_screen_shot "linux_faults_$fault"
    echo "--- the metrics file:"
    cat "$QV_METRICS_FILE" 2>/dev/null || true
    echo "--- syslog:"
    cat "$state/syslog.txt" 2>/dev/null || true
    echo "--- watchdog.log (last lines):"
    tail -n 8 "$record/watchdog.log" 2>/dev/null || true
}

port="$(free_base_port)" || fail "no free UDP port found"
reg() { "$bin/qvreg" set "HKLM\\SOFTWARE\\QV3820\\$1" "$2" "$3" || fail "qvreg could not set $1 $2"; }
remote() { "$bin/qvremote" --port "$port" --timeout 1000 "$@"; }
# The last line of a one-word read: "result 0 (success): 1 of 1 done" or the failure's result.
result_of() { remote read "$1" "$2" 1 2>/dev/null | tail -n 1 || true; }
result_is() { [[ "$(result_of "$1" "$2")" == "result $3 "* ]]; }
word() { remote read "$1" "$2" 1 2>/dev/null | sed -n "s/^$1 $2: \\(-\\{0,1\\}[0-9]*\\) .*/\\1/p"; }
metric() { awk -v s="$1" '$1 == s { print $2 }' "$QV_METRICS_FILE" 2>/dev/null; }
metric_is() { [ "$(metric "$1")" = "$2" ]; }
has_metric() { [ -n "$(metric "$1")" ]; }
box_is() { [ "$(box_text "$1")" = "$2" ]; }
notice_shown() { xdotool search --onlyvisible --name '^Orvane$' >/dev/null 2>&1; }
told() { grep -q -- "$1" "$state/qvwatch.err" && syslog_has "$1"; }
# COMMAND checked COUNT times, 1.1 s apart: each time after another poll (one a second).
every_poll_for() { # COUNT COMMAND...
    local n="$1"
    shift
    for _ in $(seq "$n"); do
        "$@" || return 1
        sleep 1.1
    done
}

v12_value="109 36 43 12" cpu_value="109 120 43 12"
v12='qv3820_voltage_volts{channel="+12V"}'
cpu='qv3820_temperature_celsius{channel="CPU"}'
driver_line='Driver calls fail: '

# The remote service on loopback; the recorded panel has no backlight failure input, so its
# monitoring is off, as the board description's manual says of a part not described.
"$bin/qvreg" defaults >/dev/null
reg NETRAS Flag 1
reg NETRAS Interface 127.0.0.1
reg NETRAS Port "$port"
reg LIGHT Flag 0
# The monitor started in supervisor mode, its window found and its metrics written.
start_supervisor() {
    "$bin/qvwatch" supervisorkey 2>"$state/qvwatch.err" &
    pid=$!
    wait_for 30 find_window "Orvane Administrator" || fail "no supervisor window within 30 s"
    wait_for 10 has_metric "$cpu" || fail "no metrics within 10 s"
}

case "$fault" in
unreadable-input)
    input="$sysfs/class/hwmon/hwmon1/in1_input"
    start_supervisor
    wait_for 10 box_is "$v12_value" "12.10" || fail "+12V shows \"$(box_text "$v12_value")\", not 12.10"
    wait_for 10 result_is VLT 3 0 || fail "VLT 3 gave \"$(result_of VLT 3)\""
    [ "$(word VLT 3)" = 12096 ] || fail "VLT 3 reads $(word VLT 3), not 12096"
    notice_shown && fail "a notice is shown before any fault"

    # The file removed and a folder in its place: every read of it fails, whoever reads.
    rm "$input"
    mkdir "$input"
    wait_for 5 result_is VLT 3 9535 || fail "VLT 3 gave \"$(result_of VLT 3)\" with the input unreadable"
    wait_for 5 notice_shown || fail "no notice within 5 s of the input becoming unreadable"
    wait_for 5 told "${driver_line}+12V;" || fail "no line naming +12V on standard error and in syslog"
    metric_ok() { ! has_metric "$v12" && has_metric "$cpu"; }
    polls_ok() { result_is VLT 3 9535 && metric_ok; }
    every_poll_for 4 polls_ok || fail "a poll gave VLT 3 \"$(result_of VLT 3)\", +12V metric \"$(metric "$v12")\""
    box_is "$v12_value" "12.10" || fail "+12V's value box shows \"$(box_text "$v12_value")\", not its last value"
    [ "$(syslog_lines "$driver_line")" -eq 1 ] || fail "the failure was told $(syslog_lines "$driver_line") times"
    [ "$(syslog_lines 'in1_input cannot be read')" -eq 1 ] || fail "the backend told the file $(syslog_lines 'in1_input cannot be read') times"
    echo "input unreadable: VLT 3 $(result_of VLT 3), no +12V metric, the value box kept, the notice shown"

    # The file back, with another value: read again at once.
    rmdir "$input"
    echo 1000 >"$input"
    wait_for 5 result_is VLT 3 0 || fail "VLT 3 gave \"$(result_of VLT 3)\" after the file was back"
    [ "$(word VLT 3)" = 12000 ] || fail "VLT 3 reads $(word VLT 3), not 12000"
    wait_for 5 metric_is "$v12" 12.000 || fail "+12V metric \"$(metric "$v12")\" after the file was back"
    wait_for 5 box_is "$v12_value" "12.00" || fail "+12V shows \"$(box_text "$v12_value")\", not 12.00"
    wait_for 5 told 'Driver calls work again' || fail "the end of the failure was not told"
    echo "input back: VLT 3 = $(word VLT 3), +12V $(metric "$v12") V"
    ;;
watchdog-denied)
    reg WDT Flag 1
    reg WDT Reset 0
    start_supervisor
    wait_for 10 metric_is qv3820_watchdog_running 1 || fail "the watchdog does not run with its reset masked"
    notice_shown && fail "a notice is shown before any fault"
    # The device refuses (as /dev/watchdog does an operator without the right); the reset enabled.
    : >"$record/watchdog.denied"
    reg WDT Reset 1
    wait_for 5 notice_shown || fail "no notice within 5 s of the watchdog being refused"
    wait_for 5 told 'watchdog .*cannot open.*Permission denied' || fail "the device's refusal was not told"
    told "${driver_line}watchdog reload;" || fail "no line naming the watchdog's reload"
    never_running() { ! metric_is qv3820_watchdog_running 1 && has_metric "$cpu"; }
    every_poll_for 4 never_running || fail "the metrics say the watchdog runs: $(metric qv3820_watchdog_running)"
    since="$(metric qv3820_watchdog_since_reload_seconds)"
    awk -v s="$since" 'BEGIN { exit !(s >= 3) }' || fail "a refused reload counted as one: ${since} s since the last"
    grep -q '^open$' "$record/watchdog.log" 2>/dev/null && fail "the refused device was opened"
    echo "watchdog refused: the notice shown, watchdog_running \"$(metric qv3820_watchdog_running)\""
    ;;
gpio-denied)
    # The chip is there but may not be opened, from the start.
    : >"$record/gpio/gpiochip0/denied"
    start_supervisor
    wait_for 10 box_is "$cpu_value" "47" || fail "CPU shows \"$(box_text "$cpu_value")\", not 47"
    wait_for 10 result_is VLT 3 0 || fail "VLT 3 gave \"$(result_of VLT 3)\" with the GPIO chip denied"
    wait_for 5 result_is DIN 0 9535 || fail "DIN 0 gave \"$(result_of DIN 0)\" with its chip denied"
    result_is ALM 0 9535 || fail "ALM 0 gave \"$(result_of ALM 0)\" with its chip denied"
    wait_for 5 notice_shown || fail "no notice with the inputs' chip denied"
    wait_for 5 told 'gpio chip "gpiochip0" cannot be opened: Permission denied' ||
        fail "the chip's reason was not told"
    grep -q 'gpiochip0.*not found' "$state/qvwatch.err" && fail "the denied chip was called not found"
    told "${driver_line}Universal Input0, Univesal Input1;" || fail "no line naming the inputs"
    has_metric "$v12" || fail "the voltages stopped with the GPIO chip"
    echo "GPIO chip denied: DIN and ALM 9535, the voltages go on, the notice shown"
    ;;
*)
    fail "unknown case $fault"
    ;;
esac
stop_monitor
echo "PASS ($case_name)"

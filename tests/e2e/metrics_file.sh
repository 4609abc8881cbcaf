#!/usr/bin/env bash
# End to end: the real qvwatch (user mode, on an X server of its own so that Reset can be clicked)
# writes the metrics file named by QV_METRICS_FILE at every poll. promtool (Debian's prometheus)
# accepts every file seen; its values follow the board, read with qvsim, while +12V fails and
# after Reset.
#
# usage: metrics_file.sh BIN
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/e2e/e2e_lib.sh
source "$here/e2e_lib.sh"
# shellcheck source=tests/e2e/e2e_x11.sh
source "$here/e2e_x11.sh"
# shellcheck source=tests/e2e/e2e_window.sh
source "$here/e2e_window.sh"
command -v promtool >/dev/null || {
    echo "FAIL: promtool not found (Debian's prometheus package): run scripts/setup --tests" >&2
    exit 1
}
e2e_under_xvfb "$@"
shift
e2e_x11_init "$1" metrics_file
e2e_window_mode user
export QV_METRICS_FILE="$state/exporter/qv3820.prom"
mkdir -p "$state/exporter"
e2e_on_fail() {
    echo "--- the metrics file:"
    cat "$QV_METRICS_FILE" 2>/dev/null || true
    window_on_fail metrics_file
}

# The value of one series ("name" or "name{labels}") in the file as it is now.
metric() { awk -v s="$1" '$1 == s { print $2 }' "$QV_METRICS_FILE" 2>/dev/null; }
metric_is() { [ "$(metric "$1")" = "$2" ]; }
# promtool's verdict on the file as it is now; its lint findings fail the test too.
check_file() {
    local out
    out="$(promtool check metrics <"$QV_METRICS_FILE" 2>&1)" || fail "promtool check metrics: $out"
}
volts_of_mv() { awk -v mv="$1" 'BEGIN { printf "%.3f", mv / 1000 }'; }
v12='qv3820_voltage_volts{channel="+12V"}'
error12='qv3820_channel_error{channel="+12V"}'
alarm='qv3820_output_on{output="alarm"}'

start_monitor user
wait_polling
wait_for 10 test -s "$QV_METRICS_FILE" || fail "no metrics file within 10 s of the first poll"
check_file
[ "$(metric "$v12")" = "$(volts_of_mv "$(sim channel.12v.value)")" ] || fail "+12V reads $(metric "$v12")"
metric_is 'qv3820_temperature_celsius{channel="CPU"}' "$(sim channel.cpu.value)" || fail "CPU is not the board's"
metric_is "$error12" 0 || fail "+12V in error before it failed"

# +12V fails: its value, the latch, the error period, ERR bit 3 and the alarm output.
"$bin/qvsim" set channel.12v.value 13500
wait_for 10 metric_is "$error12" 1 || fail "+12V not in error in the file within 10 s"
wait_for 5 metric_is "$alarm" "$(sim output.alarm)" || fail "the alarm output is not the board's"
check_file
metric_is "$v12" 13.500 || fail "+12V reads $(metric "$v12") while failing"
metric_is 'qv3820_channel_event{channel="+12V"}' 1 || fail "the board's event of +12V is not 1"
metric_is qv3820_error_period 1 || fail "no error period"
metric_is qv3820_status_err 8 || fail "ERR is $(metric qv3820_status_err), not bit 3"
metric_is "$alarm" 1 || fail "the alarm output is not on"

# Repaired and Reset: everything back, and the file still whole at every look.
"$bin/qvsim" set channel.12v.value 12000
wait_for 30 find_window "$title" || fail "no visible window titled \"$title\" within 30 s"
click "Reset" "$reset_dlu"
wait_for 10 metric_is "$error12" 0 || fail "+12V still in error 10 s after Reset"
wait_for 5 metric_is "$alarm" 0 || fail "the alarm output still on in the file"
check_file
metric_is "$v12" 12.000 || fail "+12V reads $(metric "$v12") after Reset"
metric_is qv3820_error_period 0 || fail "the error period outlived Reset"
metric_is qv3820_status_err 0 || fail "ERR is $(metric qv3820_status_err) after Reset"
# Beside the file only the writer's hidden spare (no .prom name, so the collector never reads
# it) while the monitor runs, and nothing once it has ended.
[ "$(find "$state/exporter" -type f ! -name qv3820.prom ! -name .qv3820.prom.spare | wc -l)" -eq 0 ] ||
    fail "files beside the metrics file: $(ls -A "$state/exporter")"

stop_monitor
[ "$(find "$state/exporter" -type f | wc -l)" -eq 1 ] ||
    fail "files beside the metrics file after the monitor ended: $(ls -A "$state/exporter")"
echo "PASS ($case_name)"

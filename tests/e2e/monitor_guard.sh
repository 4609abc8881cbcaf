#!/usr/bin/env bash
# End to end: one monitor per panel. On real hardware (the Linux backend, over the recorded panel)
# the guard is the machine's: a second qvwatch with another state folder, as a user outside the
# group would have, says the monitor has started and ends with 1; a guard that cannot be made
# stops the start with the reason. On the simulated board the guard stays per board: two monitors
# of two state folders run side by side.
#
# usage: monitor_guard.sh BIN SOURCE_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/e2e/e2e_lib.sh
source "$here/e2e_lib.sh"
e2e_init "$1" "monitor_guard"
source_dir="$2"
second="$state/second"
mkdir -p "$second"
other=""
trap 'e2e_cleanup; [ -z "$other" ] || kill -KILL "$other" 2>/dev/null || true' EXIT

# A second qvwatch with the state folder $second; its status, its standard error in $second/err.
second_monitor() {
    local status=0
    QV_STATE_DIR="$second" timeout 30 "$bin/qvwatch" 2>"$second/err" || status=$?
    echo "$status"
}
wait_started() { wait_for 30 test -s "$1" || fail "qvwatch did not open the watchdog within 30 s"; }

# 1. Real hardware: the first monitor holds the machine's lock; the second ends at once.
describe_linux_board "$source_dir"
"$bin/qvreg" defaults >/dev/null
"$bin/qvreg" set 'HKLM\SOFTWARE\QV3820\WDT' Flag 1 >/dev/null
"$bin/qvreg" set 'HKLM\SOFTWARE\QV3820\WDT' Reset 1 >/dev/null
"$bin/qvwatch" 2>"$state/qvwatch.err" &
pid=$!
wait_started "$record/watchdog.log"
status="$(second_monitor)"
[ "$status" = 1 ] || fail "a second monitor on the same hardware exited with $status, not 1"
grep -q "Orvane has started." "$second/err" || fail "the second monitor did not say one has started: $(cat "$second/err")"
grep -c '^open$' "$record/watchdog.log" | grep -qx 1 || fail "the second monitor opened the watchdog"
stop_monitor

# 2. A guard that cannot be made: the monitor does not start and says why.
status=0
QV_RUN_DIR="$state/board.conf/run" timeout 30 "$bin/qvwatch" 2>"$second/err" || status=$?
[ "$status" = 1 ] || fail "a monitor without its guard exited with $status, not 1"
grep -q "single-instance lock of this machine cannot be made (the folder $state/board.conf/run cannot be made: Not a directory)" "$second/err" || fail "the reason was not told: $(cat "$second/err")"

# 3. The simulated board: per board, so two state folders run two monitors.
export QV_BOARD_CONF=""
start_monitor user
wait_polling
QV_STATE_DIR="$second" "$bin/qvreg" defaults >/dev/null
QV_STATE_DIR="$second" "$bin/qvsim" reset >/dev/null
QV_STATE_DIR="$second" "$bin/qvwatch" 2>"$second/err" &
other=$!
reloaded() { [ "$(QV_STATE_DIR="$second" "$bin/qvsim" get watchdog.reloads)" -ge 1 ]; }
wait_for 30 reloaded || fail "the monitor of the second board did not poll: $(cat "$second/err")"
kill -TERM "$other"
wait "$other" || fail "the second board's monitor did not end cleanly"
other=""
stop_monitor
echo "PASS ($case_name)"

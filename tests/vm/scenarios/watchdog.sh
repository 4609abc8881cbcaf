#!/usr/bin/env bash
# In the guest: the monitor arms the real i6300esb watchdog while the reset on expiry is enabled.
# Left running it keeps the guest up for three periods; a masked reset and a clean stop (SIGTERM)
# never reset it; a monitor that stops answering (SIGSTOP) lets the watchdog reset the guest within
# the period plus 2 s, which the runner sees as QEMU's watchdog event.
#   watchdog.sh BIN normal     the module as loaded by default
#   watchdog.sh BIN nowayout   loaded with nowayout=1: the kernel never stops it once armed, so the
#                              monitor keeps it pinged while the reset is masked
#   watchdog.sh BIN nowayout-stop   nowayout=1 and SIGTERM: the monitor says the machine will reset,
#                              and it does
set -euo pipefail
# shellcheck source=tests/vm/guest_lib.sh
source "$(dirname "$0")/../guest_lib.sh"
vm_init "$1" "watchdog $2"
mode="$2"
period=5
options=()
[ "$mode" != normal ] && options=(nowayout=1)
vm_watchdog "${options[@]}"
vm_syslog
export QV_METRICS_FILE="$state/metrics.prom"
reg WDT Flag 1
reg WDT Reset 1
reg WDT Timeout "$period"

vm_start_monitor
wait_for 30 watchdog_is active || fail "the monitor did not arm the watchdog within 30 s"
wait_for 5 metric_is qv3820_watchdog_running 1 || fail "the metrics do not say the watchdog runs"
echo "armed: $(cat /sys/class/watchdog/watchdog0/timeout) s"

# Three periods: the monitor keeps it pinged (a missed ping would reset the guest).
sleep $((3 * period))
kill -0 "$pid" || fail "the monitor ended"
watchdog_is active || fail "the watchdog was disarmed while the reset was enabled"
echo "up for three periods"

# The reset masked: a disarmed device, or (nowayout) one the monitor keeps pinged.
reg WDT Reset 0
sleep $((period + 3))
kill -0 "$pid" || fail "the monitor ended"
if [ "$mode" = normal ]; then
    watchdog_is inactive || fail "the masked reset left the watchdog armed"
fi
echo "masked for $((period + 3)) s: watchdog $(watchdog_state), no reset"
reg WDT Reset 1
wait_for 10 watchdog_is active || fail "the watchdog was not armed again after the mask was lifted"

case "$mode" in
normal)
    stop_monitor
    watchdog_is inactive || fail "SIGTERM left the watchdog armed"
    sleep $((period + 3))
    echo "stopped with SIGTERM: no reset within $((period + 3)) s"
    vm_start_monitor
    wait_for 30 watchdog_is active || fail "the monitor started again did not arm the watchdog"
    ;;
nowayout-stop)
    # The stop must say that the machine will reset (beside what the start said).
    said_err="$(grep -c "will reset" "$state/qvwatch.err" || true)"
    said_log="$(syslog_lines "will reset")"
    said_log="${said_log:-0}" # no syslog file yet
    kill -TERM "$pid"
    vm_expect_reset $((period + 2))
    wait "$pid" || true
    pid=""
    [ "$(grep -c "will reset" "$state/qvwatch.err" || true)" -gt "$said_err" ] ||
        fail "no line on standard error at the stop that the machine will reset"
    syslog_more() { [ "$(syslog_lines "will reset")" -gt "$said_log" ] 2>/dev/null; }
    wait_for 3 syslog_more ||
        fail "no syslog line at the stop that the machine will reset"
    grep "will reset" "$state/qvwatch.err" | tail -n 1
    vm_wait_for_the_end
    ;;
esac
kill -STOP "$pid"
vm_expect_reset $((period + 2))
vm_wait_for_the_end

#!/usr/bin/env bash
# The monitor's watchdog while a station floods its remote service: starts qvwatch offscreen on a
# temporary state folder with the simulated board and the service on loopback, floods it for
# SECONDS (16 requests in flight, 16-word LS reads and ALM writes in turn, which pass through the
# window thread) with remote_bench, and reports the rate and the longest gap between two
# watchdog reloads meanwhile. Target: under 1.2 s. Exit status 1 when it is missed.
#   bench/remote_flood.sh [SECONDS] [BUILD_DIR]     (default: 30 s, build)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
build="${2:-$top/build}"
bin="$build/bin"
for program in qvwatch qvsim qvreg remote_bench; do
    [ -x "$bin/$program" ] || { echo "remote_flood: $bin/$program not built" >&2; exit 1; }
done
# shellcheck source=tests/e2e/e2e_lib.sh
source "$top/tests/e2e/e2e_lib.sh"
e2e_init "$bin" remote_flood
export QT_QPA_PLATFORM=offscreen
port="$(free_base_port)" || fail "no free UDP port"
"$bin/qvsim" reset >/dev/null
"$bin/qvreg" defaults >/dev/null
for setting in "Flag 1" "Interface 127.0.0.1" "Port $port"; do
    # shellcheck disable=SC2086 # name and value
    "$bin/qvreg" set 'HKLM\SOFTWARE\QV3820\NETRAS' $setting
done
"$bin/qvwatch" supervisorkey 2>"$state/qvwatch.err" &
pid=$!
wait_polling
sleep 2 # the service is up at the first poll; give it a moment to bind
status=0
"$bin/remote_bench" flood "$port" "$seconds" || status=$?
echo "expiries $(sim watchdog.expiries), qvwatch still polling: reloads $(sim watchdog.reloads)"
stop_monitor
exit "$status"

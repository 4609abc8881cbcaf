#!/usr/bin/env bash
# End to end: the real qvwatch (supervisor mode) on the simulated board reloads the hardware
# watchdog about once a second, and SIGTERM ends it as a confirmed Close does: watchdog stopped,
# exit status 0. Every wait is bounded.
set -euo pipefail
bin="$1"
state="$(mktemp -d "${TMPDIR:-/tmp}/qv-e2e-XXXXXX")"
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -rf "$state"
}
trap cleanup EXIT
export QV_STATE_DIR="$state" QT_QPA_PLATFORM=offscreen QV_MSGBOX_ANSWER=1
fail() {
    echo "FAIL: $*" >&2
    echo "--- qvwatch standard error:" >&2
    cat "$state/qvwatch.err" >&2 || true
    exit 1
}
sim() { "$bin/qvsim" get "$1"; }

"$bin/qvsim" reset >/dev/null
"$bin/qvwatch" supervisorkey 2>"$state/qvwatch.err" &
pid=$!

# Start-up (defaults, driver check) may take a while on a loaded machine: count from the first
# reload on.
for _ in $(seq 300); do
    [ "$(sim watchdog.reloads)" -ge 1 ] && break
    kill -0 "$pid" 2>/dev/null || fail "qvwatch ended early"
    sleep 0.1
done
first=$(sim watchdog.reloads)
[ "$first" -ge 1 ] || fail "no watchdog reload within 30 s of the start"
sleep 4.5
kill -0 "$pid" 2>/dev/null || fail "qvwatch ended early"
reloads=$(($(sim watchdog.reloads) - first))
gap=$(sim watchdog.longest_gap_ms)
expiries=$(sim watchdog.expiries)
running=$(sim watchdog.running)
period=$(sim watchdog.period)
echo "reloads $reloads, longest gap $gap ms, expiries $expiries, running $running, period $period s"
[ "$reloads" -ge 3 ] && [ "$reloads" -le 6 ] || fail "expected 3 to 6 reloads in 4.5 s, got $reloads"
# A poll every second; the bound leaves room for a busy machine and stays far inside the 5 s period.
[ "$gap" -ge 900 ] && [ "$gap" -le 2500 ] || fail "expected about 1000 ms between reloads, got $gap"
[ "$expiries" -eq 0 ] || fail "the watchdog ran out $expiries times"
[ "$running" -eq 1 ] || fail "the watchdog is not counting down"

kill -TERM "$pid"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "qvwatch still runs 10 s after SIGTERM"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "qvwatch exited with $status after SIGTERM"
[ "$(sim watchdog.running)" -eq 0 ] || fail "the watchdog still runs after SIGTERM"
echo "qvwatch stopped the watchdog and exited 0"

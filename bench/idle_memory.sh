#!/usr/bin/env bash
# Resident memory of an idle qvwatch: starts it offscreen (supervisor mode) on a temporary state
# folder with the simulated board, waits about 5 s, reads VmRSS from /proc and stops it with
# SIGTERM. Target: under 60 MB.
#   bench/idle_memory.sh [BUILD_DIR]      (default: build)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
bin="$build/bin"
[ -x "$bin/qvwatch" ] || { echo "idle_memory: $bin/qvwatch not built" >&2; exit 1; }
state="$(mktemp -d "${TMPDIR:-/tmp}/qv-idle-XXXXXX")"
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
    rm -rf "$state"
}
trap cleanup EXIT
export QV_STATE_DIR="$state" QT_QPA_PLATFORM=offscreen QV_MSGBOX_ANSWER=1
"$bin/qvsim" reset >/dev/null
"$bin/qvwatch" supervisorkey 2>"$state/qvwatch.err" &
pid=$!
sleep 5
kill -0 "$pid" 2>/dev/null || { echo "idle_memory: qvwatch ended early" >&2; cat "$state/qvwatch.err" >&2; exit 1; }
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" 2>/dev/null || true
pid=""
rss_mb=$(awk -v kb="$rss_kb" 'BEGIN {printf "%.1f", kb / 1024}')
echo "qvwatch idle VmRSS: $rss_kb kB ($rss_mb MB); target under 60 MB"
[ "$rss_kb" -lt $((60 * 1024)) ]

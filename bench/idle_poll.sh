#!/usr/bin/env bash
# CPU time per poll of an idle qvwatch, the whole process: a monitor in supervisor mode, nothing
# failing, on a temporary state folder of its own with the simulated board, for SECONDS after a
# warm-up. Offscreen, then under Xvfb when it is installed (the window drawn on a real X server).
#
# CPU is the process's own clock (every thread, finished ones included: the total of
# /proc/PID/stat's utime and stime, in nanoseconds instead of clock ticks); polls are the board's
# watchdog reloads, one per poll. /proc/PID/stat's figure, in ticks, is shown beside it.
# Target: under 0.6 ms per poll. Exit status 1 when it is missed.
#   bench/idle_poll.sh [SECONDS] [BUILD_DIR]      (default: 60 s, build)
#   QV_BENCH_CPU=N pins the monitor to CPU N (taskset).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${2:-$top/build}"
bin="$build/bin"
warmup=5
for program in qvwatch qvsim qvreg; do
    [ -x "$bin/$program" ] || { echo "idle_poll: $bin/$program not built" >&2; exit 1; }
done
command -v python3 >/dev/null || { echo "idle_poll: needs python3" >&2; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/qv-idle-poll-XXXXXX")"
monitors=()
xvfb=""
cleanup() {
    local p
    for p in "${monitors[@]}" $xvfb; do
        kill -KILL "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

pin=()
[ -n "${QV_BENCH_CPU:-}" ] && pin=(taskset -c "$QV_BENCH_CPU")
ticks_per_second="$(getconf CLK_TCK)"

# CPU seconds of the whole process, from its CPU clock (clock id of the pid: CPUCLOCK_SCHED).
cpu_seconds() { # PID
    python3 -c 'import sys, time; p = int(sys.argv[1]); print("%.6f" % time.clock_gettime(((~p) << 3) | 2))' "$1"
}
stat_seconds() { # PID
    awk -v hz="$ticks_per_second" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / hz }' "/proc/$1/stat"
}
sim() { # STATE KEY
    QV_STATE_DIR="$1" "$bin/qvsim" get "$2"
}

# start_monitor STATE [ENV...]: qvwatch supervisorkey on its own state folder; its pid in started.
started=""
start_monitor() {
    local state="$1"
    shift
    mkdir -p "$state/run"
    chmod 700 "$state/run"
    QV_STATE_DIR="$state" "$bin/qvsim" reset >/dev/null
    QV_STATE_DIR="$state" "$bin/qvreg" defaults >/dev/null
    env QV_STATE_DIR="$state" QV_PROGRAM_DIR="$state" XDG_RUNTIME_DIR="$state/run" QV_MSGBOX_ANSWER=1 \
        QV_BOARD_CONF= "$@" "${pin[@]}" "$bin/qvwatch" supervisorkey 2>"$state/qvwatch.err" >/dev/null &
    started=$!
}

wait_polling() { # STATE PID
    local i
    for i in $(seq 100); do
        kill -0 "$2" 2>/dev/null || { echo "idle_poll: qvwatch ended early" >&2; cat "$1/qvwatch.err" >&2; exit 1; }
        [ "$(sim "$1" watchdog.reloads)" -ge 2 ] && return 0
        sleep 0.1
    done
    echo "idle_poll: qvwatch did not poll" >&2
    exit 1
}

# per_poll PID STATE CPU0 STAT0 POLLS0: one monitor's figures since the first reading.
per_poll() {
    local cpu1 stat1 polls1 gap
    kill -0 "$1" 2>/dev/null || { echo "idle_poll: qvwatch ended" >&2; cat "$2/qvwatch.err" >&2; exit 1; }
    cpu1="$(cpu_seconds "$1")"
    stat1="$(stat_seconds "$1")"
    polls1="$(sim "$2" watchdog.reloads)"
    gap="$(sim "$2" watchdog.longest_gap_ms)"
    awk -v c0="$3" -v c1="$cpu1" -v s0="$4" -v s1="$stat1" -v p0="$5" -v p1="$polls1" -v g="$gap" 'BEGIN {
        n = p1 - p0
        f = "%.3f ms per poll (%d polls, CPU %.1f ms; /proc/PID/stat %.0f ms); longest watchdog gap %d ms\n"
        printf f, (n > 0 ? (c1 - c0) * 1000 / n : 0), n, (c1 - c0) * 1000, (s1 - s0) * 1000, g }'
}

status=0
# measure LABEL [ENV...]: the monitor with the display the environment gives.
measure() {
    local label="$1"
    shift
    local state="$work/$label" pid
    start_monitor "$state" "$@"
    pid=$started
    monitors=("$pid")
    wait_polling "$state" "$pid"
    sleep "$warmup"
    local cpu0 stat0 polls0 result
    cpu0="$(cpu_seconds "$pid")"
    stat0="$(stat_seconds "$pid")"
    polls0="$(sim "$state" watchdog.reloads)"
    sleep "$seconds"
    result="$(per_poll "$pid" "$state" "$cpu0" "$stat0" "$polls0")"
    printf '%-10s %s\n' "$label" "$result"
    awk -v x="${result%% *}" 'BEGIN { exit !(x < 0.6) }' || status=1
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    monitors=()
}

echo "qvwatch idle, supervisor mode, ${seconds} s after ${warmup} s of warm-up; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
measure offscreen QT_QPA_PLATFORM=offscreen
if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$work/display" 2>"$work/xvfb.err" &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "idle_poll: Xvfb did not start" >&2; cat "$work/xvfb.err" >&2; exit 1; }
    measure xvfb QT_QPA_PLATFORM=xcb DISPLAY=":$(cat "$work/display")"
    kill -TERM "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
else
    echo "Xvfb: not installed, skipped"
fi
echo "target: under 0.6 ms per poll"
exit "$status"

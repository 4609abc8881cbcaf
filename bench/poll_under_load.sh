#!/usr/bin/env bash
# The poll on time under load: an idle qvwatch (supervisor mode, offscreen, simulated board) runs
# for SECONDS while one process writes a setting 100 times a second (each write its own commit, so
# the poll's settings are found changed at nearly every poll) and another reads the whole board in
# a loop (qvsim show, back to back). The watchdog's longest gap between two reloads must stay
# under 1.1 s; a fresh monitor without load runs first for comparison.
# Exit status 1 when the gap is missed, the monitor ends or a load process fails.
#   bench/poll_under_load.sh [SECONDS] [BUILD_DIR]      (default: 60 s, build)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${2:-$top/build}"
bin="$build/bin"
for program in qvwatch qvsim qvreg bench_settings_writer; do
    [ -x "$bin/$program" ] || { echo "poll_under_load: $bin/$program not built" >&2; exit 1; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/qv-poll-load-XXXXXX")"
pids=()
state=""
cleanup() {
    local p
    for p in "${pids[@]}"; do
        kill -KILL "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
sim() { QV_STATE_DIR="$state" "$bin/qvsim" get "$1"; }

# phase LABEL [load]: a fresh monitor on a state folder of its own for SECONDS, with the load
# beside it when asked; its reloads, longest gap and expiries in the line printed, the gap in
# last_gap.
phase() {
    local label="$1" load="${2:-}" monitor writer reader reloads0 reloads1 gap expiries
    state="$work/$label"
    mkdir -p "$state/run"
    chmod 700 "$state/run"
    export QV_STATE_DIR="$state" QV_PROGRAM_DIR="$state" XDG_RUNTIME_DIR="$state/run" \
        QT_QPA_PLATFORM=offscreen QV_MSGBOX_ANSWER=1 QV_BOARD_CONF=
    "$bin/qvsim" reset >/dev/null
    "$bin/qvreg" defaults >/dev/null
    "$bin/qvwatch" supervisorkey 2>"$state/qvwatch.err" >/dev/null &
    monitor=$!
    pids+=("$monitor")
    for _ in $(seq 300); do
        [ "$(sim watchdog.reloads)" -ge 1 ] && break
        kill -0 "$monitor" 2>/dev/null || { echo "poll_under_load: qvwatch ended early" >&2; cat "$state/qvwatch.err" >&2; exit 1; }
        sleep 0.1
    done
    if [ -n "$load" ]; then
        "$bin/bench_settings_writer" 100 "$seconds" >"$state/writer.out" 2>"$state/writer.err" &
        writer=$!
        (
            n=0
            end=$((SECONDS + seconds))
            while [ "$SECONDS" -lt "$end" ]; do
                "$bin/qvsim" show >/dev/null || { echo "qvsim show failed" >&2; exit 1; }
                n=$((n + 1))
            done
            echo "$n"
        ) >"$state/reader.out" 2>"$state/reader.err" &
        reader=$!
        pids+=("$writer" "$reader")
    fi
    reloads0="$(sim watchdog.reloads)"
    sleep "$seconds"
    kill -0 "$monitor" 2>/dev/null || { echo "poll_under_load: qvwatch ended" >&2; cat "$state/qvwatch.err" >&2; exit 1; }
    reloads1="$(sim watchdog.reloads)"
    gap="$(sim watchdog.longest_gap_ms)"
    expiries="$(sim watchdog.expiries)"
    printf '%-10s %d polls in %d s, longest watchdog gap %d ms, expiries %d\n' "$label:" \
        $((reloads1 - reloads0)) "$seconds" "$gap" "$expiries"
    if [ -n "$load" ]; then
        wait "$writer" || { echo "poll_under_load: the settings writer failed:" >&2; cat "$state/writer.err" >&2; status=1; }
        wait "$reader" || { echo "poll_under_load: the board reader failed:" >&2; cat "$state/reader.err" >&2; status=1; }
        echo "           load: $(cat "$state/writer.out") settings written, $(cat "$state/reader.out") whole-board reads"
    fi
    [ "$expiries" -eq 0 ] || status=1
    kill -TERM "$monitor" 2>/dev/null || true
    wait "$monitor" 2>/dev/null || true
    last_gap="$gap"
}

status=0
echo "qvwatch idle, supervisor mode, offscreen; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
phase quiet
phase loaded load
[ "$last_gap" -lt 1100 ] || { echo "poll_under_load: a watchdog gap of $last_gap ms under load, target under 1100 ms" >&2; status=1; }
echo "target: longest watchdog gap under load under 1100 ms"
exit "$status"

#!/usr/bin/env bash
# Idle CPU of qvwatch beside its peer, an idle SNMP agent (Debian's snmpd), in one run: a monitor
# in supervisor mode with nothing failing, the same with the metrics file on, and snmpd answering
# on a loopback port, all three running side by side and measured over the same windows, three
# windows in a row. Once on the simulated board, once on the Linux backend over a copy of the
# recorded panel's sysfs tree (tests/data/sysfs/panel, with a record folder for the device nodes).
#
# CPU is each process's own clock (every thread, finished ones included), per second of the
# window. Printed per window: the three figures, qvwatch / snmpd and metrics on / off; then the
# median of each ratio. Targets: qvwatch at most snmpd's, metrics on at most 25 % over off.
# Exit status 1 when a target is missed.
#   bench/peers.sh [SECONDS] [BUILD_DIR]     (default: 20 s a window, build)
#   QV_BENCH_CPU=N pins all three to CPU N (taskset).
# Needs snmpd (scripts/setup --bench). The agent is started by this script on 127.0.0.1 and
# stopped by its PID; nothing but loopback is used.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
build="${2:-$top/build}"
bin="$build/bin"
warmup=5
repeats=3
for program in qvwatch qvsim qvreg; do
    [ -x "$bin/$program" ] || { echo "peers: $bin/$program not built" >&2; exit 1; }
done
snmpd="$(command -v snmpd || echo /usr/sbin/snmpd)"
[ -x "$snmpd" ] || { echo "peers: snmpd is not installed (scripts/setup --bench)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "peers: needs python3" >&2; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/qv-peers-XXXXXX")"
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do
        kill -TERM "$p" 2>/dev/null || true
    done
    for p in "${pids[@]}"; do
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

pin=()
[ -n "${QV_BENCH_CPU:-}" ] && pin=(taskset -c "$QV_BENCH_CPU")

# CPU seconds of the whole process, from its CPU clock (clock id of the pid: CPUCLOCK_SCHED).
cpu_seconds() { # PID
    python3 -c 'import sys, time; p = int(sys.argv[1]); print("%.6f" % time.clock_gettime(((~p) << 3) | 2))' "$1"
}
alive() { # PID LOG
    kill -0 "$1" 2>/dev/null && return 0
    echo "peers: a process ended early" >&2
    cat "$2" >&2
    exit 1
}

# A loopback UDP port nobody listens on.
free_port() {
    python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

started=""
# start_monitor STATE BACKEND [ENV...]: qvwatch supervisorkey on a state folder of its own.
start_monitor() {
    local state="$1" backend="$2"
    shift 2
    mkdir -p "$state/run"
    chmod 700 "$state/run"
    local conf=""
    if [ "$backend" = linux ]; then
        cp -a "$top/tests/data/sysfs/panel" "$state/sysfs"
        mkdir -p "$state/record/gpio/gpiochip0"
        echo 32 >"$state/record/gpio/gpiochip0/lines"
        { echo "sysfs = $state/sysfs"; echo "record = $state/record"; cat "$top/install/board.conf.example"; } \
            >"$state/board.conf"
        conf="$state/board.conf"
    else
        QV_STATE_DIR="$state" "$bin/qvsim" reset >/dev/null
    fi
    QV_STATE_DIR="$state" "$bin/qvreg" defaults >/dev/null
    # The Linux backend's single-instance lock is machine-wide: each monitor gets a folder of its own.
    env QV_STATE_DIR="$state" QV_PROGRAM_DIR="$state" XDG_RUNTIME_DIR="$state/run" QV_RUN_DIR="$state/run" \
        QV_MSGBOX_ANSWER=1 QV_POWER=dry-run \
        QV_BOARD_CONF="$conf" QT_QPA_PLATFORM=offscreen "$@" "${pin[@]}" "$bin/qvwatch" supervisorkey \
        2>"$state/qvwatch.err" >/dev/null &
    started=$!
}

# The monitor polls: the simulated board counts its reloads; on the Linux backend (whose watchdog
# device is armed only with the reset on expiry, off by default) the metrics file appears.
polled() { # STATE BACKEND
    if [ "$2" = linux ]; then
        [ -s "$1/qvwatch.prom" ]
    else
        [ "$(QV_STATE_DIR="$1" "$bin/qvsim" get watchdog.reloads)" -ge 2 ]
    fi
}

start_snmpd() { # FOLDER
    local folder="$1" port
    port="$(free_port)"
    mkdir -p "$folder/persist"
    printf 'agentAddress udp:127.0.0.1:%s\nrocommunity public 127.0.0.1\n' "$port" >"$folder/snmpd.conf"
    SNMP_PERSISTENT_DIR="$folder/persist" "${pin[@]}" "$snmpd" -f -C -c "$folder/snmpd.conf" -Lf "$folder/snmpd.log" \
        -p "$folder/snmpd.pid" &
    started=$!
    echo "snmpd on 127.0.0.1:$port (pid $started)"
}

status=0
measure() { # BACKEND
    local backend="$1" i r
    local off="$work/$backend-off" on="$work/$backend-on" agent="$work/$backend-snmpd"
    mkdir -p "$off" "$on" "$agent"
    start_monitor "$off" "$backend"
    local pid_off=$started
    start_monitor "$on" "$backend" QV_METRICS_FILE="$on/qvwatch.prom"
    local pid_on=$started
    start_snmpd "$agent"
    local pid_snmpd=$started
    pids=("$pid_off" "$pid_on" "$pid_snmpd")
    for i in $(seq 100); do
        alive "$pid_off" "$off/qvwatch.err"
        alive "$pid_on" "$on/qvwatch.err"
        polled "$on" "$backend" && { [ "$backend" = linux ] || polled "$off" "$backend"; } && break
        sleep 0.1
    done
    polled "$on" "$backend" || { echo "peers: qvwatch did not poll" >&2; exit 1; }
    sleep "$warmup"
    local ratios=() metrics=()
    for r in $(seq "$repeats"); do
        local c0=() c1=() p
        for p in "$pid_off" "$pid_on" "$pid_snmpd"; do c0+=("$(cpu_seconds "$p")"); done
        sleep "$seconds"
        alive "$pid_off" "$off/qvwatch.err"
        alive "$pid_on" "$on/qvwatch.err"
        alive "$pid_snmpd" "$agent/snmpd.log"
        for p in "$pid_off" "$pid_on" "$pid_snmpd"; do c1+=("$(cpu_seconds "$p")"); done
        local line
        line="$(awk -v s="$seconds" -v a0="${c0[0]}" -v a1="${c1[0]}" -v b0="${c0[1]}" -v b1="${c1[1]}" \
            -v n0="${c0[2]}" -v n1="${c1[2]}" 'BEGIN {
            off = (a1 - a0) * 1000 / s; on = (b1 - b0) * 1000 / s; agent = (n1 - n0) * 1000 / s
            printf "%.3f %.3f %.3f %.2f %.2f", off, on, agent, (agent > 0 ? off / agent : 0), (off > 0 ? on / off : 0) }')"
        read -r c_off c_on c_agent ratio metric <<<"$line"
        printf '%-9s window %d: qvwatch %s ms/s, with metrics %s ms/s, snmpd %s ms/s; qvwatch/snmpd %s, metrics on/off %s\n' \
            "$backend" "$r" "$c_off" "$c_on" "$c_agent" "$ratio" "$metric"
        ratios+=("$ratio")
        metrics+=("$metric")
    done
    local median_ratio median_metric
    median_ratio="$(printf '%s\n' "${ratios[@]}" | sort -g | sed -n 2p)"
    median_metric="$(printf '%s\n' "${metrics[@]}" | sort -g | sed -n 2p)"
    printf '%-9s median: qvwatch/snmpd %s (target at most 1), metrics on/off %s (target at most 1.25)\n' \
        "$backend" "$median_ratio" "$median_metric"
    awk -v x="$median_ratio" -v m="$median_metric" 'BEGIN { exit !(x <= 1 && m <= 1.25) }' || status=1
    for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
    pids=()
}

echo "idle CPU, ${repeats} windows of ${seconds} s after ${warmup} s of warm-up; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
measure simulated
measure linux
exit "$status"

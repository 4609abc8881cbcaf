#!/usr/bin/env bash
# Soak and hostile run of the real qvwatch on the simulated board, loopback only, for SECONDS:
#   - 2,000 datagrams a second at its remote service (flood.py: qvremote's own requests, one in
#     ten garbage: random bytes, requests cut short or with bytes flipped);
#   - a failure injected every few seconds (+12V and +5.0V in turn, qvsim), then the operator's
#     Reset clicked in the window (Xvfb and xdotool; --no-x: no window and no Reset, so only each
#     channel's first failure makes records);
#   - settings written all the time (qvreg, five a second);
#   - write locks of 3 to 10 s on eventlog.db and registry.db in turn (the sqlite3 shell), one
#     every 20 s.
# Checked at the end: no watchdog expiry and a reload at least every 2.5 s; RSS, open files and
# threads flat after a warm-up (a third of the run, at least a minute, or the middle sample of a
# shorter run); the metrics file never older than 2 s; every injected failure's error record in
# the event log, once and in order; qvwatch ends with 0 on SIGTERM. Every process it starts is
# stopped by its PID.
#
# usage: tests/soak/soak.sh [SECONDS] [--no-x] [BUILD_DIR]     (default 300 s, build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
seconds="${1:-300}"
[ $# -gt 0 ] && shift
with_x=1
if [ "${1:-}" = --no-x ]; then
    with_x=0
    shift
fi
build="${1:-$top/build}"
bin="$build/bin"
for program in qvwatch qvsim qvreg qvevents qvremote qvtest_syslog_sink; do
    [ -x "$bin/$program" ] || { echo "soak: $bin/$program not built (scripts/build)" >&2; exit 1; }
done
if [ "$with_x" = 1 ] && [ "${QV_SOAK_UNDER_X:-}" != 1 ]; then
    for tool in xvfb-run xauth xdotool; do
        command -v "$tool" >/dev/null || { echo "soak: $tool not found (scripts/setup), or use --no-x" >&2; exit 1; }
    done
    QV_SOAK_UNDER_X=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$seconds" "$build"
fi

# shellcheck source=tests/e2e/e2e_lib.sh
source "$top/tests/e2e/e2e_lib.sh"
helpers=()
stop_helpers() {
    local helper
    for helper in "${helpers[@]}"; do
        kill -TERM "$helper" 2>/dev/null || true
    done
    for helper in "${helpers[@]}"; do
        wait "$helper" 2>/dev/null || true
    done
    helpers=()
}
if [ "$with_x" = 1 ]; then
    # shellcheck source=tests/e2e/e2e_x11.sh
    source "$top/tests/e2e/e2e_x11.sh"
    # shellcheck source=tests/e2e/e2e_window.sh
    source "$top/tests/e2e/e2e_window.sh"
    e2e_x11_init "$bin" soak
    e2e_window_mode supervisor
else
    e2e_init "$bin" soak
    export QT_QPA_PLATFORM=offscreen
fi
trap 'stop_helpers; e2e_cleanup' EXIT
e2e_on_fail() {
    stop_helpers
    echo "--- samples (seconds rss_kb fds threads):"
    cat "$state/samples.txt" 2>/dev/null || true
    echo "--- flood:"
    cat "$state/flood.out" 2>/dev/null || true
    echo "--- syslog, but the records:"
    grep -v ': event 0x' "$state/syslog.txt" 2>/dev/null | tail -40 || true
}

start_syslog
port="$(free_base_port)" || fail "no free UDP port"
"$bin/qvsim" reset >/dev/null
"$bin/qvreg" defaults >/dev/null
for setting in "Flag 1" "Interface 127.0.0.1" "Port $port" "Filter 0"; do
    # shellcheck disable=SC2086 # name and value
    "$bin/qvreg" set 'HKLM\SOFTWARE\QV3820\NETRAS' $setting
done
mkdir -p "$state/exporter"
export QV_METRICS_FILE="$state/exporter/qv3820.prom"
"$bin/qvwatch" supervisorkey 2>"$state/qvwatch.err" &
pid=$!
wait_polling
if [ "$with_x" = 1 ]; then
    wait_for 30 find_window "$title" || fail "no window titled \"$title\" within 30 s"
fi
started="$(now_ms)"
end=$((started + seconds * 1000))
echo "soak: qvwatch $pid, service on 127.0.0.1:$((port + 1)), $seconds s, X: $with_x"

# The flood.
python3 "$here/flood.py" "$bin/qvremote" "$port" "$seconds" 2000 >"$state/flood.out" 2>&1 &
helpers+=($!)
flood=$!

# Settings writes: a value rewritten as it is, so every write is a commit the poll must see.
(
    while [ "$(now_ms)" -lt "$end" ]; do
        "$bin/qvreg" set 'HKLM\SOFTWARE\QV3820\VOLT' Flag 1 && echo >>"$state/settings_writes"
        sleep 0.2
    done
) &
helpers+=($!)

# Samples: the metrics file's age every second (the largest kept), RSS, fds and threads every 10 s.
(
    oldest=0
    i=0
    while [ "$(now_ms)" -lt "$end" ]; do
        if mtime="$(stat -c %.3Y "$QV_METRICS_FILE" 2>/dev/null)"; then
            age=$(($(now_ms) - ${mtime/./}))
            [ "$age" -gt "$oldest" ] && oldest="$age" && echo "$oldest" >"$state/metrics_oldest_ms"
        fi
        if [ $((i % 10)) -eq 0 ]; then
            rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
            threads="$(awk '/^Threads:/ { print $2 }' "/proc/$pid/status")"
            fds="$(find "/proc/$pid/fd" -mindepth 1 | wc -l)"
            echo "$(((($(now_ms) - started) / 1000))) $rss $fds $threads" >>"$state/samples.txt"
        fi
        i=$((i + 1))
        sleep 1
    done
) &
helpers+=($!)

# The faults, the Resets and the locks, until the end.
expected=()
declare -A seen_channel=()
channels=("2 13500 12000" "1 5800 5000")
injected=0
locks=0
holder=""
next_lock=$((started + 10000))
while [ $(($(now_ms) + 6000)) -lt "$end" ]; do
    read -r channel bad good <<<"${channels[$((injected % 2))]}"
    "$bin/qvsim" set "channel.$channel.value" "$bad"
    if [ "$with_x" = 1 ] || [ -z "${seen_channel[$channel]:-}" ]; then
        expected+=("$(printf '0xC00000%02X' "$channel")")
    fi
    seen_channel[$channel]=1
    injected=$((injected + 1))
    wait_for 10 is_value output.alarm 1 || fail "failure $injected (channel $channel): no alarm output within 10 s"
    "$bin/qvsim" set "channel.$channel.value" "$good"
    if [ "$with_x" = 1 ]; then
        click "Reset" "$reset_dlu" >/dev/null
        wait_for 10 is_value output.alarm 0 || fail "failure $injected: the alarm output stayed on after Reset"
    fi
    if [ "$(now_ms)" -ge "$next_lock" ] && { [ -z "$holder" ] || ! kill -0 "$holder" 2>/dev/null; }; then
        store="eventlog.db"
        [ $((locks % 2)) -eq 1 ] && store="registry.db"
        hold=$((3 + RANDOM % 8))
        sqlite3 -bail "$state/$store" ".timeout 5000" "BEGIN IMMEDIATE;" ".system sleep $hold" "COMMIT;" \
            >>"$state/holder.out" 2>&1 &
        holder=$!
        helpers+=("$holder")
        locks=$((locks + 1))
        echo "lock $locks: $store for $hold s"
        next_lock=$(($(now_ms) + 20000))
    fi
    sleep 2
done

sleep_until "$end"
# The helpers end by themselves at the end; the flood is given a few seconds more.
deadline=$(($(now_ms) + 15000))
while kill -0 "$flood" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.2; done
stop_helpers
sleep 3 # records held back by the last lock are written by the next polls

# The checks.
expiries="$(sim watchdog.expiries)"
gap="$(sim watchdog.longest_gap_ms)"
oldest="$(cat "$state/metrics_oldest_ms" 2>/dev/null || echo 0)"
cat "$state/flood.out"
echo "settings writes: $(wc -l <"$state/settings_writes" 2>/dev/null || echo 0); failures injected: $injected;" \
    "locks: $locks; watchdog: $expiries expiries, longest gap $gap ms; metrics file at most $oldest ms old"
echo "samples (seconds rss_kb fds threads):"
cat "$state/samples.txt"
[ "$expiries" -eq 0 ] || fail "the watchdog ran out $expiries times"
[ "$gap" -le 2500 ] || fail "a gap of $gap ms between two watchdog reloads"
[ "$oldest" -le 2000 ] || fail "the metrics file was $oldest ms old"

# Flat after a warm-up: the sample at a third of the run, at least at 60 s (in a shorter run the
# middle one), against the last. What a process makes at first use comes in its first minutes
# (Qt's pool threads, each with its eventfd, and connections a thread opens when it first needs
# them), and a leak keeps growing after them.
warm=$((seconds / 3 > 60 ? seconds / 3 : 60))
reference="$(awk -v warm="$warm" '$1 >= warm { print; exit }' "$state/samples.txt")"
[ -n "$reference" ] || reference="$(awk '{ line[NR] = $0 } END { print line[int((NR + 1) / 2)] }' "$state/samples.txt")"
read -r _ rss0 fds0 threads0 <<<"$reference"
read -r _ rss1 fds1 threads1 <<<"$(tail -1 "$state/samples.txt")"
echo "from the reference sample to the last: RSS $rss0 -> $rss1 kB, fds $fds0 -> $fds1, threads $threads0 -> $threads1"
[ "$rss1" -le $((rss0 + rss0 / 10 + 2048)) ] || fail "RSS grew from $rss0 to $rss1 kB"
[ "$fds1" -le $((fds0 + 2)) ] || fail "open files grew from $fds0 to $fds1"
[ "$threads1" -le $((threads0 + 2)) ] || fail "threads grew from $threads0 to $threads1"

# Every injected failure's error record (action 0 of its channel), once each and in order.
logged="$("$bin/qvevents" | awk '$6 ~ /^0xC00000[0-9A-F][0-9A-F]$/ { printf "%s%s", sep, $6; sep = " " }')"
want="${expected[*]}"
[ "$logged" = "$want" ] || fail "the error records are not the injected failures in order:
  logged:   $logged
  injected: $want"
echo "the event log holds the error records of all $injected failures, in order"
stop_monitor
echo "soak: passed"

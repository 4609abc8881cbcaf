#!/usr/bin/env bash
# A plant of eight panels on the real engines, loopback only: eight qvwatch on simulated boards
# (each its own state folder and metrics file), each behind a node exporter of its own; one
# Prometheus scraping the eight every second with the shipped rules; Alertmanager notifying a
# webhook receiver of the test's own (plant.py). Then: +12V fails on station 3, which fires
# QV3820ChannelError{channel="+12V"} for station 3 alone within 20 s, resolved after Reset (clicked
# in station 3's window, the one monitor on the X server); station 5's qvwatch killed fires
# QV3820MonitorSilent for station 5 alone. Prints the times from each fault to its alert.
# Where Alertmanager cannot run here, Prometheus's own alert API stands in for the receiver;
# where Prometheus or the node exporter cannot run, the test is skipped (exit 77) saying why.
# Every process is started and stopped by its PID, every port chosen free.
#
# usage: fleet.sh BIN [--picture PNG]   (--picture: the stations' +12V from Prometheus's graph
#                                         page in headless chromium, taken before the end)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
e2e="$here/../e2e"
# shellcheck source=tests/e2e/e2e_lib.sh
source "$e2e/e2e_lib.sh"
# shellcheck source=tests/e2e/e2e_x11.sh
source "$e2e/e2e_x11.sh"
# shellcheck source=tests/e2e/e2e_window.sh
source "$e2e/e2e_window.sh"
rules="$here/../../install/prometheus/qv3820-rules.yml"
skip=77
missing=()
for tool in prometheus prometheus-node-exporter prometheus-alertmanager python3; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "FAIL: ${missing[*]} not found (Debian's prometheus, prometheus-node-exporter and prometheus-alertmanager): run scripts/setup --tests" >&2
    exit 1
fi
e2e_under_xvfb "$@"
shift
e2e_x11_init "$1" fleet
shift
picture=""
[ "${1:-}" = --picture ] && picture="$(realpath -m "$2")"
e2e_window_mode user
stations=8
plant() { python3 "$here/plant.py" "$@"; }

# Every process the test starts, by PID; all stopped at the end, whatever happened.
started=()
fleet_cleanup() {
    local p
    for p in "${started[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
    for p in "${started[@]}"; do
        for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    pid=""
    e2e_cleanup
}
trap fleet_cleanup EXIT
e2e_on_fail() {
    echo "--- notifications received:"
    plant notices "$state/notices.log" || true
    [ -n "${prom_url:-}" ] && { echo "--- firing in Prometheus:"; plant firing "$prom_url" || true; }
    local log
    for log in "$state"/*.log "$state"/s*/qvwatch.err; do
        [ -s "$log" ] && { echo "--- $log:"; tail -n 20 "$log"; }
    done
    window_on_fail fleet
}

# Starts "$@" in the background with its output in LOG and notes its PID in the variable NAME.
start() { # NAME LOG COMMAND...
    local name="$1" log="$2"
    shift 2
    "$@" >"$log" 2>&1 &
    started+=($!)
    printf -v "$name" %s "$!"
}
alive() { kill -0 "$1" 2>/dev/null; }

# A server on a free port: picks one, starts it, waits for URL to answer; a port taken meanwhile
# by someone else is tried again with another. Sets NAME to the PID and NAME_port to the port.
serve() { # NAME LOG SECONDS PATH COMMAND-WITH-@PORT@...
    local name="$1" log="$2" seconds="$3" path="$4" port
    shift 4
    for _ in 1 2 3; do
        port="$(plant free-port)"
        start "$name" "$log" "${@//@PORT@/$port}"
        if plant ready "http://127.0.0.1:$port$path" "$seconds"; then
            printf -v "${name}_port" %s "$port"
            return 0
        fi
        alive "${!name}" && fail "$1 started but did not answer on port $port within $seconds s"
        grep -q "address already in use" "$log" || return 1
    done
    return 1
}
cannot_run() { # WHAT LOG
    echo "SKIP: $1 cannot run here: $(tail -n 3 "$2" | tr '\n' ' ')" >&2
    exit "$skip"
}

# The webhook receiver first: Alertmanager's configuration names it.
# python3 itself, not the shell function plant: the PID noted must be the receiver's, or the
# stop at the end would leave it running.
start hook_pid "$state/webhook.log" python3 "$here/plant.py" webhook "$state/webhook.port" "$state/notices.log"
wait_for 10 test -s "$state/webhook.port" || fail "the webhook receiver did not start"
hook_port="$(cat "$state/webhook.port")"

# The eight stations: a board, the defaults, a monitor writing its metrics file, a node exporter
# reading its folder. Only station 3 is on the X server (its Reset is clicked); the others run
# offscreen.
declare -A monitor_pid
declare -a exporter_port
for n in $(seq "$stations"); do
    dir="$state/s$n"
    mkdir -p "$dir/exporter"
    QV_STATE_DIR="$dir" "$bin/qvsim" reset >/dev/null
    QV_STATE_DIR="$dir" "$bin/qvreg" defaults >/dev/null
    platform=offscreen
    [ "$n" -eq 3 ] && platform=xcb
    QV_STATE_DIR="$dir" QV_METRICS_FILE="$dir/exporter/qv3820.prom" QT_QPA_PLATFORM="$platform" \
        start "monitor_pid[$n]" "$dir/qvwatch.err" "$bin/qvwatch"
    serve ne "$dir/exporter.log" 10 /metrics prometheus-node-exporter \
        --web.listen-address=127.0.0.1:@PORT@ --collector.disable-defaults --collector.textfile \
        --collector.textfile.directory="$dir/exporter" || cannot_run "the node exporter" "$dir/exporter.log"
    # shellcheck disable=SC2154 # set by serve
    exporter_port[n]="$ne_port"
done

# Every monitor has written its file before Prometheus looks: an exporter without one is what
# QV3820MonitorSilent fires for.
files_written() {
    local n
    for n in $(seq "$stations"); do [ -s "$state/s$n/exporter/qv3820.prom" ] || return 1; done
}
wait_for 60 files_written || fail "not every monitor wrote its metrics file within 60 s"

# Alertmanager: every alert to the receiver at once, resolved ones too; no cluster.
cat >"$state/alertmanager.yml" <<EOF
route:
  receiver: test
  group_by: [alertname, station, channel]
  group_wait: 0s
  group_interval: 1s
  repeat_interval: 1h
receivers:
  - name: test
    webhook_configs:
      - url: http://127.0.0.1:$hook_port/
        send_resolved: true
EOF
am_url=""
if serve am "$state/alertmanager.log" 15 /-/ready prometheus-alertmanager \
    --config.file="$state/alertmanager.yml" --storage.path="$state/am" \
    --web.listen-address=127.0.0.1:@PORT@ --cluster.listen-address=; then
    # shellcheck disable=SC2154 # set by serve
    am_url="127.0.0.1:$am_port"
else
    echo "NOTE: Alertmanager cannot run here ($(tail -n 1 "$state/alertmanager.log")); Prometheus's alert API stands in" >&2
fi

# Prometheus: the eight exporters in the panels' job, each with its station's number.
{
    echo "global: {scrape_interval: 1s, evaluation_interval: 1s}"
    echo "rule_files: [$rules]"
    [ -n "$am_url" ] && echo "alerting: {alertmanagers: [{static_configs: [{targets: ['$am_url']}]}]}"
    echo "scrape_configs:"
    echo "  - job_name: qv3820"
    echo "    static_configs:"
    for n in $(seq "$stations"); do
        echo "      - {targets: ['127.0.0.1:${exporter_port[n]}'], labels: {station: '$n'}}"
    done
} >"$state/prometheus.yml"
serve prom "$state/prometheus.log" 20 /-/ready prometheus --config.file="$state/prometheus.yml" \
    --storage.tsdb.path="$state/tsdb" --web.listen-address=127.0.0.1:@PORT@ \
    --rules.alert.resend-delay=1s || cannot_run Prometheus "$state/prometheus.log"
# shellcheck disable=SC2154 # set by serve
prom_url="http://127.0.0.1:$prom_port"

# Every station polls and Prometheus holds its +12V.
stations_seen() {
    [ "$(plant query "$prom_url" 'count(qv3820_voltage_volts{channel="+12V"} == 12)')" = "{} $stations" ]
}
wait_for 60 stations_seen || fail "Prometheus does not see the eight stations' +12V within 60 s"
for n in $(seq "$stations"); do alive "${monitor_pid[$n]}" || fail "station $n's qvwatch ended"; done
seen_ms="$(now_ms)"
sleep 5 # some history for the picture
[ -z "$(plant firing "$prom_url")" ] || fail "alerts fire before any fault: $(plant firing "$prom_url")"

# Waits for the alert with the labels to reach the receiver (or, without Alertmanager, to fire in
# Prometheus); prints its time, epoch ms.
alert_time() { # STATUS ALERT SECONDS LABEL=VALUE...
    local status="$1" alert="$2" seconds="$3"
    shift 3
    if [ -n "$am_url" ]; then
        plant wait-notice "$state/notices.log" "$status" "$alert" "$seconds" "$@"
    elif [ "$status" = firing ]; then
        plant wait-firing "$prom_url" "$alert" "$seconds" "$@"
    else
        local deadline=$(($(now_ms) + seconds * 1000))
        while plant firing "$prom_url" | grep -q "^firing $alert .*station=${1#station=}"; do
            [ "$(now_ms)" -lt "$deadline" ] || return 1
            sleep 0.1
        done
        now_ms
    fi
}
# What fires, or was notified as firing, for other stations than the one given.
others_firing() { # ALERT STATION
    { plant firing "$prom_url"; [ -n "$am_url" ] && plant notices "$state/notices.log"; } |
        awk -v a="$1" -v s="station=$2" '$1 == "firing" && $2 == a && $3 !~ ("(^|,)" s "(,|$)")'
}

# +12V fails on station 3.
fault_ms="$(now_ms)"
QV_STATE_DIR="$state/s3" "$bin/qvsim" set channel.12v.value 13500
fired_ms="$(alert_time firing QV3820ChannelError 20 station=3 channel=+12V)" ||
    fail "QV3820ChannelError{channel=\"+12V\"} of station 3 not notified within 20 s"
prom_fired_ms="$(plant wait-firing "$prom_url" QV3820ChannelError 5 station=3 channel=+12V)" || prom_fired_ms=""
sleep 3 # any other station's alert would have fired by now
[ -z "$(others_firing QV3820ChannelError 3)" ] || fail "channel errors elsewhere: $(others_firing QV3820ChannelError 3)"
[ "$(plant firing "$prom_url" | grep -c QV3820ChannelError)" -eq 1 ] ||
    fail "more than +12V in error: $(plant firing "$prom_url")"

# Repaired and Reset on station 3: the alert resolves.
QV_STATE_DIR="$state/s3" "$bin/qvsim" set channel.12v.value 12000
pid="${monitor_pid[3]}"
wait_for 30 find_window "$title" || fail "no visible window titled \"$title\" within 30 s"
reset_ms="$(now_ms)"
click "Reset" "$reset_dlu"
pid=""
resolved_ms="$(alert_time resolved QV3820ChannelError 20 station=3 channel=+12V)" ||
    fail "QV3820ChannelError of station 3 not resolved within 20 s of Reset"

# Station 5's monitor killed: its file grows old, and it alone goes silent.
kill -KILL "${monitor_pid[5]}"
killed_ms="$(now_ms)"
wait "${monitor_pid[5]}" 2>/dev/null || true
silent_ms="$(alert_time firing QV3820MonitorSilent 60 station=5)" ||
    fail "QV3820MonitorSilent of station 5 not notified within 60 s of the kill"
sleep 2
[ -z "$(others_firing QV3820MonitorSilent 5)" ] || fail "other stations silent: $(others_firing QV3820MonitorSilent 5)"
for n in $(seq "$stations"); do
    [ "$n" -eq 5 ] || alive "${monitor_pid[$n]}" || fail "station $n's qvwatch ended"
done
unexpected="$(plant firing "$prom_url" | grep -v "^firing QV3820MonitorSilent .*station=5" || true)"
[ -z "$unexpected" ] || fail "other alerts fire: $unexpected"

if [ -n "$picture" ]; then
    bash "$here/graph_picture.sh" "$prom_url" "$((($(now_ms) - seen_ms) / 1000 + 3))" "$picture" ||
        fail "no picture of the graph"
fi

via="Alertmanager's webhook"
[ -n "$am_url" ] || via="Prometheus's alert API"
echo "fault to alert (+12V of station 3, via $via): $((fired_ms - fault_ms)) ms" \
    "${prom_fired_ms:+(active in Prometheus after $((prom_fired_ms - fault_ms)) ms)}"
echo "Reset to resolved: $((resolved_ms - reset_ms)) ms"
echo "kill to alert (station 5 silent, via $via): $((silent_ms - killed_ms)) ms"
echo "PASS ($case_name)"

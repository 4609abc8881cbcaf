# shellcheck shell=bash
# Shell helpers of the end-to-end scripts: a temporary state folder, the real qvwatch started on
# it, the tools that read the board and the event log, bounded waits and a failure report.
# Source it, then call e2e_init BIN CASE; it sets bin, state, case_name and pid.

e2e_init() { # BIN CASE
    bin="$1"
    case_name="$2"
    state="$(mktemp -d "${TMPDIR:-/tmp}/qv-e2e-XXXXXX")"
    pid=""
    sink_pid=""
    trap e2e_cleanup EXIT
    # Never a real shutdown, never a real speaker; tones return at once but are still recorded.
    # Message boxes answer "OK" at once and print themselves to standard error.
    # The simulated board, whatever board description this machine has.
    export QV_STATE_DIR="$state" QV_MSGBOX_ANSWER=1 QV_POWER=dry-run QV_BEEP_SCALE=0 QV_BEEP_DEVICE=none
    export QV_BOARD_CONF=""
    # A request carried out anyway finds no command: the stand-in folder has none.
    export QV_POWER_COMMANDS="$state/no-power-commands"
    # The machine-wide guard of a monitor on real hardware: this test's own.
    export QV_RUN_DIR="$state/run"
}

# describe_linux_board SOURCE_DIR: a copy of the recorded panel's sysfs tree and a record folder
# in the state folder ($sysfs, $record), and the example board description over them as
# QV_BOARD_CONF.
describe_linux_board() {
    sysfs="$state/sysfs"
    record="$state/record"
    cp -a "$1/tests/data/sysfs/panel" "$sysfs"
    mkdir -p "$record/gpio/gpiochip0"
    echo 32 >"$record/gpio/gpiochip0/lines"
    {
        echo "sysfs = $sysfs"
        echo "record = $record"
        cat "$1/install/board.conf.example"
    } >"$state/board.conf"
    export QV_BOARD_CONF="$state/board.conf"
}

e2e_cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    if [ -n "$sink_pid" ]; then
        kill -TERM "$sink_pid" 2>/dev/null || true
        wait "$sink_pid" 2>/dev/null || true
    fi
    rm -rf "$state"
}

# A script may define e2e_on_fail to add what it alone knows to the report.
fail() {
    echo "FAIL ($case_name): $*" >&2
    if declare -F e2e_on_fail >/dev/null; then
        e2e_on_fail >&2 || true
    fi
    echo "--- event log:" >&2
    "$bin/qvevents" >&2 || true
    echo "--- tones.log:" >&2
    cat "$state/tones.log" >&2 2>/dev/null || true
    echo "--- qvwatch standard error:" >&2
    cat "$state/qvwatch.err" >&2 2>/dev/null || true
    exit 1
}

# Messages to syslog land in $state/syslog.txt, one a line, received by qvtest_syslog_sink.
start_syslog() {
    export QV_SYSLOG_SOCKET="$state/syslog.sock"
    "$bin/qvtest_syslog_sink" "$QV_SYSLOG_SOCKET" "$state/syslog.txt" &
    sink_pid=$!
    wait_for 5 test -S "$QV_SYSLOG_SOCKET" || fail "the syslog sink did not start"
}
syslog_lines() { grep -c -- "$1" "$state/syslog.txt" 2>/dev/null || true; }
syslog_has() { grep -q -- "$1" "$state/syslog.txt" 2>/dev/null; }

sim() { "$bin/qvsim" get "$1"; }
now_ms() { date +%s%3N; }
at_least() { [ "$(sim "$1")" -ge "$2" ]; }
is_value() { [ "$(sim "$1")" = "$2" ]; }
volt() { "$bin/qvreg" set 'HKLM\SOFTWARE\QV3820\VOLT' "$1" "$2" || fail "qvreg could not set $1"; }

# Number of event-log records with the identifier, and of all records.
records() { "$bin/qvevents" | awk -v id="$1" '$6 == id { n++ } END { print n + 0 }'; }
all_records_count() { "$bin/qvevents" | wc -l; }
records_at_least() { # COUNT IDENTIFIER...
    local n="$1" id
    shift
    for id in "$@"; do [ "$(records "$id")" -ge "$n" ] || return 1; done
}
expect_records() { # IDENTIFIER COUNT
    local n
    n="$(records "$1")"
    [ "$n" -eq "$2" ] || fail "expected $2 record(s) $1, found $n"
}

# Milliseconds of the Nth line (1-based) of tones.log.
tone_ms() { sed -n "${1}p" "$state/tones.log" | awk '{ print $1 }'; }

# wait_for SECONDS COMMAND...: polls every 0.05 s until the command succeeds; 1 on timeout or when
# qvwatch has ended (no condition on it can come true any more).
wait_for() {
    local deadline=$(($(now_ms) + $1 * 1000))
    shift
    until "$@"; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
            fail "qvwatch ended early"
        fi
        sleep 0.05
    done
}

# sleep_until MS: sleeps until the clock reads MS (epoch milliseconds), checking qvwatch still runs.
sleep_until() {
    while [ "$(now_ms)" -lt "$1" ]; do
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
            fail "qvwatch ended early"
        fi
        sleep 0.1
    done
}

start_monitor() { # MODE (user or supervisor)
    "$bin/qvsim" reset >/dev/null
    "$bin/qvreg" defaults >/dev/null
    local word=""
    [ "$1" = supervisor ] && word=supervisorkey
    "$bin/qvwatch" $word 2>"$state/qvwatch.err" &
    pid=$!
}

# The monitor polls: its first reload of the watchdog is seen. Start-up may take a while on a
# loaded machine.
wait_polling() {
    wait_for 30 at_least watchdog.reloads 1 || fail "qvwatch did not poll within 30 s"
}

# SIGTERM ends qvwatch as a confirmed Close does: exit status 0.
stop_monitor() {
    kill -0 "$pid" 2>/dev/null || fail "qvwatch ended early"
    kill -TERM "$pid"
    local deadline=$(($(now_ms) + 10000))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "qvwatch still runs 10 s after SIGTERM"
        sleep 0.05
    done
    local status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "qvwatch exited with $status after SIGTERM"
}

# A base port for the remote service ("Port"; the service listens on it plus one) whose service
# port no UDP socket of this machine holds now.
free_base_port() {
    local base used=" " local_address
    while read -r _ local_address _; do
        used+="$((16#${local_address##*:})) "
    done < <(tail -n +2 /proc/net/udp)
    for _ in $(seq 200); do
        base=$((20000 + RANDOM % 40000))
        [[ "$used" == *" $((base + 1)) "* ]] || {
            echo "$base"
            return 0
        }
    done
    return 1
}

#!/usr/bin/env bash
# End to end: the real qvwatch keeps polling while another process holds one of its stores locked
# for 10 s, as a tool or a stuck writer can. Expected: no watchdog expiry, a poll about every
# second throughout, and, once the lock is gone, every record of +12V's failure in eventlog.db
# exactly once and in order. The lock is held by the sqlite3 shell.
#
# usage: store_locked.sh BIN CASE
#   eventlog            a write transaction (BEGIN IMMEDIATE) on eventlog.db while +12V fails: the
#                       actions go on, the records are held back in memory and written when the
#                       lock is gone
#   registry            a write transaction on registry.db while +12V fails: readers read past it
#                       (WAL), so the poll goes on as usual and the records come at once
#   registry-exclusive  an exclusive lock on registry.db, taken before qvwatch starts: every read
#                       of the settings fails as a failed read does, so nothing counts as
#                       monitored and +12V's failure is not seen until the lock is gone
# Every wait is bounded.
set -euo pipefail
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_init "$1" "$2"
export QT_QPA_PLATFORM=offscreen
holder=""
kill_holder() {
    if [ -n "$holder" ] && kill -0 "$holder" 2>/dev/null; then
        kill -KILL "$holder" 2>/dev/null || true
    fi
}
trap 'kill_holder; e2e_cleanup' EXIT
e2e_on_fail() {
    echo "--- lock holder:"
    cat "$state/holder.out" 2>/dev/null || true
}

# The identifiers of the records, oldest first, on one line.
logged_ids() { "$bin/qvevents" | awk '$6 ~ /^0x/ { printf "%s%s", sep, $6; sep = " " }'; }
# +12V's error, then its alarm output, lamp output, buzzer and popup, in the engine's order.
expected_ids="0xC0000002 0xC0000102 0xC0000202 0xC0000302 0xC0000402"
all_logged() { [ "$(logged_ids)" = "$expected_ids" ]; }

# hold_lock FILE SQL...: the sqlite3 shell, in the background, runs the SQL and keeps what it
# locked until release_lock (at most 60 s), then commits. Returns once the lock is taken.
hold_lock() {
    local file="$1"
    shift
    rm -f "$state/holder.locked" "$state/holder.release"
    echo "for i in \$(seq 600); do [ -e $state/holder.release ] && exit 0; sleep 0.1; done" >"$state/holder.wait"
    {
        echo ".timeout 5000"
        printf '%s\n' "$@"
        echo ".system touch $state/holder.locked"
        echo ".system sh $state/holder.wait"
        echo "COMMIT;"
    } >"$state/holder.sql"
    sqlite3 -bail "$file" <"$state/holder.sql" >"$state/holder.out" 2>&1 &
    holder=$!
    wait_for 10 test -e "$state/holder.locked" || fail "could not lock $file"
    locked_ms="$(now_ms)"
}

# Lets go of the lock 10 s after it was taken; the holder must end well (the lock was kept to the
# end and committed).
release_lock() {
    sleep_until $((locked_ms + 10000))
    kill -0 "$holder" 2>/dev/null || fail "the lock holder let go before its time"
    touch "$state/holder.release"
    wait "$holder" || fail "the lock holder failed"
    holder=""
}

check_polling() { # WHAT
    local expiries gap
    expiries="$(sim watchdog.expiries)"
    gap="$(sim watchdog.longest_gap_ms)"
    echo "$1: longest gap between reloads $gap ms, expiries $expiries"
    [ "$expiries" -eq 0 ] || fail "the watchdog ran out $expiries times $1"
    # A poll every second; the bound leaves room for a busy machine and stays far inside the 5 s
    # period.
    [ "$gap" -le 2500 ] || fail "expected about 1000 ms between reloads $1, got $gap"
}

volt Buzzer 1
volt Message 1
volt LED 1
case "$case_name" in
eventlog | registry)
    start_monitor user
    wait_polling
    if [ "$case_name" = eventlog ]; then
        hold_lock "$state/eventlog.db" "PRAGMA journal_mode=WAL;" "BEGIN IMMEDIATE;"
    else
        hold_lock "$state/registry.db" "BEGIN IMMEDIATE;"
    fi
    reloads0="$(sim watchdog.reloads)"
    "$bin/qvsim" set channel.12v.value 13500
    wait_for 8 is_value output.alarm 1 || fail "the alarm output did not go on within 8 s of the failure"
    if [ "$case_name" = eventlog ]; then
        [ -z "$(logged_ids)" ] || fail "records reached the locked log: $(logged_ids)"
    else
        wait_for 8 all_logged || fail "records under a write lock on the settings: $(logged_ids)"
    fi
    release_lock
    polls=$(($(sim watchdog.reloads) - reloads0))
    echo "$polls polls while the lock was held"
    [ "$polls" -ge 7 ] || fail "only $polls polls in the 10 s of the lock"
    check_polling "while $case_name.db was locked"
    ;;
registry-exclusive)
    "$bin/qvsim" reset >/dev/null
    "$bin/qvreg" defaults >/dev/null
    "$bin/qvsim" set channel.12v.value 13500
    hold_lock "$state/registry.db" "PRAGMA locking_mode=EXCLUSIVE;" "BEGIN EXCLUSIVE;"
    "$bin/qvwatch" 2>"$state/qvwatch.err" &
    pid=$!
    wait_polling
    locked_ms="$(now_ms)" # the 10 s count from the first poll: start-up may be slow
    reloads0="$(sim watchdog.reloads)"
    sleep 3
    [ -z "$(logged_ids)" ] || fail "+12V was handled although its settings cannot be read: $(logged_ids)"
    [ "$(sim output.alarm)" -eq 0 ] || fail "the alarm output went on although its settings cannot be read"
    release_lock
    polls=$(($(sim watchdog.reloads) - reloads0))
    echo "$polls polls while the lock was held"
    [ "$polls" -ge 7 ] || fail "only $polls polls in the 10 s of the lock"
    check_polling "while registry.db was locked"
    ;;
*)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac

wait_for 8 all_logged || fail "expected the records $expected_ids once each, found: $(logged_ids)"
sleep 2 # a few more polls: nothing is written twice
all_logged || fail "expected the records $expected_ids once each, found: $(logged_ids)"
[ "$(sim output.alarm)" -eq 1 ] || fail "the alarm output is off"
check_polling "after the lock"
echo "every record once, in order: $(logged_ids)"
stop_monitor
echo "PASS ($case_name)"

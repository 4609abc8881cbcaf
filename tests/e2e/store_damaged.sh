#!/usr/bin/env bash
# End to end: a settings store that cannot be read never means silent monitoring of nothing.
#   at-start       garbage over the first page of registry.db: qvwatch shows "The settings store
#                  cannot be read." with the reason, says it on standard error and to syslog, exits
#                  1, and the board's watchdog was never started
#   while-running  the store replaced by a file that is no database while qvwatch runs: the notice
#                  and one syslog line for the error period, standard error too, and the watchdog is
#                  still reloaded every second; a good store again is read at once
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_init "$1" "$2"
e2e_on_fail() {
    echo "--- syslog:"
    cat "$state/syslog.txt" 2>/dev/null || true
}
start_syslog

garbage() { head -c 4096 /dev/urandom; }

case "$case_name" in
at-start)
    "$bin/qvsim" reset >/dev/null
    "$bin/qvreg" defaults >/dev/null
    "$bin/qvsim" set channel.12v.value 13500 >/dev/null
    garbage | dd of="$state/registry.db" bs=4096 count=1 conv=notrunc status=none
    rm -f "$state/registry.db-wal" "$state/registry.db-shm"
    "$bin/qvwatch" supervisorkey 2>"$state/qvwatch.err" &
    pid=$!
    deadline=$(($(now_ms) + 30000))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "qvwatch still runs 30 s after its start"
        sleep 0.05
    done
    status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 1 ] || fail "qvwatch exited with $status, expected 1"
    grep -q "msgbox: Error Message: The settings store cannot be read. | " "$state/qvwatch.err" ||
        fail "no message box about the store"
    grep -q "qvwatch: The settings store cannot be read: " "$state/qvwatch.err" ||
        fail "nothing on standard error"
    wait_for 5 syslog_has 'The settings store cannot be read' || fail "nothing in syslog"
    [ "$(sim watchdog.reloads)" -eq 0 ] || fail "the watchdog was reloaded"
    [ "$(sim watchdog.running)" -eq 0 ] || fail "the watchdog was started"
    echo "qvwatch ended on the message with exit 1; the watchdog never started"
    ;;
while-running)
    start_monitor supervisor
    wait_polling
    # A new file at the store's name that is no database: the next poll finds it and says so.
    garbage >"$state/registry.db.new"
    mv "$state/registry.db.new" "$state/registry.db"
    rm -f "$state/registry.db-wal" "$state/registry.db-shm"
    wait_for 10 grep -q "qvwatch: The settings store cannot be read: " "$state/qvwatch.err" ||
        fail "no message on standard error"
    wait_for 5 syslog_has 'The settings store cannot be read' || fail "nothing in syslog"
    reloads=$(sim watchdog.reloads)
    sleep 3.5
    [ "$(syslog_lines 'The settings store cannot be read')" -eq 1 ] ||
        fail "expected one syslog line for the error period, got $(syslog_lines 'cannot be read')"
    [ "$(sim watchdog.reloads)" -ge $((reloads + 2)) ] || fail "the watchdog is no longer reloaded"
    gap=$(sim watchdog.longest_gap_ms)
    [ "$gap" -le 2500 ] || fail "the watchdog waited $gap ms for a reload"
    [ "$(sim watchdog.expiries)" -eq 0 ] || fail "the watchdog ran out"
    # A good store again: the error period ends and the monitor reads it.
    rm -f "$state/registry.db"
    "$bin/qvreg" defaults >/dev/null
    wait_for 10 syslog_has 'The settings store can be read again' ||
        fail "the recovery was not seen"
    stop_monitor
    echo "notice and one syslog line while the store was unreadable; the watchdog kept its second"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac

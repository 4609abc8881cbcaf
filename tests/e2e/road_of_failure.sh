#!/usr/bin/env bash
# End to end: the road of one failure through the real qvwatch on the simulated board. The
# settings are made with qvreg, +12V is made to fail with qvsim, and what an operator would see
# from outside is read back: the event log (qvevents), the alarm output, the tones and the
# shutdown requests (qvsim). Shutdowns are dry runs: they are only recorded in power.log.
#
# usage: road_of_failure.sh BIN CASE
#   actions-user, actions-supervisor   alarm output, buzzer and popup for "VOLT", in the mode named;
#                                      in supervisor mode they are switched on while qvwatch runs
#   shutdown, shutdown-force           "Shutdown" = "1" for "VOLT" (with "Buzzer" = "1"); the second
#                                      also "ShutForce" = "1" of "MISC" (and supervisor mode)
# Every wait is bounded.
set -euo pipefail
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_init "$1" "$2"
export QT_QPA_PLATFORM=offscreen
e2e_on_fail() {
    echo "--- power.log:"
    cat "$state/power.log" 2>/dev/null || true
}
have_record() { [ "$(records "$1")" -ge 1 ]; }
all_records() {
    local id
    for id in "$@"; do have_record "$id" || return 1; done
}
# Every record so far: source "Orvane", type error, the one string "System Error".
check_record_fields() {
    "$bin/qvevents" | awk '$4 != "Orvane" || $5 != "error" || $0 !~ /  "System Error"$/ { bad = 1 }
                           END { exit bad }' || fail "a record with another source, type or string"
}

# +12V (channel 2) fails: error record, alarm output, buzzer and popup each once, the alarm output
# on, and the buzzer's tones after its first delay of 3 s, then every 3 s (tone 1 s + pause).
# WHEN "before": the settings are made before qvwatch starts; "running": while it polls, as the
# settings program does, so the next poll must see them.
actions() { # MODE WHEN
    if [ "$2" = before ]; then
        volt Buzzer 1
        volt Message 1
    fi
    start_monitor "$1"
    wait_polling
    if [ "$2" = running ]; then
        volt Buzzer 1
        volt Message 1
    fi
    local t0 reloads0 t_rec
    reloads0="$(sim watchdog.reloads)"
    t0="$(now_ms)"
    "$bin/qvsim" set channel.12v.value 13500
    wait_for 8 all_records 0xC0000002 0xC0000102 0xC0000302 0xC0000402 ||
        fail "the records of +12V and its actions did not appear within 8 s"
    t_rec="$(now_ms)"
    [ "$(sim output.alarm)" -eq 1 ] || fail "the alarm output is off"
    local alarm_writes
    alarm_writes="$(sim output.alarm.writes)"

    wait_for 15 at_least tones.log.count 2 || fail "fewer than two tones within 15 s of the failure"
    local first second
    first="$(tone_ms 1)"
    second="$(tone_ms 2)"
    echo "first tone $((first - t0)) ms after the failure, $((first - t_rec)) ms after its records;" \
        "second $((second - first)) ms after the first"
    [ $((first - t0)) -ge 3000 ] || fail "the first tone came $((first - t0)) ms after the failure, before 3 s"
    [ $((first - t_rec)) -le 5000 ] || fail "the first tone came $((first - t_rec)) ms after the records"
    [ $((second - first)) -ge 3000 ] && [ $((second - first)) -le 5000 ] ||
        fail "expected about 3000 ms between tones, got $((second - first))"
    sed -n 1p "$state/tones.log" | grep -q ' beep 600 Hz 1000 ms$' || fail "the tone is not 600 Hz, 1000 ms"

    # Still failing several polls later: nothing is recorded or started again.
    local polls=$(($(sim watchdog.reloads) - reloads0))
    [ "$polls" -ge 5 ] || fail "only $polls polls since the failure"
    expect_records 0xC0000002 1
    expect_records 0xC0000102 1
    expect_records 0xC0000302 1
    expect_records 0xC0000402 1
    local total
    total="$("$bin/qvevents" | wc -l)"
    [ "$total" -eq 4 ] || fail "expected 4 records after $polls polls, found $total"
    check_record_fields
    [ "$(sim output.alarm)" -eq 1 ] || fail "the alarm output went off while +12V still fails"
    [ "$(sim output.alarm.writes)" -eq "$alarm_writes" ] || fail "the alarm output was switched again"
    [ "$(sim power.count)" -eq 0 ] || fail "a shutdown was requested"
    echo "$polls polls after the failure: 4 records, each once, source Orvane; alarm output on"
    stop_monitor
}

# "Shutdown" = "1": one dry-run request with the expected flags, no tone although "Buzzer" = "1",
# and the next poll 10 s after the shutdown; the request stays one over the polls after it.
shutdown() { # MODE FLAGS DESCRIPTION
    volt Buzzer 1
    volt Shutdown 1
    start_monitor "$1"
    wait_polling
    "$bin/qvsim" set channel.12v.value 13500
    wait_for 8 at_least power.count 1 || fail "no shutdown request within 8 s of the failure"
    local t_sd reloads_sd
    t_sd="$(now_ms)"
    reloads_sd="$(sim watchdog.reloads)" # the shutdown poll reloaded before it asked
    wait_for 15 at_least watchdog.reloads $((reloads_sd + 1)) || fail "no poll within 15 s of the shutdown"
    local gap=$(($(now_ms) - t_sd))
    wait_for 5 at_least watchdog.reloads $((reloads_sd + 2)) || fail "no second poll after the shutdown"
    echo "next poll $gap ms after the shutdown request"
    [ "$gap" -ge 9000 ] && [ "$gap" -le 13000 ] || fail "expected the next poll about 10 s later, got $gap ms"

    [ "$(sim power.count)" -eq 1 ] || fail "expected one shutdown request, found $(sim power.count)"
    local last
    last="$(sim power.last)"
    echo "request: $last"
    [[ "$last" == *"ExitWindowsEx flags=$2 $3" ]] || fail "expected flags=$2 $3, got: $last"
    [ "$(sim tones.log.count)" -eq 0 ] || fail "a tone sounded for an item that shuts the computer down"
    expect_records 0xC0000002 1
    expect_records 0xC0000102 1
    expect_records 0xC0000502 1
    check_record_fields
    # The buzzer record is written at every poll while its action is declined (documented so).
    echo "buzzer records after $(($(sim watchdog.reloads) - reloads_sd + 1)) polls: $(records 0xC0000302)"
    stop_monitor
}

case "$case_name" in
actions-user) actions user before ;;
actions-supervisor) actions supervisor running ;;
shutdown) shutdown user 1 shutdown ;;
shutdown-force)
    "$bin/qvreg" set 'HKLM\SOFTWARE\QV3820\MISC' ShutForce 1
    shutdown supervisor 5 "shutdown, force"
    ;;
*)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac
echo "PASS ($case_name)"

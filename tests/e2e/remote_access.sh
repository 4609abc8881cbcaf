#!/usr/bin/env bash
# End to end: another station reaches the real qvwatch over the remote protocol, with qvremote on
# loopback. The service is switched on with qvreg as the settings program would; the station finds
# it, reads the voltages, temperatures, inputs and the error word while qvsim makes +12V fail,
# sees the error bit cleared by the operator's Reset (clicked in the real window under Xvfb),
# switches the alarm output, and asks for a power request, allowed and refused. Power requests
# are dry runs: they land in power.log and REQUEST.LOG (in the state folder, QV_PROGRAM_DIR).
#
# usage: remote_access.sh BIN MODE      MODE: user or supervisor
# Every wait is bounded.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/e2e/e2e_lib.sh
source "$here/e2e_lib.sh"
# shellcheck source=tests/e2e/e2e_x11.sh
source "$here/e2e_x11.sh"
# shellcheck source=tests/e2e/e2e_window.sh
source "$here/e2e_window.sh"
e2e_under_xvfb "$@"
shift
e2e_x11_init "$1" "$2"
mode="$2"
e2e_window_mode "$mode"
export QV_PROGRAM_DIR="$state"
e2e_on_fail() {
    window_on_fail "remote_access_${mode}"
    echo "--- power.log:"
    cat "$state/power.log" 2>/dev/null || true
    echo "--- REQUEST.LOG:"
    cat "$state/REQUEST.LOG" 2>/dev/null || true
}

port="$(free_base_port)" || fail "no free UDP port found"
remote() { "$bin/qvremote" --port "$port" --timeout 1000 "$@"; }
netras() { "$bin/qvreg" set 'HKLM\SOFTWARE\QV3820\NETRAS' "$1" "$2" || fail "qvreg could not set $1"; }
# The value of one word as qvremote prints it ("ERR 0: 8 (0x0008)" gives 8).
word() { remote read "$1" "$2" 1 | sed -n "s/^$1 $2: \\(-\\{0,1\\}[0-9]*\\) .*/\\1/p"; }
err_is() { [ "$(word ERR 0)" = "$1" ]; }
found() { remote find >"$state/find.out" 2>/dev/null; }
log_lines() { [ -f "$state/$1" ] && wc -l <"$state/$1" || echo 0; }

# 1. The service switched on as the settings program saves it, the monitor started and found.
"$bin/qvsim" reset >/dev/null
"$bin/qvreg" defaults >/dev/null
netras Flag 1
netras Interface 127.0.0.1
netras Port "$port"
start_monitor "$mode"
wait_polling
wait_for 30 find_window "$title" || fail "no visible window titled \"$title\" within 30 s"
wait_for 10 found || fail "qvremote find got no answer on port $((port + 1)) within 10 s"
[ "$(cat "$state/find.out")" = "127.0.0.1: interface 127.0.0.1" ] || fail "find answered: $(cat "$state/find.out")"
echo "found on port $((port + 1)): $(cat "$state/find.out")"

# 2. Voltages, temperatures, inputs and the error word: read, all in order.
out="$(remote read VLT 0 7)" || fail "reading VLT failed: $out"
[ "$(grep -c '^VLT [0-6]: ' <<<"$out")" -eq 7 ] || fail "VLT gave: $out"
out="$(remote read TMP 0 2)" || fail "reading TMP failed: $out"
out="$(remote read DIN 0 2 --bits 0)" || fail "reading DIN failed: $out"
[ "$(tail -n 1 <<<"$out")" = "result 0 (success): 2 of 2 done" ] || fail "DIN gave: $out"
err_is 0 || fail "ERR is $(word ERR 0) before any failure"

# 3. +12V fails: ERR bit 3, and VLT word 3 reads the failing value.
"$bin/qvsim" set channel.12v.value 13500
wait_for 10 err_is 8 || fail "ERR did not become 8 (bit 3) within 10 s of the failure; it is $(word ERR 0)"
[ "$(word VLT 3)" = 13500 ] || fail "VLT word 3 reads $(word VLT 3), not 13500"
echo "+12V failed: ERR $(word ERR 0), VLT 3 = $(word VLT 3)"
# The fleet view: this station with +12V in error, a silent one listed as such, one timeout for both.
status=0
out="$(remote scan 127.0.0.1 127.0.0.2)" || status=$?
[ "$status" -eq 1 ] || fail "scan with a silent station exited $status: $out"
grep -qE '^127\.0\.0\.1 +0x0008 .* 13\.500 .* \+12V$' <<<"$out" || fail "scan gave: $out"
grep -qE '^127\.0\.0\.2 +no answer$' <<<"$out" || fail "scan gave: $out"
in_error="$(remote --json scan 127.0.0.1 | python3 -c 'import json, sys; print(json.load(sys.stdin)["in_error"])')"
[ "$in_error" = "['+12V']" ] || fail "scan --json: in_error $in_error"

# 4. +12V repaired, Reset confirmed: the error word is clear again and stays so.
"$bin/qvsim" set channel.12v.value 12000
click "Reset" "$reset_dlu"
wait_for 10 err_is 0 || fail "ERR still $(word ERR 0) 10 s after \"Reset\""
reloads0="$(sim watchdog.reloads)"
wait_for 10 at_least watchdog.reloads $((reloads0 + 2)) || fail "the monitor stopped polling"
err_is 0 || fail "ERR came back as $(word ERR 0) with +12V in range"
echo "after \"Reset\": ERR $(word ERR 0)"

# 5. The alarm output switched by the station ("Alam" = "1" by default).
out="$(remote write ALM 0 1)" || fail "writing ALM failed: $out"
[ "$(sim output.alarm)" -eq 1 ] || fail "output.alarm is $(sim output.alarm) after the remote write of 1"
out="$(remote write ALM 0 0)" || fail "writing ALM 0 failed: $out"
[ "$(sim output.alarm)" -eq 0 ] || fail "output.alarm is $(sim output.alarm) after the remote write of 0"
netras Alam 0
status=0
out="$(remote write ALM 0 1)" || status=$?
[ "$status" -eq 2 ] && grep -q '^result 9534 ' <<<"$out" || fail "with \"Alam\" = \"0\" the write gave $status: $out"
[ "$(sim output.alarm)" -eq 0 ] || fail "the refused write switched the alarm output"

# 6. A power request with "Reset" = "1": in power.log and REQUEST.LOG. With "0": 9534, nothing.
out="$(remote power reboot --force)" || fail "the power request failed: $out"
wait_for 5 grep -q 'ExitWindowsEx flags=6 reboot, force' "$state/power.log" || fail "no reboot in power.log"
head -n 1 "$state/REQUEST.LOG" | grep -Eq '^[0-9]{4}/[0-9]{2}/[0-9]{2}  [0-9]{2}:[0-9]{2}  from:127\.0\.0\.1  request:FORCE REBOOT$' ||
    fail "REQUEST.LOG begins: $(head -n 1 "$state/REQUEST.LOG" 2>/dev/null)"
netras Reset 0
power0="$(log_lines power.log)"
requests0="$(log_lines REQUEST.LOG)"
status=0
out="$(remote power shutdown)" || status=$?
[ "$status" -eq 2 ] && [ "$out" = "result 9534 (switched off in the settings)" ] ||
    fail "with \"Reset\" = \"0\" the power request gave $status: $out"
[ "$(log_lines power.log)" -eq "$power0" ] || fail "the refused request reached power.log"
[ "$(log_lines REQUEST.LOG)" -eq "$requests0" ] || fail "the refused request was logged"
echo "power requests: allowed one logged and recorded, refused one 9534 and nowhere"

# 7. "Flag" = "0": the service stops at the next poll.
netras Flag 0
gone() { ! remote --timeout 300 check >/dev/null 2>&1; }
wait_for 5 gone || fail "the service still answers 5 s after \"Flag\" = \"0\""

stop_monitor
echo "PASS ($case_name)"

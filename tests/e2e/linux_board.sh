#!/usr/bin/env bash
# End to end: the real qvwatch on the Linux hardware backend, over a copy of the recorded panel's
# sysfs tree. The board description (QV_BOARD_CONF) names the tree as sysfs and a record folder for
# the device nodes, so the GPIO lines and the watchdog are files this script reads. The operator
# reads the recorded values in the supervisor window (on an X server of its own); +12V is raised by
# rewriting the chip's in1_input and alarm file, which must switch the alarm line; SIGTERM must
# disable the watchdog and stop it with the magic close; an "OS Shutdown" is carried out.
#
# usage: linux_board.sh BIN SOURCE_DIR
# Every wait is bounded.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/e2e/e2e_lib.sh
source "$here/e2e_lib.sh"
# shellcheck source=tests/e2e/e2e_x11.sh
source "$here/e2e_x11.sh"
e2e_under_xvfb "$@"
shift
e2e_x11_init "$1" "linux_board"
source_dir="$2"

# The example description that ships in install/ (it describes the recorded panel), over the copy.
describe_linux_board "$source_dir"

e2e_on_fail() {
    x11_screen_shot linux_board
    echo "--- watchdog.log (last lines):"
    tail -n 8 "$record/watchdog.log" 2>/dev/null || true
    echo "--- gpio.log:"
    cat "$record/gpio.log" 2>/dev/null || true
}

keepalives() { grep -c '^WDIOC_KEEPALIVE$' "$record/watchdog.log" 2>/dev/null || echo 0; }
keepalives_at_least() { [ "$(keepalives)" -ge "$1" ]; }
box_is() { [ "$(box_text "$1")" = "$2" ]; }
alarm_on() { [ "$(tail -n 1 "$record/gpio.log" 2>/dev/null)" = "gpiochip0 3 1" ]; }
have_record() { [ "$(records "$1")" -ge 1 ]; }
reg() { "$bin/qvreg" set "HKLM\\SOFTWARE\\QV3820\\$1" "$2" "$3" || fail "qvreg could not set $1 $2"; }

# The +12V row and the CPU value of the supervisor window, in dialog units.
v12_status="58 36 43 12" v12_value="109 36 43 12" v12_upper="164 36 43 12" cpu_value="109 120 43 12"

# 1. Watchdog monitored with the reset on expiry (so the device is armed), voltages and
# temperatures monitored, the alarm output on for voltages.
"$bin/qvreg" defaults >/dev/null
reg WDT Flag 1
reg WDT Reset 1
reg VOLT Flag 1
reg VOLT Alarm 1
reg TEMP Flag 1
"$bin/qvwatch" supervisorkey 2>"$state/qvwatch.err" &
pid=$!
wait_for 30 keepalives_at_least 1 || fail "the watchdog device was not kept alive within 30 s"
head -n 3 "$record/watchdog.log" | tr '\n' ' ' | grep -q '^open WDIOC_GETBOOTSTATUS WDIOC_SETTIMEOUT ' ||
    fail "the device was not opened, asked its boot status and given its period first"

# 2. The recorded values as the window shows them.
wait_for 30 find_window "Orvane Administrator" || fail "no supervisor window within 30 s"
wait_for 5 box_is "$v12_value" "12.10" || fail "+12V shows \"$(box_text "$v12_value")\", not the recorded 12.10"
box_is "$v12_upper" "13.20" || fail "+12V upper limit shows \"$(box_text "$v12_upper")\""
box_is "$v12_status" "No Error" || fail "+12V status shows \"$(box_text "$v12_status")\""
box_is "$cpu_value" "47" || fail "CPU shows \"$(box_text "$cpu_value")\", not the recorded 47"
alarm_on && fail "the alarm line is on before any failure"
echo "recorded values: +12V $(box_text "$v12_value") V, CPU $(box_text "$cpu_value") °C"

# 3. +12V raised to 13.80 V: the chip's alarm comes on; the monitor records the error, switches the
# alarm line on and shows the value; polling goes on.
echo 1150 >"$sysfs/class/hwmon/hwmon1/in1_input"
echo 1 >"$sysfs/class/hwmon/hwmon1/in1_alarm"
wait_for 10 have_record 0xC0000002 || fail "no error record of +12V within 10 s"
wait_for 5 alarm_on || fail "the alarm line was not switched on"
wait_for 5 box_is "$v12_value" "13.80" || fail "+12V shows \"$(box_text "$v12_value")\", not 13.80"
wait_for 5 box_is "$v12_status" "Error" || fail "+12V status shows \"$(box_text "$v12_status")\""
before="$(keepalives)"
wait_for 10 keepalives_at_least $((before + 3)) || fail "qvwatch stopped keeping the watchdog alive"
echo "+12V raised: $(box_text "$v12_value") V, alarm line on, $(keepalives) keepalives"

# 4. SIGTERM: the watchdog stopped with the magic close.
stop_monitor
[ "$(tail -n 3 "$record/watchdog.log" | tr '\n' '|')" = "WDIOS_DISABLECARD|write V|close: stopped|" ] ||
    fail "the watchdog was not disabled and stopped with the magic close"

# 5. Power follows the board: with QV_POWER unset, the "OS Shutdown" of the failing +12V is carried
# out on the Linux backend (through systemd where it runs, else poweroff), here by stand-ins of
# the commands that only record their arguments; nothing is recorded as a dry run.
stand_ins="$state/stand-ins"
mkdir -p "$stand_ins"
for c in systemctl poweroff reboot; do
    printf '#!/bin/sh\necho %s "$@" >>"%s/ran"\n' "$c" "$state" >"$stand_ins/$c"
    chmod +x "$stand_ins/$c"
done
reg VOLT Shutdown 1
rm -f "$state/power.log"
QV_POWER="" QV_POWER_COMMANDS="$stand_ins" "$bin/qvwatch" 2>"$state/qvwatch.err" &
pid=$!
wait_for 20 test -s "$state/ran" || fail "the shutdown was not carried out within 20 s"
grep -qE '^(systemctl --no-ask-password poweroff|poweroff)( |$)' "$state/ran" ||
    fail "the shutdown ran \"$(cat "$state/ran")\""
[ ! -e "$state/power.log" ] || fail "the shutdown was only recorded: $(cat "$state/power.log")"
echo "OS Shutdown carried out: $(head -n 1 "$state/ran")"
stop_monitor
echo "PASS ($case_name)"

#!/usr/bin/env bash
# The guest's half of bench/vm_idle_poll.sh: two idle monitors in supervisor mode, side by side in
# one guest, one on the guest's real drivers (the i6300esb armed, lm87 and lm90 on i2c-stub, the
# two AHCI disks with SMART, their md mirror), one on the simulated board. CPU of each whole
# process from its own clock over SECONDS after a warm-up.
#
# usage: vm_idle_poll_guest.sh BIN SECONDS
set -euo pipefail
# shellcheck source=tests/vm/guest_lib.sh
source "$(dirname "$0")/../tests/vm/guest_lib.sh"
vm_init "$1" vm_idle_poll
seconds="$2"
warmup=5
vm_watchdog
vm_hwmon_chips
vm_disks
vm_mirror
for key in WDT VOLT TEMP MIRROR SMART; do reg "$key" Flag 1; done
for key in VOLT TEMP MIRROR SMART; do reg "$key" Alarm 0; done # the lines are not described
reg WDT Reset 1
real_state="$state"
sim_state="$state/sim"
mkdir -p "$sim_state/xdg" && chmod 700 "$sim_state/xdg"
QV_STATE_DIR="$sim_state" "$bin/qvsim" reset >/dev/null
QV_STATE_DIR="$sim_state" "$bin/qvreg" defaults >/dev/null

cpu_seconds() { python3 -c 'import sys, time; p = int(sys.argv[1]); print("%.6f" % time.clock_gettime(((~p) << 3) | 2))' "$1"; }
"$bin/qvwatch" supervisorkey 2>"$real_state/qvwatch.err" >/dev/null &
real_pid=$!
QV_STATE_DIR="$sim_state" QV_BOARD_CONF="" XDG_RUNTIME_DIR="$sim_state/xdg" \
    "$bin/qvwatch" supervisorkey 2>"$sim_state/qvwatch.err" >/dev/null &
sim_pid=$!
pid="$real_pid"
wait_for 60 watchdog_is active || fail "the monitor on the real drivers did not arm the watchdog"
wait_for 60 test "$(QV_STATE_DIR="$sim_state" "$bin/qvsim" get watchdog.reloads)" -ge 1 2>/dev/null ||
    fail "the monitor on the simulated board does not poll"
sleep "$warmup"
t0="$(now_ms)"
real0="$(cpu_seconds "$real_pid")" sim0="$(cpu_seconds "$sim_pid")"
reloads0="$(QV_STATE_DIR="$sim_state" "$bin/qvsim" get watchdog.reloads)"
sleep "$seconds"
real1="$(cpu_seconds "$real_pid")" sim1="$(cpu_seconds "$sim_pid")"
reloads1="$(QV_STATE_DIR="$sim_state" "$bin/qvsim" get watchdog.reloads)"
t1="$(now_ms)"
kill -0 "$real_pid" && kill -0 "$sim_pid" || fail "a monitor ended during the measurement"
# Polls: the simulated board counts its watchdog reloads, one a poll; the kernel's watchdog has no
# such counter, so the real monitor's polls are taken at the same rate (both poll on the same
# one-second timer, re-armed at the end of each poll).
sim_polls=$((reloads1 - reloads0))
awk -v r0="$real0" -v r1="$real1" -v s0="$sim0" -v s1="$sim1" -v sp="$sim_polls" -v ms=$((t1 - t0)) 'BEGIN {
    rate = sp / (ms / 1000)
    printf "QVVM: figure polls_per_second %.2f (%d polls of the simulated board in %.1f s)\n", rate, sp, ms / 1000
    printf "QVVM: figure idle_poll_real_drivers %.3f ms CPU per poll\n", (r1 - r0) * 1000 / (rate * ms / 1000)
    printf "QVVM: figure idle_poll_simulated_board %.3f ms CPU per poll\n", (s1 - s0) * 1000 / sp
}'
pid=""
kill -TERM "$real_pid" "$sim_pid"
wait "$real_pid" "$sim_pid" || true

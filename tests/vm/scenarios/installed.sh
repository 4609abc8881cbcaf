#!/usr/bin/env bash
# In the guest: the Debian package installed with dpkg, the board described in
# /etc/qv3820/board.conf as an integrator would (the watchdog, the lm87 and lm90, the two AHCI
# disks and their md mirror), udev run as at boot so the package's rules apply, and the monitor
# started by an operator in the group qv3820, not root, on the package's state folder. Every
# described device either works or the operator is told the truth: a device the monitor cannot
# open is a driver failure on its standard error (the boxes print there) and in syslog, and the
# metrics never call an unarmed watchdog running.
#
# usage: installed.sh BIN PACKAGE_DIR     (make_package.sh made the package there)
set -euo pipefail
# shellcheck source=tests/vm/guest_lib.sh
source "$(dirname "$0")/../guest_lib.sh"
vm_init "$1" installed
deb="$(ls "$2"/qv3820_*.deb 2>/dev/null | head -n 1)"
[ -n "$deb" ] || fail "no package in $2"
chmod 755 "$state"

# 1. The package, its group and an operator in it, on a machine that never had it: what the
# host's root holds of it is hidden in the guest's overlay.
rm -rf /var/lib/qv3820 /etc/qv3820 /run/qv3820
uptime_s() { cut -d' ' -f1 /proc/uptime; }
# As on a panel's image (and Debian's container images): no rebuild of the manual pages' index at
# every installation, which alone takes two minutes in an unaccelerated guest.
rm -f /var/lib/man-db/auto-update
echo "$(uptime_s) s: dpkg -i $(basename "$deb")"
dpkg -i "$deb" >"$state/dpkg.log" 2>&1 || { cat "$state/dpkg.log"; fail "dpkg -i failed"; }
getent group qv3820 >/dev/null || fail "the package made no group qv3820"
useradd -m -G qv3820 qvoperator || fail "useradd failed"

# 2. The devices, then udev as at boot: the package's rules give the group its nodes.
vm_watchdog
vm_hwmon_chips
vm_disks
vm_mirror
# What a boot does with the package's files: its run-time folders (tmpfiles.d), its device rules.
systemd-tmpfiles --create >/dev/null 2>&1 || true
echo "$(uptime_s) s: udev"
/lib/systemd/systemd-udevd --daemon || fail "systemd-udevd did not start"
udevadm trigger --action=add && udevadm settle --timeout=60 || fail "udevadm trigger/settle failed"
mkdir -p /etc/qv3820
cp "$QV_BOARD_CONF" /etc/qv3820/board.conf
echo "$(uptime_s) s: the devices as the operator finds them:"
ls -l /dev/watchdog /dev/watchdog0 "/dev/$master_disk" "/dev/$slave_disk"
getcap /usr/lib/qv3820/qv3820-ata || true

# 3. The operator's settings and monitor: the package's state folder, no test variable but the
# answer to boxes (printed to standard error) and offscreen.
as_operator=(setpriv --reuid=qvoperator --regid=qvoperator --init-groups
    env -i PATH=/usr/bin:/bin HOME=/home/qvoperator QT_QPA_PLATFORM=offscreen QV_MSGBOX_ANSWER=1
    XDG_RUNTIME_DIR="$state/xdg-operator")
oreg() { "${as_operator[@]}" /usr/bin/qvreg set "HKLM\\SOFTWARE\\QV3820\\$1" "$2" "$3" >/dev/null || fail "qvreg $1 $2 as the operator"; }
mkdir -m 700 "$state/xdg-operator"
chown qvoperator "$state/xdg-operator"
for key in WDT VOLT TEMP MIRROR SMART; do oreg "$key" Flag 1; done
for key in VOLT TEMP MIRROR SMART; do oreg "$key" Alarm 0; done # the lines are not described
oreg WDT Reset 1
oreg EXPORT MetricsFile /var/lib/qv3820/qv3820.prom
export QV_METRICS_FILE=/var/lib/qv3820/qv3820.prom
vm_syslog
# setpriv and env exec the monitor: pid is the monitor's.
echo "$(uptime_s) s: the operator's monitor starts"
"${as_operator[@]}" /usr/bin/qvwatch supervisorkey 2>"$state/qvwatch.err" &
pid=$!
wait_for 60 test -s "$QV_METRICS_FILE" || fail "the operator's monitor wrote no metrics within 60 s"
sleep 5
e2e_on_fail() {
    echo "--- metrics (watchdog, mirror, SMART):"
    grep -E '^qv3820_(watchdog|mirror|smart)' "$QV_METRICS_FILE" || true
    echo "--- syslog:"
    cat "$state/syslog.txt" 2>/dev/null || true
}

# 4. Each device: works, or the operator is told. "told" is a line naming the device's driver
# failure on standard error and in syslog.
told() { grep -qi -- "$1" "$state/qvwatch.err" && grep -qi -- "$1" "$state/syslog.txt"; }
working=() told_about=()
judge() { # NAME WORKS-COMMAND TOLD-PATTERN
    if eval "$2"; then
        working+=("$1")
    elif told "$3"; then
        told_about+=("$1")
    else
        fail "$1 does not work and the operator was not told (nothing matching \"$3\")"
    fi
}
judge watchdog "watchdog_is active && metric_is qv3820_watchdog_running 1" "watchdog"
# An unarmed watchdog is never reported running.
if ! watchdog_is active && metric_is qv3820_watchdog_running 1; then
    fail "the metrics say the watchdog runs while the device is not armed"
fi
judge hwmon "metric_is 'qv3820_voltage_volts{channel=\"+12V\"}' 12.000 && metric_is 'qv3820_temperature_celsius{channel=\"CPU\"}' 47" "hwmon\\|lm87\\|lm90"
judge mirror "metric_is 'qv3820_mirror_array_status{status=\"Good\"}' 0" "md0\\|mirror"
judge smart "metric_is 'qv3820_smart_status{disk=\"0\",model=\"QVVM DISK A\",status=\"No Error\"}' 0" "SG_IO\\|CAP_SYS_RAWIO\\|$master_disk"
echo "working for the operator: ${working[*]:-none}; told: ${told_about[*]:-none}"
kill -0 "$pid" || fail "the operator's monitor ended"
# Correct behaviour: the package gives the group every right a described device needs.
[ ${#told_about[@]} -eq 0 ] || fail "the package does not give the operator what ${told_about[*]} need"
stop_monitor
echo "PASS ($case_name)"

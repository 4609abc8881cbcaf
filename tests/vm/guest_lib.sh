# shellcheck shell=bash
# Helpers of the scenarios that run inside the virtual panel computer (tests/vm/guest_run.py boots
# it; the scenario runs as root in the guest, on the host's root with an overlay). On top of the
# end-to-end helpers (tests/e2e/e2e_lib.sh): the guest's real devices made ready (the watchdog
# module, the AHCI disks, i2c-stub chips, an md mirror), a board description naming them, and the
# lines that speak to the runner. Source it, then call vm_init BIN CASE.
vm_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/e2e/e2e_lib.sh
source "$vm_here/../e2e/e2e_lib.sh"

vm_init() { # BIN CASE
    e2e_init "$1" "$2"
    export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$state/xdg" QV_BOARD_CONF="$state/board.conf"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    echo "backend = linux" >"$QV_BOARD_CONF"
    # Every channel off; a scenario switches on what its devices serve.
    "$bin/qvreg" defaults >/dev/null
    local key
    for key in WDT INPUT VOLT TEMP MISC LIGHT MIRROR SMART; do
        reg "$key" Flag 0
    done
}

# The guest's syslog: the test's sink on /dev/log, so the lines of syslog(3) land in
# $state/syslog.txt beside those sent to QV_SYSLOG_SOCKET.
vm_syslog() {
    export QV_SYSLOG_SOCKET=/dev/log
    "$bin/qvtest_syslog_sink" /dev/log "$state/syslog.txt" &
    sink_pid=$!
    wait_for 5 test -S /dev/log || fail "the syslog sink did not start"
    chmod 666 /dev/log
}

# The runner's words (guest_run.py): what the host must see next, a measured figure.
vm_expect_reset() { echo "QVVM: expect-reset $1"; }
vm_expect_poweroff() { echo "QVVM: expect-poweroff $1"; }
vm_figure() { echo "QVVM: figure $*"; }
# A scenario that ends in a reset or a power-off waits here; the runner's time bounds it.
vm_wait_for_the_end() {
    while :; do sleep 1; done
}

reg() { "$bin/qvreg" set "HKLM\\SOFTWARE\\QV3820\\$1" "$2" "$3" >/dev/null || fail "qvreg could not set $1 $2"; }
board() { printf '%s\n' "$@" >>"$QV_BOARD_CONF"; }

# The polling of wait_for, slower: the guest has one processor, which the monitor needs.
wait_interval=0.2

# The i6300esb watchdog, with the module's own options (nowayout=1).
vm_watchdog() { # [MODULE OPTIONS]
    modprobe i6300esb "$@" || fail "modprobe i6300esb $* failed"
    wait_for 5 test -c /dev/watchdog || fail "no /dev/watchdog after loading i6300esb"
    board "[watchdog]" "device = /dev/watchdog"
}
watchdog_state() { cat /sys/class/watchdog/watchdog0/state; }
watchdog_is() { [ "$(watchdog_state)" = "$1" ]; }

# The monitor as its operator starts it, supervisor mode, reading its standard error.
vm_start_monitor() {
    "$bin/qvwatch" supervisorkey 2>"$state/qvwatch.err" &
    pid=$!
}
# Metrics: the value of one sample line of the monitor's metrics file ("" when absent).
# (Labels may hold blanks: a disk's model.)
metric() { awk -v name="$1" 'index($0, name " ") == 1 { print substr($0, length(name) + 2) }' "$QV_METRICS_FILE" 2>/dev/null; }
metric_is() { [ "$(metric "$1")" = "$2" ]; }

# Chips on the i2c-stub bus, driven by the kernel's own drivers: an lm87 at 0x2e for the supplies
# (channel mode 3: AIN1 and AIN2 as in6 and in7) and an lm90 at 0x4c for the temperatures. The
# registers are set before each driver binds (the lm87 keeps limits it finds started); later
# writes need -f, the driver then holding the address.
i2c_bus=""
vm_hwmon_chips() {
    modprobe i2c-dev && modprobe i2c-stub chip_addr=0x2e,0x4c && modprobe lm87 && modprobe lm90 ||
        fail "modprobe of i2c-stub and the chip drivers failed"
    local adapter
    for adapter in /sys/bus/i2c/devices/i2c-*; do
        [ "$(cat "$adapter/name")" = "SMBus stub driver" ] && i2c_bus="${adapter##*/i2c-}"
    done
    [ -n "$i2c_bus" ] || fail "no i2c-stub adapter"
    # lm87: started, in1..in7 and their limits; readings (reg * scale / 192) nominal at 192.
    lm87 0x40 0x01
    lm87 0x16 0x03
    local reg
    for reg in 0x21 0x22 0x23 0x24 0x25 0x28 0x29; do lm87 "$reg" 192; done
    for reg in 0x2d 0x2f 0x31 0x33 0x35 0x3b 0x3c; do lm87 "$reg" 208; done # in1..in7 max
    for reg in 0x2e 0x30 0x32 0x34 0x36 0x1a 0x1b; do lm87 "$reg" 176; done # in1..in7 min
    # lm90: local 35 °C (limit 60), remote 47 °C (limit 80).
    lm90 0x00 35
    lm90 0x05 60
    lm90 0x01 47
    lm90 0x07 80
    lm90 0x20 85
    lm90 0x19 100
    echo "lm87 0x2e" >"/sys/bus/i2c/devices/i2c-$i2c_bus/new_device"
    echo "lm90 0x4c" >"/sys/bus/i2c/devices/i2c-$i2c_bus/new_device"
    wait_for 5 hwmon_named lm87 || fail "the lm87 driver registered no hwmon device"
    wait_for 5 hwmon_named lm90 || fail "the lm90 driver registered no hwmon device"
    # The board's dividers: +12V straight, -5V and -12V inverted from the positive AIN inputs.
    board "[voltage]" \
        "vcorea = lm87 in1" "3v3 = lm87 in2" "5v = lm87 in3" "12v = lm87 in4" "vcoreb = lm87 in5" \
        "-5v = lm87 in6 scale=-2.6667" "-12v = lm87 in7 scale=-6.4" \
        "[temperature]" "system = lm90 temp1" "cpu = lm90 temp2"
}
lm87() { i2cset -f -y "$i2c_bus" 0x2e "$1" "$2" || fail "i2cset lm87 $1 $2 failed"; }
lm90() { i2cset -f -y "$i2c_bus" 0x4c "$1" "$2" || fail "i2cset lm90 $1 $2 failed"; }
hwmon_named() { grep -qx "$1" /sys/class/hwmon/hwmon*/name 2>/dev/null; }
hwmon_of() { dirname "$(grep -lx "$1" /sys/class/hwmon/hwmon*/name | head -n 1)"; }

# The two disks on QEMU's AHCI controller, through libata (SMART by its SCSI-ATA translation).
# The kernel names them in the order their ports answer, which varies: the master is the disk
# whose model ends in A (master_disk and slave_disk are set).
master_disk="" slave_disk=""
vm_disks() {
    modprobe ahci && modprobe sd_mod || fail "modprobe ahci sd_mod failed"
    wait_for 10 test -b /dev/sdb || fail "the AHCI disks did not appear"
    local disk
    for disk in sda sdb; do
        case "$(cat "/sys/block/$disk/device/model")" in
        "QVVM DISK A"*) master_disk="$disk" ;;
        "QVVM DISK B"*) slave_disk="$disk" ;;
        esac
    done
    [ -n "$master_disk" ] && [ -n "$slave_disk" ] || fail "the disks' models are not QVVM DISK A and B"
    board "[disks]" "master = $master_disk" "slave = $slave_disk"
}

# An md RAID 1 of the two whole disks, made by mdadm as an integrator would (clean from the
# start: the disks are blank).
vm_mirror() {
    modprobe raid1 || fail "modprobe raid1 failed"
    mdadm --create /dev/md0 --run --assume-clean --level=1 --raid-devices=2 --metadata=1.2 \
        "/dev/$master_disk" "/dev/$slave_disk" </dev/null || fail "mdadm could not create the mirror"
    board "[mirror]" "array = md0"
}
md_state() { cat "/sys/block/md0/md/$1"; }
# A metric by its family's prefix (labels vary with the state): "LABELS VALUE" of the first line.
metric_line() { grep -m 1 "^$1" "$QV_METRICS_FILE" 2>/dev/null | cut -d' ' -f1- | sed "s/^$1//"; }

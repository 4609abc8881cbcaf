#!/bin/bash
# The guest's init, run once by busybox's init on the overlay over the host's root: the folders a
# program expects, the job share, then the scenario named in the job's command file (one argument
# a line), its output on the console. Its exit status becomes the verdict line guest_run.py reads;
# then the guest powers off. A scenario that expects a reset or a power-off says so itself and
# never returns.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root
mount -t tmpfs -o mode=0755 run /run
# /tmp stays the host's under the overlay (what the guest writes there stays in its memory), so a
# checkout or build folder below the host's /tmp is found.
mkdir -p /dev/pts /dev/shm /run/qvjob /run/lock
mount -t devpts devpts /dev/pts
# What udev and systemd would have made: bash needs /dev/fd for process substitution.
ln -sf /proc/self/fd /dev/fd
ln -sf /proc/self/fd/0 /dev/stdin
ln -sf /proc/self/fd/1 /dev/stdout
ln -sf /proc/self/fd/2 /dev/stderr
mount -t tmpfs -o mode=1777 shm /dev/shm
mount -t 9p -o trans=virtio,version=9p2000.L job /run/qvjob
hostname qvguest
busybox ip link set lo up # loopback only: the guest has no network device
echo "QVVM: booted $(cut -d' ' -f1 /proc/uptime)"
mapfile -t command </run/qvjob/command
if [ "${command[0]}" = true ]; then
    echo "QVVM: pass"
else
    cd /tmp && bash "${command[@]}" </dev/null 2>&1
    status=$?
    case "$status" in
    0) echo "QVVM: pass" ;;
    77) echo "QVVM: skip the scenario found no device it needs" ;;
    *) echo "QVVM: fail the scenario exited with status $status" ;;
    esac
fi
sync
echo o >/proc/sysrq-trigger
sleep 30

#!/usr/bin/env python3
"""Runs one scenario in the virtual panel computer and judges how the guest ended.

QEMU boots the installed Debian kernel with the initramfs of make_initramfs.py; the host's root is
the guest's, read-only over 9p with an overlay in memory, so the guest runs this build's programs
where they lie. A second, writable 9p share (the job folder) carries the scenario's command line
in and its logs out. The guest has no network device, two AHCI disks (sparse files in the job
folder) and the i6300esb watchdog. Its serial console is read here line by line; lines starting
with "QVVM:" speak to this runner:

  QVVM: pass | QVVM: fail WHY | QVVM: skip WHY   the verdict; the guest then powers off
  QVVM: expect-reset SECONDS                     the watchdog must reset the guest within SECONDS
  QVVM: expect-poweroff SECONDS                  the guest must power itself off within SECONDS
  QVVM: figure NAME VALUE                        printed as measured

QEMU's own events (QMP) tell a watchdog reset from a power-off: a WATCHDOG event that no
expect-reset announced fails the scenario. Exit status 0 pass, 1 fail, 77 skip (no QEMU, no
kernel, or QEMU cannot start here: never a silent pass). Every wait is bounded by --timeout.

usage: guest_run.py [--timeout S] [--memory MB] [--disks N] [--keep] -- SCRIPT [ARGS...]
"""
import argparse
import fcntl
import glob
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
GUEST_INIT = os.path.join(HERE, "guest_init.sh")
QEMU = "qemu-system-x86_64"
DISK_MB = 64
# Model and serial numbers as the guest's disks report them in IDENTIFY; the models fit the 16
# characters of the SCSI model libata shows in sysfs, so the guest can tell the disks apart.
DISKS = [("QVVM DISK A", "QVVM0001"), ("QVVM DISK B", "QVVM0002")]


def skip(why):
    print(f"SKIP: the virtual panel computer cannot run here: {why}", flush=True)
    sys.exit(SKIP)


def find_kernel():
    """The newest installed 6.1 kernel of linux-image-amd64 with its modules."""
    found = []
    for image in glob.glob("/boot/vmlinuz-6.1.*-amd64"):
        release = os.path.basename(image)[len("vmlinuz-"):]
        if os.path.exists(f"/lib/modules/{release}/modules.dep"):
            found.append(release)
    if not found:
        skip("no Debian 6.1 kernel (linux-image-amd64) in /boot: run scripts/setup --tests")
    found.sort(key=lambda r: [int(x) if x.isdigit() else x for x in r.replace("-", ".").split(".")])
    return found[-1]


def initramfs(cache_dir, release):
    """Built once per build folder and kernel, under a lock (scenarios start in parallel)."""
    os.makedirs(cache_dir, exist_ok=True)
    image = os.path.join(cache_dir, f"initramfs-{release}.cpio")
    sources = [os.path.join(HERE, "make_initramfs.py"), os.path.join(HERE, "initramfs_init"), "/bin/busybox"]
    with open(os.path.join(cache_dir, "lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        newest = max(os.path.getmtime(s) for s in sources)
        if not os.path.exists(image) or os.path.getmtime(image) < newest:
            subprocess.run([sys.executable, sources[0], release, image], check=True)
    return image


class Guest:
    def __init__(self, args, job, release, image, accel):
        self.events = []  # (host time, event name, data)
        self.lines = []  # (host time, line)
        self.lock = threading.Condition()
        self.job = job
        qmp = os.path.join(job, "qmp.sock")
        cmd = [QEMU, "-machine", f"q35,accel={accel}", "-m", str(args.memory), "-smp", "1",
               "-nodefaults", "-display", "none", "-no-reboot", "-serial", "stdio", "-nic", "none",
               "-qmp", f"unix:{qmp},server=on,wait=off",
               "-kernel", f"/boot/vmlinuz-{release}", "-initrd", image,
               "-append", f"console=ttyS0 quiet panic=-1 qvinit={GUEST_INIT}",
               "-virtfs", "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap",
               "-virtfs", f"local,path={job}/share,mount_tag=job,security_model=none,multidevs=remap",
               "-device", "i6300esb", "-device", "ahci,id=ahci"]
        if accel == "kvm":
            cmd[3:3] = ["-cpu", "host"]
        for i in range(args.disks):
            model, serial = DISKS[i]
            disk = os.path.join(job, f"disk{i}.img")
            with open(disk, "wb") as f:
                f.truncate(DISK_MB << 20)
            cmd += ["-drive", f"if=none,id=disk{i},file={disk},format=raw",
                    "-device", f"ide-hd,drive=disk{i},bus=ahci.{i},model={model},serial={serial}"]
        self.started = time.monotonic()
        self.errors = os.path.join(job, "qemu.err")
        with open(self.errors, "wb") as errors:
            self.proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                         stderr=errors)
        threading.Thread(target=self._read_console, daemon=True).start()
        threading.Thread(target=self._read_qmp, args=(qmp,), daemon=True).start()

    def _read_console(self):
        with open(os.path.join(self.job, "console.log"), "wb") as log:
            for raw in self.proc.stdout:
                log.write(raw)
                log.flush()
                line = raw.decode(errors="replace").rstrip("\r\n")
                with self.lock:
                    self.lines.append((time.monotonic(), line))
                    self.lock.notify_all()
        with self.lock:
            self.lock.notify_all()

    def _read_qmp(self, path):
        sock = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and self.proc.poll() is None:
            try:
                sock = socket.socket(socket.AF_UNIX)
                sock.connect(path)
                break
            except OSError:
                sock = None
                time.sleep(0.05)
        if sock is None:
            return
        stream = sock.makefile("rw")
        stream.write(json.dumps({"execute": "qmp_capabilities"}) + "\n")
        stream.flush()
        for line in stream:
            try:
                message = json.loads(line)
            except ValueError:
                continue
            if "event" in message:
                with self.lock:
                    self.events.append((time.monotonic(), message["event"], message.get("data", {})))
                    self.lock.notify_all()

    def uptime(self, at):
        return at - self.started

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


def judge(guest, timeout):
    """Follows the console and the events to the verdict; returns (status, message)."""
    deadline = guest.started + timeout
    seen_lines = seen_events = 0
    expect = None  # ("reset" | "poweroff", by host time, announced at)
    booted = None
    while True:
        with guest.lock:
            while (seen_lines == len(guest.lines) and seen_events == len(guest.events)
                   and guest.proc.poll() is None and time.monotonic() < deadline):
                guest.lock.wait(0.2)
            lines = guest.lines[seen_lines:]
            events = guest.events[seen_events:]
            seen_lines += len(lines)
            seen_events += len(events)
        for at, line in lines:
            if booted is None and line.startswith("QVVM: booted"):
                booted = at
                print(f"guest booted in {guest.uptime(at):.1f} s (host time from QEMU's start)", flush=True)
            if not line.startswith("QVVM: "):
                continue
            word, _, rest = line[6:].partition(" ")
            if word == "pass" and expect is None:
                return 0, "PASS"
            if word == "pass":
                return 1, f"FAIL: the scenario ended while the guest should {expect[0]}"
            if word == "fail":
                # The scenario's own failure line says more than its exit status.
                said = [text for _, text in guest.lines if text.startswith("FAIL")]
                return 1, said[-1] if said else "FAIL: " + rest
            if word == "skip":
                return SKIP, "SKIP: " + rest
            if word == "figure":
                print("figure: " + rest, flush=True)
            if word in ("expect-reset", "expect-poweroff"):
                expect = (word[7:], at + float(rest), at)
                print(f"guest: expecting {expect[0]} within {rest} s", flush=True)
        for at, name, data in events:
            if name == "WATCHDOG":
                if expect is None or expect[0] != "reset":
                    return 1, f"FAIL: the watchdog fired ({data.get('action')}) unexpectedly"
                if at > expect[1]:
                    return 1, f"FAIL: the watchdog fired {at - expect[2]:.1f} s after the stop, too late"
                return 0, f"PASS (the watchdog reset the guest {at - expect[2]:.1f} s after the announcement)"
            if name == "SHUTDOWN":
                reason = data.get("reason")
                if expect is not None and expect[0] == "poweroff" and reason == "guest-shutdown":
                    if at > expect[1]:
                        return 1, f"FAIL: the guest powered off {at - expect[2]:.1f} s after the request, too late"
                    return 0, f"PASS (the guest powered off {at - expect[2]:.1f} s after the request)"
                if expect is not None and at > expect[1]:
                    return 1, f"FAIL: no {expect[0]} within the time given (the guest ended: {reason})"
        now = time.monotonic()
        if expect is not None and now > expect[1] + 1:
            return 1, f"FAIL: no {expect[0]} within {expect[1] - expect[2]:.0f} s"
        if guest.proc.poll() is not None and not lines and not events:
            if booted is None and not guest.lines and guest.proc.returncode != 0:
                with open(guest.errors, errors="replace") as f:
                    said = " ".join(f.read().split())
                return SKIP, f"SKIP: QEMU could not start here (exit status {guest.proc.returncode}): {said}"
            return 1, f"FAIL: the guest ended without a verdict (QEMU's exit status {guest.proc.returncode})"
        if now > deadline:
            return 1, f"FAIL: no verdict within {timeout} s: the guest hung (killed)"


def kvm_works(cache_dir, release, image):
    """KVM only where a probe boot with it succeeds (it hung at boot on some hosts); the answer is
    kept in the build folder. QV_VM_ACCEL=tcg or kvm decides without a probe."""
    chosen = os.environ.get("QV_VM_ACCEL")
    if chosen:
        return chosen == "kvm"
    if not os.access("/dev/kvm", os.R_OK | os.W_OK):
        return False
    answer = os.path.join(cache_dir, f"kvm-probe-{release}")
    with open(os.path.join(cache_dir, "lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(answer):
            job = tempfile.mkdtemp(prefix="qv-vm-probe-")
            try:
                os.mkdir(os.path.join(job, "share"))
                with open(os.path.join(job, "share", "command"), "w") as f:
                    f.write("true\n")
                probe = argparse.Namespace(memory=256, disks=0)
                guest = Guest(probe, job, release, image, "kvm")
                status, _ = judge(guest, 20)
                guest.stop()
            finally:
                shutil.rmtree(job, ignore_errors=True)
            with open(answer, "w") as f:
                f.write("kvm\n" if status == 0 else "tcg\n")
        with open(answer) as f:
            return f.read().strip() == "kvm"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--memory", type=int, default=512)
    parser.add_argument("--disks", type=int, default=2, choices=range(0, 3))
    parser.add_argument("--cache", default=os.environ.get("QV_VM_CACHE", os.path.join(tempfile.gettempdir(), "qv-vm")))
    parser.add_argument("--keep", action="store_true", help="keep the job folder (logs, disks)")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    if shutil.which(QEMU) is None:
        skip(f"{QEMU} not found: run scripts/setup --tests (package qemu-system-x86)")
    if not os.path.exists("/bin/busybox"):
        skip("no /bin/busybox for the initramfs: run scripts/setup --tests (package busybox-static)")
    release = find_kernel()
    image = initramfs(args.cache, release)
    accel = "kvm" if kvm_works(args.cache, release, image) else "tcg"
    job = tempfile.mkdtemp(prefix="qv-vm-")
    os.mkdir(os.path.join(job, "share"))
    with open(os.path.join(job, "share", "command"), "w") as f:
        # The guest starts in another folder: a path given relative to this one is made whole.
        f.write("".join((os.path.abspath(a) if os.path.exists(a) else a) + "\n" for a in args.command))
    guest = Guest(args, job, release, image, accel)
    try:
        status, message = judge(guest, args.timeout)
    finally:
        guest.stop()
    print(f"{message} [{accel}, {time.monotonic() - guest.started:.1f} s]", flush=True)
    if status == 1:
        print("--- guest console (last 60 lines):")
        with guest.lock:
            for _, line in guest.lines[-60:]:
                print(line)
        for log in sorted(glob.glob(os.path.join(job, "share", "*.log"))):
            print(f"--- {os.path.basename(log)} (last 40 lines):")
            with open(log, errors="replace") as f:
                print("".join(f.readlines()[-40:]), end="")
    if args.keep or (status == 1 and os.environ.get("QV_VM_KEEP")):
        print(f"job folder kept: {job}")
    else:
        shutil.rmtree(job, ignore_errors=True)
    sys.exit(status)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the guest's initramfs: the static busybox, the init script beside this file and the
kernel modules needed to reach the host's root (virtio, 9p, overlay), each after the modules it
depends on, as modules.dep orders them. Uncompressed cpio (newc), which the kernel reads as is.

usage: make_initramfs.py KERNEL_RELEASE OUTPUT
"""
import lzma
import os
import sys

BOOT_MODULES = ["virtio_pci", "9pnet_virtio", "9p", "overlay"]
BUSYBOX = "/bin/busybox"


def module_order(moddir, wanted):
    deps = {}
    with open(os.path.join(moddir, "modules.dep")) as f:
        for line in f:
            path, _, rest = line.partition(":")
            deps[path] = rest.split()
    by_name = {}
    for path in deps:
        base = os.path.basename(path).split(".ko")[0]
        by_name[base.replace("-", "_")] = path
    order = []

    def add(path):
        if path in order:
            return
        # modules.dep lists every dependency, the deepest last: load those first.
        for dep in reversed(deps[path]):
            add(dep)
        order.append(path)

    for name in wanted:
        path = by_name.get(name.replace("-", "_"))
        if path is None:
            sys.exit(f"make_initramfs: no module {name} in {moddir} (built in? then drop it)")
        add(path)
    return order


def read_module(path):
    with open(path, "rb") as f:
        data = f.read()
    return lzma.decompress(data) if path.endswith(".xz") else data


class Cpio:
    def __init__(self, out):
        self.out = out
        self.ino = 1

    def entry(self, name, mode, data=b""):
        fields = [self.ino, mode, 0, 0, 1, 0, len(data), 0, 0, 0, 0, len(name) + 1, 0]
        self.ino += 1
        head = b"070701" + b"".join(b"%08X" % v for v in fields)
        self._write(head + name.encode() + b"\0")
        self._write(data)

    def _write(self, blob):
        self.out.write(blob)
        pad = (4 - self.out.tell() % 4) % 4
        self.out.write(b"\0" * pad)

    def close(self):
        self.entry("TRAILER!!!", 0)


def main():
    release, output = sys.argv[1], sys.argv[2]
    moddir = f"/lib/modules/{release}"
    order = module_order(moddir, BOOT_MODULES)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "initramfs_init"), "rb") as f:
        init = f.read()
    with open(BUSYBOX, "rb") as f:
        busybox = f.read()
    tmp = output + ".tmp"
    with open(tmp, "wb") as out:
        cpio = Cpio(out)
        for d in ["bin", "dev", "proc", "sys", "modules", "lower", "rw", "newroot"]:
            cpio.entry(d, 0o40755)
        cpio.entry("bin/busybox", 0o100755, busybox)
        cpio.entry("init", 0o100755, init)
        names = []
        for i, path in enumerate(order):
            name = f"{i:02d}-" + os.path.basename(path).split(".ko")[0] + ".ko"
            cpio.entry("modules/" + name, 0o100644, read_module(os.path.join(moddir, path)))
            names.append(name)
        cpio.entry("modules/order", 0o100644, ("\n".join(names) + "\n").encode())
        cpio.close()
    os.replace(tmp, output)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Floods the monitor's remote service on loopback for the soak: RATE datagrams a second for
SECONDS, requests that qvremote itself sends (captured once from it, so the format stays the
client's) mixed with garbage (random bytes, requests cut short, requests with bytes flipped).
Replies are read and dropped. Prints what it sent when it ends.

usage: flood.py QVREMOTE PORT SECONDS RATE    (PORT: the setting "Port"; the service is on PORT + 1)
"""
import random
import socket
import subprocess
import sys
import time


def capture(qvremote, args):
    """The datagram qvremote sends for args, caught on a loopback port of our own."""
    catcher = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    catcher.bind(("127.0.0.1", 0))
    base = catcher.getsockname()[1] - 1
    catcher.settimeout(5)
    client = subprocess.Popen([qvremote, "--host", "127.0.0.1", "--port", str(base), "--timeout", "100"] + args,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        datagram, _ = catcher.recvfrom(65536)
    finally:
        client.wait(timeout=10)
        catcher.close()
    return datagram


def garbage(templates, rng):
    kind = rng.randrange(3)
    if kind == 0:
        return bytes(rng.randrange(256) for _ in range(rng.randrange(1, 600)))
    request = bytearray(rng.choice(templates))
    if kind == 1:
        return bytes(request[: rng.randrange(len(request))])
    for _ in range(rng.randrange(1, 4)):
        request[rng.randrange(len(request))] = rng.randrange(256)
    return bytes(request)


def main():
    qvremote, port, seconds, rate = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
    templates = [capture(qvremote, ["read", "LS", "0", "16"]), capture(qvremote, ["read", "VLT", "0", "7"]),
                 capture(qvremote, ["read", "ERR", "0", "1"])]
    rng = random.Random(3820)
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sender.setblocking(False)
    target = ("127.0.0.1", port + 1)
    sent = junk = replies = 0
    start = time.monotonic()
    end = start + seconds
    while True:
        now = time.monotonic()
        if now >= end:
            break
        due = int((now - start) * rate)
        while sent + junk < due:
            try:
                if rng.random() < 0.1:
                    sender.sendto(garbage(templates, rng), target)
                    junk += 1
                else:
                    sender.sendto(rng.choice(templates), target)
                    sent += 1
            except (BlockingIOError, ConnectionRefusedError):
                sent += 1  # counted as sent; the service may be between restarts
        while True:
            try:
                sender.recv(65536)
                replies += 1
            except (BlockingIOError, ConnectionRefusedError):
                break
        time.sleep(0.002)
    print(f"flood: {sent} requests and {junk} garbage datagrams in {seconds:.0f} s "
          f"({(sent + junk) / seconds:.0f}/s), {replies} replies")


if __name__ == "__main__":
    main()

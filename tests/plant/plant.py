#!/usr/bin/env python3
"""The fleet test's HTTP side, loopback only: a free port, the webhook receiver Alertmanager
notifies, waits on what it received or on Prometheus's own API.

  plant.py free-port                       a TCP port of 127.0.0.1 no socket holds now
  plant.py ready URL SECONDS               waits until URL answers 200
  plant.py webhook PORT-FILE LOG           serves; each notification a JSON line in LOG
  plant.py wait-notice LOG STATUS ALERT SECONDS [LABEL=VALUE...]
                                           the receive time (epoch ms) of the first alert of the
                                           notifications with that status and labels
  plant.py notices LOG                     every alert received: status alertname labels, a line each
  plant.py wait-firing URL ALERT SECONDS [LABEL=VALUE...]
                                           Prometheus's alert API: the time (epoch ms) the alert
                                           became active, once it fires
  plant.py firing URL                      the alerts Prometheus has firing, a line each
  plant.py query URL EXPR                  the instant vector, "labels value" a line each
"""
import datetime
import http.server
import json
import os
import socket
import sys
import time
import urllib.parse
import urllib.request


def now_ms():
    return int(time.time() * 1000)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        print(s.getsockname()[1])


def get_json(url, timeout=2):
    with urllib.request.urlopen(url, timeout=timeout) as reply:
        return json.load(reply)


def ready(url, seconds):
    deadline = time.time() + float(seconds)
    while time.time() < deadline:
        try:
            with urllib.request.urlopen(url, timeout=1) as reply:
                if reply.status == 200:
                    return 0
        except OSError:
            pass
        time.sleep(0.1)
    return 1


def webhook(port_file, log):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            with open(log, "a", encoding="utf-8") as out:
                out.write(json.dumps({"received_ms": now_ms(), "payload": json.loads(body)}) + "\n")
            self.send_response(200)
            self.end_headers()

        def log_message(self, *args):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    with open(port_file + ".tmp", "w", encoding="utf-8") as out:
        out.write(str(server.server_address[1]))
    os.rename(port_file + ".tmp", port_file)
    server.serve_forever()


def wanted(pairs):
    return dict(p.split("=", 1) for p in pairs)


def matches(labels, alert, want):
    return labels.get("alertname") == alert and all(labels.get(k) == v for k, v in want.items())


def notices(log):
    try:
        with open(log, encoding="utf-8") as f:
            for line in f:
                entry = json.loads(line)
                for a in entry["payload"].get("alerts", []):
                    yield entry["received_ms"], a["status"], a["labels"]
    except FileNotFoundError:
        return


def wait_notice(log, status, alert, seconds, pairs):
    want = wanted(pairs)
    deadline = time.time() + float(seconds)
    while True:
        for received, s, labels in notices(log):
            if s == status and matches(labels, alert, want):
                print(received)
                return 0
        if time.time() >= deadline:
            return 1
        time.sleep(0.1)


def label_text(labels):
    return ",".join(f"{k}={labels[k]}" for k in sorted(labels)) or "{}"


def print_notices(log):
    for _, status, labels in notices(log):
        print(status, labels.get("alertname"), label_text(labels))
    return 0


def firing_alerts(url):
    return [a for a in get_json(url + "/api/v1/alerts")["data"]["alerts"] if a["state"] == "firing"]


def active_ms(stamp):
    """Prometheus's activeAt (RFC 3339, nanoseconds, UTC) as epoch ms."""
    whole, _, rest = stamp.rstrip("Z").partition(".")
    seconds = datetime.datetime.fromisoformat(whole).replace(tzinfo=datetime.timezone.utc).timestamp()
    return int(seconds * 1000) + int((rest + "000")[:3])


def wait_firing(url, alert, seconds, pairs):
    want = wanted(pairs)
    deadline = time.time() + float(seconds)
    while True:
        try:
            for a in firing_alerts(url):
                if matches(a["labels"], alert, want):
                    print(active_ms(a["activeAt"]))
                    return 0
        except OSError:
            pass
        if time.time() >= deadline:
            return 1
        time.sleep(0.1)


def print_firing(url):
    for a in firing_alerts(url):
        print("firing", a["labels"].get("alertname"), label_text(a["labels"]))
    return 0


def query(url, expr):
    reply = get_json(url + "/api/v1/query?" + urllib.parse.urlencode({"query": expr}))
    for r in reply["data"]["result"]:
        print(label_text(r["metric"]), r["value"][1])
    return 0


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "free-port":
        free_port()
        return 0
    if command == "ready":
        return ready(*args)
    if command == "webhook":
        webhook(*args)
        return 0
    if command == "wait-notice":
        return wait_notice(args[0], args[1], args[2], args[3], args[4:])
    if command == "notices":
        return print_notices(*args)
    if command == "wait-firing":
        return wait_firing(args[0], args[1], args[2], args[3:])
    if command == "firing":
        return print_firing(*args)
    if command == "query":
        return query(*args)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env bash
# qvreg export beside its limit and its peer, whole processes, in one run:
#   1. one key with 10,000 values (target: under 100 ms);
#   2. a store of 100,000 values (1,000 keys of 100) beside `sqlite3 registry.db .dump` of the
#      same store, run in turn (target: export at most 3 times the dump, median of the pairs).
# Each command runs RUNS times (default 5) after one warm-up; wall time of the whole process
# (start-up included), output to /dev/null. Exit status 1 when a target is missed.
#   bench/export.sh [RUNS] [BUILD_DIR]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
build="${2:-$top/build}"
qvreg="$build/bin/qvreg"
[ -x "$qvreg" ] || { echo "export: $qvreg not built" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "export: needs sqlite3" >&2; exit 1; }
command -v python3 >/dev/null || { echo "export: needs python3" >&2; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/qv-export-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A settings file: KEYS keys below HKLM\SOFTWARE\Bench of VALUES values each.
settings() { # KEYS VALUES
    awk -v k="$1" -v v="$2" 'BEGIN {
        print "REGEDIT4"
        for (i = 0; i < k; i++) {
            printf "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bench\\Key%04d]\n", i
            for (j = 0; j < v; j++) printf "\"Value%05d\"=\"%d\"\n", j, i * v + j
        }
    }'
}
mkdir -p "$work/wide" "$work/store"
chmod 700 "$work/wide" "$work/store"
settings 1 10000 >"$work/wide.reg"
settings 1000 100 >"$work/store.reg"
QV_STATE_DIR="$work/wide" "$qvreg" import "$work/wide.reg"
QV_STATE_DIR="$work/store" "$qvreg" import "$work/store.reg"

python3 - "$runs" "$qvreg" "$work" <<'PY'
import os, statistics, subprocess, sys, time
runs, qvreg, work = int(sys.argv[1]), sys.argv[2], sys.argv[3]

def wall(cmd, state):
    env = dict(os.environ, QV_STATE_DIR=state)
    start = time.monotonic()
    done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    took = time.monotonic() - start
    if done.returncode != 0:
        sys.exit("export: %s failed: %s" % (" ".join(cmd), done.stderr.decode()))
    return took * 1000

def series(cmds, state):
    for cmd in cmds:
        wall(cmd, state)  # warm-up
    out = [[] for _ in cmds]
    for _ in range(runs):
        for i, cmd in enumerate(cmds):
            out[i].append(wall(cmd, state))
    return out

ok = True
wide = work + "/wide"
[one] = series([[qvreg, "export", "HKLM\\SOFTWARE\\Bench\\Key0000"]], wide)
m = statistics.median(one)
print("export of one key of 10,000 values: median %.1f ms (min %.1f, max %.1f); target under 100 ms"
      % (m, min(one), max(one)))
ok &= m < 100

store = work + "/store"
exp, dump = series([[qvreg, "export"], ["sqlite3", store + "/registry.db", ".dump"]], store)
ratios = [a / b for a, b in zip(exp, dump)]
r = statistics.median(ratios)
print("export of a 100,000-value store: median %.1f ms; sqlite3 .dump of it: median %.1f ms; "
      "export/dump median %.2f (target at most 3)" % (statistics.median(exp), statistics.median(dump), r))
ok &= r <= 3
sys.exit(0 if ok else 1)
PY

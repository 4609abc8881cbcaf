#!/usr/bin/env bash
# Start-up of qvreg: the whole process of `qvreg query` on one value, beside the sqlite3 shell
# asking the same store for the same value in one query, run in turn (qvreg, sqlite3, qvreg, ...)
# so a drift of the machine's speed moves both. Prints the median wall time of each and the
# median of the pairs' ratios. Target: qvreg within 2x sqlite3.
#   bench/qvreg_start.sh [BUILD_DIR] [RUNS]      (default: build, 40)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
runs="${2:-40}"
qvreg="$build/bin/qvreg"
[ -x "$qvreg" ] || { echo "qvreg_start: $qvreg not built" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "qvreg_start: the sqlite3 shell is not installed" >&2; exit 1; }
state="$(mktemp -d "${TMPDIR:-/tmp}/qv-regstart-XXXXXX")"
trap 'rm -rf "$state"' EXIT
export QV_STATE_DIR="$state"
"$qvreg" defaults
query="select v.data from vals v join keys k on v.key = k.id where k.fname = 'VOLT' and v.fname = 'FLAG'"

# Wall time of one run of the command in nanoseconds, its output thrown away.
nanos() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $((end - start))
}

: >"$state/times"
for _ in $(seq "$runs"); do
    a=$(nanos "$qvreg" query 'HKLM\SOFTWARE\QV3820\VOLT' Flag)
    b=$(nanos sqlite3 "$state/registry.db" "$query")
    echo "$a $b" >>"$state/times"
done
awk '
    function median(v, n,   i, j, t) {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { a[NR] = $1; b[NR] = $2; r[NR] = $1 / $2 }
    END {
        ra = median(r, NR)
        printf "qvreg query %.1f ms, sqlite3 %.1f ms (medians of %d runs each); ratio %.2f, target under 2\n",
               median(a, NR) / 1e6, median(b, NR) / 1e6, NR, ra
        exit !(ra < 2)
    }' "$state/times"

#!/usr/bin/env bash
# A picture of the stations' +12V over the last SECONDS from Prometheus's own graph page, taken
# by Debian's chromium without a display, with a profile of its own that is thrown away and
# nothing fetched but the page on loopback.
#
# usage: graph_picture.sh PROMETHEUS-URL SECONDS PNG
set -euo pipefail
url="$1" seconds="$2" png="$3"
command -v chromium >/dev/null || {
    echo "chromium not found (Debian's chromium): run scripts/setup --tests" >&2
    exit 1
}
profile="$(mktemp -d "${TMPDIR:-/tmp}/qv-chromium-XXXXXX")"
trap 'rm -rf "$profile"' EXIT
expr='qv3820_voltage_volts{channel="+12V"}'
query="$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$expr")"
page="$url/graph?g0.expr=$query&g0.tab=0&g0.stacked=0&g0.range_input=${seconds}s"
# shellcheck disable=SC2054 # the window size is one argument
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --user-data-dir="$profile" --window-size=1200,1000
    --hide-scrollbars --virtual-time-budget=15000 --screenshot="$png")
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox) # chromium refuses root without it
timeout 90 chromium "${flags[@]}" "$page" >"$profile/chromium.log" 2>&1 || {
    tail -n 5 "$profile/chromium.log" >&2
    exit 1
}
[ -s "$png" ] || {
    echo "chromium wrote no picture" >&2
    exit 1
}
echo "picture of $page: $png"

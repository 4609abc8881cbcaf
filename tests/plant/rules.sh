#!/usr/bin/env bash
# The shipped Prometheus rules: promtool accepts them (check rules, its lint included) and their
# unit tests pass (every alert firing, not firing and resolving; the recording rules).
#
# usage: rules.sh RULES-FILE TESTS-FILE
set -euo pipefail
command -v promtool >/dev/null || {
    echo "FAIL: promtool not found (Debian's prometheus package): run scripts/setup --tests" >&2
    exit 1
}
promtool check rules "$1"
# The tests name the rules relative to themselves; run them from a copy beside a copy of the rules
# so that the build folder's layout does not matter.
work="$(mktemp -d "${TMPDIR:-/tmp}/qv-rules-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/install/prometheus" "$work/tests/plant"
cp "$1" "$work/install/prometheus/qv3820-rules.yml"
cp "$2" "$work/tests/plant/rules.test.yml"
(cd "$work/tests/plant" && promtool test rules rules.test.yml)
echo PASS

#!/usr/bin/env bash
# The programs and libraries given load no Qt library: ldd of each resolves every library it
# needs and names none of Qt's.
# Usage: no_qt_libraries.sh FILE...
set -euo pipefail
failures=0
for file in "$@"; do
    if ! libraries="$(ldd "$file" 2>&1)"; then
        echo "FAILED: ldd $file: $libraries" >&2
        failures=$((failures + 1))
    elif grep -q 'not found' <<<"$libraries"; then
        echo "FAILED: $file needs a library that is not found:" >&2
        grep 'not found' <<<"$libraries" >&2
        failures=$((failures + 1))
    elif grep -qi 'libQt' <<<"$libraries"; then
        echo "FAILED: $file loads Qt:" >&2
        grep -i 'libQt' <<<"$libraries" >&2
        failures=$((failures + 1))
    else
        echo "$(basename "$file"): no Qt"
    fi
done
exit $((failures > 0))

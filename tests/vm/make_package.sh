#!/usr/bin/env bash
# The Debian package of this build for the guest's installed scenario, as scripts/package makes it
# (cpack of the build tree), into OUT (emptied first).
#
# usage: make_package.sh BUILD_DIR OUT
set -euo pipefail
build="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2
    echo "FAIL: cpack failed" >&2
    exit 1
}
rm -rf "$out/_CPack_Packages"
ls "$out"/qv3820_*.deb

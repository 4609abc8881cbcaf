#!/usr/bin/env bash
# CPU time per poll of an idle qvwatch on the virtual panel computer's real kernel drivers, beside
# one on the simulated board in the same guest (bench/vm_idle_poll_guest.sh), and the guest's
# boot time. The guest has no acceleration (TCG) unless a KVM probe boot succeeds, so both
# figures are several times what the host would show; compare them with each other.
#   bench/vm_idle_poll.sh [SECONDS] [BUILD_DIR]      (default: 30 s, build)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
build="${2:-$top/build}"
[ -x "$build/bin/qvwatch" ] || { echo "vm_idle_poll: $build/bin/qvwatch not built" >&2; exit 1; }
build="$(cd "$build" && pwd)" # the guest starts elsewhere: a relative folder would not be found
exec python3 "$top/tests/vm/guest_run.py" --timeout $((seconds + 180)) --cache "$build/vm-cache" -- \
    "$top/bench/vm_idle_poll_guest.sh" "$build/bin" "$seconds"

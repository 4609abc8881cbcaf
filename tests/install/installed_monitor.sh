#!/usr/bin/env bash
# The installation: `cmake --install` of this build into a temporary DESTDIR with a prefix off
# PATH. The installed programs find their libraries through their run path alone (no
# LD_LIBRARY_PATH), the desktop entries name the installed programs, and the installed qvwatch
# (offscreen, simulated board, its own state folder) starts, reloads the watchdog, writes its
# SMART log into the data folder and ends on SIGTERM, leaving the installed tree as it was.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../e2e/e2e_lib.sh
source "$here/../e2e/e2e_lib.sh"
unset LD_LIBRARY_PATH QV_PROGRAM_DIR

prefix=/opt/qv3820
root="$(mktemp -d "${TMPDIR:-/tmp}/qv-install-XXXXXX")"
installed="$root$prefix"
e2e_init "$installed/bin" installed-monitor
trap 'e2e_cleanup; rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >"$state/install.log" ||
    { cat "$state/install.log" >&2; fail "cmake --install failed"; }

programs=(qvwatch qvreg qvsim qvevents qvremote)
[ -x "$build/bin/qvconfig" ] && programs+=(qvconfig)
for p in "${programs[@]}"; do
    [ -x "$installed/bin/$p" ] || fail "bin/$p is not installed"
    [ -f "$installed/share/man/man1/$p.1.gz" ] || fail "the manual page of $p is not installed"
done
[ "$(find "$installed/bin" -type f | wc -l)" -eq "${#programs[@]}" ] ||
    fail "bin/ holds more than the programs: $(ls "$installed/bin")"
for f in share/qv3820/qv3820-sample.reg share/qv3820/board.conf.example share/qv3820/prometheus/qv3820-rules.yml share/icons/hicolor/48x48/apps/qv3820.png \
    share/icons/hicolor/256x256/apps/qv3820.png etc/xdg/autostart/qvwatch.desktop; do
    [ -f "$installed/$f" ] || fail "$f is not installed"
done

# Every program and library loads our libraries from lib/qv3820 of the installed tree only.
for file in "$installed"/bin/* "$installed"/lib/qv3820/*.so; do
    links="$(ldd "$file")"
    if grep -q "not found" <<<"$links"; then
        fail "$file: $(grep "not found" <<<"$links")"
    fi
    while read -r name _ path _; do
        [ "$(realpath "$path")" = "$(realpath "$installed/lib/qv3820/$name")" ] || fail "$file loads $name from $path"
    done < <(grep -E '^\s*libqv' <<<"$links")
done

# The desktop entries start what was installed, at its installed path.
entry_program() { sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$1"; }
autostart="$installed/etc/xdg/autostart/qvwatch.desktop"
[ "$(entry_program "$autostart")" = "$prefix/bin/qvwatch" ] || fail "autostart runs $(entry_program "$autostart")"
if [ -x "$build/bin/qvconfig" ]; then
    menu="$installed/share/applications/qv3820-config.desktop"
    [ "$(entry_program "$menu")" = "$prefix/bin/qvconfig" ] || fail "the menu entry runs $(entry_program "$menu")"
fi

"$bin/qvreg" --help >"$state/help.txt" || fail "installed qvreg --help exited $?"
grep -q '^usage: qvreg' "$state/help.txt" || fail "installed qvreg --help: $(head -n 1 "$state/help.txt")"

# What the installed tree holds, to see that running the monitor writes nothing below it.
tree_state() { (cd "$root" && find . -printf '%p %s %T@\n' | sort); }
before="$(tree_state)"

export QV_PROGRAM_DIR="$state/data"
mkdir -p "$QV_PROGRAM_DIR"
"$bin/qvreg" defaults >/dev/null
"$bin/qvreg" set 'HKLM\SOFTWARE\QV3820\SMART' Logfile 1 || fail "qvreg set failed"
start_monitor user
wait_polling
first="$(sim watchdog.reloads)"
sleep 3
[ "$(sim watchdog.reloads)" -ge $((first + 2)) ] || fail "the installed qvwatch reloaded the watchdog $(($(sim watchdog.reloads) - first)) times in 3 s"
[ "$(sim watchdog.running)" -eq 1 ] || fail "the watchdog is not counting down"
log="$QV_PROGRAM_DIR/$(date +%Y%m%d)_0.log"
wait_for 10 test -s "$log" || fail "no SMART log in the data folder: $(ls "$QV_PROGRAM_DIR")"
stop_monitor
[ "$(sim watchdog.running)" -eq 0 ] || fail "the watchdog still runs after SIGTERM"

[ "$(tree_state)" = "$before" ] || fail "running changed the installed tree: $(diff <(echo "$before") <(tree_state) | head)"
echo "installed into $prefix: ${#programs[@]} programs, $(find "$installed/lib/qv3820" -name '*.so' | wc -l) libraries; qvwatch reloaded the watchdog and stopped it on SIGTERM"

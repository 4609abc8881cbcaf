#!/usr/bin/env bash
# The Debian package as scripts/package makes it (cpack of this build): its files and maintainer
# scripts, its dependencies from the linked libraries, and a whole life in a scratch root as the
# README shows (dpkg --root with the scripts run outside it): installed, the group and the state
# folder made and the settings imported once, removed keeping the state, purged without it.
set -euo pipefail
build="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/qv-package-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in cpack dpkg-deb dpkg dpkg-shlibdeps groupadd; do
    command -v "$tool" >/dev/null || fail "$tool not found: run scripts/setup --tests"
done

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$work"/out/qv3820_*.deb)"

# Contents: the programs, our libraries in /usr/lib/qv3820 only, the entries, icons, pages, data.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/files"
programs=(qvwatch qvreg qvsim qvevents qvremote)
[ -x "$build/bin/qvconfig" ] && programs+=(qvconfig)
expected=(/etc/xdg/autostart/qvwatch.desktop /usr/share/qv3820/qv3820-sample.reg /usr/share/qv3820/board.conf.example
    /usr/share/icons/hicolor/48x48/apps/qv3820.png /usr/lib/qv3820/libqvcore.so /usr/lib/qv3820/libqvsettings.so
    /usr/lib/qv3820/qv3820-ata /usr/lib/udev/rules.d/60-qv3820.rules /usr/lib/tmpfiles.d/qv3820.conf
    /usr/share/man/man5/qv3820-board.conf.5.gz)
for p in "${programs[@]}"; do expected+=("/usr/bin/$p" "/usr/share/man/man1/$p.1.gz"); done
for f in "${expected[@]}"; do grep -qxF "$f" "$work/files" || fail "the package lacks $f"; done
grep -E '\.so' "$work/files" | grep -v '^/usr/lib/qv3820/' && fail "libraries outside /usr/lib/qv3820"
grep -vE '^/(usr|etc/xdg)(/|$)|^/etc/$' "$work/files" && fail "files outside /usr and /etc/xdg"
[ "$(grep -c '^/usr/bin/.' "$work/files")" -eq "${#programs[@]}" ] || fail "other programs in /usr/bin"

# Control: the dependencies come from the linked libraries; the maintainer scripts are there.
depends="$(dpkg-deb -f "$deb" Depends)"
for d in libqt6widgets6 libsqlite3-0 libc6 qt6-qpa-plugins passwd; do
    grep -qw "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done
dpkg-deb -e "$deb" "$work/control"
for s in postinst postrm; do [ -x "$work/control/$s" ] || fail "no executable $s"; done
grep -qxF /etc/xdg/autostart/qvwatch.desktop "$work/control/conffiles" || fail "the autostart entry is no conffile"

# A scratch root: an empty dpkg database and the group file groupadd writes to.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/etc" "$root/tmp"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
printf 'root:x:0:\n' >"$root/etc/group"
printf 'root:*::\n' >"$root/etc/gshadow"
printf 'root:x:0:0:root:/root:/bin/sh\n' >"$root/etc/passwd"
scratch_dpkg() {
    dpkg --root="$root" --force-script-chrootless --force-depends --log=/dev/null "$@" \
        >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg $*"; }
}
state="$root/var/lib/qv3820"
reg() { QV_STATE_DIR="$state" "$root/usr/bin/qvreg" "$@"; }
status_of() { dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${db:Status-Abbrev}' qv3820 2>/dev/null || true; }

scratch_dpkg -i "$deb"
[ "$(status_of)" = "ii " ] || fail "not installed: $(status_of)"
gid="$(awk -F: '$1 == "qv3820" { print $3 }' "$root/etc/group")"
[ -n "$gid" ] || fail "no group qv3820 in the scratch root's /etc/group"
[ "$(stat -c '%a %u %g' "$state")" = "2775 0 $gid" ] ||
    fail "the state folder is $(stat -c '%a %u %g' "$state"), not 2775 root:qv3820"
[ "$(reg query 'HKLM\SOFTWARE\QV3820\SMART\QV-SIM DISK 0\00' ID)" = 5 ] || fail "the sample settings were not imported"
[ "$(reg query 'HKLM\SOFTWARE\QV3820\VOLT' Flag)" = 1 ] || fail "the defaults were not written"
[ "$(stat -c '%a %g' "$state/registry.db")" = "664 $gid" ] || fail "registry.db is $(stat -c '%a %g' "$state/registry.db")"
# The disk helper runs for the group only; the lock's folder is the group's.
[ "$(stat -c '%a %u %g' "$root/usr/lib/qv3820/qv3820-ata")" = "750 0 $gid" ] ||
    fail "the disk helper is $(stat -c '%a %u %g' "$root/usr/lib/qv3820/qv3820-ata"), not 750 root:qv3820"
[ "$(stat -c '%a %u %g' "$root/run/qv3820")" = "2770 0 $gid" ] ||
    fail "the lock's folder is $(stat -c '%a %u %g' "$root/run/qv3820"), not 2770 root:qv3820"

# The operator's change outlives a removal and a second installation: the import is once only.
reg set 'HKLM\SOFTWARE\QV3820\VOLT' Flag 0 >/dev/null
scratch_dpkg -r qv3820
[ ! -e "$root/usr/bin/qvwatch" ] || fail "qvwatch is still there after the removal"
[ -f "$state/registry.db" ] || fail "the removal took the state folder"
[ -f "$root/etc/xdg/autostart/qvwatch.desktop" ] || fail "the removal took the conffile"
scratch_dpkg -i "$deb"
[ "$(reg query 'HKLM\SOFTWARE\QV3820\VOLT' Flag)" = 0 ] || fail "the second installation imported the defaults again"

scratch_dpkg -P qv3820
[ ! -e "$state" ] || fail "the purge left the state folder"
[ ! -e "$root/etc/xdg/autostart/qvwatch.desktop" ] || fail "the purge left the autostart entry"
[ -z "$(find "$root/usr" -type f 2>/dev/null)" ] || fail "files left after the purge: $(find "$root/usr" -type f | head)"
[ -z "$(status_of | tr -d ' n')" ] || fail "still known to dpkg: $(status_of)"
echo "package $(basename "$deb"): $(wc -l <"$work/files") entries; installed, removed and purged in a scratch root"

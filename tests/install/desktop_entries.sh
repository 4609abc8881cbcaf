#!/usr/bin/env bash
# The desktop entries of an installation below a prefix with a blank and a percent sign in it:
# their Exec lines, read by the rules a desktop session applies to them (string escapes, then
# quoting and field codes), name the installed programs.
set -euo pipefail
build="$1"
root="$(mktemp -d "${TMPDIR:-/tmp}/qv-entries-XXXXXX")"
trap 'rm -rf "$root"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix="/opt/QV 3820 100%"
DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >"$root/install.log" ||
    { cat "$root/install.log" >&2; fail "cmake --install failed"; }

# The program an Exec line starts, as a desktop session splits it.
exec_program() {
    python3 - "$1" <<'EOF'
import sys

def string_value(text):  # the escapes of a string value
    out, i = "", 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(text[i + 1], "\\" + text[i + 1])
            i += 2
        else:
            out += text[i]
            i += 1
    return out

def first_argument(line):  # quoting and the %% field code
    arg, i, quoted = "", 0, False
    while i < len(line):
        c = line[i]
        if quoted and c == "\\" and i + 1 < len(line) and line[i + 1] in '"`$\\':
            arg += line[i + 1]
            i += 2
            continue
        if c == '"':
            quoted = not quoted
        elif c == " " and not quoted:
            break
        elif c == "%":
            if line[i + 1 : i + 2] != "%":
                sys.exit("a field code in the program's path: " + line)
            arg += "%"
            i += 1
        else:
            arg += c
        i += 1
    if quoted:
        sys.exit("an unterminated quote: " + line)
    return arg

for line in open(sys.argv[1], encoding="utf-8"):
    if line.startswith("Exec="):
        print(first_argument(string_value(line[5:].rstrip("\n"))))
        break
EOF
}

entries=("$root$prefix/etc/xdg/autostart/qvwatch.desktop:qvwatch")
[ -x "$build/bin/qvconfig" ] && entries+=("$root$prefix/share/applications/qv3820-config.desktop:qvconfig")
for e in "${entries[@]}"; do
    file="${e%:*}"
    program="${e##*:}"
    [ -f "$file" ] || fail "$file is not installed"
    got="$(exec_program "$file")" || fail "$(basename "$file"): $got"
    [ "$got" = "$prefix/bin/$program" ] || fail "$(basename "$file") starts \"$got\", not \"$prefix/bin/$program\""
    [ -x "$root$got" ] || fail "$(basename "$file") starts $got, which is not installed"
    echo "$(basename "$file"): Exec starts \"$got\""
done

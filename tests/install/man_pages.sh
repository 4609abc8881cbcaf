#!/usr/bin/env bash
# The manual pages (docs/man) against the programs: every page formats without a warning, and
# every option a program's --help names is in its page. qvwatch has no --help (its whole command
# line chooses the mode): its page must name the word of supervisor mode.
set -euo pipefail
man_dir="$1"
bin="$2"
status=0
complain() {
    echo "FAIL: $*" >&2
    status=1
}

# The page as a reader sees it, in plain text.
rendered() { groff -man -Tascii -P-cbou "$man_dir/$1.1" 2>/dev/null; }

# Every -x and --word that stands as an option in a help text.
options_of() { grep -oE '(^|[[:space:][|(])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[^-]*//' | sort -u; }

programs=(qvwatch qvconfig qvreg qvsim qvevents qvremote)
for p in "${programs[@]}"; do
    page="$man_dir/$p.1"
    [ -f "$page" ] || { complain "$p has no manual page"; continue; }
    warnings="$(groff -man -Tutf8 -ww -z "$page" 2>&1)"
    [ -z "$warnings" ] || complain "$p.1: $warnings"
    rendered "$p" | grep -q "^NAME" || complain "$p.1 has no NAME section"
done
[ "$(find "$man_dir" -name '*.1' | wc -l)" -eq "${#programs[@]}" ] ||
    complain "pages for programs not installed: $(ls "$man_dir")"

# The board description's page (section 5).
warnings="$(groff -man -Tutf8 -ww -z "$man_dir/qv3820-board.conf.5" 2>&1)"
[ -z "$warnings" ] || complain "qv3820-board.conf.5: $warnings"
groff -man -Tascii -P-cbou "$man_dir/qv3820-board.conf.5" 2>/dev/null | grep -q "^NAME" ||
    complain "qv3820-board.conf.5 has no NAME section"

rendered qvwatch | grep -qw supervisorkey || complain "qvwatch.1 does not name supervisorkey"

for p in qvconfig qvreg qvsim qvevents qvremote; do
    if [ ! -x "$bin/$p" ]; then
        echo "$p is not built: its page is checked against no --help"
        continue
    fi
    help_status=0
    help="$(QT_QPA_PLATFORM=offscreen QV_MSGBOX_ANSWER=2 timeout 10 "$bin/$p" --help 2>&1)" || help_status=$?
    [ "$help_status" -eq 0 ] || { complain "$p --help exited with $help_status"; continue; }
    text="$(rendered "$p")"
    count=0
    while read -r option; do
        [ -n "$option" ] || continue
        count=$((count + 1))
        grep -qE -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|$)" <<<"$text" ||
            complain "$p --help names $option, its page does not"
    done < <(options_of <<<"$help")
    [ "$count" -gt 0 ] || complain "$p --help names no option at all (not even --help)"
    echo "$p: $count options of --help, all in the page"
done
exit "$status"

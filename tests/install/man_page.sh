#!/usr/bin/env bash
# A built manual page shows cleanly with `man -l`: exit 0, no warning from
# man or from groff (all of groff's warnings on), and the sections a reader
# looks for.
# usage: man_page.sh PAGE.1.gz
set -euo pipefail
page=$1
command -v man >/dev/null || { echo "skipped: man is not installed"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings=all -l "$page" >"$tmp/page.txt" 2>"$tmp/warnings.txt" || status=$?
if [[ $status -ne 0 || -s "$tmp/warnings.txt" ]]; then
    cat "$tmp/warnings.txt" >&2
    echo "FAIL: man -l $page exited $status with the warnings above" >&2
    exit 1
fi
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO"; do
    grep -q "^$section\$" "$tmp/page.txt" || { echo "FAIL: $page has no $section section" >&2; exit 1; }
done
grep -q -- "--version" "$tmp/page.txt" || { echo "FAIL: $page does not name --version" >&2; exit 1; }
echo "$page shows cleanly"

#!/usr/bin/env bash
# The AppStream metadata as software centres read it: appstreamcli accepts it
# with nothing to remark (no error, warning or info), and the desktop entry it
# launches is one that is installed beside it.
# usage: metainfo.sh METAINFO_FOLDER DESKTOP_ENTRY_FOLDER
set -euo pipefail
folder=$1 entries=$2
files=("$folder"/*.metainfo.xml)
[[ ${#files[@]} -eq 1 && -f "${files[0]}" ]] || { echo "FAIL: not one metainfo file in $folder" >&2; exit 1; }
metainfo=${files[0]}
command -v appstreamcli >/dev/null || { echo "FAIL: appstreamcli is missing (package appstream)" >&2; exit 1; }

# No network: the screenshot's address is checked for its form, not fetched.
status=0
report=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1) || status=$?
echo "$report"
if [[ $status -ne 0 ]] || grep -qE '^[EWIP]: ' <<<"$report"; then
    echo "FAIL: appstreamcli validate has the remarks above on $metainfo" >&2
    exit 1
fi
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[[ -n "$launchable" && -f "$entries/$launchable" ]] ||
    { echo "FAIL: the metadata launches '$launchable', which is not in $entries" >&2; exit 1; }
echo "$metainfo validates"

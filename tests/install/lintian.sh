#!/usr/bin/env bash
# The Debian package as a distribution would check it: lintian, with every
# tag shown, finds no error and no warning in the .deb that cpack builds; the
# changelog it carries parses and names the package's version; and everything
# in it that names the home page names the same one: the Homepage field, the
# maintainer's address, the window title in the viewer, the metadata and the
# result-file schema.
# usage: lintian.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/installed_files.sh"
for tool in cpack lintian dpkg-deb dpkg-parsechangelog; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
deb=$(build_deb "$build" "$tmp")

status=0
lintian --info --display-info --no-cfg "$deb" >"$tmp/lintian.txt" 2>&1 || status=$?
cat "$tmp/lintian.txt"
if [[ $status -ne 0 ]] || grep -qE '^[EW]: ' "$tmp/lintian.txt"; then
    fail "lintian found the errors or warnings above (status $status)"
fi

dpkg-deb -x "$deb" "$tmp/root"
changelog=$tmp/root/usr/share/doc/$(dpkg-deb -f "$deb" Package)/changelog.Debian.gz
zcat "$changelog" >"$tmp/changelog" || fail "$changelog is not gzip"
logged=$(dpkg-parsechangelog -l "$tmp/changelog" -S Version) || fail "dpkg-parsechangelog cannot read the changelog"
[[ "$logged" == "$(dpkg-deb -f "$deb" Version)" ]] ||
    fail "the changelog's version $logged is not the package's $(dpkg-deb -f "$deb" Version)"
home=$(dpkg-deb -f "$deb" Homepage)
[[ "$home" =~ ^https://[a-z0-9.-]+$ ]] || fail "the Homepage field is '$home'"
host=${home#https://}
[[ "$(dpkg-deb -f "$deb" Maintainer)" == *"@$host>" ]] ||
    fail "the maintainer '$(dpkg-deb -f "$deb" Maintainer)' is not at $host"
grep -qaF "$home - Serrivue" "$tmp/root/usr/bin/serrivue" || fail "the viewer's window title does not name $home"
metainfo=("$tmp"/root/usr/share/metainfo/*.metainfo.xml)
grep -qF "<url type=\"homepage\">$home</url>" "${metainfo[0]}" || fail "the metadata's home page is not $home"
grep -qF "<image>$home/" "${metainfo[0]}" || fail "the metadata's screenshot is not on $home"
grep -qF "\"\$id\": \"$home/" "$tmp/root/usr/share/serrivue/serrivue-judge-results.schema.json" ||
    fail "the result-file schema's \$id is not under $home"
echo "$(basename "$deb") passes lintian and names one home page, $home"

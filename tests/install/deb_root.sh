#!/usr/bin/env bash
# The Debian package: built with cpack, it depends on the packages of the
# libraries the programs load (each one satisfied on this machine), holds
# exactly the expected files, installs with dpkg into a fresh root, its
# programs run from there, and it purges leaving nothing behind.
#
# The fresh root is an empty dpkg database in a temporary folder (dpkg
# --root), not a chroot with a whole system in it: building one takes minutes
# and the network. The package's dependencies are checked against this
# machine instead, and its programs run on this machine's libraries.
# usage: deb_root.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/installed_files.sh"

if [[ $(id -u) -ne 0 ]]; then
    echo "skipped: dpkg installs into a root only as root"
    exit 77
fi
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
deb=$(build_deb "$build" "$tmp")
package=$(dpkg-deb -f "$deb" Package)

# The dependencies name the packages of the libraries the programs link
# (found by dpkg-shlibdeps) and of what they open by name.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=" $(echo "$depends" | sed 's/([^)]*)//g; s/[,|]/ /g' | tr -s ' ') "
for needed in libc6 libstdc++6 libsdl2-2.0-0 libfreetype6 libfontconfig1 libpng16-16 libx11-6 \
              fonts-liberation libgl1 libegl1; do
    [[ "$names" == *" $needed "* ]] || fail "the package does not depend on $needed"
done
# Each dependency (one of its alternatives) is satisfied here, so the
# programs that run below run on what the package asks for.
IFS=',' read -ra groups <<<"$depends"
for group in "${groups[@]}"; do
    satisfied=0
    IFS='|' read -ra alternatives <<<"$group"
    for alternative in "${alternatives[@]}"; do
        read -r name relation version <<<"$(echo "$alternative" | tr -d '()')"
        installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || continue
        [[ -n "$installed" ]] || continue
        if [[ -z "${relation:-}" ]] || dpkg --compare-versions "$installed" "$relation" "$version"; then
            satisfied=1
        fi
    done
    ((satisfied)) || fail "the dependency '$group' is not satisfied on this machine"
done

root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
# The package holds exactly the expected files.
listed=$(dpkg-deb -c "$deb" | awk '/^-/ { sub(/^\.\//, "", $NF); print $NF }' | LC_ALL=C sort)
[[ "$listed" == "$(LC_ALL=C sort "$here/expected_files.txt")" ]] ||
    { echo "$listed" >&2; fail "the package holds other files than $here/expected_files.txt"; }

# The empty root holds none of the dependencies checked above. Every file is
# unpacked even where this machine's dpkg is set to leave out manual pages.
dpkg --root="$root" --force-depends --path-include='*' -i "$deb" >"$tmp/dpkg.log" 2>&1 ||
    { cat "$tmp/dpkg.log" >&2; fail "dpkg -i into the fresh root failed"; }
[[ $(dpkg --root="$root" -s "$package" | sed -n 's/^Status: //p') == "install ok installed" ]] ||
    fail "dpkg does not list $package as installed"
check_file_list "$root" "$here/expected_files.txt"
check_programs_run "$root" "$tmp/work"
# The installed programs on processors without AVX-512 (Haswell) and without
# AVX (Nehalem), under qemu-user: they start and draw the same figures.
if [[ $(uname -m) == x86_64 ]]; then
    qemu=$(command -v qemu-x86_64) || fail "qemu-x86_64 is missing: scripts/setup --tests installs qemu-user"
    for cpu_and_path in "Nehalem SSE2" "Haswell AVX2"; do
        read -r cpu path <<<"$cpu_and_path"
        "$here/../cpus/emulated_programs.sh" "$qemu" "$cpu" "$path" "$root/usr/bin/serrivue" \
            "$root/usr/bin/serrivue-judge" || fail "the installed programs fail on $cpu"
        # The viewer in a window of its own X server, driven by key presses:
        # the usage box, FSAA, filters, object, fullscreen and back, both
        # devices, a screenshot whose halves are black and white, ESC.
        viewer=$tmp/serrivue-on-$cpu
        printf '#!/bin/sh\nexec "%s" -cpu %s "%s" "$@"\n' "$qemu" "$cpu" "$root/usr/bin/serrivue" >"$viewer"
        chmod +x "$viewer"
        "$here/../x11/with_xvfb.sh" python3 "$here/../e2e/run_e2e.py" "$viewer" keys_and_screenshot ||
            fail "the installed viewer fails on $cpu"
    done
fi

dpkg --root="$root" --purge "$package" >"$tmp/purge.log" 2>&1 ||
    { cat "$tmp/purge.log" >&2; fail "dpkg --purge failed"; }
left=$(cd "$root" && find . -path ./var -prune -o ! -type d -print)
[[ -z "$left" ]] || fail "the purge left: $left"
if dpkg --root="$root" -s "$package" >/dev/null 2>&1; then
    fail "dpkg still knows $package after the purge"
fi
echo "$package checked: built, installed into a fresh root, run, purged"

#!/usr/bin/env bash
# `cmake --install` into a DESTDIR: exactly the expected files, a desktop
# entry that validates and names an installed program and icon, icons drawn
# from the program's icon drawing at their folders' sizes and as SVG, and
# programs
# that run from there with no reference to the source tree (the viewer on an
# X server of its own, as the end-to-end tests start it).
# usage: install_tree.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/installed_files.sh"

# The first Python that can import PIL (the system's own first).
python=
for candidate in /usr/bin/python3 "$(command -v python3 || true)"; do
    if [[ -x "$candidate" ]] && "$candidate" -c "import PIL" 2>/dev/null; then
        python=$candidate
        break
    fi
done
[[ -n "$python" ]] || fail "checking the icons needs python3 with PIL (python3-pil)"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
DESTDIR=$root cmake --install "$build" --prefix /usr --strip >"$tmp/install.log" ||
    { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }

check_file_list "$root" "$here/expected_files.txt"

entry=$root/usr/share/applications/serrivue.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejected the desktop entry"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ -x "$root/usr/bin/$exec_program" ]] || fail "the entry runs '$exec_program', which is not installed"
[[ -f "$root/usr/share/icons/hicolor/32x32/apps/$icon.png" ]] || fail "the entry's icon '$icon' is not installed"

"$python" "$here/check_icons.py" "$root/usr/share/icons/hicolor" "$source/resources" || fail "the icons"

# The installed programs carry no path into the source tree: nothing they
# need is read from there.
for program in "$root"/usr/bin/*; do
    if grep -qF "$source/" "$program"; then
        fail "$(basename "$program") names a path in the source tree"
    fi
done
check_programs_run "$root" "$tmp/work"

# The installed viewer starts, shows its usage box and ends on Escape, on an
# X server of its own.
"$source/tests/x11/with_xvfb.sh" --screen 1024x768 "$python" "$source/tests/e2e/run_e2e.py" \
    "$root/usr/bin/serrivue" escape_exits_zero || fail "the installed viewer did not start and end on Escape"
echo "installed tree checked"

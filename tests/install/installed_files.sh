# Shared by the install tests: the package built, and checks on an installed
# tree (a DESTDIR or a package's root) whose programs live under ROOT/usr.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The files under ROOT (the package database left out) are exactly the
# expected ones.
check_file_list() {
    local root=$1 expected=$2
    local found
    found=$(cd "$root" && find . -path ./var -prune -o -type f -print | sed 's|^\./||' | LC_ALL=C sort)
    if [[ "$found" != "$(LC_ALL=C sort "$expected")" ]]; then
        diff <(LC_ALL=C sort "$expected") <(echo "$found") >&2 || true
        fail "the installed files differ from $expected (< expected, > installed)"
    fi
}

# Runs the installed programs from a folder outside the source and build
# trees: the viewer's --version, and a shot by the judge, whose picture must
# be a real one.
check_programs_run() {
    local root=$1 work=$2
    mkdir -p "$work"
    local version
    version=$(cd "$work" && "$root/usr/bin/serrivue" --version) || fail "serrivue --version failed"
    [[ "$version" =~ ^serrivue\ [0-9]+\.[0-9]+$ ]] || fail "serrivue --version printed '$version'"
    (cd "$work" && "$root/usr/bin/serrivue-judge" shot --device ref --object fan --samples 4 -o shot.png) ||
        fail "serrivue-judge shot failed"
    local size
    size=$(stat -c %s "$work/shot.png")
    ((size > 1000)) || fail "serrivue-judge shot wrote $size bytes"
}

# Builds the Debian package with cpack into FOLDER and prints the path of the
# one .deb it made.
build_deb() {
    local build=$1 folder=$2
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$folder/package" >"$folder/cpack.log" 2>&1 ||
        { cat "$folder/cpack.log" >&2; fail "cpack -G DEB failed"; }
    local debs=("$folder"/package/*.deb)
    [[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "cpack made ${#debs[@]} packages"
    echo "${debs[0]}"
}

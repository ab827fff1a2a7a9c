#!/usr/bin/env bash
# scripts/check-skips on the output of a real CTest run: a project of its own
# in which one test skips by its exit code, one by gtest's "[  SKIPPED ]"
# line, one is disabled and one passes. A skip outside the allowed list fails
# the check and is named; the allowed ones pass; a reasonless entry is refused.
# usage: check_skips_test.sh SOURCE_DIR
set -euo pipefail
check=$1/scripts/check-skips
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cat >"$tmp/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(skips NONE)
enable_testing()
add_test(NAME kept.by_exit_code COMMAND sh -c "exit 77")
set_tests_properties(kept.by_exit_code PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME gtest.Suite.Case COMMAND sh -c "echo '[  SKIPPED ] Suite.Case'")
set_tests_properties(gtest.Suite.Case PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME switched.off COMMAND true)
set_tests_properties(switched.off PROPERTIES DISABLED TRUE)
add_test(NAME runs COMMAND true)
CMAKE
cmake -S "$tmp" -B "$tmp/build" >/dev/null
ctest --test-dir "$tmp/build" >"$tmp/output" 2>&1 || fail "the trial project's tests failed: $(cat "$tmp/output")"

# Each case: the allowed list, the status expected, what the report must name.
run_case() {
    local allowed=$1 expected=$2 named=$3 status=0
    printf '%b' "$allowed" >"$tmp/allowed"
    "$check" --allowed "$tmp/allowed" "$tmp/output" >"$tmp/report" 2>&1 || status=$?
    [[ $status -eq $expected ]] || fail "allowed '$allowed': status $status, not $expected: $(cat "$tmp/report")"
    grep -q -- "$named" "$tmp/report" || fail "allowed '$allowed': the report does not name $named: $(cat "$tmp/report")"
}
run_case '' 1 'kept.by_exit_code did not run, and'
run_case 'kept\\.by_exit_code  needs root\n' 1 'gtest.Suite.Case did not run, and'
run_case 'kept\\.by_exit_code  needs root\ngtest\\.Suite\\.Case  why\n' 1 'switched.off did not run, and'
run_case '# a comment\nkept\\.by_exit_code  needs root\ngtest\\..*  why\nswitched\\.off  why\n' 0 'switched.off did not run (allowed'
# A pattern must match the whole name, not a part of it.
run_case 'kept  part of a name\ngtest\\..*  why\nswitched\\.off  why\n' 1 'kept.by_exit_code did not run, and'
run_case 'kept\\.by_exit_code\n' 2 'gives no reason'
echo "check-skips fails on every skip outside its list"

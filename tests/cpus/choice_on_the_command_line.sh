#!/bin/sh
# SERRIVUE_REF_ISA as both programs see it at start: a path this processor
# runs is taken, anything else ends the program with status 1 and one line on
# stderr that names the value.
# Usage: choice_on_the_command_line.sh PROGRAM...
set -eu
failures=0
check() {  # program, value, expected status, expected text on stderr ("" for none)
    program=$1 value=$2 want=$3 text=$4
    set +e
    err=$(SERRIVUE_REF_ISA=$value "$program" --version 2>&1 >/dev/null)
    status=$?
    set -e
    lines=$(printf '%s' "$err" | grep -c '' || true)
    if [ "$status" != "$want" ] || { [ -z "$text" ] && [ -n "$err" ]; } ||
        { [ -n "$text" ] && { [ "$lines" != 1 ] || ! printf '%s' "$err" | grep -qF "$text"; }; }; then
        echo "FAIL: SERRIVUE_REF_ISA='$value' $program --version: status $status (wanted $want), stderr: $err"
        failures=$((failures + 1))
    fi
}
for program in "$@"; do
    check "$program" "" 0 ""
    check "$program" sse2 0 ""
    check "$program" avx3 1 "SERRIVUE_REF_ISA=avx3: not one of sse2, avx2, avx512"
    check "$program" SSE2 1 "SERRIVUE_REF_ISA=SSE2: not one of sse2, avx2, avx512"
    check "$program" "avx2 " 1 "not one of sse2, avx2, avx512"
    for isa in avx2 avx512; do
        # Taken where the processor runs it, else refused.
        flag=$isa
        [ "$isa" = avx512 ] && flag=avx512bw
        if grep -qw "$flag" /proc/cpuinfo && { [ "$isa" = avx2 ] ||
            { grep -qw avx512f /proc/cpuinfo && grep -qw avx512dq /proc/cpuinfo && grep -qw avx512vl /proc/cpuinfo; }; }; then
            check "$program" "$isa" 0 ""
        else
            check "$program" "$isa" 1 "SERRIVUE_REF_ISA=$isa: this processor has no"
        fi
    done
done
[ "$failures" = 0 ] && echo "SERRIVUE_REF_ISA taken and refused as it should be"
exit $((failures != 0))

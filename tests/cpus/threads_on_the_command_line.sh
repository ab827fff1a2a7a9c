#!/bin/sh
# The reference device's thread count as serrivue-judge names it: one thread
# per processor the process may run on (taskset), SERRIVUE_THREADS taken, and
# a value that is not a count refused with one line on stderr and status 1 by
# both programs.
# Usage: threads_on_the_command_line.sh SERRIVUE SERRIVUE_JUDGE
set -eu
serrivue=$1 judge=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
line=$(taskset -c 0,1 "$judge" edges --device ref --samples 1 | grep -m1 '^REF device: ')
case $line in *", 2 threads") ;; *) fail "under taskset -c 0,1: $line" ;; esac
line=$(taskset -c 0 "$judge" edges --device ref --samples 1 | grep -m1 '^REF device: ')
case $line in *", 1 thread") ;; *) fail "under taskset -c 0: $line" ;; esac
line=$(SERRIVUE_THREADS=3 taskset -c 0 "$judge" edges --device ref --samples 1 | grep -m1 '^REF device: ')
case $line in *", 3 threads") ;; *) fail "SERRIVUE_THREADS=3: $line" ;; esac
for program in "$serrivue" "$judge"; do
    for value in 0 -1 two "3 " 1000; do
        set +e
        err=$(SERRIVUE_THREADS=$value "$program" --version 2>&1 >/dev/null)
        status=$?
        set -e
        if [ "$status" != 1 ] || [ "$(printf '%s\n' "$err" | grep -c '')" != 1 ] ||
            [ "$err" != "SERRIVUE_THREADS=$value: not a whole number from 1 to 256" ]; then
            fail "SERRIVUE_THREADS='$value' $program --version: status $status, stderr: $err"
        fi
    done
    SERRIVUE_THREADS=4 "$program" --version >/dev/null 2>&1 || fail "SERRIVUE_THREADS=4 $program --version failed"
done
[ "$failures" = 0 ] && echo "the thread count follows the processors and SERRIVUE_THREADS"
exit $((failures != 0))

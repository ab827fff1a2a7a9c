#!/usr/bin/env bash
# Both programs on a processor this machine may not be, under qemu-user: they
# start (--version), refuse SERRIVUE_REF_ISA paths the processor lacks, the
# judge's edge figures on the reference device equal this machine's own run,
# with the identification naming the path the emulated processor draws with,
# and the judge draws on the adapter device.
# usage: emulated_programs.sh QEMU CPU PATH SERRIVUE SERRIVUE_JUDGE
#   CPU: a qemu processor model (Nehalem, Haswell); PATH: the path it must
#   draw with (SSE2, AVX2); the refused paths are those wider than PATH.
set -euo pipefail
qemu=$1 cpu=$2 path=$3 serrivue=$4 judge=$5
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The ideal frames are worked out anew, not taken from a cache.
export XDG_CACHE_HOME=$work/cache
fail() {
    echo "$cpu: $*" >&2
    exit 1
}
# qemu's own warnings about processor features TCG leaves out are dropped.
emulated() {
    "$qemu" -cpu "$cpu" "$@" 2> >(grep -v "^qemu-x86_64: warning: TCG doesn't support" >&2)
}

for program in "$serrivue" "$judge"; do
    version=$(emulated "$program" --version) || fail "$(basename "$program") --version failed"
    [[ "$version" =~ ^serrivue(-judge)?\ [0-9]+\.[0-9]+$ ]] || fail "$(basename "$program") --version printed '$version'"
done
case $path in
SSE2) refused=(avx2 avx512) ;;
AVX2) refused=(avx512) ;;
*) refused=() ;;
esac
for isa in "${refused[@]}"; do
    set +e
    message=$(SERRIVUE_REF_ISA=$isa emulated "$judge" --version 2>&1 >/dev/null)
    status=$?
    set -e
    [[ $status -eq 1 && "$message" == "SERRIVUE_REF_ISA=$isa: this processor has no "* ]] ||
        fail "SERRIVUE_REF_ISA=$isa: status $status, '$message' (wanted a refusal)"
done

"$judge" edges --device ref --samples 1,4 >"$work/native.txt"
emulated "$judge" edges --device ref --samples 1,4 >"$work/emulated.txt" || fail "serrivue-judge edges failed"
grep -qx "REF device: Serrivue reference rasterizer, [0-9.]*, $path path, [0-9]* threads\?" "$work/emulated.txt" ||
    fail "the REF device line does not name the $path path: $(grep -m1 'REF device' "$work/emulated.txt")"
grep -q "^serrivue-judge [0-9.]* ($path), build " "$work/emulated.txt" ||
    fail "the program line does not name the $path path: $(sed -n 2p "$work/emulated.txt")"
# Everything after the identification (path, program, machine, date) is the same.
if ! diff <(sed 1,4d "$work/native.txt") <(sed 1,4d "$work/emulated.txt"); then
    fail "the edge figures differ from this machine's"
fi
# The adapter device too: whatever GL driver this machine has runs under the
# emulated processor as well (its figures are the driver's, so only that it draws).
emulated "$judge" edges --device hal --samples 1 >"$work/hal.txt" || fail "serrivue-judge edges --device hal failed"
grep -q "^HAL device: " "$work/hal.txt" || fail "no HAL device line: $(head -n 1 "$work/hal.txt")"
echo "$cpu: both programs run, the $path path draws, the edge figures equal this machine's; HAL draws too"

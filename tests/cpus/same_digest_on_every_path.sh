#!/bin/sh
# The reference device's pictures at every setting (frame_digest) must be the
# same whichever instruction set draws them: runs the digest on every path this
# processor runs and compares each with the first.
# Usage: same_digest_on_every_path.sh FRAME_DIGEST WORK_DIR
set -eu
digest=$1
work=$2
mkdir -p "$work"
SERRIVUE_REF_ISA=sse2 "$digest" >"$work/sse2.txt"
[ -s "$work/sse2.txt" ] || { echo "frame_digest printed nothing"; exit 1; }
compared=sse2
for isa in avx2 avx512 portable; do
    if ! SERRIVUE_REF_ISA=$isa "$digest" >"$work/$isa.txt" 2>"$work/$isa.err"; then
        # Refused: this processor lacks the instruction set, or the program the
        # portable set (the one line says so).
        grep -Eq "this processor has no|not built into this program" "$work/$isa.err" ||
            { cat "$work/$isa.err"; exit 1; }
        echo "$isa: not on this processor or not in this program"
        continue
    fi
    if ! cmp -s "$work/sse2.txt" "$work/$isa.txt"; then
        echo "the $isa path draws other pictures than the sse2 path:"
        diff "$work/sse2.txt" "$work/$isa.txt" | head -n 20
        exit 1
    fi
    compared="$compared $isa"
done
echo "same digest on: $compared"

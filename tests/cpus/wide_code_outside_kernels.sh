#!/bin/sh
# Fails when a function of the program outside the reference device's AVX2 and
# AVX-512 kernels (the namespaces isa_avx2 and isa_avx512) uses an instruction
# that a baseline x86-64 processor lacks: any VEX or EVEX instruction (their
# mnemonics begin with v), a ymm or zmm register or an AVX-512 mask register.
# Such code would stop the program with "Illegal instruction" on an older
# processor; it is what an inline function compiled for a kernel leaves behind
# when the linker keeps its copy for every caller.
# Usage: wide_code_outside_kernels.sh PROGRAM...
set -eu
status=0
for program in "$@"; do
    found=$(objdump -d -C --no-show-raw-insn "$program" | awk '
        /^[0-9a-f]+ <.*>:$/ { name = substr($0, index($0, "<") + 1); name = substr(name, 1, length(name) - 2); next }
        /^ +[0-9a-f]+:\t/ {
            split($0, field, "\t")
            instruction = field[2]
            if (instruction !~ /^v/ && instruction !~ /%[yz]mm|%k[0-7]/) next
            if (name ~ /::isa_avx(2|512)::/) next
            if (!(name in seen)) { seen[name] = instruction; order[++count] = name }
        }
        END { for (i = 1; i <= count; ++i) print order[i] ": " seen[order[i]] }')
    if [ -n "$found" ]; then
        echo "$program: wide instructions outside the AVX2 and AVX-512 kernels, in:"
        echo "$found" | head -n 40
        status=1
    else
        echo "$program: no wide instructions outside the AVX2 and AVX-512 kernels"
    fi
done
exit $status

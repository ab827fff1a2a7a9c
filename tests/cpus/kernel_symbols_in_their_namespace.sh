#!/bin/sh
# Fails when an object file of the AVX2 or AVX-512 kernels defines a global
# symbol outside its own namespace (isa_avx2 or isa_avx512). Such a symbol (an
# inline function, a template instantiated for a type shared with the rest of
# the program) may be defined again elsewhere without those instructions; the
# linker keeps one copy for every caller, and if it keeps the wide one the
# program fails on processors without it, only in some builds.
# Usage: kernel_symbols_in_their_namespace.sh ISA OBJECT_DIR  (ISA: avx2, avx512)
set -eu
isa=$1
dir=$2
objects=$(find "$dir" -name '*.o' | sort)
[ -n "$objects" ] || { echo "no object files under $dir"; exit 1; }
# Upper-case types are global (T, W, V, D, B, R, u ...); local ones are lower case.
outside=$(nm -C --defined-only $objects | awk -v ns="::isa_$isa::" '
    /:$/ { file = $0; next }
    NF >= 3 && $2 ~ /^[A-Zu]$/ {
        name = $0; sub(/^[0-9a-f]+ [A-Za-z] /, "", name)
        if (index(name, ns) == 0) print file " " name
    }')
if [ -n "$outside" ]; then
    echo "global symbols of the $isa kernels outside d3d9::ref::isa_$isa:"
    echo "$outside" | head -n 40
    exit 1
fi
echo "every global symbol of the $isa kernels lies in d3d9::ref::isa_$isa"

#!/bin/bash
# The reference device and llvmpipe at 1, 2, 4, 8 and all the threads this
# process may use, in one run: at each count both are held to the same
# processors (taskset, the first N of those allowed) and given the same
# number of threads (SERRIVUE_THREADS, LP_NUM_THREADS). Runs bench_hal_vs_ref
# (REF against the adapter on the same frames) and bench_idle_pass's
# BM_FrameWithoutPresent (REF alone), then prints one table of each over the
# counts.
# Usage: bench/thread_sweep.sh [BUILD_DIR] [COUNT...]
set -euo pipefail
build=${1:-build}
shift || true
hal_vs_ref=$build/bench/bench_hal_vs_ref
idle_pass=$build/bench/bench_idle_pass
for program in "$hal_vs_ref" "$idle_pass"; do
    [[ -x $program ]] || { echo "no $program: build the benchmarks first" >&2; exit 2; }
done

# The processors this process may use, one per line.
allowed=()
IFS=, read -ra ranges <<<"$(sed -n 's/^Cpus_allowed_list:\s*//p' /proc/self/status)"
for range in "${ranges[@]}"; do
    first=${range%-*} last=${range#*-}
    for ((cpu = first; cpu <= last; ++cpu)); do allowed+=("$cpu"); done
done
all=${#allowed[@]}
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(1 2 4 8 "$all")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "machine: $(sed -n 's/^model name\s*:\s*//p' /proc/cpuinfo | head -n 1), $all processors for this run;" \
     "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
for count in "${counts[@]}"; do
    ((count >= 1 && count <= all)) || { echo "skipping $count threads: $all processors" >&2; continue; }
    cpus=$(IFS=,; echo "${allowed[*]:0:count}")
    run() { taskset -c "$cpus" env SERRIVUE_THREADS="$count" LP_NUM_THREADS="$count" "$@"; }
    run "$hal_vs_ref" --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true 2>/dev/null |
        sed -n 's/^| \([^|]*[^ ]\) *| \([^|]*\) | \([^|]*\) | \([^|]*\) |$/\1\t\2\t\3\t\4/p' |
        grep -v '^setting' | grep -v '^---' >"$work/vs.$count"
    run "$idle_pass" --benchmark_filter='BM_FrameWithoutPresent/samples:[04]/filter:[012]/tube:[01]/' \
        --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true 2>/dev/null |
        awk '/_median/ { label = ""; for (i = 1; i <= NF; ++i) if ($i ~ /^fps=/) { for (j = i + 1; j <= NF; ++j) label = label (j > i + 1 ? " " : "") $j }; print label "\t" $2 }' \
        >"$work/idle.$count"
    echo "$count threads on processors $cpus: done; load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
done

header() {
    printf '\n| %s |' "$1"
    for count in "${counts[@]}"; do [[ -f $work/vs.$count || -f $work/idle.$count ]] && printf ' %s |' "$count"; done
    printf '\n|---|'
    for count in "${counts[@]}"; do [[ -f $work/vs.$count || -f $work/idle.$count ]] && printf -- '---:|'; done
    printf '\n'
}
# A table of one column of the files named $1.N, by setting (the first column).
table() {
    local prefix=$1 column=$2
    cut -f 1 "$work/$prefix.${counts[0]}" | while IFS= read -r setting; do
        printf '| %s |' "$setting"
        for count in "${counts[@]}"; do
            [[ -f $work/$prefix.$count ]] || continue
            printf ' %s |' "$(awk -F '\t' -v s="$setting" -v c="$column" '$1 == s { print $c }' "$work/$prefix.$count")"
        done
        printf '\n'
    done
}
header "REF / llvmpipe (fps ratio), by threads"
table vs 4
header "REF fps, by threads"
table vs 2
header "llvmpipe fps, by threads"
table vs 3
header "REF alone, ms per frame (BM_FrameWithoutPresent, median), by threads"
table idle 2

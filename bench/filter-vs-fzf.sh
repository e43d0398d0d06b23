#!/bin/bash
# zinnor-filter beside fzf --filter, as whole processes: the median wall time
# of RUNS runs (41 by default) of each, first with empty input (the start-up
# alone), then for each query over a list of names, one per line.
#
#   taskset -c 2-7 bench/filter-vs-fzf.sh build/bin/zinnor-filter names.txt [QUERY...]
#
# The queries default to "a", "arc" and "libqt". BEFORE names another build of
# zinnor-filter to time in the same run (a column of its own, each row timed
# right before the others), for before-and-after figures under the same load.
# fzf is only measured against (FZF names another binary); it is no
# dependency of the project. The load changes every column: note it (uptime)
# with the figures.
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 ZINNOR_FILTER NAMES [QUERY...]" >&2
    exit 2
fi
filter=$1 names=$2
shift 2
queries=("$@")
[ ${#queries[@]} -gt 0 ] || queries=(a arc libqt)
fzf=${FZF:-fzf}
runs=${RUNS:-41}
input=/dev/null

# The median wall time in milliseconds of running "$@" with standard input
# from $input and the output thrown away, timed with the shell's own clock so
# that no other process starts between two runs.
median() {
    local times=() start end i
    for ((i = 0; i < runs; i++)); do
        start=$EPOCHREALTIME
        "$@" <"$input" >/dev/null
        end=$EPOCHREALTIME
        times+=($((${end/./} - ${start/./})))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{t[NR] = $1} END {printf "%.2f", t[int((NR + 1) / 2)] / 1000}'
}

row() {
    local label=$1 query=$2 before="" ours theirs
    [ -z "${BEFORE:-}" ] || before=$(printf '%10s ms' "$(median "$BEFORE" "$query")")
    ours=$(median "$filter" "$query")
    theirs=$(median "$fzf" --filter "$query")
    printf '%-16s %s%10s ms %10s ms %7s\n' "$label" "${before:+$before }" "$ours" "$theirs" \
        "$(awk -v a="$ours" -v b="$theirs" 'BEGIN {printf "%.2f", a / b}')"
}

echo "$(uptime)"
echo "$runs runs each; $(wc -l <"$names") names in $names"
printf '%-16s %s%13s %13s %7s\n' query "${BEFORE:+$(printf '%13s ' before)}" zinnor-filter "fzf --filter" ratio
row "(empty input)" a
input=$names
for query in "${queries[@]}"; do
    row "$query" "$query"
done

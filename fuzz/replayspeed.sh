#!/usr/bin/env bash
# Replays corpora through fuzz targets on one core and prints the inputs run
# a second: the pace a fuzzing run of that corpus starts from. Each target
# runs over its corpus running each input once, and again running it
# 1 + ROUNDS times (the fuzzer runs an input at least once); the ROUNDS
# inputs' cost is the difference of the two runs' CPU time (user and
# system), so the fuzzer's start and its leak check at exit are not counted,
# other work on the core does not slow the count, and a fast input is not
# rounded down to nothing as the fuzzer's whole milliseconds per file would
# round it. A small corpus runs more rounds, so that at least 2,000 inputs
# are counted. Each run is made REPEAT times and the least time kept: on a
# shared machine a run is only ever slowed.
#
#   fuzz/replayspeed.sh [--core N] [--rounds ROUNDS] [--repeat REPEAT] FUZZ_BUILD TARGET=CORPUS_FOLDER ...
#   fuzz/replayspeed.sh build-fuzz levelfile_fuzz=build-fuzz/corpus-levelfile mvec_fuzz=fuzz/corpus/mvec
set -u

core=0 rounds=10 repeat=3
while [ $# -gt 0 ]; do
    case $1 in
        --core) core=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --repeat) repeat=$2; shift 2 ;;
        *) break ;;
    esac
done
build=${1:?the fuzz build folder}
shift
[ $# -gt 0 ] || { echo "name at least one TARGET=CORPUS_FOLDER" >&2; exit 2; }

# Prints the CPU seconds of running the target over the files RUNS times
# each; fails, showing the fuzzer's last lines, when the target fails.
cpu_seconds() {
    local exe=$1 runs=$2 log times
    shift 2
    log=$(mktemp) times=$(mktemp)
    if ! /usr/bin/time -f '%U %S' -o "$times" taskset -c "$core" \
        "$exe" -runs="$runs" -rss_limit_mb=0 -timeout=60 "$@" >"$log" 2>&1; then
        echo "$(basename "$exe") failed on its corpus:" >&2
        tail -20 "$log" >&2
        rm -f "$log" "$times"
        return 1
    fi
    awk 'END { print $1 + $2 }' "$times"
    rm -f "$log" "$times"
}

# The least of REPEAT runs' CPU seconds.
least_cpu_seconds() {
    local least= seconds i
    for ((i = 0; i < repeat; ++i)); do
        seconds=$(cpu_seconds "$@") || return 1
        least=$(awk -v a="$seconds" -v b="${least:-$seconds}" 'BEGIN { print (a < b ? a : b) }')
    done
    echo "$least"
}

status=0
printf '%-26s %8s %9s %12s\n' target inputs seconds inputs/s
for pair in "$@"; do
    target=${pair%%=*} corpus=${pair#*=}
    exe=$build/fuzz/$target
    [ -x "$exe" ] || { echo "no target $exe" >&2; status=1; continue; }
    mapfile -t files < <(find "$corpus" -maxdepth 1 -type f)
    [ "${#files[@]}" -gt 0 ] || { echo "no inputs in $corpus" >&2; status=1; continue; }
    runs=$(( rounds > (2000 + ${#files[@]} - 1) / ${#files[@]} ? rounds : (2000 + ${#files[@]} - 1) / ${#files[@]} ))
    once=$(least_cpu_seconds "$exe" 1 "${files[@]}") || { status=1; continue; }
    more=$(least_cpu_seconds "$exe" $((runs + 1)) "${files[@]}") || { status=1; continue; }
    awk -v t="$target" -v n=$((${#files[@]} * runs)) -v once="$once" -v more="$more" 'BEGIN {
        s = more - once; printf "%-26s %8d %9.2f %12.0f\n", t, n, s, (s > 0 ? n / s : 0) }'
done
exit $status

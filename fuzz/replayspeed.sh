#!/usr/bin/env bash
# Replays corpora through fuzz targets on one core and prints the inputs run
# a second: the pace a fuzzing run of that corpus starts from. Each input
# runs ROUNDS times; the targets' own timing of their inputs is summed, so
# the fuzzer's start and its leak check at exit are not counted.
#
#   fuzz/replayspeed.sh [--core N] [--rounds ROUNDS] FUZZ_BUILD TARGET=CORPUS_FOLDER ...
#   fuzz/replayspeed.sh build-fuzz levelfile_fuzz=build-fuzz/corpus-levelfile mvec_fuzz=fuzz/corpus/mvec
set -u

core=0 rounds=3
while [ $# -gt 0 ]; do
    case $1 in
        --core) core=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        *) break ;;
    esac
done
build=${1:?the fuzz build folder}
shift
[ $# -gt 0 ] || { echo "name at least one TARGET=CORPUS_FOLDER" >&2; exit 2; }

status=0
printf '%-26s %8s %9s %12s\n' target inputs seconds inputs/s
for pair in "$@"; do
    target=${pair%%=*} corpus=${pair#*=}
    exe=$build/fuzz/$target
    [ -x "$exe" ] || { echo "no target $exe" >&2; status=1; continue; }
    mapfile -t files < <(find "$corpus" -maxdepth 1 -type f)
    [ "${#files[@]}" -gt 0 ] || { echo "no inputs in $corpus" >&2; status=1; continue; }
    log=$(mktemp)
    # Given files, the fuzzer runs each ROUNDS times and tells how long it took.
    if ! taskset -c "$core" "$exe" -runs="$rounds" -rss_limit_mb=0 -timeout=60 "${files[@]}" >"$log" 2>&1; then
        echo "$target failed on its corpus:" >&2
        tail -20 "$log" >&2
        status=1
    fi
    awk -v t="$target" -v n=$((${#files[@]} * rounds)) '
        /^Executed .* in [0-9]+ ms$/ { ms += $(NF - 1) }
        END { s = ms / 1000; printf "%-26s %8d %9.2f %12.0f\n", t, n, s, (s > 0 ? n / s : 0) }' "$log"
    rm -f "$log"
done
exit $status

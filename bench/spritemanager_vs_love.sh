#!/usr/bin/env bash
# spritemanager_bench's OpenGL frame of 500 objects from one image file
# against the same scene drawn by LOVE (bench/love-spritemanager), both on
# one pinned core with llvmpipe on one thread, headless; prints both frame
# costs and their ratio (ours over LOVE's). Exits 77 (skipped) where love is
# not installed.
#
#   bench/spritemanager_vs_love.sh BENCH_BUILD_FOLDER [CORE]
set -u
build=${1:?the Release build folder with VANDERMOOT_BENCH=ON}
core=${2:-0}
here=$(cd "$(dirname "$0")" && pwd)
command -v love >/dev/null || { echo "SKIP: love is not installed"; exit 77; }
bench=$build/bench/spritemanager_bench
[ -x "$bench" ] || { echo "no $bench (build the target spritemanager_bench)" >&2; exit 2; }
export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=1

ours=$(taskset -c "$core" "$bench" --benchmark_filter='OnOpenGl/500/1/0$' --benchmark_repetitions=3 \
         --benchmark_report_aggregates_only=true --benchmark_format=csv --benchmark_time_unit=ms 2>/dev/null |
       awk -F, '/_median"?,/ {print $3}')
theirs=$(for _ in 1 2 3; do taskset -c "$core" love "$here/love-spritemanager" 2>/dev/null; done |
         awk '/love_frame_ms/ {print $2}' | sort -n | sed -n 2p)
[ -n "$ours" ] && [ -n "$theirs" ] || { echo "a run failed (ours: '$ours', love: '$theirs')" >&2; exit 1; }
awk -v ours="$ours" -v theirs="$theirs" \
    'BEGIN { printf "ours %.2f ms, love %.2f ms a frame: %.2fx\n", ours, theirs, ours / theirs }'

#!/bin/sh
# Keeps the test player's files of every style again, with their digests, on
# the content as it stands: each style's whole first run of the campaign
# table in a process of its own, JOBS of them side by side. A style's log
# goes to BUILD/keep-player-files-<style>.log; the script fails when a run
# does.
#
#   usage: bench/keep-player-files.sh [BUILD [JOBS]]    (default: build 4)

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
jobs=${2:-4}
table=$build/bench/campaign_table
cmake --build "$build" --target campaign_table >/dev/null || exit 2
[ -x "$table" ] || { echo "no campaign table at $table" >&2; exit 2; }

# The styles' names, as the table's cases end.
"$table" --gtest_list_tests | sed -n 's|^  FirstRun/\([^ ]*\).*|\1|p' |
    xargs -P "$jobs" -I STYLE sh -c '
        if "$1" --keep-player-files --gtest_filter="*FirstRun/STYLE" >"$2/keep-player-files-STYLE.log" 2>&1; then
            echo "STYLE kept"
        else
            echo "STYLE failed: see $2/keep-player-files-STYLE.log" >&2
            exit 1
        fi' sh "$table" "$build"

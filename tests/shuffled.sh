#!/bin/sh
# Runs a test program's cases in one process, in a shuffled order: a case
# that leans on what an earlier case left behind, or leaves behind what breaks
# a later one, fails here, where CTest's one process per case never shows it.
#
# Usage: shuffled.sh PROGRAM [SHARE [CASES]]
# With SHARE, a percentage, only that share of the cases runs, picked by the
# seed; with CASES, a GoogleTest filter, only among the cases it names. The
# seed is random unless VANDERMOOT_SHUFFLE_SEED gives it; it is printed first,
# and the same seed runs the same cases in the same order.
set -u
program=$1
share=${2:-100}
cases=${3:-*}
seed=${VANDERMOOT_SHUFFLE_SEED:-$(($(od -An -N4 -tu4 /dev/urandom) % 99999 + 1))}
echo "$(basename "$program"): shuffled with seed $seed (VANDERMOOT_SHUFFLE_SEED=$seed runs this order again)"

filter=$cases
if [ "$share" -lt 100 ]; then
    # The listing names a suite on a line of its own and its cases indented
    # below it, a parameter's value after a '#'.
    filter=$("$program" --gtest_list_tests --gtest_filter="$cases" | awk -v seed="$seed" -v share="$share" '
        BEGIN { srand(seed) }
        /^[^ ]/ { suite = $1; next }
        { if (rand() * 100 < share) { cases = cases sep suite $1; sep = ":" } }
        END { print cases }')
    [ -n "$filter" ] || { echo "no case picked"; exit 0; }
    echo "$(echo "$filter" | tr ':' '\n' | wc -l) cases, $share % of them"
fi
exec "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_filter="$filter"

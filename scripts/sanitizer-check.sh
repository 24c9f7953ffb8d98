#!/bin/sh
# Configures and builds everything with clang's AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs the whole test suite on that build.
# Exits non-zero when the configuration, the build or any test fails; an
# undefined-behaviour report fails its test instead of only printing.
#
#   scripts/sanitizer-check.sh [BUILD [JOBS]]
#
# BUILD is the build folder (build-asan beside the sources), JOBS the
# parallel compiles and tests (the processor count).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-asan}
jobs=${2:-$(nproc)}

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
    echo "sanitizer-check: needs clang and its run times (apt-get install clang libclang-rt-14-dev)" >&2
    exit 2
fi

"$root/scripts/install-deps.sh"

# Ninja for a new folder; one made before keeps its generator.
generator=""
[ -f "$build/CMakeCache.txt" ] || generator="-G Ninja"
# shellcheck disable=SC2086
cmake -S "$root" -B "$build" $generator -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDERMOOT_SANITIZE=ON -DVANDERMOOT_WERROR=ON
cmake --build "$build" -j "$jobs"

# The sanitizer build's tests set their own ASan and LeakSanitizer options.
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export UBSAN_OPTIONS
cd "$build"
ctest --output-on-failure -j "$jobs"

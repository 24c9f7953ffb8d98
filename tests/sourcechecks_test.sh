#!/bin/sh
# The base-name check on small trees: it fails on two files of one name in
# different folders of the program (and names both), passes on a header and
# its source, and looks only into engine/, game/ and platform/.
#
#   usage: uniquenames_test.sh PYTHON CHECKER

if [ $# -ne 2 ]; then
    echo "usage: $0 PYTHON CHECKER" >&2
    exit 2
fi
python=$1
checker=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

make_tree() {
    rm -rf "$tree"/*
    for file in "$@"; do
        mkdir -p "$tree/$(dirname "$file")"
        : > "$tree/$file"
    done
}

expect() {
    wanted=$1
    shift
    output=$("$python" "$checker" "$tree")
    status=$?
    if [ $status -ne "$wanted" ]; then
        echo "FAIL: status $status, not $wanted, on: $*"
        echo "$output"
        failures=$((failures + 1))
    fi
}

make_tree engine/graphics/widget.cpp game/widgets/widget.cpp
expect 1 "one name in engine and game"
echo "$output" | grep -q '^widget.cpp: engine/graphics/widget.cpp game/widgets/widget.cpp$' ||
    { echo "FAIL: the line does not name both files: $output"; failures=$((failures + 1)); }

make_tree platform/audio/output.h platform/display/output.h
expect 1 "one header name in two platform folders"

make_tree engine/graphics/widget.h engine/graphics/widget.cpp game/widgets/gamewidget.h
expect 0 "a header beside its source"

make_tree engine/graphics/widget.cpp tests/graphics/widget.cpp tools/widget/widget.cpp
expect 0 "names outside the program's folders"

[ $failures -eq 0 ]

#!/bin/sh
# The source checks of tools/ on small trees. The base-name check fails on
# two files of one name in different folders of the program (and names
# both), passes on a header and its source, and looks only into engine/,
# game/ and platform/. The layout-table check fails on a source folder
# without a row of the README's layout table and on a row whose folder is
# gone, and passes when the rows and the folders agree.
#
#   usage: sourcechecks_test.sh PYTHON TOOLS

if [ $# -ne 2 ]; then
    echo "usage: $0 PYTHON TOOLS" >&2
    exit 2
fi
python=$1
names_check=$2/uniquenames/checkuniquenames.py
layout_check=$2/layouttable/checklayouttable.py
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

# A README whose layout table has a row for each folder given.
write_table() {
    {
        printf '# A tree\n\n## Layout\n\n| folder | what |\n|---|---|\n'
        for folder in "$@"; do
            printf '| `%s/` | things |\n' "$folder"
        done
        printf '\n## After\n\n| `engine/elsewhere/` | not the table |\n'
    } > "$tree/README.md"
}

# expect STATUS CHECKER CASE: the checker ends with STATUS on the tree.
expect() {
    output=$("$python" "$2" "$tree")
    status=$?
    if [ $status -ne "$1" ]; then
        echo "FAIL: status $status, not $1, on: $3"
        echo "$output"
        failures=$((failures + 1))
    fi
}

# expect_line LINE: the last check printed LINE.
expect_line() {
    echo "$output" | grep -qxF "$1" || { echo "FAIL: no line \"$1\" in: $output"; failures=$((failures + 1)); }
}

make_tree engine/graphics/widget.cpp game/widgets/widget.cpp
expect 1 "$names_check" "one name in engine and game"
expect_line "widget.cpp: engine/graphics/widget.cpp game/widgets/widget.cpp"

make_tree platform/audio/output.h platform/display/output.h
expect 1 "$names_check" "one header name in two platform folders"

make_tree engine/graphics/widget.h engine/graphics/widget.cpp game/widgets/gamewidget.h
expect 0 "$names_check" "a header beside its source"

make_tree engine/graphics/widget.cpp tests/graphics/widget.cpp tools/widget/widget.cpp
expect 0 "$names_check" "names outside the program's folders"

make_tree engine/graphics/widget.cpp engine/graphics/text/font.h game/widgets/gamewidget.h
write_table engine/graphics engine/graphics/text game/widgets
expect 0 "$layout_check" "a row for each source folder"

write_table engine/graphics game/widgets
expect 1 "$layout_check" "a source folder without a row"
expect_line "engine/graphics/text/: no row in the README's layout table"

write_table engine/graphics engine/graphics/text game/widgets game/gone
expect 1 "$layout_check" "a row whose folder is gone"
expect_line "game/gone/: a row of the README's layout table, but no such folder"

make_tree engine/graphics/widget.cpp engine/graphics/notes/readme.txt
write_table engine/graphics
expect 0 "$layout_check" "a folder without sources, and a row after the table"

[ $failures -eq 0 ]

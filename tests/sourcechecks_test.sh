#!/bin/sh
# The source checks of tools/ on small trees. The base-name check fails on
# two files of one name in different folders of the program (and names
# both), passes on a header and its source, and looks only into engine/,
# game/ and platform/. The layout-table check fails on a source folder
# without a row of the README's layout table and on a row whose folder is
# gone, and passes when the rows and the folders agree; it also fails on a
# game library the table names that the build does not make, and on a path
# of the tree that "Where to start" names that is not there.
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

# The table's rows with a game library named in one, the libraries the
# build makes, and a "Where to start" that names the paths given.
write_readme() {
    library=$1
    shift
    write_table engine/graphics game/widgets
    sed -i "s#| \`game/widgets/\` | things |#| \`game/widgets/\` | things (library \`$library\`) |#" "$tree/README.md"
    printf 'vandermoot_library(game_widgets game/widgets)\n' > "$tree/CMakeLists.txt"
    {
        printf '\n## Where to start\n\n'
        for path in "$@"; do
            printf '1. `%s`: a step, after `widget.h` and `TWindow::Draw`.\n' "$path"
        done
    } >> "$tree/README.md"
}

make_tree engine/graphics/widget.cpp game/widgets/gamewidget.h
write_readme game_widgets engine/graphics/widget.cpp game/widgets/
expect 0 "$layout_check" "the table's library is made and each path of Where to start is there"

write_readme game_gadgets engine/graphics/widget.cpp
expect 1 "$layout_check" "a library of the table that the build does not make"
expect_line "game_gadgets: a library of the README's layout table, but CMakeLists.txt makes none"

write_readme game_widgets engine/graphics/widget.cpp game/widgets/gone.cpp
expect 1 "$layout_check" "a path of Where to start that is gone"
expect_line "game/widgets/gone.cpp: named in the README's \"Where to start\", but no such file or folder"

[ $failures -eq 0 ]

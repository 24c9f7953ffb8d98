#!/usr/bin/env python3
"""Checks that the README's layout table and "Where to start" follow the tree.

Usage: checklayouttable.py ROOT

Reads the rows of the table under "## Layout" in ROOT/README.md (a row
starts with | `folder/` |) and walks engine/, game/ and platform/ of ROOT:
prints each folder that holds a source file and has no row, and each row
whose folder is gone. Prints each game library the table names (`game_...`)
that ROOT/CMakeLists.txt does not make, and each path of the tree that
"## Where to start" names (`engine/...`, `game/...`, `assets/...`, ...)
that is not there. Exits 1 if there is any.
"""
import os
import re
import sys

FOLDERS = ('engine', 'game', 'platform')
SOURCE_ENDINGS = ('.h', '.cpp', '.inl', '.c')
ROW = re.compile(r'^\| `([^`]+?)/?` \|', re.M)
GAME_LIBRARY = re.compile(r'`(game_\w+)`')
LIBRARY = re.compile(r'vandermoot_library\(\s*(\w+)')
# A path of the tree in backquotes: a top folder, a slash, no spaces.
TREE_PATH = re.compile(r'`((?:engine|game|platform|assets|tools|tests)/[^`\s]*)`')


def section(readme, title):
    parts = readme.split(f'\n## {title}\n', 1)
    return re.split(r'\n## ', parts[1], 1)[0] if len(parts) == 2 else ''


def source_folders(root):
    found = set()
    for top in FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, top)):
            if any(name.endswith(SOURCE_ENDINGS) for name in files):
                found.add(os.path.relpath(directory, root))
    return found


def libraries(root):
    path = os.path.join(root, 'CMakeLists.txt')
    if not os.path.isfile(path):
        return set()
    with open(path, encoding='utf-8') as cmake:
        return set(LIBRARY.findall(cmake.read()))


def main():
    root = sys.argv[1]
    with open(os.path.join(root, 'README.md'), encoding='utf-8') as readme:
        text = readme.read()
    layout = section(text, 'Layout')
    rows = set(ROW.findall(layout))
    folders = source_folders(root)
    gone = [row for row in rows if row.split('/')[0] in FOLDERS and not os.path.isdir(os.path.join(root, row))]
    problems = [f'{folder}/: no row in the README\'s layout table' for folder in sorted(folders - rows)]
    problems += [f'{row}/: a row of the README\'s layout table, but no such folder' for row in sorted(gone)]
    made = libraries(root)
    problems += [f'{name}: a library of the README\'s layout table, but CMakeLists.txt makes none'
                 for name in sorted(set(GAME_LIBRARY.findall(layout)) - made)]
    problems += [f'{path}: named in the README\'s "Where to start", but no such file or folder'
                 for path in sorted(set(TREE_PATH.findall(section(text, 'Where to start'))))
                 if not os.path.exists(os.path.join(root, path))]
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())

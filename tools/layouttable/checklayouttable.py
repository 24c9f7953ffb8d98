#!/usr/bin/env python3
"""Checks that the README's layout table names every source folder.

Usage: checklayouttable.py ROOT

Reads the rows of the table under "## Layout" in ROOT/README.md (a row
starts with | `folder/` |) and walks engine/, game/ and platform/ of ROOT:
prints each folder that holds a source file and has no row, and each row
whose folder is gone. Exits 1 if there is any.
"""
import os
import re
import sys

FOLDERS = ('engine', 'game', 'platform')
SOURCE_ENDINGS = ('.h', '.cpp', '.inl', '.c')
ROW = re.compile(r'^\| `([^`]+?)/?` \|', re.M)


def table_folders(readme):
    layout = readme.split('\n## Layout\n', 1)
    if len(layout) < 2:
        return set()
    section = re.split(r'\n## ', layout[1], 1)[0]
    return set(ROW.findall(section))


def source_folders(root):
    found = set()
    for top in FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, top)):
            if any(name.endswith(SOURCE_ENDINGS) for name in files):
                found.add(os.path.relpath(directory, root))
    return found


def main():
    root = sys.argv[1]
    with open(os.path.join(root, 'README.md'), encoding='utf-8') as readme:
        rows = table_folders(readme.read())
    folders = source_folders(root)
    gone = [row for row in rows if row.split('/')[0] in FOLDERS and not os.path.isdir(os.path.join(root, row))]
    problems = [f'{folder}/: no row in the README\'s layout table' for folder in sorted(folders - rows)]
    problems += [f'{row}/: a row of the README\'s layout table, but no such folder' for row in sorted(gone)]
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())

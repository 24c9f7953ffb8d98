#!/usr/bin/env python3
"""Checks that no two source files of the program share a base name.

Usage: checkuniquenames.py ROOT

A backtrace or a log line names a source file by its base name only, so two
files called sprite.cpp leave the reader to guess which one ran. Walks the
program's source folders (engine/, game/ and platform/ of ROOT), prints one
line per base name that more than one file takes, with its paths, and exits
1 if there is any.
"""
import collections
import os
import sys

FOLDERS = ('engine', 'game', 'platform')
SOURCE_ENDINGS = ('.h', '.cpp', '.inl', '.c')


def paths_by_name(root):
    found = collections.defaultdict(list)
    for folder in FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(SOURCE_ENDINGS):
                    found[name].append(os.path.relpath(os.path.join(directory, name), root))
    return found


def main():
    root = sys.argv[1]
    shared = {name: sorted(paths) for name, paths in paths_by_name(root).items() if len(paths) > 1}
    for name in sorted(shared):
        print(f'{name}: {" ".join(shared[name])}')
    return 1 if shared else 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that no #include and no library link points to a higher layer, and
that no folders of one layer include each other in a circle.

Usage: checklayers.py [--circles] ROOT [TABLE]

Reads the layer table (ROOT/layers.txt by default), resolves every
`#include "..."` of the folders it names the way the build does (beside the
including file, then below engine/, then below the root) and prints one line
per include that reaches a folder of a higher layer. Then does the same for
the links of the libraries that ROOT/CMakeLists.txt makes with
vandermoot_library, and for the links of the test programs that
ROOT/tests/CMakeLists.txt makes with vandermoot_tests, there or in a
target_link_libraries of the program: a test program of a folder links
only the libraries of its layer and below, and a test of a layer above
belongs to that layer's program. With --circles, last prints one line per
circle of folders of one layer that include each other, with an include of
each step: a layer's folders may use each other, but one of them must lie
below the other (the tree's own check, CTest's "layers", takes it).
Exits 1 if anything points up or closes a circle.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
LIBRARY = re.compile(r'vandermoot_library\(\s*(\w+)\s+"?([^\s";]+)[^\s]*\s+([^)]*)\)')
TESTS = re.compile(r'vandermoot_tests\(\s*(\w+)\s+"?([^\s";]+)[^\s]*\s+([^)]*)\)')
LINKS = re.compile(r'target_link_libraries\(\s*(\w+)\s+(?:PRIVATE|PUBLIC|INTERFACE)\s+([^)]*)\)')
SOURCE_ENDINGS = ('.h', '.cpp', '.inl')
# Where a test folder's source folder may lie.
SOURCE_ROOTS = ('', 'game', 'engine', 'platform')


def read_table(path):
    """Returns [(folder, layer)] with the longest folders first."""
    entries = []
    with open(path, encoding='utf-8') as table:
        for line in table:
            words = line.split('#', 1)[0].split()
            if len(words) >= 2:
                entries.append((words[1].rstrip('/'), int(words[0])))
    return sorted(entries, key=lambda entry: -len(entry[0]))


def layer_of(path, table):
    for folder, layer in table:
        if path == folder or path.startswith(folder + '/'):
            return folder, layer
    return None, None


def resolve(root, including, name):
    for base in (os.path.dirname(including), 'engine', ''):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def sources(root, table):
    for folder, _ in table:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(directory, name), root)


def includes(root, table):
    """Yields (path, line number, included name, folder, layer, target folder,
    target layer) for each include that resolves to a folder of the table."""
    seen = set()
    for path in sources(root, table):
        if path in seen:
            continue
        seen.add(path)
        folder, layer = layer_of(path, table)
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                target = match and resolve(root, path, match.group(1))
                if not target:
                    continue
                target_folder, target_layer = layer_of(target, table)
                if target_layer is not None:
                    yield path, number, match.group(1), folder, layer, target_folder, target_layer


def violations(root, table):
    for path, number, name, folder, layer, target_folder, target_layer in includes(root, table):
        if target_layer > layer:
            yield (f'{path}:{number}: includes "{name}": '
                   f'{folder} (layer {layer}) may not use {target_folder} (layer {target_layer})')


def reachable(edges, start):
    found, todo = set(), [start]
    while todo:
        for target in edges.get(todo.pop(), ()):
            if target not in found:
                found.add(target)
                todo.append(target)
    return found


def circles(root, table):
    """One line per circle of folders of one layer that include each other,
    naming an include of each step inside the circle."""
    edges = {}
    for path, number, name, folder, layer, target_folder, target_layer in includes(root, table):
        if target_layer == layer and target_folder != folder:
            edges.setdefault(folder, {}).setdefault(target_folder, f'{path}:{number} includes "{name}"')
    reach = {folder: reachable(edges, folder) for folder in edges}
    reported = set()
    for folder in sorted(edges):
        members = sorted(other for other in reach[folder] if folder in reach.get(other, ()))
        if not members or members[0] in reported:
            continue
        reported.update(members)
        steps = [f'{source} -> {target} ({where})'
                 for source in members for target, where in sorted(edges[source].items()) if target in members]
        yield (f'circle of folders inside layer {layer_of(folder, table)[1]}: {", ".join(members)}: '
               + '; '.join(steps))


def read_libraries(root):
    with open(os.path.join(root, 'CMakeLists.txt'), encoding='utf-8') as cmake:
        return {name: (folder, links.split()) for name, folder, links in LIBRARY.findall(cmake.read())}


def library_violations(root, table):
    libraries = read_libraries(root)
    for name, (folder, links) in libraries.items():
        _, layer = layer_of(folder, table)
        for link in links:
            if link in libraries:
                link_folder, link_layer = layer_of(libraries[link][0], table)
                if link_layer is not None and layer is not None and link_layer > layer:
                    yield (f'CMakeLists.txt: library {name} ({folder}, layer {layer}) links {link} '
                           f'({link_folder}, layer {link_layer})')


def tested_folder(root, folder, table):
    """The source folder that a test folder mirrors, None for none."""
    for base in SOURCE_ROOTS:
        candidate = os.path.join(base, folder)
        if os.path.isdir(os.path.join(root, candidate)) and layer_of(candidate, table)[1] is not None:
            return candidate
    return None


def test_violations(root, table):
    path = os.path.join(root, 'tests', 'CMakeLists.txt')
    if not os.path.isfile(path):
        return
    libraries = read_libraries(root)
    with open(path, encoding='utf-8') as cmake:
        text = cmake.read()
    programs = {name: (folder, links.split()) for name, folder, links in TESTS.findall(text)}
    for name, links in LINKS.findall(text):
        if name in programs:
            programs[name][1].extend(links.split())
    for name, (folder, links) in programs.items():
        source = tested_folder(root, folder, table)
        if source is None:
            continue
        _, layer = layer_of(source, table)
        for link in links:
            if link in libraries:
                link_folder, link_layer = layer_of(libraries[link][0], table)
                if link_layer is not None and link_layer > layer:
                    yield (f'tests/CMakeLists.txt: test program {name} ({source}, layer {layer}) links {link} '
                           f'({link_folder}, layer {link_layer})')


def main(argv):
    with_circles = '--circles' in argv[1:]
    arguments = [argument for argument in argv[1:] if argument != '--circles']
    if len(arguments) not in (1, 2):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = arguments[0]
    table = read_table(arguments[1] if len(arguments) == 2 else os.path.join(root, 'layers.txt'))
    found = list(violations(root, table)) + list(library_violations(root, table)) + list(test_violations(root, table))
    circled = list(circles(root, table)) if with_circles else []
    for line in found + circled:
        print(line)
    print(f'layers: {len(found)} include(s) or link(s) pointing to a higher layer, '
          f'{len(circled)} circle(s) of folders inside a layer')
    return 1 if found or circled else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

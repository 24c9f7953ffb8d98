#!/usr/bin/env python3
"""Compiles the libraries' and programs' sources with clang, warnings as errors.

Usage: clangcompile.py SOURCE_DIR BUILD_DIR [JOBS]

The build and the tests may use another compiler; a warning that only clang
gives (a class deleted through a base without a virtual destructor, say)
would then go unseen until a clang build stopped on it. Configures BUILD_DIR
(made when missing) with clang, warnings as errors, the batches of 32 and
without the tests, and runs each unit's compile of its
compile_commands.json with -fsyntax-only in JOBS processes (the processors
this process may run on): every diagnostic of clang's front end, without making objects or
linking. As the GCC build does, the C++ units read the standard library's
common headers precompiled, once for each set of flags they share. Prints
each failing unit's messages and exits 1 when a unit fails, 2 when clang is
missing or the configuration fails.
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import shutil
import subprocess
import sys

# The standard headers the libraries' GCC build precompiles.
COMMON_HEADERS = ('algorithm', 'cmath', 'cstdint', 'cstring', 'functional', 'map', 'memory', 'set', 'string',
                  'vector')


def configure(source, build):
    generator = [] if os.path.exists(os.path.join(build, 'CMakeCache.txt')) else ['-G', 'Ninja']
    command = ['cmake', '-S', source, '-B', build, *generator,
               '-DCMAKE_C_COMPILER=clang', '-DCMAKE_CXX_COMPILER=clang++', '-DCMAKE_BUILD_TYPE=Debug',
               '-DVANDERMOOT_WERROR=ON', '-DVANDERMOOT_TESTS=OFF', '-DVANDERMOOT_UNITY=ON',
               '-DCMAKE_EXPORT_COMPILE_COMMANDS=ON']
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        print(done.stdout)
    return done.returncode == 0


def front_end_only(command):
    """The compile without its object: -c and -o FILE make way for -fsyntax-only."""
    words = shlex.split(command)
    kept = []
    skip = False
    for word in words:
        if skip:
            skip = False
        elif word == '-o':
            skip = True
        elif word != '-c':
            kept.append(word)
    return kept + ['-fsyntax-only']


def header_flags(words):
    """What a precompiled header shares with a C++ unit: its compiler and flags, without the source."""
    if not words[-2].endswith(('.cpp', '.cxx')):
        return None
    return tuple(words[:-2])


def precompile(build, flags):
    """The common headers compiled with the flags, into BUILD; None when they do not compile."""
    folder = os.path.join(build, 'common-headers')
    os.makedirs(folder, exist_ok=True)
    stem = os.path.join(folder, hashlib.sha1('\0'.join(flags).encode()).hexdigest()[:16])
    with open(stem + '.h', 'w', encoding='utf-8') as listing:
        listing.writelines(f'#include <{header}>\n' for header in COMMON_HEADERS)
    done = subprocess.run([*flags, '-x', 'c++-header', stem + '.h', '-o', stem + '.pch'],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return stem + '.pch' if done.returncode == 0 else None


def compile_unit(entry, precompiled):
    """The unit through the front end, reading the common headers precompiled where they could be."""
    words = front_end_only(entry['command'])
    made = precompiled.get(header_flags(words))
    if made:
        words = [words[0], '-include-pch', made, *words[1:]]
    done = subprocess.run(words, cwd=entry['directory'], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return entry['file'], done.returncode, done.stdout


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    source, build = (os.path.abspath(path) for path in sys.argv[1:3])
    # A run pinned to some cores (taskset, a CI runner) has only those.
    jobs = int(sys.argv[3]) if len(sys.argv) == 4 else len(os.sched_getaffinity(0))
    if not shutil.which('clang++'):
        print('clangcompile: clang++ is missing (scripts/install-deps.sh installs it)')
        return 2
    if not configure(source, build):
        print('clangcompile: configuring ' + build + ' with clang failed')
        return 2
    with open(os.path.join(build, 'compile_commands.json'), encoding='utf-8') as listing:
        units = json.load(listing)
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        sets = {header_flags(front_end_only(entry['command'])) for entry in units} - {None}
        precompiled = dict(zip(sets, pool.map(lambda flags: precompile(build, flags), sets)))
        for path, code, output in pool.map(lambda entry: compile_unit(entry, precompiled), units):
            if code != 0:
                failed += 1
                print(f'{path}:\n{output}')
    print(f'clangcompile: {len(units) - failed} of {len(units)} units compile cleanly with clang')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that the files a unity batch joins cannot change each other.

Usage: checkbatches.py BUILD_DIR

Reads the batch files CMake writes for each target
(BUILD_DIR/**/CMakeFiles/<target>.dir/Unity/unity_*.cxx) and the sources they
include, and prints one line per fault:
- a name local to a file (in an unnamed namespace, declared static, or a
  const variable at namespace scope) that another file of the same target
  declares locally too: in one batch the two clash or, for functions of other
  parameters, silently overload, and which files share a batch changes as
  files come and go;
- a using-directive at namespace scope, which reaches every later file of
  the batch;
- a macro the file defines and does not undefine.
Exits 1 if it found any, 2 if there are no batch files to read.
"""
import glob
import os
import re
import sys
from collections import defaultdict

BATCH_INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)
TOKEN = re.compile(r'''
    (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)")
  | (?P<string>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<number>\.?\d(?:[eEpP][+-]|[\w.'])*)
  | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<directive>^[ \t]*\#(?:\\\n|[^\n])*)
  | (?P<name>[A-Za-z_]\w*)
  | (?P<scope>::)
  | (?P<newline>\n)
  | (?P<space>[ \t\r\f\v]+|\\\n)
  | (?P<punct>.)
''', re.X | re.S | re.M)
DEFINE = re.compile(r'^\s*#\s*(define|undef)\s+(\w+)')

SPECIFIERS = {'static', 'inline', 'constexpr', 'consteval', 'constinit', 'const', 'extern', 'thread_local',
              'volatile', 'mutable', 'typename'}
TYPE_KEYS = {'class', 'struct', 'union', 'enum'}
# Names followed by a parenthesis that are part of a declaration's type.
TYPE_OPERATORS = {'decltype', 'alignas', '__attribute__', 'noexcept', 'sizeof'}


class Token:
    __slots__ = ('text', 'line')

    def __init__(self, text, line):
        self.text = text
        self.line = line


def tokens_of(text):
    """Returns the file's tokens and its #define / #undef directives."""
    tokens, directives = [], []
    line = 1
    for match in TOKEN.finditer(text):
        kind = match.lastgroup if match.lastgroup != 'delim' else 'raw'
        value = match.group(0)
        if kind == 'directive':
            found = DEFINE.match(value)
            if found:
                directives.append((found.group(1), found.group(2), line))
        elif kind in ('raw', 'string', 'char'):
            tokens.append(Token('""', line))
        elif kind in ('name', 'number', 'scope', 'punct'):
            tokens.append(Token(value, line))
        line += value.count('\n')
    return tokens, directives


def skip_balanced(tokens, index, opening, closing):
    """The index after the bracket that closes the one at index."""
    depth = 0
    while index < len(tokens):
        text = tokens[index].text
        if text == opening:
            depth += 1
        elif text == closing:
            depth -= 1
            if depth == 0:
                return index + 1
        index += 1
    return index


def strip_prefix(head):
    """The declaration without its template heads and attributes."""
    index = 0
    while index < len(head):
        text = head[index].text
        if text == 'template' and index + 1 < len(head) and head[index + 1].text == '<':
            index = skip_balanced(head, index + 1, '<', '>')
        elif text == '[' and index + 1 < len(head) and head[index + 1].text == '[':
            index = skip_balanced(head, index, '[', ']')
        elif text in ('alignas', '__attribute__') and index + 1 < len(head) and head[index + 1].text == '(':
            index = skip_balanced(head, index + 1, '(', ')')
        else:
            break
    return head[index:]


def is_name(text):
    return re.match(r'[A-Za-z_]\w*$', text) is not None


def declared_name(head):
    """(name, kind, specifiers) of a declaration at namespace scope, or None.

    kind is 'type', 'function' or 'variable'; a macro's use (a name with no
    type before it), a member defined outside its class and an operator
    declare no name of their own.
    """
    head = strip_prefix(head)
    words = [token.text for token in head]
    if not words or 'operator' in words or 'friend' in words:
        return None
    if words[0] == 'using':
        return (head[1], 'type', set()) if len(words) > 2 and words[2] == '=' else None
    if words[0] == 'typedef':
        names = [token for token in head if is_name(token.text)]
        return (names[-1], 'type', set()) if names else None
    position = 0
    while position < len(words) and words[position] in SPECIFIERS:
        position += 1
    specifiers = set(words[:position])
    if position < len(words) and words[position] in TYPE_KEYS:
        # An unnamed type goes straight on to its base or its body.
        rest = [token for token in strip_prefix(head[position + 1:]) if token.text not in TYPE_KEYS]
        return (rest[0], 'type', specifiers) if rest and is_name(rest[0].text) else None
    angle = 0
    last = None
    index = position
    while index < len(head):
        text = head[index].text
        if text == '<':
            angle += 1
        elif text == '>':
            angle -= 1
        elif angle == 0 and text == '(' and last is not None and last.text in TYPE_OPERATORS:
            index = skip_balanced(head, index, '(', ')')
            continue
        elif angle == 0 and text in ('=', '(', '{', '[', ';', ':'):
            break
        if is_name(text):
            last = head[index]
        index += 1
    if last is None or head.index(last) == position:
        return None
    before = head[head.index(last) - 1].text
    if before in ('::', '~', '.'):
        return None
    stop = head[index].text if index < len(head) else ';'
    return last, 'function' if stop == '(' else 'variable', specifiers | set(words[position:head.index(last)])


def is_const_variable(head, name):
    """Whether a namespace-scope variable is itself const (so local to its file)."""
    words = [token.text for token in strip_prefix(head)]
    at = words.index(name.text)
    if 'constexpr' in words[:at]:
        return True
    if at > 0 and words[at - 1] == 'const':
        return True
    return words[0] == 'const' and '*' not in words[:at] and '&' not in words[:at]


def enumerators(tokens, start, end):
    """The names an unscoped enumeration's body, tokens[start:end], declares."""
    names = []
    expect = True
    depth = 0
    for token in tokens[start + 1:end - 1]:
        if token.text in '([{':
            depth += 1
        elif token.text in ')]}':
            depth -= 1
        elif depth == 0 and token.text == ',':
            expect = True
        elif expect and is_name(token.text):
            names.append(token)
            expect = False
    return names


class FileScan:
    """The file-local names and using-directives of one source file."""

    def __init__(self, path):
        with open(path, encoding='utf-8', errors='replace') as source:
            text = source.read()
        self.tokens, self.directives = tokens_of(text)
        self.local = {}
        self.using_directives = []
        self.scan()

    def remember(self, token):
        self.local.setdefault(token.text, token.line)

    def declaration(self, head, scopes, body=None):
        unnamed = 'unnamed' in scopes
        words = [token.text for token in strip_prefix(head)]
        if unnamed and body is not None and words[:1] == ['enum'] and 'class' not in words:
            for enumerator in enumerators(self.tokens, *body):
                self.remember(enumerator)
        found = declared_name(head)
        if found is None:
            return
        name, kind, specifiers = found
        if kind == 'variable' and 'extern' in specifiers:
            return
        if unnamed or 'static' in specifiers or (kind == 'variable' and is_const_variable(head, name)):
            self.remember(name)

    def scan(self):
        scopes = []
        head = []
        index = 0
        tokens = self.tokens
        while index < len(tokens):
            token = tokens[index]
            text = token.text
            if text == ';':
                if len(head) > 2 and head[0].text == 'using' and head[1].text == 'namespace':
                    self.using_directives.append(head[0].line)
                else:
                    self.declaration(head, scopes)
                head = []
            elif text == '{':
                words = [t.text for t in head]
                if words[-2:-1] == ['namespace'] or words[-1:] == ['namespace']:
                    scopes.append('unnamed' if words[-1] == 'namespace' else 'named')
                    head = []
                elif words == ['extern', '""']:
                    scopes.append('linkage')
                    head = []
                else:
                    end = skip_balanced(tokens, index, '{', '}')
                    self.declaration(head, scopes, (index, end))
                    head = []
                    index = end
                    continue
            elif text == '}':
                if scopes:
                    scopes.pop()
                head = []
            else:
                head.append(token)
            index += 1

    def unclosed_macros(self):
        defined = {}
        for action, name, line in self.directives:
            if action == 'define':
                defined[name] = line
            else:
                defined.pop(name, None)
        return sorted(defined.items(), key=lambda item: item[1])


def in_nested_build(build_dir, path):
    """True when path lies in another build folder made inside build_dir (the
    clang compile check configures one there): its batches join the same
    sources into targets of the same names, and are not this build's."""
    root = os.path.abspath(build_dir)
    folder = os.path.dirname(os.path.abspath(path))
    while folder != root and folder != os.path.dirname(folder):
        if os.path.isfile(os.path.join(folder, 'CMakeCache.txt')):
            return True
        folder = os.path.dirname(folder)
    return False


def batches(build_dir):
    """{target: [source paths]} from the batch files under build_dir.

    A batch file a target no longer has (it lost files, or a source was
    removed) may stay behind: a source is read once, and only if it is there.
    """
    targets = defaultdict(dict)
    pattern = os.path.join(build_dir, '**', 'CMakeFiles', '*.dir', 'Unity', 'unity_*.cxx')
    for batch in sorted(glob.glob(pattern, recursive=True)):
        if in_nested_build(build_dir, batch):
            continue
        target = os.path.basename(os.path.dirname(os.path.dirname(batch)))[:-len('.dir')]
        with open(batch, encoding='utf-8') as text:
            for path in BATCH_INCLUDE.findall(text.read()):
                if os.path.isfile(path):
                    targets[target][path] = None
    return {target: list(sources) for target, sources in targets.items()}


def faults(build_dir, targets):
    for target, sources in sorted(targets.items()):
        owners = defaultdict(list)
        for path in sources:
            scan = FileScan(path)
            shown = os.path.relpath(path, os.path.dirname(os.path.abspath(build_dir)))
            for name, line in scan.local.items():
                owners[name].append(f'{shown}:{line}')
            for line in scan.using_directives:
                yield f'{shown}:{line}: a using-directive at namespace scope reaches the later files of its batch'
            for name, line in scan.unclosed_macros():
                yield f'{shown}:{line}: macro {name} is not undefined at the end of the file'
        for name, places in sorted(owners.items()):
            if len(places) > 1:
                yield f'{target}: the file-local name {name} is declared in {len(places)} files: ' + ', '.join(places)


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    targets = batches(argv[1])
    if not targets:
        print(f'unity batches: no batch files under {argv[1]}', file=sys.stderr)
        return 2
    found = list(faults(argv[1], targets))
    for line in found:
        print(line)
    print(f'unity batches: {sum(map(len, targets.values()))} files of {len(targets)} targets, {len(found)} fault(s)')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

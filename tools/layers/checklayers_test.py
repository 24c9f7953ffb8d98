#!/usr/bin/env python3
"""Runs the layer check on small trees: a clean one, ones where an include,
a library or a test program reaches a higher layer, and ones where folders
of one layer include each other in a circle."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'checklayers.py')

TABLE = '''0  game/global  the shell
1  game/shop    the shop floor
1  game/floor   the shop floor
1  game/machines  the shop floor
'''
LIBRARIES = '''vandermoot_library(game_shell game/global {shell_links})
vandermoot_library(game_shopfloor game/shop game_shell)
'''
FILES = {
    'game/global/game.h': '#pragma once\n',
    'game/global/game.cpp': '#include "game/global/game.h"\n{shell_include}',
    'game/shop/shopwindow.h': '#include "game/global/game.h"\n#include "game/floor/player.h"\n',
    'game/floor/player.h': '#include "game/machines/station.h"\n',
    'game/machines/station.h': '{machines_include}',
}


class LayerCheckTest(unittest.TestCase):
    def check(self, shell_links='', shell_include='', tests='', machines_include=''):
        """The checker's exit code and output on a tree made of the parts."""
        with tempfile.TemporaryDirectory() as root:
            texts = {'layers.txt': TABLE,
                     'CMakeLists.txt': LIBRARIES.format(shell_links=shell_links),
                     'tests/CMakeLists.txt': tests}
            for path, text in FILES.items():
                texts[path] = text.format(shell_include=shell_include, machines_include=machines_include)
            for path, text in texts.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), 'w', encoding='utf-8') as out:
                    out.write(text)
            os.makedirs(os.path.join(root, 'tests', 'global'), exist_ok=True)
            run = subprocess.run([sys.executable, CHECKER, '--circles', root], capture_output=True, text=True,
                                 check=False)
            return run.returncode, run.stdout

    def test_a_tree_whose_links_and_includes_point_down_passes(self):
        code, out = self.check(tests='vandermoot_tests(global_tests global game_shell)\n')
        self.assertEqual(code, 0, out)

    def test_what_points_up_fails_and_is_named(self):
        cases = [
            ('an include', dict(shell_include='#include "game/shop/shopwindow.h"\n'), 'game/global/game.cpp:2'),
            ('a library link', dict(shell_links='game_shopfloor'), 'library game_shell'),
            ('a test program link', dict(tests='vandermoot_tests(global_tests global game_shell game_shopfloor)\n'),
             'test program global_tests'),
            ('a test program link after a word',
             dict(tests='vandermoot_tests(global_tests global game_shell ABOVE game_shopfloor)\n'),
             'test program global_tests'),
            ('a test program link added on its own',
             dict(tests='vandermoot_tests(global_tests global game_shell)\n'
                        'target_link_libraries(global_tests PRIVATE game_shopfloor)\n'),
             'test program global_tests (game/global, layer 0) links game_shopfloor'),
        ]
        for what, parts, named in cases:
            with self.subTest(what):
                code, out = self.check(**parts)
                self.assertEqual(code, 1, out)
                self.assertIn(named, out)

    def test_folders_of_one_layer_that_include_each_other_in_a_circle_fail_and_are_named(self):
        cases = [
            ('a circle of three', '#include "game/shop/shopwindow.h"\n',
             ['game/floor, game/machines, game/shop', 'game/machines/station.h:1 includes "game/shop/shopwindow.h"']),
            ('a circle of two', '#include "../floor/player.h"\n',
             ['game/floor, game/machines:', 'game/machines/station.h:1 includes "../floor/player.h"']),
        ]
        for what, include, named in cases:
            with self.subTest(what):
                code, out = self.check(machines_include=include)
                self.assertEqual(code, 1, out)
                for piece in named:
                    self.assertIn(piece, out)
                self.assertIn('1 circle(s)', out)


if __name__ == '__main__':
    unittest.main()

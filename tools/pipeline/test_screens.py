"""Every picture of the screens' art must land on exactly one sheet, the one of the screen that draws it, and the
build must refuse a picture on no sheet or on two.

    /usr/bin/python3 -B tools/pipeline/test_screens.py
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import build  # noqa: E402
import screens  # noqa: E402
from svg import Picture  # noqa: E402

CLASSES = os.path.join(build.ROOT, "Classes")
# Which screen each source draws for; the play screen wins a frame it shares with a popup.
SOURCES = [
    ("plonkit_plus_0", ("Gameplay/", "Components/ComThunder.cpp", "Core/GameTables.cpp", "Core/PlayLayout.h")),
    ("plonkit_plus_1", ("Menus/LayerMainMenu.cpp",)),
    ("plonkit_plus_2", ("Menus/Popup",)),
]


def pictures(*names):
    return [Picture(name, 1, 1, "") for name in names]


def named_by(prefixes):
    names = set()
    for folder, _, files in os.walk(CLASSES):
        for file in files:
            relative = os.path.relpath(os.path.join(folder, file), CLASSES).replace(os.sep, "/")
            if relative.startswith(prefixes):
                with open(os.path.join(folder, file), encoding="utf-8") as f:
                    names |= set(re.findall(r'"([A-Za-z0-9_]+\.png)"', f.read()))
    return names


class GroupTest(unittest.TestCase):
    def test_faults_are_refused(self):
        sheets = {"one": ("a.png", "b.png"), "two": ("c.png",)}
        for description, given, table, said in [
            ("a picture on no sheet", pictures("a.png", "b.png", "c.png", "d.png"), sheets, "d.png is on no sheet"),
            ("a picture on two sheets", pictures("a.png", "b.png", "c.png"), {**sheets, "two": ("c.png", "a.png")},
             "a.png is on both one and two"),
            ("a sheet entry no picture fills", pictures("a.png", "c.png"), sheets, "b.png on one is no picture"),
            ("a picture drawn twice", pictures("a.png", "b.png", "c.png", "a.png"), sheets, "a.png is drawn twice"),
        ]:
            with self.subTest(description):
                with self.assertRaisesRegex(ValueError, re.escape(said)):
                    screens.group(given, table)

    def test_each_picture_lands_once(self):
        grouped = screens.group(pictures("c.png", "a.png", "b.png"), {"one": ("a.png", "b.png"), "two": ("c.png",)})
        self.assertEqual({sheet: [p.name for p in found] for sheet, found in grouped.items()},
                         {"one": ["a.png", "b.png"], "two": ["c.png"]})

    def test_each_frame_is_on_the_sheet_of_the_screen_that_draws_it(self):
        sheets = build.sheets()
        self.assertEqual(list(sheets), ["board_edge", "plonkit_plus_0", "plonkit_plus_1", "plonkit_plus_2",
                                        "eff_thunder", "eff_fever"])
        home = {p.name: sheet for sheet, found in sheets.items() for p in found}
        screen_frames = {name for names in screens.SCREEN_SHEETS.values() for name in names}
        claimed = set()
        for sheet, prefixes in SOURCES:
            for name in sorted((named_by(prefixes) & screen_frames) - claimed):
                with self.subTest(name):
                    self.assertEqual(home[name], sheet)
            claimed |= named_by(prefixes)
        self.assertEqual(screen_frames - claimed, set(), "frames no screen draws")

if __name__ == "__main__":
    unittest.main()

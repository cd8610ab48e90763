"""The resource checker must pass the committed resources and catch each kind of damage.

    python3 -B tools/pipeline/test_check.py
"""

import contextlib
import io
import os
import pathlib
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402

COMMITTED = check.RES


def rewrite(relative, change):
    def apply(root):
        path = pathlib.Path(root, relative)
        text = path.read_text(encoding="utf-8")
        changed = change(text)
        assert changed != text, f"the damage to {relative} changed nothing"
        path.write_text(changed, encoding="utf-8")
    return apply


def edit(relative, old, new):
    return rewrite(relative, lambda text: text.replace(old, new, 1))


def regex(relative, pattern, new):
    return rewrite(relative, lambda text: re.sub(pattern, new, text, count=1, flags=re.S))


def remove(relative):
    return lambda root: os.remove(os.path.join(root, relative))


def prepend(relative, data):
    def apply(root):
        path = pathlib.Path(root, relative)
        path.write_bytes(data + path.read_bytes())
    return apply


FAULTS = [
    ("a frame the game names is missing", regex("hd/plonkit_plus_0.plist", r"<key>block_red\.png</key>", "<key>block_rd.png</key>"), "names"),
    ("a sheet's declared size is wrong", regex("hd/board_edge.plist", r"<key>size</key>\s*<string>\{\d+,", "<key>size</key><string>{4096,"), "sheets"),
    ("two frames overlap", regex("hd/plonkit_plus_2.plist", r"(<key>btn_X\.png</key>\s*<dict>\s*<key>frame</key>\s*)<string>\{\{\d+,\d+\}", r"\1<string>{{2,2}"), "sheets"),
    ("a sheet texture is missing", remove("hd/eff_fever.png"), "sheets"),
    # every sheet and page has its first frame in the top-left corner, PAD in from both edges
    ("a frame against the sheet's edge", edit("hd/board_edge.plist", "<string>{{2,2}", "<string>{{1,2}"), "sheets"),
    ("a glyph against its page's edge", edit("fonts/t1-export.fnt", " x=2 y=2 ", " x=2 y=0 "), "fonts"),
    ("a background is missing", remove("hd/bg_menu.jpg"), "names"),
    ("a font lacks a glyph the screens show", regex("fonts/font_new-export.fnt", r"char id=120 [^\n]*\n", ""), "fonts"),
    ("a font page is missing", remove("fonts/t1-export.png"), "fonts"),
    ("a 2x font whose digits sit in the middle of the line", regex("fonts/number_01-export2x.fnt", r"(char id=48 [^\n]*?yoffset=)\d+", r"\g<1>8"), "fonts"),
    ("a landing burst that never ends", edit("hd/block_ptx_01.plist", "<key>duration</key>\n\t<real>0.1</real>", "<key>duration</key>\n\t<real>-1</real>"), "particles"),
    ("fever flames that stop", edit("hd/fever_top.plist", "<key>duration</key>\n\t<real>-1</real>", "<key>duration</key>\n\t<real>2</real>"), "particles"),
    ("a particle texture is missing", remove("hd/particle_flame.png"), "particles"),
    ("no thunder animation", edit("hd/eff_thunder.xml", "<name>thunder</name>", "<name>thunderbolt</name>"), "animations"),
    ("an animation frame missing from its sheet", edit("hd/eff_fever.xml", "eff_fever_03.png</spriteFrame>", "eff_fever_33.png</spriteFrame>"), "animations"),
    ("a broken animation file", edit("hd/eff_fever.xml", "</animations>", ""), "animations"),
    ("an MP3 with an ID3 tag", prepend("sounds/popup.mp3", b"ID3\x04\x00\x00\x00\x00\x00\x00"), "sounds"),
    ("a sound that is not an MP3", prepend("sounds/tick_count_down.mp3", b"garbage"), "sounds"),
    ("a sound the game plays is missing", remove("sounds/thunder_clear.mp3"), "names"),
]


class CheckerTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.copy = os.path.join(self.tmp, "Resources")
        shutil.copytree(COMMITTED, self.copy)
        check.use_resources(self.copy)

    def tearDown(self):
        check.use_resources(COMMITTED)
        shutil.rmtree(self.tmp)

    def failures(self):
        with contextlib.redirect_stdout(io.StringIO()):
            return check.run(check.CHECKS)

    def test_committed_resources_pass(self):
        self.assertEqual(self.failures(), [])

    def test_each_fault_is_caught_by_its_check(self):
        for description, damage, expected in FAULTS:
            with self.subTest(description):
                shutil.rmtree(self.copy)
                shutil.copytree(COMMITTED, self.copy)
                damage(self.copy)
                self.assertIn(expected, self.failures())

    def test_too_large_resources_fail(self):
        with open(os.path.join(self.copy, "hd", "padding.bin"), "wb") as f:
            f.truncate(check.MAX_TOTAL_BYTES)
        self.assertIn("total", self.failures())


if __name__ == "__main__":
    unittest.main()

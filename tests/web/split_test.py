"""The page's split of the resources (cmake/web/split_resources.py) on a small resource folder: what
the first screen waits for, the stand-ins the game finds meanwhile, and late.data's manifest.

    /usr/bin/python3 -B tests/web/split_test.py
"""

import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SPLIT = os.path.join(ROOT, "cmake", "web", "split_resources.py")


def png(width, height, padding):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", os.urandom(padding)) + chunk(b"IEND", b""))


def jpeg(width, height, metadata):
    """A JPEG whose frame header follows `metadata` bytes of an APP1 segment (a thumbnail, say)."""
    app1 = b"\xff\xe1" + struct.pack(">H", metadata + 2) + os.urandom(metadata)
    frame = b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, height, width, 1) + b"\x01\x11\x00"
    return b"\xff\xd8" + app1 + frame + b"\xff\xda" + os.urandom(3000) + b"\xff\xd9"


FILES = {"hd/menu.png": png(64, 32, 9000), "hd/play.png": png(640, 1136, 20000),
         "hd/bg_play.jpg": jpeg(640, 1136, 6000), "hd/sheet.plist": b"<plist/>" * 400,
         "sounds/click.mp3": os.urandom(3000), "sounds/music.mp3": os.urandom(50000), "fonts/a.fnt": b"info face=a"}
FIRST = ["hd/menu.png", "sounds/click.mp3"]


class SplitResources(unittest.TestCase):

    def split(self, listed, files=FILES):
        self.folder = tempfile.TemporaryDirectory()
        where = self.folder.name
        resources = os.path.join(where, "Resources")
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(resources, name)), exist_ok=True)
            with open(os.path.join(resources, name), "wb") as f:
                f.write(data)
        with open(os.path.join(where, "first.txt"), "w") as f:
            f.write("".join(name + "\n" for name in listed))
        self.first, self.late = os.path.join(where, "first"), os.path.join(where, "late.data")
        return subprocess.run([sys.executable, "-B", SPLIT, resources, os.path.join(where, "first.txt"), self.first,
                               self.late, os.path.join(where, "late.json")], capture_output=True, text=True)

    def tearDown(self):
        self.folder.cleanup()

    def read(self, *parts):
        with open(os.path.join(*parts), "rb") as f:
            return f.read()

    def test_the_first_screen_gets_its_files_and_a_stand_in_for_each_other(self):
        self.assertEqual(self.split(FIRST).returncode, 0)
        cases = [  # name, what the first screen's data holds of it
            ("hd/menu.png", FILES["hd/menu.png"]),
            ("sounds/click.mp3", FILES["sounds/click.mp3"]),
            ("hd/sheet.plist", FILES["hd/sheet.plist"]),
            ("fonts/a.fnt", FILES["fonts/a.fnt"]),
            ("hd/play.png", FILES["hd/play.png"][:33]),
            ("hd/bg_play.jpg", FILES["hd/bg_play.jpg"][:4 + 6000 + 2 + 13]),
            ("sounds/music.mp3", b""),
        ]
        for name, held in cases:
            with self.subTest(name):
                self.assertEqual(self.read(self.first, name), held)

    def test_late_data_holds_the_rest_smallest_first(self):
        self.split(FIRST)
        manifest = json.loads(self.read(self.folder.name, "late.json"))["files"]
        self.assertEqual([f["name"] for f in manifest], ["hd/bg_play.jpg", "hd/play.png", "sounds/music.mp3"])
        data = self.read(self.late)
        for f in manifest:
            self.assertEqual(data[f["offset"]:f["offset"] + f["size"]], FILES[f["name"]], f["name"])
        self.assertEqual(len(data), sum(f["size"] for f in manifest))

    def test_bad_input_stops_the_build_with_a_line(self):
        broken = dict(FILES, **{"hd/broken.jpg": b"\xff\xd8\xff\xda" + os.urandom(6000)})
        cases = [  # resources, the first screen's list, the name the line must give
            (FILES, FIRST + ["hd/gone.png"], "hd/gone.png"),
            (broken, FIRST, "hd/broken.jpg"),
        ]
        for files, listed, named in cases:
            with self.subTest(named):
                result = self.split(listed, files)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(named, result.stderr)
                self.folder.cleanup()

if __name__ == "__main__":
    unittest.main()

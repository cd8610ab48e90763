"""The packer must keep every frame whole, inside its sheet and PAD clear of the edges and of every other
frame, whatever sizes it is given, and give the same sheet for the same frames.

    /usr/bin/python3 -B tools/pipeline/test_pack.py
"""

import os
import random
import sys
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402
import pack  # noqa: E402


def problems(boxes, size):
    found = check.Problems()
    check.check_apart(found, "sheet", boxes, size)
    return found


def random_sizes(seed, count, largest):
    rng = random.Random(seed)
    return [(f"f{i:02}.png", rng.randint(1, largest), rng.randint(1, largest)) for i in range(count)]


def padded_area(sizes):
    return sum((w + pack.PAD) * (h + pack.PAD) for _, w, h in sizes)


RAILS = [("left.png", 40, 752), ("right.png", 40, 752), ("top.png", 425, 64), ("bot.png", 425, 64)]
# Sets of (name, w, h) like the game's sheets, and how much bigger than the frames and their gaps the sheet
# may be: the fixed-width shelves this packer replaced needed 1.2 for the buttons and 3.8 for the rails.
SETS = [
    ("buttons", [(f"btn_{i}.png", 300 + i % 3 * 70, 120 + i % 2 * 30) for i in range(20)], 1.1),
    # no layout does better than the rails side by side above the two bars, 432 x 896, and their rows come
    # back whole two steps taller
    ("rails and bars", RAILS, 432 * 928 / padded_area(RAILS)),
    ("one frame", [("only.png", 17, 9)], None),
    ("wider than 1024", [("wide.png", 1500, 40), ("small.png", 20, 20)], None),
    ("glyphs", random_sizes(1, 95, 60), 1.1),
    ("mixed", random_sizes(2, 30, 400), 1.15),
]


class PackTest(unittest.TestCase):
    def test_frames_stay_apart_inside_a_tidy_sheet(self):
        for description, sizes, most in SETS:
            with self.subTest(description):
                positions, (width, height) = pack.pack(sizes)
                boxes = {name: positions[name] + (w, h) for name, w, h in sizes}
                self.assertEqual(problems(boxes, (width, height)), [])
                self.assertEqual((width % pack.STEP, height % pack.STEP), (0, 0))
                self.assertLessEqual(max(width, height), pack.MAX_SIDE)
                if most:
                    self.assertLessEqual(width * height, padded_area(sizes) * most + 1)

    def test_the_order_frames_come_in_changes_nothing(self):
        sizes = random_sizes(3, 40, 200)
        shuffled = sizes[:]
        random.Random(4).shuffle(shuffled)
        self.assertEqual(pack.pack(sizes), pack.pack(shuffled))

    def test_edges_come_back_whole(self):
        # 2 / 656 * 656 is 1.9999999 in 32-bit floats: a sheet 656 wide would shift a frame at x = 2
        self.assertFalse(pack._columns_come_back([("a.png", 10, 10)], {"a.png": (2, 2)}, 656))
        self.assertTrue(pack._columns_come_back([("a.png", 10, 10)], {"a.png": (2, 2)}, 672))
        # rows come from the bottom edge up: the top of a 560 px frame at y = 2 comes back 1.99998 on 720
        self.assertFalse(pack._rows_come_back([("box.png", 520, 560)], {"box.png": (2, 2)}, 720))
        self.assertTrue(pack._rows_come_back([("box.png", 520, 560)], {"box.png": (2, 2)}, 848))
        # a frame over LARGEST_PIECE is drawn in pieces, and the cut between them must come back too
        # (on 880, a 752 px rail at y = 100 keeps its edges but its middle cut comes back at 475, not 476)
        self.assertTrue(all(meant == found for meant, found in pack._texels_found(852, 100, 880, 1)))
        self.assertFalse(pack._rows_come_back([("rail.png", 40, 752)], {"rail.png": (2, 100)}, 880))
        for description, sizes, _ in SETS:
            with self.subTest(description):
                positions, (width, height) = pack.pack(sizes)
                self.assertTrue(pack._columns_come_back(sizes, positions, width))
                self.assertTrue(pack._rows_come_back(sizes, positions, height))

    def test_a_frame_too_large_for_any_sheet_is_refused(self):
        for sizes in ([("huge.png", pack.MAX_SIDE, 10)], [("tall.png", 10, pack.MAX_SIDE - 1)]):
            with self.subTest(sizes[0][0]):
                with self.assertRaises(ValueError):
                    pack.pack(sizes)

    def test_the_sheet_holds_each_picture_where_its_frame_says(self):
        rng = random.Random(5)
        images = {}
        for i, (name, w, h) in enumerate(random_sizes(6, 12, 50)):
            image = Image.new("RGBA", (w, h))
            image.putdata([(rng.randrange(256), rng.randrange(256), i * 20, 255) for _ in range(w * h)])
            images[name] = image
        sheet, frames = pack.pack_sheet(images)
        cleared = sheet.copy()
        for name, (x, y, w, h) in frames.items():
            self.assertEqual(sheet.crop((x, y, x + w, y + h)).tobytes(), images[name].tobytes(), name)
            cleared.paste((0, 0, 0, 0), (x, y, x + w, y + h))
        self.assertIsNone(cleared.getbbox(), "pixels outside every frame")


class ApartCheckTest(unittest.TestCase):
    """The checker that guards the committed sheets and font pages must see each way a frame can go wrong."""

    def test_each_fault_is_seen(self):
        near = pack.PAD - 1
        cases = [
            ("frames apart", {"a": (2, 2, 10, 10), "b": (14, 2, 10, 10)}, False),
            ("frames overlapping", {"a": (2, 2, 10, 10), "b": (8, 8, 10, 10)}, True),
            ("frames side by side, too close", {"a": (2, 2, 10, 10), "b": (12 + near, 2, 10, 10)}, True),
            ("frames one above the other, too close", {"a": (2, 2, 10, 10), "b": (2, 12 + near, 10, 10)}, True),
            ("a frame on the left edge", {"a": (near, 2, 10, 10)}, True),
            ("a frame on the bottom edge", {"a": (2, 32 - 10 - near, 10, 10)}, True),
            ("a frame outside the sheet", {"a": (30, 2, 10, 10)}, True),
            ("an empty glyph at the origin", {"space": (0, 0, 0, 0)}, False),
        ]
        for description, boxes, faulty in cases:
            with self.subTest(description):
                self.assertEqual(bool(problems(boxes, (32, 32))), faulty)


if __name__ == "__main__":
    unittest.main()

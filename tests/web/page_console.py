"""The page's console as a newcomer sees it: problems only, unless ?verbose; every line kept for
plonkit.log(); and a scripted run's `screenshot FILE` drawn from the canvas for plonkit.files(),
which then keeps that picture for the next frame to draw a small change over.
"""

import base64
import io
import json
import os
import tempfile
import time

from pagecase import PageCase, compare_pictures, desktop_run, drops

DROPS = drops(4, 0.3, 3.5)


class PageConsole(PageCase):
    def setUp(self):
        self.fresh()

    def tearDown(self):
        self.check_console()

    def console_of_kind(self, kind):
        return [e["params"] for e in self.browser.events
                if e.get("method") == "Runtime.consoleAPICalled" and e["params"].get("type") == kind]

    def menu_classic_four_drops(self, query):
        self.open_page(query)
        self.tap_when_shown("classic")
        self.wait_until("plonkit.dump().game.started", bool, 10)
        for _ in range(4):
            self.browser.key(" ", "Space", 32)
            self.wait_until("plonkit.dump().piece", lambda piece: piece is not None, 3)

    def test_01_the_console_shows_problems_only_unless_verbose(self):
        self.menu_classic_four_drops("?seed=2")
        self.assertEqual(self.console_of_kind("log"), [], "no diary lines on the console")
        kept = self.browser.evaluate("plonkit.log()")
        self.assertTrue(any(line.startswith("Level == 1, next target") for line in kept), kept[-5:])
        self.assertTrue(any("AdmobHelper" in line for line in kept), "the ad lines are kept too")
        self.fresh()
        self.menu_classic_four_drops("?seed=2&verbose")
        shown = [" ".join(str(a.get("value")) for a in e["args"]) for e in self.console_of_kind("log")]
        self.assertTrue(any(line.startswith("Level == 1, next target") for line in shown), "?verbose shows every line")

    def test_02_the_log_keeps_the_last_five_hundred_lines(self):
        self.open_page()
        kept = self.browser.evaluate("for (let i = 0; i < 600; ++i) Module.pkLogLine('line ' + i, false); plonkit.log()")
        self.assertEqual((len(kept), kept[0], kept[-1]), (500, "line 100", "line 599"))
        self.browser.evaluate("Module.pkLogLine('cannot: a problem', true); true")
        warned = [e["args"][0]["value"] for e in self.console_of_kind("warning")]
        self.assertEqual(warned, ["cannot: a problem"])
        self.browser.events.clear()

    def test_03_a_scripted_screenshot_is_drawn_from_the_canvas(self):
        arguments = "--seed 7 --mode classic --window 525x1136"
        self.assertTrue(self.open_page("?clock=virtual"))
        script = DROPS + "5.0 screenshot board.png\n5.0 dump state.json\n"
        run = self.browser.evaluate(f"plonkit.run({json.dumps(arguments)}, {json.dumps(script)})")
        self.assertEqual(run["status"], 0)
        files = self.browser.evaluate("plonkit.files()")
        self.assertEqual(sorted(files), ["board.png", "state.json"])
        self.assertTrue(files["board.png"].startswith("data:image/png;base64,"))
        picture = base64.b64decode(files["board.png"].split(",", 1)[1])
        from PIL import Image
        self.assertEqual(Image.open(io.BytesIO(picture)).size, (525, 1136), "the frame's size")
        _, desktop = desktop_run(arguments, DROPS + "5.0 quit\n")
        with tempfile.TemporaryDirectory() as folder:
            page_png = os.path.join(folder, "page.png")
            with open(page_png, "wb") as f:
                f.write(picture)
            compare_pictures(self, page_png, desktop)

    def test_04_a_small_change_drawn_over_the_kept_picture_is_the_whole_picture(self):
        # Paused, only the resume button wobbles between 7.0 s and 7.1 s. A screenshot line draws
        # the whole picture; once the run ends, the page's next frame draws just the change over it.
        from PIL import Image, ImageChops
        arguments = "--seed 7 --mode classic --window 525x1136"
        canvases, frames = [], []
        for script in ("5.0 key p\n7.0 screenshot whole.png\n7.1 dump state.json\n", "5.0 key p\n7.1 screenshot whole.png\n"):
            self.assertTrue(self.open_page("?clock=virtual"))
            run = self.browser.evaluate(f"plonkit.run({json.dumps(arguments)}, {json.dumps(script)})")
            self.assertEqual(run["status"], 0)
            time.sleep(0.3)  # the run's last picture is drawn on the next animation frame
            shown = self.browser.evaluate("Module.canvas.toDataURL('image/png')")
            canvases.append(Image.open(io.BytesIO(base64.b64decode(shown.split(",", 1)[1]))).convert("RGB"))
            frames.append(run["dump"]["frame"])
            if len(canvases) == 1:
                whole = self.browser.evaluate("plonkit.files()")["whole.png"]
                earlier = Image.open(io.BytesIO(base64.b64decode(whole.split(",", 1)[1]))).convert("RGB")
        self.assertEqual(frames[0], frames[1], "both runs end on the same frame")
        self.assertEqual(canvases[0].size, (525, 1136), "the canvas is the frame")
        changed = ImageChops.difference(earlier, canvases[1]).getbbox()
        self.assertIsNotNone(changed, "the button moved")
        self.assertLess((changed[2] - changed[0]) * (changed[3] - changed[1]), 525 * 1136 / 4, "in a small part")
        self.assertIsNone(ImageChops.difference(canvases[0], canvases[1]).getbbox(),
                          "the part drawn over the kept picture is the whole picture")

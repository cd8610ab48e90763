"""What every page suite shares: the page's server, the desktop's headless run to compare with, and
a test case base that drives one headless Chromium as a phone (390 × 844 CSS pixels, device pixel
ratio 3, touch) through a whole class of cases.
"""

import contextlib
import io
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Browser  # noqa: E402

# The command line's --page and --plonkit, set by page_test.main.
ARGS = None
DESIGN_HEIGHT = 1136
# The middle of the board, in design units, on the 525 × 1136 frame a 390 × 844 phone gets (the
# drawing buffer is capped at the art's 1136 pixels). Buttons are found through the dump.
BOARD_MIDDLE = (262, 600)
# The desktop's picture (SDL's software renderer), scaled up to the phone's pixels as the page's
# compositor scales the canvas, against the page's: decoders (JPEG), texture filtering at glyph
# and block edges and rounding differ; a wrong frame, layout or colour is far beyond these.
MEAN_TOLERANCE = 8.0       # mean absolute difference per channel, 0–255 (seen: 4)
OUTLIER_TOLERANCE = 0.05   # share of pixels differing by more than 48 in any channel (seen: 0.024)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """python3 -m http.server on 127.0.0.1 for the page folder; stoppable for the offline case."""

    def __init__(self, folder):
        self.folder, self.port, self.process = folder, free_port(), None
        self.start()

    def start(self):
        self.process = subprocess.Popen([sys.executable, "-m", "http.server", str(self.port), "--bind", "127.0.0.1",
                                         "--directory", self.folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_until_listening()

    def wait_until_listening(self):
        deadline = time.time() + 10
        while time.time() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=0.2).close()
                return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("the page server did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait()

    def url(self, query=""):
        return f"http://127.0.0.1:{self.port}/index.html{query}"


def desktop_run(arguments, script):
    with tempfile.TemporaryDirectory() as folder:
        script_path = os.path.join(folder, "input.txt")
        with open(script_path, "w") as f:
            f.write(script)
        shot = os.path.join(folder, "shot.png")
        run = subprocess.run([ARGS.plonkit, "--headless", "--data-dir", os.path.join(folder, "data"), "--input", script_path,
                              "--dump-state", "-", "--screenshot", shot, *arguments.split()],
                             capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            raise AssertionError(f"plonkit failed: {run.stderr}")
        with open(shot, "rb") as f:
            picture = f.read()
        return json.loads(run.stdout.strip().splitlines()[-1]), picture


def button(dump, name):
    """The middle of the dump's button of that name, in design units."""
    found = next(b for b in dump["buttons"] if b["name"] == name)
    return found["x"] + found["w"] / 2, found["y"] + found["h"] / 2


def landed(dump):
    """The board's landed cells: a restored game starts a fresh falling piece."""
    return [row.replace("@", ".") for row in dump["board"]]


def drops(count, every=0.3, start=0.3):
    return "".join(f"{start + i * every:.2f} key space\n" for i in range(count))

def compare_pictures(case, page_png, desktop_png):
    from PIL import Image, ImageChops, ImageStat
    page = Image.open(page_png).convert("RGB")
    desktop = Image.open(io.BytesIO(desktop_png)).convert("RGB").resize(page.size, Image.BILINEAR)
    difference = ImageChops.difference(page, desktop)
    mean = sum(ImageStat.Stat(difference).mean) / 3
    outliers = sum(1 for pixel in difference.getdata() if max(pixel) > 48) / (page.size[0] * page.size[1])
    case.assertLess(mean, MEAN_TOLERANCE, "mean difference from the desktop's picture")
    case.assertLess(outliers, OUTLIER_TOLERANCE, "share of pixels far from the desktop's picture")


class PageCase(unittest.TestCase):
    """One browser for the whole class; each case loads the pages it needs."""

    EMPTY = {"board": ["." * 10] * 22}

    @classmethod
    def setUpClass(cls):
        cls.server = Server(ARGS.page)
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        problems = cls.browser.console_problems()
        cls.browser.close()
        cls.server.stop()
        if problems:
            raise AssertionError("console errors: " + "; ".join(problems))

    # ── helpers ──
    def open_page(self, query=""):
        self.browser.navigate(self.server.url(query))
        return self.browser.evaluate("plonkit.ready.then(r => r.scripted)")

    def info(self):
        return self.browser.evaluate("plonkit.info()")

    def dump(self):
        return self.browser.evaluate("plonkit.dump()")

    def wait_until(self, what, condition, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.browser.evaluate(what)
            if condition(value):
                return value
            time.sleep(0.05)
        raise AssertionError(f"{what} never met the condition; last: {value}")

    def css_of(self, design):
        """Design units → CSS pixels on the phone (the frame fills the canvas, which fills the page)."""
        ratio = DESIGN_HEIGHT / 844
        return design[0] / ratio, (DESIGN_HEIGHT - design[1]) / ratio

    def tap(self, design):
        x, y = self.css_of(design)
        self.browser.touch("touchStart", x, y)
        self.browser.touch("touchEnd", x, y)

    def drag(self, start, end, steps=6):
        (x0, y0), (x1, y1) = self.css_of(start), self.css_of(end)
        self.browser.touch("touchStart", x0, y0)
        for i in range(1, steps + 1):
            self.browser.touch("touchMove", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
            time.sleep(0.02)
        self.browser.touch("touchEnd", x1, y1)

    def flick_down(self):
        x, y = BOARD_MIDDLE
        self.drag((x, y), (x, y - 300), steps=3)

    def steps_after(self, seconds):
        start = self.info()["timing"]["steps"]
        time.sleep(seconds)
        return self.info()["timing"]["steps"] - start

    def start_classic(self, seed):
        self.open_page(f"?mode=classic&seed={seed}")
        self.wait_until("plonkit.dump().game.started", bool, 15)
        # The play screen's pictures follow the first frame: screenshots need them there.
        self.wait_until("plonkit.lateFilesAt()", lambda at: at is not None, 15)

    def check_console(self):
        """Console errors since the last check fail the case that made them."""
        problems = self.browser.console_problems()
        self.browser.events.clear()
        self.assertEqual(problems, [], "console errors")

    def fresh(self):
        """Empty storage and a blank tab, the console read."""
        self.check_console()
        self.browser.navigate("about:blank")
        self.browser.call("Storage.clearDataForOrigin", origin=self.server.url().split("/index.html")[0],
                          storageTypes="indexeddb,local_storage")
        self.browser.events.clear()

    @contextlib.contextmanager
    def blocked(self, *blockers):
        """Runs the blockers in every page this tab loads inside the block."""
        target = self.browser.target
        scripts = [self.browser.call("Page.addScriptToEvaluateOnNewDocument", source=source)["identifier"]
                   for source in blockers if source]
        try:
            yield
        finally:
            if self.browser.target == target:
                for script in scripts:
                    self.browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)

    def tap_when_shown(self, name, timeout=5, again=False):
        """Taps the button once the dump lists it; `again`: taps again while it is still listed (a
        popup grows into place, so its first tap may miss)."""
        names = "plonkit.dump().buttons.map(b => b.name)"
        self.wait_until(names, lambda shown: name in shown, timeout)
        for _ in range(3 if again else 1):
            time.sleep(0.6 if again else 0.3)
            if name not in self.browser.evaluate(names):
                return
            self.tap(button(self.dump(), name))

"""The browser page in Debian's headless Chromium emulating a phone (390 × 844 CSS pixels, device
pixel ratio 3, touch), against the page built by the web preset and the desktop's headless plonkit.

    /usr/bin/python3 tests/web/page_test.py --page build/web/page --plonkit build/release/app/plonkit
"""

import argparse
import io
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Browser  # noqa: E402

ARGS = None
ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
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


# A game by keys that moves, turns, holds and drops to the end.
SCRIPTED_GAME = ("3.2 key left\n3.4 key up\n3.6 key space\n3.8 key 0\n4.0 key right\n4.1 key right\n4.3 key space\n"
                 + drops(12, 0.3, 4.6) + "9.5 key down\n")


class PhonePage(unittest.TestCase):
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

    # ── the cases ──
    def test_01_page_starts_portrait_at_the_capped_ratio(self):
        self.assertFalse(self.open_page())
        self.wait_until("plonkit.firstFrameAt", lambda at: at is not None)
        info = self.info()
        self.assertEqual(info["frame"], [525, 1136], "a 390 × 844 phone at ratio 3, capped to 1136 pixels high")
        self.assertEqual(self.browser.evaluate("[canvas.width, canvas.height]"), [525, 1136])
        self.assertGreater(self.steps_after(0.5), 10, "the game runs on animation frames")

    def test_02_touches_land_on_design_coordinates(self):
        self.open_page()
        cases = [((100, 200), "touchStart"), ((130, 260), "touchMove"), ((130, 260), "touchEnd"), ((390 / 2, 844 / 2), "touchStart")]
        ratio = DESIGN_HEIGHT / 844
        for (x, y), kind in cases:
            before = self.info()["lastInput"]["count"]
            self.browser.touch(kind, x, y)
            last = self.info()["lastInput"]
            self.assertEqual(last["count"], before + 1, kind)
            self.assertAlmostEqual(last["x"], x * ratio, delta=0.5)
            self.assertAlmostEqual(last["y"], DESIGN_HEIGHT - y * ratio, delta=0.5)
        # A second finger is no touch of the game's; the first one's lift is.
        before = self.info()["lastInput"]["count"]
        self.browser.two_fingers("touchStart", (195, 422), (300, 600))
        self.browser.two_fingers("touchMove", (195, 422), (310, 610))
        self.assertEqual(self.info()["lastInput"]["count"], before)
        self.browser.touch("touchEnd", 195, 422)
        self.assertEqual(self.info()["lastInput"]["count"], before + 1, "the first finger lifts; no mouse events follow")

    def test_03_a_game_by_touch_to_the_end(self):
        self.start_classic(11)
        self.wait_until("plonkit.dump().piece", lambda piece: piece is not None and piece["cells"])
        cells = "plonkit.dump().piece.cells"
        columns = lambda given: sorted(c[0] for c in given)
        before = self.browser.evaluate(cells)
        self.drag(BOARD_MIDDLE, (BOARD_MIDDLE[0] + 80, BOARD_MIDDLE[1]))
        self.wait_until(cells, lambda now: columns(now) != columns(before), 2)  # a drag moves the piece
        before = self.browser.evaluate(cells)
        self.tap(BOARD_MIDDLE)
        self.wait_until(cells, lambda now: now != before, 2)  # a tap turns it
        # A flick drops it (a piece still entering the board may not drop yet: flick again).
        for _ in range(4):
            self.flick_down()
            time.sleep(0.6)
            if landed(self.dump()) != landed(PhonePage.EMPTY):
                break
        self.assertNotEqual(landed(self.dump()), landed(PhonePage.EMPTY), "a flick drops the piece")
        self.tap(button(self.dump(), "holdright"))
        self.wait_until("plonkit.dump().hold.type", lambda held: held != 14, 2)  # the HOLD box holds it
        self.tap(button(self.dump(), "pause"))
        self.wait_until("plonkit.dump().game.paused", bool, 2)
        # The pause popup grows into place: tap its resume button once it has (again if need be).
        for _ in range(3):
            time.sleep(0.8)
            self.tap(button(self.dump(), "resume"))
            time.sleep(0.3)
            if not self.dump()["game"]["paused"]:
                break
        self.assertFalse(self.dump()["game"]["paused"], "the pause popup's resume button resumes")
        for _ in range(40):
            if self.dump()["game"]["gameOver"]:
                break
            self.flick_down()
            time.sleep(0.25)
        self.assertTrue(self.dump()["game"]["gameOver"])

    def test_04_background_saves_and_a_reload_restores(self):
        self.start_classic(5)
        self.wait_until("plonkit.dump().piece", lambda piece: piece is not None)
        for _ in range(3):
            self.flick_down()
            time.sleep(0.3)
        self.browser.set_window_state("minimized")
        self.wait_until("document.visibilityState", lambda state: state == "hidden")
        saved = self.dump()
        self.browser.set_window_state("normal")
        # The flush to IndexedDB is under way; the next reload must find the game whole.
        self.wait_until("Module.pkStorage.flushing", lambda flushing: not flushing)
        self.start_classic(5)
        restored = self.dump()
        self.assertEqual(landed(restored), landed(saved))
        self.assertEqual(restored["game"]["score"], saved["game"]["score"])

    def test_05_hidden_in_the_middle_of_a_save_loses_nothing(self):
        self.start_classic(6)
        self.wait_until("plonkit.dump().piece", lambda piece: piece is not None)
        self.flick_down()
        time.sleep(0.3)
        self.browser.set_window_state("minimized")
        first = self.dump()
        self.browser.set_window_state("normal")
        self.flick_down()
        time.sleep(0.3)
        # Hidden again while the first flush may still be writing, then gone at once.
        self.browser.set_window_state("minimized")
        second = self.dump()
        self.browser.call("Page.reload")
        self.browser.wait_for("Page.loadEventFired")
        self.browser.set_window_state("normal")
        self.start_classic(6)
        self.assertIn(landed(self.dump()), (landed(first), landed(second)))

    def test_06_offline_reload_plays(self):
        self.open_page()
        self.browser.evaluate("navigator.serviceWorker.ready.then(() => true)")
        self.wait_until("!!navigator.serviceWorker.controller", bool)
        self.server.stop()
        try:
            self.browser.reload()
            self.assertFalse(self.browser.evaluate("plonkit.ready.then(r => r.scripted)"))
            self.assertGreater(self.steps_after(0.5), 10)
        finally:
            self.server.start()

    def test_07_manifest_is_installable(self):
        self.open_page()
        manifest = self.browser.call("Page.getAppManifest")
        self.assertEqual(manifest.get("errors"), [])
        parsed = json.loads(manifest["data"])
        self.assertEqual((parsed["name"], parsed["display"], parsed["orientation"]), ("Plonkit!", "fullscreen", "portrait"))
        self.assertEqual(self.browser.call("Page.getInstallabilityErrors")["installabilityErrors"], [])

    def test_08_same_seed_and_script_give_the_desktop_dump_and_picture(self):
        arguments = "--seed 7 --mode classic --window 525x1136"
        desktop, picture = desktop_run(arguments, SCRIPTED_GAME)
        self.assertTrue(self.open_page("?clock=virtual"))
        page = self.browser.evaluate(f"plonkit.run({json.dumps(arguments)}, {json.dumps(SCRIPTED_GAME)})")
        self.assertEqual(page["status"], 0)
        for field in sorted(set(desktop) | set(page["dump"])):
            self.assertEqual(page["dump"].get(field), desktop.get(field), f"dump field {field}")
        time.sleep(0.2)  # the page draws the last frame on its next animation frame
        with tempfile.TemporaryDirectory() as folder:
            shot = os.path.join(os.environ.get("PK_WEB_SHOTS", folder), "page.png")
            self.browser.screenshot(shot)
            if "PK_WEB_SHOTS" in os.environ:
                with open(os.path.join(os.environ["PK_WEB_SHOTS"], "desktop.png"), "wb") as f:
                    f.write(picture)
            compare_pictures(self, shot, picture)

    def test_09_storage_refused_plays_on_and_says_so_once(self):
        for blocker in ("Object.defineProperty(window, 'indexedDB', { value: undefined });",
                        "IDBDatabase.prototype.transaction = function () {"
                        " throw new DOMException('full', 'QuotaExceededError'); };"):
            script = self.browser.call("Page.addScriptToEvaluateOnNewDocument", source=blocker)["identifier"]
            try:
                self.start_classic(3)
                for _ in range(2):
                    self.browser.set_window_state("minimized")
                    self.browser.set_window_state("normal")
                    time.sleep(0.2)
                notices = [line for line in self.browser.console_lines() if "games cannot be saved" in line]
                self.assertEqual(len(notices), 1, blocker)
                self.assertFalse(self.browser.evaluate("document.getElementById('notice').hidden"))
                self.assertGreater(self.steps_after(0.3), 5, "the game plays on")
            finally:
                self.browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)
                self.browser.events.clear()

    def test_10_damaged_saved_game_gives_a_fresh_one(self):
        self.start_classic(4)
        self.flick_down()
        time.sleep(0.3)
        self.browser.set_window_state("minimized")
        self.browser.set_window_state("normal")
        self.wait_until("Module.pkStorage.flushing", lambda flushing: not flushing)
        names = self.browser.evaluate("FS.readdir('/save').filter(n => n !== '.' && n !== '..')")
        self.assertTrue(names, "the game saved something")
        self.browser.evaluate("FS.readdir('/save').filter(n => !n.startsWith('.')).forEach(n => "
                              "FS.writeFile('/save/' + n, new Uint8Array([7, 7, 7]))); Module.pkStorage.flush(); true")
        self.wait_until("Module.pkStorage.flushing", lambda flushing: not flushing)
        self.start_classic(4)
        self.assertEqual(sum(row.count("#") for row in self.dump()["board"]), 0, "a damaged saved game starts afresh")


class NoWebGl(unittest.TestCase):
    def test_says_so_on_the_page(self):
        server = Server(ARGS.page)
        browser = Browser(extra_flags=["--disable-webgl", "--disable-3d-apis"])
        try:
            browser.navigate(server.url())
            text = browser.evaluate("new Promise(r => setTimeout(() => r(document.getElementById('message').textContent), 500))")
            self.assertIn("WebGL", text)
            self.assertTrue(browser.evaluate("document.getElementById('canvas').hidden"))
            self.assertIsNone(browser.evaluate("document.getElementById('loading')"), "the message, not the loading screen")
            self.assertEqual(browser.console_problems(), [])
        finally:
            browser.close()
            server.stop()


class UpdateArrives(unittest.TestCase):
    """A rebuilt page reaches a browser that has the old one installed, from a plain static host
    whose files look a year old: the browser's HTTP cache keeps them fresh for weeks."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.page = os.path.join(self.folder.name, "page")
        shutil.copytree(ARGS.page, self.page)
        year_ago = time.time() - 365 * 86400
        for folder, _, names in os.walk(self.page):
            for name in names:
                os.utime(os.path.join(folder, name), (year_ago, year_ago))
        self.server = Server(self.page)
        self.browser = Browser()

    def tearDown(self):
        problems = self.browser.console_problems()
        self.browser.close()
        self.server.stop()
        self.folder.cleanup()
        self.assertEqual(problems, [])

    def rebuild(self, mark):
        """What a new build changes: the script, and the worker's file list and cache name."""
        with open(os.path.join(self.page, "index.js"), "a") as f:
            f.write(f"\nwindow.pkBuild = {json.dumps(mark)};\n")
        subprocess.run(["cmake", f"-DSOURCE={ROOT}/web", f"-DPAGE={self.page}", "-P", f"{ROOT}/cmake/web/AssemblePage.cmake"],
                       check=True, capture_output=True, timeout=60)

    def build_shown(self):
        try:
            return self.browser.evaluate("window.pkBuild || 'first'")
        except Exception:  # between two documents
            return None

    def wait_for_build(self, mark, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.build_shown() == mark:
                return
            time.sleep(0.1)
        self.fail(f"the page still runs build {self.build_shown()!r}, not {mark!r}")

    def install(self, query=""):
        self.browser.navigate(self.server.url(query))
        self.browser.evaluate("navigator.serviceWorker.ready.then(() => true)")
        deadline = time.time() + 20
        while not self.browser.evaluate("!!navigator.serviceWorker.controller"):
            self.assertLess(time.time(), deadline, "the worker never took the page")
            time.sleep(0.05)
        self.assertEqual(self.build_shown(), "first")

    def test_on_the_menu_a_reload_brings_the_new_build(self):
        self.install()
        self.rebuild("second")
        self.browser.reload()
        self.wait_for_build("second")
        self.browser.evaluate("plonkit.ready.then(() => true)")

    def test_in_a_game_the_page_stays_and_the_next_visit_has_it(self):
        self.install("?mode=classic&seed=2")
        in_game = "(g => g.started && !g.gameOver)(plonkit.dump().game)"
        deadline = time.time() + 15
        while not self.browser.evaluate(in_game):
            self.assertLess(time.time(), deadline, "the game never started")
            time.sleep(0.05)
        self.browser.evaluate("window.pkSameDocument = true; navigator.serviceWorker.addEventListener('controllerchange',"
                              " () => { window.pkTookOver = true; }); true")
        self.rebuild("second")
        self.browser.evaluate("navigator.serviceWorker.getRegistration().then(r => r.update()).then(() => true)")
        deadline = time.time() + 20
        while not self.browser.evaluate("!!window.pkTookOver"):
            self.assertTrue(self.browser.evaluate("window.pkSameDocument === true"), "the page reloaded under a game")
            self.assertLess(time.time(), deadline, "the new worker never took over")
            time.sleep(0.05)
        time.sleep(0.5)
        self.assertTrue(self.browser.evaluate("window.pkSameDocument === true"), "the page reloaded under a game")
        self.assertTrue(self.browser.evaluate(in_game))
        self.browser.navigate(self.server.url())
        self.wait_for_build("second")


class LoadingScreen(unittest.TestCase):
    """A first visit over a slow link: the name and a moving bar, then the first frame in their place."""

    def test_name_and_bar_until_the_first_frame(self):
        server, browser = Server(ARGS.page), Browser()
        try:
            browser.call("Network.setCacheDisabled", cacheDisabled=True)
            browser.call("Network.emulateNetworkConditions", offline=False, latency=40, downloadThroughput=4e6 / 8,
                         uploadThroughput=4e6 / 8)
            browser.call("Page.navigate", url=server.url())
            seen, deadline = [], time.time() + 60
            while time.time() < deadline:
                try:
                    state = browser.evaluate("(l => l ? [l.querySelector('h1').textContent, l.getAttribute('aria-valuenow'),"
                                             " getComputedStyle(l).display, !!navigator.serviceWorker.controller] : null)"
                                             "(document.getElementById('loading'))")
                except Exception:  # before the document exists
                    time.sleep(0.05)
                    continue
                if state is None and seen:
                    break
                if state is not None:
                    seen.append(state)
                time.sleep(0.05)
            self.assertTrue(seen, "the loading screen never showed")
            self.assertEqual({(name, display) for name, _, display, _ in seen}, {("Plonkit!", "flex")})
            shares = [int(share) for _, share, _, _ in seen]
            self.assertEqual(shares, sorted(shares), "the bar never goes back")
            self.assertGreater(len(set(shares)), 2, f"the bar moves on the way: {shares}")
            self.assertFalse(any(controlled for *_, controlled in seen), "no worker before the first frame")
            self.assertIsNotNone(browser.evaluate("plonkit.firstFrameAt"), "the first frame replaced it")
            browser.evaluate("navigator.serviceWorker.ready.then(() => true)")
            self.assertEqual(browser.console_problems(), [])
        finally:
            browser.close()
            server.stop()


def compare_pictures(case, page_png, desktop_png):
    from PIL import Image, ImageChops, ImageStat
    page = Image.open(page_png).convert("RGB")
    desktop = Image.open(io.BytesIO(desktop_png)).convert("RGB").resize(page.size, Image.BILINEAR)
    difference = ImageChops.difference(page, desktop)
    mean = sum(ImageStat.Stat(difference).mean) / 3
    outliers = sum(1 for pixel in difference.getdata() if max(pixel) > 48) / (page.size[0] * page.size[1])
    case.assertLess(mean, MEAN_TOLERANCE, "mean difference from the desktop's picture")
    case.assertLess(outliers, OUTLIER_TOLERANCE, "share of pixels far from the desktop's picture")


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True)
    parser.add_argument("--plonkit", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()

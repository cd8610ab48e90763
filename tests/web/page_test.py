"""The browser page in Debian's headless Chromium emulating a phone (390 × 844 CSS pixels, device
pixel ratio 3, touch), against the page built by the web preset and the desktop's headless plonkit.

    /usr/bin/python3 tests/web/page_test.py --page build/web/page --plonkit build/release/app/plonkit
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pagecase  # noqa: E402
from chromium import PHONE, Browser  # noqa: E402
from kept_games import KeptGames  # noqa: E402,F401
from late_files import LateFiles  # noqa: E402,F401
from page_console import PageConsole  # noqa: E402,F401
from page_scores import PageScores  # noqa: E402,F401
from page_services import PageServices  # noqa: E402,F401
from turning import TurningThePhone  # noqa: E402,F401
from pagecase import BOARD_MIDDLE, DESIGN_HEIGHT, PageCase, Server, button, compare_pictures, desktop_run, drops, landed  # noqa: E402,F401

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


# A game by keys that moves, turns, holds and drops to the end.
SCRIPTED_GAME = ("3.2 key left\n3.4 key up\n3.6 key space\n3.8 key 0\n4.0 key right\n4.1 key right\n4.3 key space\n"
                 + drops(12, 0.3, 4.6) + "9.5 key down\n")


class PhonePage(PageCase):
    """The page as a phone plays it: size, touch, a whole game, offline, installing, the desktop's game."""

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
            if landed(self.dump()) != landed(PageCase.EMPTY):
                break
        self.assertNotEqual(landed(self.dump()), landed(PageCase.EMPTY), "a flick drops the piece")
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

    def test_06_offline_reload_plays(self):
        self.open_page()
        self.browser.evaluate("navigator.serviceWorker.ready.then(() => true)")
        self.wait_until("!!navigator.serviceWorker.controller", bool)
        self.server.stop()
        try:
            self.browser.reload()
            self.assertFalse(self.browser.evaluate("plonkit.ready.then(r => r.scripted)"))
            self.assertGreater(self.steps_after(0.5), 10)
            self.wait_until("plonkit.lateFilesAt()", lambda at: at is not None, 10)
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


    def test_09_the_loading_screen_shows_progress_until_the_first_frame(self):
        # A phone's line (10 Mbit/s, 60 ms), nothing cached: the data file takes a few seconds.
        self.browser.call("Network.setCacheDisabled", cacheDisabled=True)
        self.browser.call("Network.setBypassServiceWorker", bypass=True)
        self.browser.call("Network.emulateNetworkConditions", offline=False, latency=60,
                          downloadThroughput=10e6 / 8, uploadThroughput=10e6 / 8)
        try:
            self.browser.navigate(self.server.url())
            partway = ("(() => { const shown = document.getElementById('loading');"
                       " const width = shown ? parseFloat(document.getElementById('loading-done').style.width) || 0 : 0;"
                       " return width > 0 && width < 100 ? shown.textContent : null; })()")
            self.assertIn("Plonkit!", self.wait_until(partway, bool, 20), "the name and a bar partway")
            self.wait_until("window.plonkit ? plonkit.firstFrameAt : null", lambda at: at is not None, 30)
            self.assertIsNone(self.browser.evaluate("document.getElementById('loading')"), "the first picture replaces it")
        finally:
            self.browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                              uploadThroughput=-1)
            self.browser.call("Network.setBypassServiceWorker", bypass=False)
            self.browser.call("Network.setCacheDisabled", cacheDisabled=False)

    def test_11_keys_play_and_escape_is_the_back_key(self):
        self.start_classic(8)
        self.wait_until("plonkit.dump()", lambda d: d["piece"] is not None and d["piece"]["cells"] and not d["game"]["touchLocked"])
        cells = "plonkit.dump().piece.cells"
        columns = lambda given: sorted(c[0] for c in given)
        before = self.browser.evaluate(cells)
        self.browser.key("ArrowLeft", "ArrowLeft", 37)
        self.wait_until(cells, lambda now: columns(now) == [c - 1 for c in columns(before)], 2)
        # Held keys: a move repeats, any other key does not.
        before = self.browser.evaluate(cells)
        for key, code, number in (("ArrowLeft", "ArrowLeft", 37), ("p", "KeyP", 80)):
            self.browser.call("Input.dispatchKeyEvent", type="keyDown", key=key, code=code,
                              windowsVirtualKeyCode=number, autoRepeat=True)
        self.wait_until(cells, lambda now: columns(now) == [c - 1 for c in columns(before)], 2)
        time.sleep(0.3)
        self.assertFalse(self.dump()["game"]["paused"], "a held P pauses once, when pressed")
        self.browser.key("p", "KeyP", 80)
        self.wait_until("plonkit.dump().game.paused", bool, 2)
        self.browser.key("Escape", "Escape", 27)
        self.wait_until("plonkit.dump().scene", lambda scene: scene == 0, 5)  # the main menu

    def test_12_sound_waits_for_the_player_and_sleeps_in_the_background(self):
        # Whether the context then runs depends on the machine's audio output; the device's part is
        # to hold sound back until the player acts, and to suspend it while the page is hidden.
        self.open_page()
        music = "Array.from(Module.pkAudio.sounds.values()).filter(s => s.loop).map(s => s.state)"
        self.wait_until(music, lambda states: states == ["waiting"])  # the menu's music
        time.sleep(0.5)
        self.assertFalse(self.browser.evaluate("Module.pkAudio.unlocked"), "browsers keep sound off until the player acts")
        self.assertEqual(self.browser.evaluate(music), ["waiting"])
        self.browser.key("Shift", "ShiftLeft", 16)
        self.wait_until("Module.pkAudio.unlocked", bool)
        self.browser.set_window_state("minimized")
        self.wait_until("Module.pkAudio.suspended", bool)
        self.browser.set_window_state("normal")
        self.wait_until("Module.pkAudio.suspended", lambda suspended: not suspended)
        self.assertIn(self.browser.evaluate(music), (["waiting"], ["playing"]), "the music is kept, not dropped")

    def test_13_a_wider_page_letterboxes_the_frame_and_its_touches(self):
        self.open_page()
        self.wait_until("plonkit.firstFrameAt", lambda at: at is not None)
        self.browser.call("Emulation.setDeviceMetricsOverride", **dict(PHONE, width=780))
        try:
            ratio = DESIGN_HEIGHT / 844
            self.wait_until("canvas.width", lambda width: width == round(780 * ratio))
            self.assertEqual(self.info()["frame"], [525, 1136], "the frame keeps its size")
            bar = (780 - 525 / ratio) / 2  # CSS pixels beside the frame on each side
            before = self.info()["lastInput"]["count"]
            self.browser.touch("touchStart", bar + 10, 422)
            last = self.info()["lastInput"]
            self.assertEqual(last["count"], before + 1)
            # Within the rounding of the bars to whole pixels; a stretched frame would put it near 138.
            self.assertAlmostEqual(last["x"], 10 * ratio, delta=1.5 * ratio)
            self.assertAlmostEqual(last["y"], DESIGN_HEIGHT - 422 * ratio, delta=1.5 * ratio)
            self.browser.touch("touchEnd", bar + 10, 422)
        finally:
            self.browser.call("Emulation.setDeviceMetricsOverride", **PHONE)

    def test_14_a_picture_that_does_not_decode_is_one_line_and_the_game_goes_on(self):
        self.open_page()
        # The play screen's sheet comes after the first frame: it is damaged once it is there.
        self.wait_until("plonkit.lateFilesAt()", lambda at: at is not None)
        # The play screen's sheet, cut short after its header while the menu shows: it was found
        # at launch, and fails only when the play screen first draws it.
        sheet = "/assets/hd/board_edge.png"
        self.browser.evaluate(f"FS.writeFile('{sheet}', FS.readFile('{sheet}').slice(0, 100)); true")
        self.browser.key("4", "Digit4", 52)  # a time game, which has no saved game to offer
        self.wait_until("plonkit.dump().scene", lambda scene: scene == 1, 10)
        self.assertGreater(self.steps_after(0.5), 10, "the game goes on")
        lines = [line for line in self.browser.console_lines() if "board_edge.png" in line]
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("cannot decode the image", lines[0])

    def test_15_sounds_follow_the_engines_ids(self):
        # The device's own record of each sound by the engine's id: what it was asked to play, at
        # which volume, paused and resumed with the game, and gone once stopped.
        self.open_page()
        music = ("Array.from(Module.pkAudio.sounds.values()).filter(s => s.loop)"
                 ".map(s => [s.path.split('/').pop(), s.state, Math.round(s.gain.gain.value * 100)])")
        self.wait_until(music, lambda sounds: sounds == [["bg_main.mp3", "waiting", 40]])
        self.browser.set_window_state("minimized")
        self.wait_until(music, lambda sounds: sounds == [["bg_main.mp3", "paused", 40]])
        self.browser.set_window_state("normal")
        self.wait_until(music, lambda sounds: sounds in ([["bg_main.mp3", "waiting", 40]], [["bg_main.mp3", "playing", 40]]))
        self.browser.key("2", "Digit2", 50)  # an endless game: the menu's music stops, the game's starts
        self.wait_until("plonkit.dump().scene", lambda scene: scene == 1, 10)
        self.wait_until(music, lambda sounds: len(sounds) == 1 and sounds[0][0] != "bg_main.mp3")

    def test_16_a_hidden_page_hears_no_touches_or_keys(self):
        # The test browser sends no input to a hidden page, so these are the page's own events.
        self.open_page()
        press = ("(() => { window.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowLeft'}));"
                 "canvas.dispatchEvent(new MouseEvent('mousedown', {button: 0, clientX: 100, clientY: 200}));"
                 "canvas.dispatchEvent(new MouseEvent('mouseup', {button: 0, clientX: 100, clientY: 200}));"
                 "const finger = new Touch({identifier: 1, target: canvas, clientX: 100, clientY: 200});"
                 "canvas.dispatchEvent(new TouchEvent('touchstart', {touches: [finger], changedTouches: [finger]}));"
                 "canvas.dispatchEvent(new TouchEvent('touchend', {touches: [], changedTouches: [finger]}));"
                 "return true; })()")
        self.browser.set_window_state("minimized")
        self.wait_until("document.visibilityState", lambda state: state == "hidden")
        before = self.info()["lastInput"]["count"]
        self.browser.evaluate(press)
        self.assertEqual(self.info()["lastInput"]["count"], before, "hidden, the page delivers nothing")
        self.browser.set_window_state("normal")
        self.wait_until("document.visibilityState", lambda state: state == "visible")
        self.browser.evaluate(press)
        self.assertEqual(self.info()["lastInput"]["count"], before + 5, "shown again, it does")

    def test_17_a_page_game_reaches_the_score_service(self):
        service = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(pagecase.ARGS.plonkit))), "scores",
                               "plonkit-scores")
        with tempfile.TemporaryDirectory() as folder:
            process = subprocess.Popen([service, "--listen", "127.0.0.1:0", "--data-dir", folder],
                                       stdout=subprocess.PIPE, text=True)
            try:
                url = process.stdout.readline().split("listening on ")[1].split()[0]
                self.assertTrue(self.open_page("?clock=virtual"))
                arguments = "--seed 7 --mode classic --seconds 200 --scores " + url
                page = self.browser.evaluate(f"plonkit.run({json.dumps(arguments)}, '')")
                self.assertEqual(page["status"], 0)
                self.assertTrue(page["dump"]["game"]["gameOver"])
                with urllib.request.urlopen(url + "/v1/leaderboards/classic", timeout=10) as answer:
                    board = json.load(answer)
                # The service played the page's replay again with the desktop's program.
                self.assertEqual([e["score"] for e in board["entries"]], [page["dump"]["game"]["score"]])
            finally:
                process.kill()
                process.wait()
                process.stdout.close()


class NoWebGl(unittest.TestCase):
    def test_says_so_on_the_page(self):
        server = Server(pagecase.ARGS.page)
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
        shutil.copytree(pagecase.ARGS.page, self.page)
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
        server, browser = Server(pagecase.ARGS.page), Browser()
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


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True)
    parser.add_argument("--plonkit", required=True)
    pagecase.ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()

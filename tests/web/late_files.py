"""The first screen's files first: on a slow link the first frame comes while the other pictures and
sounds are still on their way, a game started at once plays and shows them when they arrive, and
a scripted run waits for all of them."""

import contextlib
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pagecase import PageCase  # noqa: E402

# Slow enough that late.data (a few MB) takes several seconds after the first frame.
SLOW_LINK = dict(offline=False, latency=60, downloadThroughput=2e6 / 8, uploadThroughput=2e6 / 8)
FAST_LINK = dict(offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
LATE = "plonkit.lateFilesAt()"
MENU_MUSIC = "/assets/sounds/bg_main.mp3"


def black_share(png):
    from PIL import Image
    picture = Image.open(png).convert("RGB")
    return sum(1 for pixel in picture.getdata() if max(pixel) < 8) / (picture.size[0] * picture.size[1])


class LateFiles(PageCase):

    @contextlib.contextmanager
    def slow_first_visit(self):
        self.fresh()
        self.browser.call("Network.setCacheDisabled", cacheDisabled=True)
        # The worker would hand over the files at full speed.
        self.browser.call("Network.setBypassServiceWorker", bypass=True)
        self.browser.call("Network.emulateNetworkConditions", **SLOW_LINK)
        try:
            yield
        finally:
            self.browser.call("Network.emulateNetworkConditions", **FAST_LINK)
            self.browser.call("Network.setBypassServiceWorker", bypass=False)
            self.browser.call("Network.setCacheDisabled", cacheDisabled=False)

    def first_frame(self, query=""):
        self.browser.navigate(self.server.url(query), timeout=60)
        return self.wait_until("window.plonkit ? [plonkit.firstFrameAt, plonkit.lateFilesAt()] : null",
                               lambda at: at and at[0] is not None, 60)

    def test_the_first_frame_comes_before_the_rest_has_arrived(self):
        with self.slow_first_visit():
            frame_at, late_at = self.first_frame()
            self.assertIsNone(late_at, "the first frame waited for every file")
            self.assertEqual(self.dump()["sceneName"], "menu")
            # The menu's music is on its way: the device waits for it, the game does not.
            self.assertTrue(self.browser.evaluate(f"Module.pkLate.arriving({MENU_MUSIC!r})"))
            self.assertEqual(self.browser.evaluate(f"Module.pkAudio.buffers.get({MENU_MUSIC!r})"), "decoding")
            self.assertGreater(self.steps_after(0.3), 5, "the menu runs meanwhile")
            late_at = self.wait_until(LATE, lambda at: at is not None, 60)
            self.assertGreater(late_at, frame_at)
            self.wait_until(f"Module.pkAudio.buffers.get({MENU_MUSIC!r}) instanceof AudioBuffer", bool, 10)
        self.check_console()

    def test_a_game_started_at_once_shows_its_pictures_once_they_arrive(self):
        self.fresh()
        self.browser.call("Network.setCacheDisabled", cacheDisabled=True)
        self.browser.call("Network.setBypassServiceWorker", bypass=True)
        # late.data is held back until the game has started without it.
        self.browser.call("Fetch.enable", patterns=[{"urlPattern": "*late.data"}])
        try:
            with tempfile.TemporaryDirectory() as folder:
                self.first_frame("?mode=classic&seed=3")
                held = self.browser.wait_for("Fetch.requestPaused", 10)
                self.wait_until("plonkit.dump().game.started", bool, 15)
                self.assertIsNone(self.browser.evaluate(LATE))
                before = os.path.join(folder, "before.png")
                self.browser.screenshot(before)
                self.assertGreater(self.steps_after(0.3), 5, "the game runs without its pictures")
                self.browser.call("Fetch.continueRequest", requestId=held["requestId"])
                self.wait_until(LATE, lambda at: at is not None, 30)
                time.sleep(0.3)
                after = os.path.join(folder, "after.png")
                self.browser.screenshot(after)
                self.assertGreater(black_share(before), 0.3, "the pictures still downloading are left out")
                self.assertLess(black_share(after), 0.1, "and drawn once they are there")
                dump = self.dump()
                self.assertTrue(dump["game"]["started"] and not dump["game"]["gameOver"])
                self.assertIsNotNone(dump["piece"], "the game plays on")
        finally:
            self.browser.call("Fetch.disable")
            self.browser.call("Network.setBypassServiceWorker", bypass=False)
            self.browser.call("Network.setCacheDisabled", cacheDisabled=False)
        self.check_console()

    def test_a_scripted_page_is_ready_only_with_every_file(self):
        self.assertTrue(self.open_page("?clock=virtual"))
        self.assertIsNotNone(self.browser.evaluate(LATE))
        self.assertFalse(self.browser.evaluate(f"Module.pkLate.arriving({MENU_MUSIC!r})"))

    def test_without_the_late_files_the_game_plays_on_and_says_so(self):
        self.fresh()
        self.browser.call("Network.setBypassServiceWorker", bypass=True)
        self.browser.call("Network.setBlockedURLs", urls=["*late.data"])
        try:
            self.first_frame("?mode=classic&seed=3")
            # After its retries, some seconds.
            self.assertTrue(self.browser.evaluate("new Promise(done => Module.pkLate.whenAll(() => done(true)))"))
            self.assertIsNone(self.browser.evaluate(LATE))
            self.assertFalse(self.browser.evaluate(f"Module.pkLate.arriving({MENU_MUSIC!r})"), "nothing waits for ever")
            self.assertGreater(self.steps_after(0.3), 5, "the game plays on")
            self.assertTrue(any("late.data" in line and "stay missing" in line for line in self.browser.console_lines()))
        finally:
            self.browser.call("Network.setBlockedURLs", urls=[])
            self.browser.call("Network.setBypassServiceWorker", bypass=False)
        # The blocked download is the browser's own error line; the game adds none.
        problems = [p for p in self.browser.console_problems() if "ERR_BLOCKED_BY_CLIENT" not in p]
        self.browser.events.clear()
        self.assertEqual(problems, [])

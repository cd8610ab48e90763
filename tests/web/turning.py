"""Turning the phone: the game keeps its upright frame, letterboxed while the phone is sideways and
filling the screen once it is upright, without a reload and without losing the game.
"""

import os
import tempfile

from pagecase import PageCase

UPRIGHT = {"width": 390, "height": 844, "screenOrientation": {"type": "portraitPrimary", "angle": 0}}
SIDEWAYS = {"width": 844, "height": 390, "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
# The frame a 390 × 844 phone gets at ratio 3, its buffer capped at the art's 1136 pixels high.
FRAME = [525, 1136]
# Mean brightness (0–255) below which a strip of the screenshot counts as a black bar.
DARK = 8


class TurningThePhone(PageCase):
    def setUp(self):
        self.fresh()

    def tearDown(self):
        self.turn(UPRIGHT)
        self.check_console()

    # ── helpers ──
    def turn(self, way):
        self.browser.call("Emulation.setDeviceMetricsOverride", deviceScaleFactor=3, mobile=True, **way)

    def canvas(self):
        return self.browser.evaluate("[canvas.width, canvas.height]")

    def edge_and_middle_brightness(self, name):
        """Mean brightness of the screenshot's outer tenth on each side, and of its middle tenth."""
        from PIL import Image, ImageStat
        folder = os.environ.get("PK_WEB_SHOTS") or tempfile.mkdtemp()
        path = os.path.join(folder, name + ".png")
        self.browser.screenshot(path)
        picture = Image.open(path).convert("L")
        width, height = picture.size
        strip = width // 10
        mean = lambda left: ImageStat.Stat(picture.crop((left, 0, left + strip, height))).mean[0]
        return mean(0), mean(width - strip), mean((width - strip) // 2)

    def assert_letterboxed(self, name):
        left, right, middle = self.edge_and_middle_brightness(name)
        self.assertLess(max(left, right), DARK, f"{name}: black bars beside the upright frame")
        self.assertGreater(middle, DARK, f"{name}: the game between them")

    def assert_filled(self, name):
        left, right, _ = self.edge_and_middle_brightness(name)
        self.assertGreater(min(left, right), DARK, f"{name}: the game reaches both sides")

    def start_turned(self, way):
        self.turn(way)
        self.start_classic(3)
        self.browser.evaluate("window.sameDocument = true")
        self.wait_until("plonkit.dump().piece", lambda piece: piece is not None, 10)
        self.browser.key(" ", "Space", 32)  # a hard drop, by key: a touch would need the letterbox's sums
        self.wait_until("plonkit.dump().game.score", lambda score: score > 0, 3)
        return self.dump()

    def assert_same_game_goes_on(self, before):
        self.assertTrue(self.browser.evaluate("window.sameDocument === true"), "no reload")
        self.assertEqual(self.info()["frame"], FRAME, "the frame keeps its upright size")
        self.assertGreater(self.steps_after(0.3), 5, "the game runs on")
        now = self.dump()
        self.assertGreaterEqual(now["frame"], before["frame"])
        self.assertGreaterEqual(now["game"]["score"], before["game"]["score"])
        self.assertTrue(now["game"]["started"])

    # ── the cases ──
    def test_01_opened_sideways_then_turned_upright(self):
        before = self.start_turned(SIDEWAYS)
        self.assertEqual(self.info()["frame"], FRAME, "the upright frame, not a landscape one")
        self.assertEqual(self.canvas(), [1136, 525])
        self.assert_letterboxed("sideways-at-launch")
        self.turn(UPRIGHT)
        self.wait_until("[canvas.width, canvas.height]", lambda size: size == FRAME, 5)
        self.assert_same_game_goes_on(before)
        self.assert_filled("turned-upright")

    def test_02_opened_upright_then_turned_sideways(self):
        before = self.start_turned(UPRIGHT)
        self.assertEqual(self.canvas(), FRAME)
        self.assert_filled("upright-at-launch")
        self.turn(SIDEWAYS)
        self.wait_until("[canvas.width, canvas.height]", lambda size: size == [1136, 525], 5)
        self.assert_same_game_goes_on(before)
        self.assert_letterboxed("turned-sideways")

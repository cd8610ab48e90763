"""The main menu's service row in the page: share through the Web Share API or the clipboard, rate
and more games in a new tab (rated only when it opened), and the leaderboards' notice.
"""

import time

from pagecase import PageCase

STORE_LINK = "https://play.google.com/store/apps/details?id=com.plonkit.game"
MORE_GAMES_LINK = "https://play.google.com/store/apps/developer?id=Plonkit"
SHARED_TEXT = f"I have just reached 0 score in #Plonkit. Can you beat my score? {STORE_LINK}"

# What the page handed the browser, kept where the test can read it.
WITH_SHARE_SHEET = ("window.shared = []; navigator.share = data => { window.shared.push(['share', data.title, data.text]);"
                    " return Promise.resolve(); };")
WITHOUT_SHARE_SHEET = ("window.shared = []; Object.defineProperty(navigator, 'share', { value: undefined });"
                       " navigator.clipboard.writeText = text => { window.shared.push(['clipboard', text]);"
                       " return Promise.resolve(); };")
POPUPS_BLOCKED = "window.open = () => null;"


class PageServices(PageCase):
    def setUp(self):
        self.fresh()

    def tearDown(self):
        self.close_other_tabs()
        self.check_console()

    # ── helpers ──
    def open_menu(self):
        self.open_page()
        self.wait_until("plonkit.dump().buttons.map(b => b.name)", lambda names: "rate" in names or "more" in names)

    def notice(self):
        return self.browser.evaluate("(n => n.hidden ? '' : n.textContent)(document.getElementById('notice'))")

    def close_other_tabs(self):
        """Back to the game's tab, which a new tab sent to the background."""
        for target in self.browser.call("Target.getTargets", session=False)["targetInfos"]:
            if target["type"] == "page" and target["targetId"] != self.browser.target:
                self.browser.call("Target.closeTarget", session=False, targetId=target["targetId"])
        self.browser.call("Target.activateTarget", session=False, targetId=self.browser.target)
        self.wait_until("document.visibilityState", lambda state: state == "visible", 5)

    def tab_at(self, link, timeout=5):
        """The other tab once it shows `link`; None if none does in time."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            for target in self.browser.call("Target.getTargets", session=False)["targetInfos"]:
                if target["type"] == "page" and target["targetId"] != self.browser.target and target["url"].startswith(link):
                    return target
            time.sleep(0.1)
        return None

    # ── the cases ──
    def test_01_share_uses_the_share_sheet_or_else_the_clipboard(self):
        cases = [(WITH_SHARE_SHEET, ["share", "Plonkit!", SHARED_TEXT], ""),
                 (WITHOUT_SHARE_SHEET, ["clipboard", SHARED_TEXT], "copied")]
        for script, handed, said in cases:
            with self.subTest(handed[0]), self.blocked(script):
                self.open_menu()
                self.tap_when_shown("share")
                self.assertEqual(self.wait_until("window.shared", lambda shared: shared, 3), [handed])
                time.sleep(0.1)
                self.assertIn(said, self.notice())
                self.assertEqual(said == "", "copied" not in self.notice())

    def test_02_rate_opens_the_store_in_a_new_tab_then_more_games_do(self):
        self.open_menu()
        self.tap_when_shown("rate")
        self.assertIsNotNone(self.tab_at(STORE_LINK), "the store page opened in a new tab")
        self.close_other_tabs()
        self.wait_until("plonkit.dump().menu", lambda menu: menu["more"] and not menu["rate"], 3)
        self.tap_when_shown("more")
        self.assertIsNotNone(self.tab_at(MORE_GAMES_LINK), "more games opened in a new tab")

    def test_03_a_blocked_tab_leaves_the_rate_button(self):
        with self.blocked(POPUPS_BLOCKED):
            self.open_menu()
            self.tap_when_shown("rate")
            time.sleep(0.3)
            self.assertEqual(self.dump()["menu"], {"music": 0, "effect": 0, "rate": True, "more": False})
            self.assertIn("blocked", self.notice())
            # Still not rated after a reload: nothing was saved.
            self.open_menu()
            self.assertTrue(self.dump()["menu"]["rate"])

    def test_04_leaderboards_say_they_are_not_here(self):
        self.open_menu()
        self.tap_when_shown("rank")
        self.wait_until("document.getElementById('notice').textContent", lambda text: "Leaderboards" in text, 3)
        self.assertEqual(self.notice(), "Leaderboards are not available in the browser.")

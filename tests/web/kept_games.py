"""Saved games in the page: kept through the background, a reload, a closed tab, a store that
refuses, a damaged copy; private mode says so once. Each case starts from empty storage.
"""

import json
import time

from pagecase import PageCase, landed

# Storage that throws on write, as a full disk or a private window does.
INDEXEDDB_THROWS = ("{ const open = IDBDatabase.prototype.transaction; IDBDatabase.prototype.transaction ="
                    " function (names, mode) { if (mode === 'readwrite') throw new DOMException('full', 'QuotaExceededError');"
                    " return open.apply(this, arguments); }; }")
LOCAL_THROWS = ("Storage.prototype.setItem = function () {"
                " throw new DOMException('full', 'QuotaExceededError'); };")
NO_INDEXEDDB = "Object.defineProperty(window, 'indexedDB', { value: undefined });"
NO_LOCAL = ("Object.defineProperty(window, 'localStorage', { get() {"
            " throw new DOMException('denied', 'SecurityError'); } });")
PROBE = "/save/probe.sav"
CANNOT_BE_SAVED = "games cannot be saved"


class KeptGames(PageCase):
    def setUp(self):
        self.fresh()

    def tearDown(self):
        self.check_console()

    # ── helpers ──
    def play_a_little(self, seed, drops=3):
        """A classic game started from the main menu, a few pieces landed: the dump then."""
        self.open_page(f"?seed={seed}")
        self.tap_when_shown("classic")
        self.wait_until("plonkit.dump().piece", lambda piece: piece is not None, 10)
        for _ in range(drops):
            self.flick_down()
            time.sleep(0.3)
        self.assertGreater(sum(row.count("#") for row in landed(self.dump())), 0, "pieces landed")
        return self.dump()

    def wait_for_indexeddb(self):
        self.wait_until("Module.pkStorage.flushing", lambda flushing: not flushing)

    def continue_from_menu(self):
        """On the main menu just loaded: classic, then the continue question's "continue"."""
        self.browser.evaluate("plonkit.ready")
        self.tap_when_shown("classic")
        self.tap_when_shown("continue", again=True)
        self.wait_until("plonkit.dump().sceneName", lambda name: name == "gameplay", 5)
        return self.dump()

    def assert_same_game(self, restored, saved, what):
        self.assertEqual(landed(restored), landed(saved), what)
        self.assertEqual(restored["game"]["score"], saved["game"]["score"], what)

    def notices(self):
        return [line for line in self.browser.console_lines() if CANNOT_BE_SAVED in line]

    def probe(self):
        return self.browser.evaluate(f"FS.analyzePath('{PROBE}').exists ? Array.from(FS.readFile('{PROBE}')) : null")

    def write_probe(self, values, flush=True):
        self.browser.evaluate(f"FS.writeFile('{PROBE}', new Uint8Array({json.dumps(values)}));"
                              + (" Module.pkStorage.flush();" if flush else "") + " true")

    def page_gone_without_a_flush(self):
        """The page stops flushing, as one killed before its handlers ran."""
        self.browser.evaluate("Module.pkStorage.flush = () => {}; true")

    def sync_folder_behind_the_counters(self):
        """IndexedDB gets the folder as it is, its counters left as they were: a damaged copy."""
        self.assertTrue(self.browser.evaluate("new Promise(done => FS.syncfs(false, error => done(!error)))"))

    # ── the cases ──
    def test_01_background_saves_and_a_reload_restores(self):
        self.play_a_little(5)
        self.browser.set_window_state("minimized")
        self.wait_until("document.visibilityState", lambda state: state == "hidden")
        saved = self.dump()
        self.browser.set_window_state("normal")
        self.wait_for_indexeddb()
        self.start_classic(5)
        self.assert_same_game(self.dump(), saved, "restored after the background")

    def test_02_gone_at_once_the_continue_question_brings_the_game_back(self):
        # Each way of leaving, with both stores and with IndexedDB throwing on write (localStorage
        # alone then keeps the game; nobody is told games cannot be saved).
        for leave in ("reload", "closed tab"):
            for blocker in (None, INDEXEDDB_THROWS):
                with self.subTest(leave=leave, blocker=blocker), self.blocked(blocker):
                    saved = self.play_a_little(7)
                    if leave == "reload":
                        self.browser.reload()
                    else:
                        self.browser.reopen_tab()
                        self.open_page("?seed=7")
                    self.assert_same_game(self.continue_from_menu(), saved, leave)
                    self.assertEqual(self.notices(), [])
                self.fresh()

    def test_03_local_storage_refused_indexeddb_keeps_the_game(self):
        with self.blocked(LOCAL_THROWS):
            saved = self.play_a_little(8)
            self.browser.set_window_state("minimized")
            self.browser.set_window_state("normal")
            self.wait_for_indexeddb()
            self.browser.reload()
            self.assert_same_game(self.continue_from_menu(), saved, "from IndexedDB alone")
            self.assertEqual(self.notices(), [])
            self.assertTrue(any("localStorage refuses" in line for line in self.browser.console_lines()))

    def test_04_private_mode_plays_on_and_says_so_once(self):
        for blockers in ((NO_INDEXEDDB, LOCAL_THROWS), (INDEXEDDB_THROWS, NO_LOCAL)):
            with self.subTest(blockers=blockers), self.blocked(*blockers):
                self.start_classic(3)
                for _ in range(2):
                    self.browser.set_window_state("minimized")
                    self.browser.set_window_state("normal")
                    time.sleep(0.2)
                self.assertEqual(len(self.notices()), 1, blockers)
                self.assertFalse(self.browser.evaluate("document.getElementById('notice').hidden"))
                self.assertGreater(self.steps_after(0.3), 5, "the game plays on")
            self.fresh()

    def test_05_hidden_twice_then_gone_at_once_keeps_the_newer_save(self):
        self.play_a_little(6, drops=1)
        self.browser.set_window_state("minimized")
        first = self.dump()
        self.browser.set_window_state("normal")
        self.flick_down()
        time.sleep(0.3)
        # Hidden again while the first copy to IndexedDB may still be writing, then gone at once.
        self.browser.set_window_state("minimized")
        second = self.dump()
        self.assertNotEqual(landed(second), landed(first), "the second save differs from the first")
        self.browser.call("Page.reload")
        self.browser.wait_for("Page.loadEventFired")
        self.browser.set_window_state("normal")
        self.start_classic(6)
        self.assert_same_game(self.dump(), second, "the newer save")

    def test_06_a_flush_asked_for_during_a_flush_reaches_indexeddb(self):
        self.open_page()
        self.write_probe([1, 1, 1])
        self.assertTrue(self.browser.evaluate("Module.pkStorage.flushing"), "the first copy is under way")
        self.write_probe([2, 2, 2, 2])
        self.wait_for_indexeddb()
        # Only IndexedDB can answer now.
        self.browser.evaluate("Object.keys(localStorage).forEach(key => localStorage.removeItem(key)); true")
        self.open_page()
        self.assertEqual(self.probe(), [2, 2, 2, 2])

    def test_07_both_page_hide_events_at_once_save_and_flush_once(self):
        self.play_a_little(9, drops=1)
        self.browser.evaluate("""(() => {
            const counts = window.counts = { saves: 0, copies: 0, localWrites: 0 };
            const rename = FS.rename, syncfs = FS.syncfs, setItem = Storage.prototype.setItem;
            FS.rename = (from, to) => { if (to.endsWith('classic.sav')) ++counts.saves; return rename(from, to); };
            FS.syncfs = (...args) => { if (!args[0]) ++counts.copies; return syncfs(...args); };
            Storage.prototype.setItem = function (key, value) {
                if (key.endsWith('classic.sav')) ++counts.localWrites;
                return setItem.call(this, key, value);
            };
            Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
            document.dispatchEvent(new Event('visibilitychange'));
            window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));
            return true;
        })()""")
        # A second copy would follow the first.
        self.wait_for_indexeddb()
        counts = self.browser.evaluate("window.counts")
        self.assertEqual(counts, {"saves": 1, "copies": 1, "localWrites": 1})

    def test_08_a_damaged_or_missing_copy_falls_back_to_the_other(self):
        damage = {
            # A newer-looking localStorage copy whose bytes do not match its checksum.
            "localStorage copy damaged": ("{ const key = Object.keys(localStorage).find(k => k.endsWith('probe.sav'));"
                                          " const entry = JSON.parse(localStorage.getItem(key));"
                                          " entry.counter += 1000; entry.data = btoa('\\x09\\x09');"
                                          " localStorage.setItem(key, JSON.stringify(entry)); }", [5, 6, 7]),
            "localStorage copy missing": ("Object.keys(localStorage).forEach(key => localStorage.removeItem(key));", [5, 6, 7]),
        }
        for name, (script, expected) in damage.items():
            with self.subTest(name):
                self.fresh()
                self.open_page()
                self.write_probe([5, 6, 7])
                self.wait_for_indexeddb()
                self.browser.evaluate(script + " true")
                self.open_page()
                self.assertEqual(self.probe(), expected)
        with self.subTest("IndexedDB copy damaged"):
            self.fresh()
            self.open_page()
            self.write_probe([5, 6, 7])
            self.wait_for_indexeddb()
            self.write_probe([9, 9], flush=False)
            self.sync_folder_behind_the_counters()
            self.write_probe([5, 6, 7], flush=False)
            self.open_page()
            self.assertEqual(self.probe(), [5, 6, 7])
        with self.subTest("IndexedDB copy from before the counters"):
            self.fresh()
            self.open_page()
            self.browser.evaluate(f"FS.writeFile('{PROBE}', new Uint8Array([4, 4])); FS.unlink('/save/.versions'); true")
            self.sync_folder_behind_the_counters()
            self.page_gone_without_a_flush()
            self.browser.evaluate("Object.keys(localStorage).forEach(key => localStorage.removeItem(key)); true")
            self.open_page()
            self.assertEqual(self.probe(), [4, 4])
            self.assertTrue(self.browser.evaluate("Object.keys(localStorage).some(key => key.endsWith('probe.sav'))"),
                            "the old copy joins localStorage")

    def test_09_damaged_saved_game_gives_a_fresh_one(self):
        self.start_classic(4)
        self.flick_down()
        time.sleep(0.3)
        self.browser.set_window_state("minimized")
        self.browser.set_window_state("normal")
        self.wait_for_indexeddb()
        names = self.browser.evaluate("FS.readdir('/save').filter(n => n !== '.' && n !== '..')")
        self.assertTrue(names, "the game saved something")
        self.browser.evaluate("FS.readdir('/save').filter(n => !n.startsWith('.')).forEach(n => "
                              "FS.writeFile('/save/' + n, new Uint8Array([7, 7, 7]))); Module.pkStorage.flush(); true")
        self.wait_for_indexeddb()
        # Leaving would save the game whole again.
        self.page_gone_without_a_flush()
        self.start_classic(4)
        self.assertEqual(sum(row.count("#") for row in self.dump()["board"]), 0, "a damaged saved game starts afresh")

"""The page as a score service's client (?scores=URL) and as the watcher of its replays
(?replay=ID), against a real plonkit-scores on a free port.
"""

import json
import os
import subprocess
import tempfile
import time
import urllib.request

import pagecase
from pagecase import PageCase, desktop_run, free_port

# Hard drops until the board fills: a short classic game, played by keys alone.
DROPS = 60


def service_program():
    return os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(pagecase.ARGS.plonkit))), "scores",
                        "plonkit-scores")


class Service:
    """plonkit-scores on 127.0.0.1:PORT with a throwaway data directory; its request lines in a file."""

    def __init__(self, folder, port=0):
        self.log = os.path.join(folder, "service.log")
        self.output = open(self.log, "w")
        self.process = subprocess.Popen([service_program(), "--listen", f"127.0.0.1:{port}", "--data-dir", folder],
                                        stdout=self.output, text=True)
        deadline = time.time() + 10
        while time.time() < deadline and "listening on " not in self.lines():
            time.sleep(0.05)
        self.url = self.lines().split("listening on ")[1].split()[0]

    def lines(self):
        with open(self.log) as f:
            return f.read()

    def submissions(self):
        return sum(1 for line in self.lines().splitlines() if " POST /v1/games " in line)

    def get(self, path):
        with urllib.request.urlopen(self.url + path, timeout=10) as answer:
            return json.load(answer)

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.output.close()


class PageScores(PageCase):
    def setUp(self):
        self.fresh()
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()
        self.check_console()

    # ── helpers ──
    def lose_a_game(self, scores):
        """A classic game on the live page, hard-dropped to its end; its dump."""
        self.open_page(f"?mode=classic&seed=7&scores={scores}")
        self.wait_until("plonkit.dump().game.started", bool, 15)
        for _ in range(DROPS):
            if self.dump()["game"]["gameOver"]:
                break
            self.browser.key(" ", "Space", 32)
            time.sleep(0.1)
        return self.wait_until("plonkit.dump()", lambda dump: dump["game"]["gameOver"], 10)

    def watch(self):
        return self.browser.evaluate("plonkit.watch()")

    # ── the cases ──
    def test_01_a_lost_page_game_is_ranked_at_its_score(self):
        service = Service(self.folder.name)
        try:
            ended = self.lose_a_game(service.url)
            board = self.wait_until_ranked(service, 1)
            # The service played the page's own input again with the desktop's program.
            self.assertEqual([e["score"] for e in board["entries"]], [ended["game"]["score"]])
            self.assertGreater(ended["game"]["score"], 0)
            self.assertEqual(service.submissions(), 1)
        finally:
            service.stop()

    def test_02_a_game_the_service_missed_waits_and_goes_once(self):
        port = free_port()
        scores = f"http://127.0.0.1:{port}"
        ended = self.lose_a_game(scores)
        self.assertTrue(any("waits in the outbox" in line for line in self.browser.evaluate("plonkit.log()")))
        self.browser.events.clear()  # the browser's own line for the refused connection
        service = Service(self.folder.name, port)
        try:
            # The next visit sends what waited; the one after has nothing left to send.
            self.open_page(f"?scores={scores}")
            board = self.wait_until_ranked(service, 1)
            self.assertEqual([e["score"] for e in board["entries"]], [ended["game"]["score"]])
            # Gone from localStorage at once, from IndexedDB once its copy is done.
            self.wait_until("Module.pkStorage.flushing", lambda flushing: not flushing, 10)
            self.open_page(f"?scores={scores}")
            time.sleep(1)
            self.assertEqual(service.submissions(), 1)
        finally:
            service.stop()

    def test_03_a_watched_replay_plays_as_the_service_verified_it(self):
        service = Service(self.folder.name)
        try:
            # The d-pad's up hard-drops as space does, but presses nothing on the game-over popup:
            # one game a run.
            script = "".join(f"{1 + i * 0.25:.2f} key pad-up\n" for i in range(DROPS))
            played = os.path.join(self.folder.name, "input.txt")
            with open(played, "w") as f:
                f.write(script)
            subprocess.run([pagecase.ARGS.plonkit, "--headless", "--data-dir", os.path.join(self.folder.name, "player"),
                            "--seed", "11", "--mode", "classic", "--seconds", "40", "--input", played,
                            "--scores", service.url], check=True, capture_output=True, timeout=120)
            game = self.wait_until_ranked(service, 1)["entries"][0]["game"]
            replay = service.get(f"/v1/games/{game}/replay")
            # The replay played as the service plays it: its seed, start, best, length and frame.
            verified, _ = desktop_run(f"--mode classic --seed {replay['seed']} --random-state={replay['randomState']}"
                                      f" --best={replay['best']} --frames {replay['frames']} --window {replay['window']}",
                                      "\n".join(replay["input"]) + "\n")

            self.open_page(f"?replay={game}&scores={service.url}")
            self.wait_until("plonkit.watch().frames", lambda frames: frames > 30)
            self.browser.evaluate("document.getElementById('watch-pause').click()")
            paused = self.watch()
            time.sleep(0.5)
            self.assertEqual(self.watch()["frames"], paused["frames"], "paused, no frame runs")
            self.browser.evaluate("document.getElementById('watch-pause').click()")
            self.browser.evaluate("document.getElementById('watch-fast').click()")
            before = self.watch()
            time.sleep(0.3)
            after = self.watch()
            self.assertFalse(after["ended"], "the game is long enough to measure")
            self.assertEqual(after["frames"] - before["frames"], 4 * (after["steps"] - before["steps"]))
            self.assertGreater(after["steps"], before["steps"])

            self.wait_until("plonkit.watch().ended", bool, 60)
            watched = self.dump()
            for field in ("score", "gameOver"):
                self.assertEqual(watched["game"][field], verified["game"][field], field)
            self.assertEqual(watched["board"], verified["board"])
            self.assertEqual(watched["game"]["score"], replay["score"])
        finally:
            service.stop()

    def test_04_a_continued_game_says_it_cannot_be_watched_yet(self):
        service = Service(self.folder.name)
        try:
            install = os.path.join(self.folder.name, "player")
            runs = [(11, "20", "".join(f"{1 + i * 0.5:.2f} key pad-up\n" for i in range(4))),
                    (12, "60", "".join(f"{1 + i * 0.25:.2f} key pad-up\n" for i in range(DROPS)))]
            for seed, seconds, script in runs:
                played = os.path.join(self.folder.name, "input.txt")
                with open(played, "w") as f:
                    f.write(script)
                subprocess.run([pagecase.ARGS.plonkit, "--headless", "--data-dir", install, "--seed", str(seed),
                                "--mode", "classic", "--seconds", seconds, "--input", played, "--scores", service.url],
                               check=True, capture_output=True, timeout=120)
            entry = self.wait_until_ranked(service, 1)["entries"][0]
            self.assertEqual(len(service.get(f"/v1/games/{entry['game']}/replay")["before"]), 1)

            # Played wrongly it would show another game than the one ranked: it says so instead.
            self.open_page(f"?replay={entry['game']}&scores={service.url}")
            message = self.wait_until("document.getElementById('message').textContent", bool, 10)
            self.assertIn("continued across runs", message)
            self.assertEqual(self.browser.evaluate("plonkit.watch().frames"), 0)
        finally:
            service.stop()

    def test_05_a_replay_that_cannot_be_watched_says_why(self):
        cases = [("?replay=1", "score service"),
                 ("?replay=x1&scores=http://127.0.0.1:1", "number of a game"),
                 ("?replay=1&scores=javascript:alert(1)", "score service"),
                 (f"?replay=1&scores=http://127.0.0.1:{free_port()}", "could not be fetched")]
        for query, said in cases:
            with self.subTest(query=query):
                self.open_page(query)
                message = self.wait_until("document.getElementById('message').textContent", bool, 10)
                self.assertIn(said, message)
        self.browser.events.clear()  # the failed fetch is a console warning, as it should be

    def wait_until_ranked(self, service, count, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            board = service.get("/v1/leaderboards/classic")
            if len(board["entries"]) >= count:
                return board
            time.sleep(0.2)
        raise AssertionError(f"the service ranked {len(board['entries'])} games, not {count}")

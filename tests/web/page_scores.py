"""The page as a score service's client (?scores=URL) and as the watcher of its replays
(?replay=ID), against a real plonkit-scores on a free port.
"""

import copy
import http.server
import json
import os
import subprocess
import tempfile
import threading
import time
import urllib.request

import pagecase
from chromium import DevToolsError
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


def wait_until_ranked(service, count, timeout=30):
    deadline = time.time() + timeout
    while time.time() < deadline:
        board = service.get("/v1/leaderboards/classic")
        if len(board["entries"]) >= count:
            return board
        time.sleep(0.2)
    raise AssertionError(f"the service ranked {len(board['entries'])} games, not {count}")


class Serving:
    """A stand-in for the service that serves one replay, as none the service keeps could be
    (a broken chain is refused before it is kept)."""

    def __init__(self, replay):
        body = json.dumps(replay).encode()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *_):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def played_in_two_runs(folder, service, first_window):
    """A classic game begun in a frame of `first_window`, four pieces dropped (the first falls at
    about 4.2 s), left in the background 20 s in, and continued in the headless default frame to
    its loss; its replay as the service keeps it."""
    install = os.path.join(folder, "player")
    runs = [(11, "20", first_window, "".join(f"{4.5 + i * 0.5:.2f} key pad-up\n" for i in range(4))),
            (12, "60", "450x800", "".join(f"{1 + i * 0.25:.2f} key pad-up\n" for i in range(DROPS)))]
    for seed, seconds, window, script in runs:
        played = os.path.join(folder, "input.txt")
        with open(played, "w") as f:
            f.write(script)
        subprocess.run([pagecase.ARGS.plonkit, "--headless", "--data-dir", install, "--seed", str(seed), "--mode",
                        "classic", "--seconds", seconds, "--window", window, "--input", played, "--scores",
                        service.url], check=True, capture_output=True, timeout=120)
    game = wait_until_ranked(service, 1)["entries"][0]["game"]
    return game, service.get(f"/v1/games/{game}/replay")


def last_run_verified(folder, replay):
    """The dump of the replay's last run played as the verifier plays it: from its saved game,
    with its own options."""
    data = os.path.join(folder, "verified")
    os.makedirs(data)
    with open(os.path.join(data, "classic.sav"), "wb") as f:
        f.write(bytes.fromhex(replay["from"]))
    script = os.path.join(folder, "last.txt")
    with open(script, "w") as f:
        f.write("\n".join(replay["input"]) + "\n")
    run = subprocess.run([pagecase.ARGS.plonkit, "--headless", "--mode", "classic", "--data-dir", data, "--input",
                          script, "--dump-state", "-", f"--seed={replay['seed']}",
                          f"--random-state={replay['randomState']}", f"--best={replay['best']}",
                          f"--frames={replay['frames']}", f"--window={replay['window']}"],
                         capture_output=True, text=True, timeout=120, check=True)
    return json.loads(run.stdout.strip().splitlines()[-1])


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

    def watch_until(self, condition, timeout=60):
        """The watch's state once it meets the condition, through the pages of a game's runs."""
        deadline = time.time() + timeout
        state = None
        while time.time() < deadline:
            try:
                state = self.browser.evaluate("(() => { try { return plonkit.watch(); } catch (e) { return null; } })()")
            except DevToolsError:  # between one run's page and the next
                state = None
            if state and condition(state):
                return state
            time.sleep(0.05)
        raise AssertionError(f"the watch never met the condition; last: {state}")

    def run_label(self):
        return self.browser.evaluate("(l => l.hidden ? null : l.textContent)(document.getElementById('watch-run'))")

    # ── the cases ──
    def test_01_a_lost_page_game_is_ranked_at_its_score(self):
        service = Service(self.folder.name)
        try:
            ended = self.lose_a_game(service.url)
            board = wait_until_ranked(service, 1)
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
            board = wait_until_ranked(service, 1)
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
            game = wait_until_ranked(service, 1)["entries"][0]["game"]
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

    def test_04_a_continued_game_is_watched_run_by_run_to_the_verified_dump(self):
        service = Service(self.folder.name)
        try:
            # The first run's frame is taller than the second's, which lays its board out otherwise:
            # played in the second's, the first run would save another game.
            game, replay = played_in_two_runs(self.folder.name, service, "450x1000")
            self.assertEqual(len(replay["before"]), 1)
            verified = last_run_verified(self.folder.name, replay)

            self.open_page(f"?replay={game}&scores={service.url}")
            self.watch_until(lambda w: w["run"] == 1 and w["frames"] > 30)
            self.assertEqual(self.run_label(), "Run 1 of 2")
            self.assertEqual(self.info()["frame"], [450, 1000], "the first run's own frame")
            self.browser.evaluate("document.getElementById('watch-fast').click()")
            second = self.watch_until(lambda w: w["run"] == 2 and w["frames"] > 0)
            self.assertEqual(self.run_label(), "Run 2 of 2")
            self.assertEqual(self.info()["frame"], [450, 800])
            self.assertEqual(second["speed"], 4, "fast stays fast in the next run")
            self.assertEqual(self.browser.evaluate("document.getElementById('watch-fast').textContent"), "×1")
            self.browser.evaluate("document.getElementById('watch-pause').click()")
            paused = self.watch()
            time.sleep(0.5)
            self.assertEqual(self.watch()["frames"], paused["frames"], "paused, no frame runs")
            self.browser.evaluate("document.getElementById('watch-pause').click()")

            self.watch_until(lambda w: w["ended"])
            watched = self.dump()
            # The clock too: it goes on from where the first run left it.
            self.assertEqual(watched["game"], verified["game"])
            self.assertEqual(watched["board"], verified["board"])
            self.assertEqual(watched["game"]["score"], replay["score"])
            self.assertEqual(self.watch()["run"], 2)
        finally:
            service.stop()

    def test_05_a_broken_chain_says_why_it_cannot_be_watched(self):
        service = Service(self.folder.name)
        try:
            game, replay = played_in_two_runs(self.folder.name, service, "450x800")
        finally:
            service.stop()

        def flipped(record):
            return record[:100] + ("1" if record[100] == "0" else "0") + record[101:]

        elsewhere = copy.deepcopy(replay)
        elsewhere["from"] = flipped(replay["from"])
        # Joined, but not to the game the first run saves: it is seen only once that run is played.
        edited = copy.deepcopy(elsewhere)
        edited["before"][0]["saved"] = edited["from"]
        cases = [(elsewhere, "", "run 2 does not start from the game run 1 saved", 0),
                 (edited, "&fast=1", "run 1 saves another game", 1),
                 (replay, "&run=3", "it was played in 2 runs, not 3", 0)]
        for served, query, said, played in cases:
            with self.subTest(said):
                stand_in = Serving(served)
                try:
                    self.open_page(f"?replay={game}&scores={stand_in.url}{query}")
                    message = self.wait_until("document.getElementById('message').textContent", bool, 30)
                    self.assertIn(said, message)
                    self.assertEqual(self.watch()["frames"] > 0, bool(played))
                finally:
                    stand_in.stop()

    def test_06_a_replay_that_cannot_be_watched_says_why(self):
        cases = [("?replay=1", "score service"),
                 ("?replay=x1&scores=http://127.0.0.1:1", "number of a game"),
                 ("?replay=1&scores=javascript:alert(1)", "score service"),
                 (f"?replay=1&scores=http://127.0.0.1:{free_port()}", "could not be fetched"),
                 ("?replay=1&scores=http://127.0.0.1:1&run=0", "one of the game's runs"),
                 ("?replay=1&scores=http://127.0.0.1:1&run=2x", "one of the game's runs")]
        for query, said in cases:
            with self.subTest(query=query):
                self.open_page(query)
                message = self.wait_until("document.getElementById('message').textContent", bool, 10)
                self.assertIn(said, message)
        self.browser.events.clear()  # the failed fetch is a console warning, as it should be

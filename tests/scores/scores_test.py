#!/usr/bin/env python3
"""plonkit-scores against a real store: games played headless by plonkit reach its leaderboard
with the score their replay reaches, tampered replays are refused with their reason, and a
service killed while it writes keeps every game it answered for.

scores_test.py --plonkit PATH --service PATH --store sqlite|postgresql
For postgresql a throwaway PostgreSQL 15 cluster is made in a temporary directory (as the
unprivileged user nobody when run as root, since initdb refuses root) on a free loopback port."""

import argparse
import copy
import json
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

PG_BIN = "/usr/lib/postgresql/15/bin"
# Nothing listens on the discard port: a game sent there waits in the outbox.
UNREACHABLE = "http://127.0.0.1:9"
SKIPPED = 77
ARGS = None
CLUSTER = None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Postgres:
    """A cluster of its own, gone when the tests end."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="plonkit-pg-")
        self.data = os.path.join(self.root, "data")
        self.port = free_port()
        self.user = "nobody" if os.geteuid() == 0 else None
        if self.user:
            os.chmod(self.root, 0o777)
        self.run([f"{PG_BIN}/initdb", "-D", self.data, "-A", "trust", "-U", "scores", "--no-sync"])
        self.run([f"{PG_BIN}/pg_ctl", "-D", self.data, "-w", "-l", os.path.join(self.root, "log"), "-o",
                  f"-k {self.root} -h 127.0.0.1 -p {self.port} -F", "start"])
        self.made = 0

    def fresh_database(self):
        """Each test a database of its own, so that no test sees another's games."""
        self.made += 1
        name = f"scores_{self.made}"
        subprocess.run([f"{PG_BIN}/psql", "-h", "127.0.0.1", "-p", str(self.port), "-U", "scores", "-d", "postgres",
                        "-q", "-c", f"CREATE DATABASE {name}"], check=True)
        return f"postgresql://scores@127.0.0.1:{self.port}/{name}"

    def sql(self, url, statements):
        subprocess.run([f"{PG_BIN}/psql", url, "-q", "-v", "ON_ERROR_STOP=1", "-c", statements], check=True,
                       stdout=subprocess.DEVNULL)

    def run(self, command):
        if self.user:
            command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT, cwd=self.root)

    def stop(self):
        try:
            self.run([f"{PG_BIN}/pg_ctl", "-D", self.data, "-m", "immediate", "stop"])
        finally:
            shutil.rmtree(self.root, ignore_errors=True)


class Service:
    def __init__(self, data_dir, database, *extra):
        command = [ARGS.service, "--listen", "127.0.0.1:0", "--data-dir", data_dir] + list(extra)
        if database:
            command += ["--db", database]
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
        first = self.process.stdout.readline()
        if "listening on " not in first:
            raise RuntimeError("the service did not start: " + first)
        self.url = first.split("listening on ")[1].split()[0]
        self.log = []
        threading.Thread(target=lambda: self.log.extend(self.process.stdout), daemon=True).start()

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        self.process.stdout.close()

    def post(self, path, body, headers=None):
        data = body if isinstance(body, bytes) else json.dumps(body).encode()
        headers = {"Content-Type": "application/json", **(headers or {})}
        request = urllib.request.Request(self.url + path, data=data, headers=headers, method="POST")
        return self.answer(request)

    def get(self, path, headers=None):
        return self.answer(urllib.request.Request(self.url + path, headers=headers or {}))

    @staticmethod
    def answer(request):
        try:
            with urllib.request.urlopen(request, timeout=30) as r:
                return r.status, r.read().decode()
        except urllib.error.HTTPError as e:
            return e.code, e.read().decode()


def play(data_dir, url, seed, lines, mode="classic"):
    """A headless game played to its end and on (its keys go on to the popup, where they press
    nothing); the program's log lines about the score service. An empty mode starts at the menu."""
    os.makedirs(data_dir, exist_ok=True)
    script = os.path.join(data_dir, "input.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    chosen = ["--mode", mode] if mode else []
    result = subprocess.run([ARGS.plonkit, "--headless"] + chosen + ["--seed", str(seed), "--seconds", "400",
                             "--input", script, "--data-dir", data_dir, "--scores", url],
                            capture_output=True, text=True, timeout=120)
    return [line for line in (result.stdout + result.stderr).splitlines() if line.startswith("scores: ")]


FIRST_RUN = ["3.500000 key left", "3.900000 key up", "4.200000 key space", "5.000000 key right",
             "5.500000 key space"]


def first_run(data_dir, url, window="450x800"):
    """The first run of a continued game: it ends 20 seconds in, its game saved and chained."""
    os.makedirs(data_dir, exist_ok=True)
    first = os.path.join(data_dir, "first.txt")
    with open(first, "w") as f:
        f.write("\n".join(FIRST_RUN) + "\n")
    subprocess.run([ARGS.plonkit, "--headless", "--mode", "classic", "--seed", "11", "--seconds", "20", "--input",
                    first, "--data-dir", data_dir, "--window", window, "--scores", url], check=True,
                   capture_output=True, timeout=60)


def second_run(data_dir, url, window="450x800"):
    """The run that continues the saved game to its end; its lines about the score service."""
    result = subprocess.run([ARGS.plonkit, "--headless", "--mode", "classic", "--seed", "12", "--seconds", "300",
                             "--data-dir", data_dir, "--window", window, "--scores", url], capture_output=True,
                            text=True, timeout=60)
    return [line for line in (result.stdout + result.stderr).splitlines() if line.startswith("scores: ")]


def ranked_scores(lines):
    """The score of each game the service ranked, in the order they were sent."""
    assert all(line.startswith("scores: the game was ranked: ") for line in lines), lines
    return [int(line.split(": ")[2].split()[0]) for line in lines]


def ranked_score(lines):
    scores = ranked_scores(lines)
    assert len(scores) == 1, lines
    return scores[0]


def busy_input(seed, seconds=150, start=200):
    """Keys every few frames from frame `start`: a game that clears rows, so one changed line
    changes its end. It hard-drops with the d-pad's up, which presses nothing on the popups, so
    its run holds one game."""
    rng = random.Random(seed)
    lines, frame = [], start
    while frame < seconds * 60:
        lines.append("%.6f key %s" % (frame / 60, rng.choice(["left", "right", "up", "pad-up", "pad-up"])))
        frame += rng.randint(4, 20)
    return lines


def drops(start, end):
    """Hard drops every 0.3 s: a game soon lost, after which the popup's first choice is still
    the one highlighted."""
    return ["%.6f key pad-up" % (start + 0.3 * i) for i in range(int((end - start) / 0.3))]


# Two games in one run, the first chosen at the main menu (the key of its mode) and lost to hard
# drops, the second begun by the game-over popup's replay and played busily to its loss.
def two_games(mode_key):
    return [f"0.500000 key {mode_key}"] + drops(1, 10) + ["13.000000 key enter"] + busy_input(5, 150, 15 * 60)


class ScoresTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="plonkit-scores-")
        self.database = CLUSTER.fresh_database() if CLUSTER else ""
        self.service = self.start()

    def start(self, *extra):
        return Service(os.path.join(self.dir, "service"), self.database, *extra)

    def tearDown(self):
        if self.service.process.poll() is None:
            self.service.kill()
        shutil.rmtree(self.dir, ignore_errors=True)

    def board(self, mode="classic", period="all", key=None):
        status, body = self.service.get(f"/v1/leaderboards/{mode}?period={period}",
                                        {"X-Player-Key": key} if key else None)
        self.assertEqual(status, 200, body)
        return json.loads(body)

    def played(self, name, seed=7, lines=None):
        """A game sent by its own install; its replay as the service keeps it, with the key."""
        install = os.path.join(self.dir, name)
        score = ranked_score(play(install, self.service.url, seed, busy_input(seed) if lines is None else lines))
        with open(os.path.join(install, "player.key")) as f:
            key = f.read()
        entries = [e for e in self.board()["entries"] if e["score"] == score]
        self.assertTrue(entries, "the game is not on the leaderboard")
        status, body = self.service.get(f"/v1/games/{entries[0]['game']}/replay")
        self.assertEqual(status, 200)
        replay = json.loads(body)
        self.assertNotIn("player", replay, "a replay shown to anyone must not carry its key")
        replay["player"] = key
        return score, replay, key

    def test_games_reach_the_leaderboard_with_their_own_score(self):
        score, _, key = self.played("alice", seed=7)
        other, _, _ = self.played("bob", seed=8)
        board = self.board(key=key)
        self.assertEqual([e["score"] for e in board["entries"]], sorted([score, other], reverse=True))
        self.assertEqual(board["you"], 1 if score >= other else 2)
        self.assertTrue(all(e["name"].startswith("Player ") for e in board["entries"]))
        self.assertEqual(len(self.board(period="week")["entries"]), 2)
        self.assertEqual(self.board(mode="time")["entries"], [])
        status, page = self.service.get("/")
        self.assertEqual(status, 200)
        self.assertIn(f'/v1/games/{board["entries"][0]["game"]}/replay', page)

    def test_the_page_links_each_game_to_the_watch_page_when_it_knows_one(self):
        self.service.kill()
        self.service = self.start("--page", "http://phone.example:8080/index.html")
        self.played("alice", seed=7)
        game = self.board()["entries"][0]["game"]
        port = self.service.url.rsplit(":", 1)[1]
        cases = [({}, f'href="http://phone.example:8080/index.html?scores=http%3A%2F%2F127.0.0.1%3A{port}&amp;'
                      f'replay={game}"'),
                 # A Host that is no host and port must not reach the page: the JSON link instead.
                 ({"Host": 'x"><script>'}, f'href="/v1/games/{game}/replay"')]
        for headers, link in cases:
            with self.subTest(headers=headers):
                status, page = self.service.get("/", headers)
                self.assertEqual(status, 200)
                self.assertIn(link, page)
                self.assertNotIn("<script>", page)
        self.assertNotEqual(subprocess.run([ARGS.service, "--page", "javascript:alert(1)"], capture_output=True).returncode, 0)

    def test_a_players_entry_is_their_best_game(self):
        install = os.path.join(self.dir, "carol")
        scores = [ranked_score(play(install, self.service.url, seed, busy_input(seed))) for seed in (3, 4)]
        with open(os.path.join(install, "player.key")) as f:
            key = f.read()
        for period in ("all", "week"):
            with self.subTest(period):
                board = self.board(period=period, key=key)
                self.assertEqual([e["score"] for e in board["entries"]], [max(scores)])
                self.assertEqual(board["you"], 1)

    def test_the_same_game_sent_twice_counts_once(self):
        _, replay, _ = self.played("dave")
        status, body = self.service.post("/v1/games", replay)
        self.assertEqual(status, 200, body)
        self.assertFalse(json.loads(body)["counted"])
        self.assertEqual(len(self.board()["entries"]), 1)

    def test_tampered_replays_are_refused_with_their_reason(self):
        score, replay, _ = self.played("eve")
        # Many a single key changes nothing of the end (a rotation against a wall); the line
        # changed is the first whose change the game itself plays to a loss at another score.
        def with_line(r, i):
            when, _, key = r["input"][i].split()
            r["input"][i] = f"{when} key {'right' if key == 'left' else 'left'}"

        def replayed_score(r):
            run = os.path.join(self.dir, "local")
            shutil.rmtree(run, ignore_errors=True)
            os.makedirs(run)
            with open(os.path.join(run, "input.txt"), "w") as f:
                f.write("\n".join(r["input"]) + "\n")
            start = [f"--random-state={r['randomState']}", f"--best={r['best']}"]
            result = subprocess.run([ARGS.plonkit, "--headless", "--mode", r["mode"], "--seed", str(r["seed"])] + start +
                                    ["--frames", str(r["frames"]), "--input", os.path.join(run, "input.txt"),
                                     "--data-dir", run, "--dump-state", "-"],
                                    capture_output=True, text=True, timeout=60, check=True)
            game = json.loads(result.stdout)["game"]
            return game["score"] if game["gameOver"] else None

        def changes_the_end(i):
            tampered = copy.deepcopy(replay)
            with_line(tampered, i)
            return replayed_score(tampered) not in (None, score)

        changed = next(i for i in range(len(replay["input"])) if changes_the_end(i))

        def edit(change):
            tampered = copy.deepcopy(replay)
            change(tampered)
            return tampered

        def changed_line(r):
            with_line(r, changed)

        def swapped(r):
            r["input"][3], r["input"][4] = r["input"][4], r["input"][3]

        def off_frame(r):
            r["input"][2] = "3.501000 key left"
            r["input"][:2] = ["3.400000 key left", "3.450000 key left"]

        cases = [
            ("a score edited", edit(lambda r: r.update(score=score + 1000)),
             "the replay ends at %s points, not %s" % (f"{score:,}".replace(",", " "),
                                                       f"{score + 1000:,}".replace(",", " "))),
            ("one line changed", edit(changed_line), "the replay ends at "),
            ("lines out of order", edit(swapped), "input line 5 is out of order"),
            ("times that are not whole frames", edit(off_frame), "input line 3's time is not a whole frame"),
            ("another version", edit(lambda r: r.update(version="plonkit 0.0")), "made by another version"),
            ("cut before the game is lost", edit(lambda r: r.update(frames=600, input=[])),
             "the replay never ends"),
            ("longer than any game", edit(lambda r: r.update(frames=10 ** 9)), "too long"),
            ("a line that writes a file", edit(lambda r: r["input"].append(r["input"][-1].split()[0] + " dump /tmp/x")),
             "is not input"),
            ("no mode of the game", edit(lambda r: r.update(mode="../../etc")), "no mode of the game"),
        ]
        for name, tampered, reason in cases:
            with self.subTest(name):
                status, body = self.service.post("/v1/games", tampered)
                self.assertEqual(status, 422, body)
                self.assertIn(reason, json.loads(body)["error"])
        self.assertEqual([e["score"] for e in self.board()["entries"]], [score])

    def copies(self, replay):
        """The game as a copier would send it again: padded after its loss, or written otherwise."""
        end = replay["frames"]

        def edit(change):
            copied = copy.deepcopy(replay)
            change(copied)
            copied["player"] = "c0" * 16
            return copied

        def rewritten(r):
            r["input"] = ["%s %s  # copied" % (float(line.split()[0]), " ".join(line.split()[1:])) for line in r["input"]]

        return [
            ("the same replay", edit(lambda r: None)),
            ("frames run on after the loss", edit(lambda r: r.update(frames=end + 600))),
            ("keys after the loss", edit(lambda r: r.update(frames=end + 600, input=r["input"] + [
                "%.6f key left" % ((end + 60) / 60), "%.6f key up" % ((end + 61) / 60)]))),
            ("times and spaces written otherwise", edit(rewritten)),
            # The best changes no classic game's score; the frame's size makes another game.
            ("another best", edit(lambda r: r.update(best=r.get("best", 0) + 7))),
        ]

    def assert_known(self, copied, first, score):
        status, body = self.service.post("/v1/games", copied)
        self.assertEqual(status, 200, body)
        answer = json.loads(body)
        self.assertEqual((answer["id"], answer["score"], answer["counted"], answer["rank"]), (first, score, False, 0))
        self.assertIn(f"already known: the same game was sent before, as game {first}", answer["reason"])

    def test_a_copied_game_counts_once_for_the_first_to_send_it(self):
        score, replay, key = self.played("wendy")
        first = self.board()["entries"][0]["game"]
        for name, copied in self.copies(replay):
            with self.subTest(name):
                self.assert_known(copied, first, score)
        board = self.board(key="c0" * 16)
        self.assertEqual([(e["game"], e["score"]) for e in board["entries"]], [(first, score)])
        self.assertEqual(board["you"], 0, "the copier has no place on the board")

        # Sent first, the padded copy keeps the game: the original, shorter, is then the copy.
        install = os.path.join(self.dir, "walter")
        play(install, UNREACHABLE, 9, busy_input(9))
        original = self.queued(install)[0]
        _, padded = self.copies(original)[2]
        status, body = self.service.post("/v1/games", padded)
        self.assertEqual(status, 201, body)
        self.assert_known(dict(original, player="d1" * 16), json.loads(body)["id"], original["score"])

    def test_a_store_of_before_starts_were_kept_finds_copies_of_its_games(self):
        score, replay, _ = self.played("xavier")
        kept = json.dumps({k: v for k, v in replay.items() if k != "player"})
        self.service.kill()
        version_1 = ["CREATE TABLE schema_version (version INTEGER NOT NULL)",
                     "INSERT INTO schema_version VALUES (1)",
                     "CREATE TABLE players (key_hash TEXT PRIMARY KEY, name TEXT NOT NULL)",
                     "CREATE TABLE games (ID_COLUMN, player_hash TEXT NOT NULL REFERENCES players, mode TEXT"
                     " NOT NULL, score BIGINT NOT NULL, replay_hash TEXT NOT NULL UNIQUE, replay TEXT NOT NULL,"
                     " created_at BIGINT NOT NULL)",
                     "CREATE INDEX games_by_mode ON games (mode, created_at, score)",
                     "INSERT INTO players VALUES ('%s', 'Player OLD1')" % ("ab" * 32),
                     "INSERT INTO games (player_hash, mode, score, replay_hash, replay, created_at) VALUES"
                     " ('%s', 'classic', %d, '%s', '%s', 1)" % ("ab" * 32, score, "cd" * 32, kept.replace("'", "''"))]
        old = os.path.join(self.dir, "old")
        os.makedirs(old)
        if CLUSTER:
            self.database = CLUSTER.fresh_database()
            CLUSTER.sql(self.database, ";\n".join(version_1).replace("ID_COLUMN", "id BIGSERIAL PRIMARY KEY"))
        else:
            import sqlite3
            with sqlite3.connect(os.path.join(old, "scores.sqlite")) as db:
                db.executescript(";\n".join(version_1).replace("ID_COLUMN", "id INTEGER PRIMARY KEY AUTOINCREMENT"))
        self.service = Service(old, self.database)
        board = self.board()["entries"]
        self.assertEqual([(e["name"], e["score"]) for e in board], [("Player OLD1", score)])
        for name, copied in self.copies(replay)[1:3]:
            with self.subTest(name):
                self.assert_known(copied, board[0]["game"], score)

    def queued(self, install):
        """The replays waiting in the install's outbox, the oldest first, as an unreachable
        service leaves them."""
        outbox = os.path.join(install, "scores-outbox")
        paths = sorted((os.path.join(outbox, name) for name in os.listdir(outbox)), key=os.path.getmtime)
        replays = []
        for path in paths:
            with open(path) as f:
                replays.append(json.load(f))
        return replays

    def refusal(self, replay):
        status, body = self.service.post("/v1/games", replay)
        self.assertEqual(status, 422, body)
        return json.loads(body)["error"]

    def test_every_game_of_a_run_is_sent_even_when_begun_at_the_menu(self):
        scores = ranked_scores(play(os.path.join(self.dir, "mallory"), self.service.url, 21, two_games(1), mode=""))
        self.assertEqual(len(scores), 2, "each game of the run is sent once, and each verifies")
        self.assertEqual([e["score"] for e in self.board()["entries"]], [max(scores)], "one player: their best")

    def test_a_later_game_stands_alone_and_its_start_cannot_be_swapped(self):
        install = os.path.join(self.dir, "oscar")
        self.assertEqual(len(play(install, UNREACHABLE, 22, two_games(1), mode="")), 2)
        first, second = self.queued(install)
        self.assertEqual(first["best"], 0, "the install had no best yet")
        self.assertEqual(second["best"], first["score"], "the second began with the first's score as its best")
        self.assertNotEqual(first["randomState"], second["randomState"])
        for replay in (first, second):
            self.assertEqual(self.service.post("/v1/games", replay)[0], 201, replay["score"])

        swapped = copy.deepcopy(second)
        swapped["randomState"] = first["randomState"]
        self.assertRegex(self.refusal(swapped), "^the replay (ends at|never ends)",
                         "another game's start plays other pieces")
        for bad in ("r1" + "0" * 10, "r1" + "g" * 5247, 7, "x" * 9000):
            with self.subTest(state=str(bad)[:12]):
                tampered = copy.deepcopy(second)
                tampered["randomState"] = bad
                self.assertRegex(self.refusal(tampered), "start (state )?is not one")

    def test_a_time_game_verifies_with_the_best_it_began_with(self):
        install = os.path.join(self.dir, "peggy")
        play(install, UNREACHABLE, 23, busy_input(23), mode="time")
        # The next time game is chosen at the menu.
        play(install, UNREACHABLE, 24, ["0.500000 key 4"] + busy_input(24, 150, 90), mode="")
        earlier, later = self.queued(install)
        self.assertEqual((earlier["mode"], later["mode"]), ("time", "time"))
        self.assertGreater(earlier["score"], 1)
        self.assertEqual(later["best"], earlier["score"])
        for replay in (earlier, later):
            self.assertEqual(self.service.post("/v1/games", replay)[0], 201, replay["score"])
        shown = max(earlier["score"], later["score"])
        for claimed in (0, 1, earlier["score"] - 1):
            with self.subTest(best=claimed):
                self.assertIn(f"below the player's own best verified game of the mode ({shown})",
                              self.refusal(dict(later, best=claimed)))
        for bad in (-1, 2 ** 31, "100"):
            with self.subTest(best=bad):
                self.assertIn("best score is not one", self.refusal(dict(later, best=bad)))
        self.assertEqual(len(self.board(mode="time")["entries"]), 1)

    def test_a_continued_game_is_verified_through_its_chain(self):
        install = os.path.join(self.dir, "judy")
        first_run(install, self.service.url)
        self.assertTrue(os.path.exists(os.path.join(install, "classic.chain")), "the first run kept no chain")
        score = ranked_score(second_run(install, self.service.url))
        self.assertFalse(os.path.exists(os.path.join(install, "classic.chain")), "a sent game keeps no chain")
        board = self.board()["entries"]
        self.assertEqual([e["score"] for e in board], [score])
        replay = json.loads(self.service.get(f"/v1/games/{board[0]['game']}/replay")[1])
        self.assertEqual(len(replay["before"]), 1)
        with open(os.path.join(install, "player.key")) as f:
            replay["player"] = f.read()

        def flipped(record):
            return record[:100] + ("1" if record[100] == "0" else "0") + record[101:]

        def edit(change):
            tampered = copy.deepcopy(replay)
            change(tampered)
            return tampered

        cases = [
            ("a saved record edited in both places",
             edit(lambda r: r.update(**{"from": flipped(r["from"])}) or r["before"][0].update(saved=r["from"])),
             "the chain's saved record does not match: segment 1 saves another game"),
            ("a segment that starts elsewhere", edit(lambda r: r.update(**{"from": flipped(r["from"])})),
             "segment 2 does not start from the game segment 1 saved"),
            ("a chain that starts from a save", edit(lambda r: r["before"][0].update(**{"from": r["from"]})),
             "the chain does not start with a fresh game"),
            ("a continued game without its chain", edit(lambda r: r.pop("before")),
             "the chain does not start with a fresh game"),
        ]
        for name, tampered, reason in cases:
            with self.subTest(name):
                status, body = self.service.post("/v1/games", tampered)
                self.assertEqual(status, 422, body)
                self.assertIn(reason, json.loads(body)["error"])

    def test_each_run_of_a_continued_game_plays_in_its_own_window_size(self):
        install = os.path.join(self.dir, "wendy")
        # A taller frame than the second run's lays the board out otherwise: the first run's
        # game, played in the second run's frame, saves another game.
        first_run(install, self.service.url, window="450x1000")
        score = ranked_score(second_run(install, self.service.url))
        board = self.board()["entries"]
        self.assertEqual([e["score"] for e in board], [score])
        replay = json.loads(self.service.get(f"/v1/games/{board[0]['game']}/replay")[1])
        self.assertEqual((replay["before"][0]["window"], replay["window"]), ("450x1000", "450x800"))
        with open(os.path.join(install, "player.key")) as f:
            replay["player"] = f.read()
        swapped = copy.deepcopy(replay)
        swapped["window"], swapped["before"][0]["window"] = replay["before"][0]["window"], replay["window"]
        cases = [("the sizes swapped", swapped), ("the first run's size left out", copy.deepcopy(replay))]
        del cases[1][1]["before"][0]["window"]
        for name, tampered in cases:
            with self.subTest(name):
                self.assertIn("segment 1 saves another game", self.refusal(tampered))

    def test_a_chain_sent_before_runs_kept_their_window_size_still_verifies(self):
        install = os.path.join(self.dir, "olga")
        # Both runs in a frame other than the headless default: an earlier run without a size of
        # its own must take the replay's, not the default.
        first_run(install, UNREACHABLE, window="450x1000")
        second_run(install, UNREACHABLE, window="450x1000")
        (replay,) = self.queued(install)
        self.assertEqual(replay["before"][0]["window"], "450x1000")
        del replay["before"][0]["window"]
        status, body = self.service.post("/v1/games", replay)
        self.assertEqual(status, 201, body)

    def test_a_game_begun_and_continued_at_the_menu_is_verified_through_its_chain(self):
        install = os.path.join(self.dir, "trent")
        os.makedirs(install)
        script = os.path.join(install, "begun.txt")
        # A game chosen at the menu, some drops, and the run ends with it in progress.
        with open(script, "w") as f:
            f.write("\n".join(["0.500000 key 1"] + drops(2, 4)) + "\n")
        subprocess.run([ARGS.plonkit, "--headless", "--seconds", "8", "--input", script, "--data-dir", install,
                        "--scores", self.service.url], check=True, capture_output=True, timeout=60)
        self.assertTrue(os.path.exists(os.path.join(install, "classic.chain")), "the first run kept no chain")
        # The next run answers the menu's continue question and plays the game to its loss.
        with open(script, "w") as f:
            f.write("\n".join(["0.500000 key 1", "1.000000 key enter"] + drops(3, 12)) + "\n")
        result = subprocess.run([ARGS.plonkit, "--headless", "--seconds", "30", "--input", script, "--data-dir",
                                 install, "--scores", self.service.url], capture_output=True, text=True, timeout=60)
        lines = [line for line in (result.stdout + result.stderr).splitlines() if line.startswith("scores: ")]
        score = ranked_score(lines)
        board = self.board()["entries"]
        self.assertEqual([e["score"] for e in board], [score])
        replay = json.loads(self.service.get(f"/v1/games/{board[0]['game']}/replay")[1])
        self.assertEqual(len(replay["before"]), 1, "one run before this one")
        self.assertIn("randomState", replay["before"][0])

    def test_a_game_begun_in_a_window_continues_headless(self):
        install = os.path.join(self.dir, "mallory")
        os.makedirs(install)
        script = os.path.join(install, "window.txt")
        with open(script, "w") as f:
            f.write("\n".join(FIRST_RUN + ["6 quit"]) + "\n")
        environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        subprocess.run([ARGS.plonkit, "--mode", "classic", "--seed", "11", "--input", script, "--window", "90x160",
                        "--data-dir", install, "--scores", self.service.url], check=True, capture_output=True,
                       timeout=60, env=environment)
        score = ranked_score(second_run(install, self.service.url))
        self.assertEqual([e["score"] for e in self.board()["entries"]], [score])

    def test_a_game_begun_at_the_menu_of_a_window_is_verified(self):
        install = os.path.join(self.dir, "victor")
        os.makedirs(install)
        script = os.path.join(install, "window.txt")
        with open(script, "w") as f:
            f.write("\n".join(["0.500000 key 1"] + drops(1.5, 9) + ["10 quit"]) + "\n")
        environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        result = subprocess.run([ARGS.plonkit, "--input", script, "--window", "90x160", "--verbose", "--data-dir",
                                 install, "--scores", self.service.url], capture_output=True, text=True, timeout=60,
                                env=environment)
        lines = [line for line in (result.stdout + result.stderr).splitlines() if line.startswith("scores: ")]
        self.assertEqual([e["score"] for e in self.board()["entries"]], [ranked_score(lines)])

    def test_a_game_continued_without_its_chain_is_not_sent(self):
        install = os.path.join(self.dir, "ken")
        first_run(install, self.service.url)
        # Lost, as if the save were made by a game of before the chains.
        os.remove(os.path.join(install, "classic.chain"))
        self.assertIn("cannot be replayed", " ".join(second_run(install, self.service.url)))
        self.assertEqual(self.board()["entries"], [])

    def test_what_is_no_replay_is_refused(self):
        _, replay, _ = self.played("frank")
        text = json.dumps(replay).encode()
        garbage = bytes(random.Random(1).getrandbits(8) for _ in range(1 << 20))
        cases = [
            ("a truncated file", text[: len(text) // 2], 400),
            ("a megabyte of garbage", garbage + b"x", 413),
            ("less than a megabyte of garbage", garbage[: 900_000], 400),
            ("no player key", json.dumps({k: v for k, v in replay.items() if k != "player"}).encode(), 400),
        ]
        for name, body, status in cases:
            with self.subTest(name):
                got, answer = self.service.post("/v1/games", body)
                self.assertEqual(got, status, answer)
                self.assertIn("error", json.loads(answer))
        self.assertEqual(self.service.process.poll(), None, "the service died")

    def test_names_are_limited_and_shown_escaped(self):
        _, _, key = self.played("grace")
        for name in ["<script>alert(1)</script>", "", " space first", "x" * 25, "a\"b"]:
            with self.subTest(name):
                status, _ = self.service.post("/v1/players/name", {"player": key, "name": name})
                self.assertEqual(status, 400)
        status, body = self.service.post("/v1/players/name", {"player": key, "name": "Grace H."})
        self.assertEqual(status, 200, body)
        self.assertEqual(self.board()["entries"][0]["name"], "Grace H.")
        status, _ = self.service.post("/v1/players/name", {"player": "f" * 32, "name": "Nobody"})
        self.assertEqual(status, 404)
        self.assertNotIn(key, "".join(self.service.log), "the log shows a player key")

    def test_a_replay_that_crashes_or_hangs_never_takes_the_service_down(self):
        _, replay, _ = self.played("lena")
        cases = [("crashes", "kill -SEGV $$", "the replay crashed the game"),
                 ("spins", "while :; do :; done", "the replay took too long to play"),
                 ("waits", "sleep 600", "the replay took too long to play"),
                 ("fails", "exit 3", "the replay does not play")]
        for name, body, reason in cases:
            with self.subTest(name):
                game = os.path.join(self.dir, name + ".sh")
                with open(game, "w") as f:
                    f.write("#!/bin/sh\n" + body + "\n")
                os.chmod(game, 0o755)
                self.service.kill()
                self.service = self.start("--game", game, "--replay-cpu", "1")
                # A game of its own each time, or the service knows it without playing it.
                replay.pop("randomState", None)
                replay.update(seed=replay["seed"] + 1, input=[])
                status, answer = self.service.post("/v1/games", replay)
                self.assertEqual(status, 422, answer)
                self.assertIn(reason, json.loads(answer)["error"])
                self.assertEqual(self.service.get("/v1/leaderboards/classic")[0], 200, "the service went down")

    def test_requests_over_the_rate_are_refused(self):
        self.service.kill()
        self.service = self.start("--rate-limit", "3")
        statuses = [self.service.post("/v1/games", b"{}")[0] for _ in range(5)]
        self.assertEqual(statuses, [400, 400, 400, 429, 429])

    def test_a_game_the_service_cannot_take_waits_and_goes_later(self):
        install = os.path.join(self.dir, "heidi")
        closed = "http://127.0.0.1:%d" % free_port()
        output = play(install, closed, 5, busy_input(5))
        self.assertIn("waits in the outbox", output[0])
        queued = os.listdir(os.path.join(install, "scores-outbox"))
        self.assertEqual(len(queued), 1)
        with open(os.path.join(install, "scores-outbox", queued[0])) as f:
            score = json.load(f)["score"]
        subprocess.run([ARGS.plonkit, "--headless", "--frames", "1", "--data-dir", install, "--scores",
                        self.service.url], check=True, capture_output=True, timeout=60)
        self.assertEqual(os.listdir(os.path.join(install, "scores-outbox")), [])
        self.assertEqual([e["score"] for e in self.board()["entries"]], [score])

    def test_a_killed_service_keeps_every_game_it_answered_for(self):
        _, replay, key = self.played("ivan")
        answered, stop = [], threading.Event()

        def sender(n):
            i = 0
            while not stop.is_set():
                # Each a game of its own: a game left alone from a seed of its own, lost in under
                # three minutes at no score.
                r = {k: v for k, v in replay.items() if k != "randomState"}
                r.update(player="%016x%016x" % (n, i), seed=1000 * n + i, input=[], frames=3 * 60 * 60, score=0)
                status, body = self.service.post("/v1/games", r)
                if status == 201:
                    answered.append(json.loads(body)["id"])
                i += 1

        self.service.kill()
        self.service = self.start("--rate-limit", "100000")
        threads = [threading.Thread(target=sender, args=(n,)) for n in range(4)]
        for t in threads:
            t.start()
        time.sleep(1.5)
        self.service.kill()
        stop.set()
        for t in threads:
            t.join()
        self.assertTrue(answered)
        self.service = self.start()
        for game in answered:
            self.assertEqual(self.service.get(f"/v1/games/{game}/replay")[0], 200, f"game {game} was lost")


def main():
    global ARGS, CLUSTER
    parser = argparse.ArgumentParser()
    parser.add_argument("--plonkit", required=True)
    parser.add_argument("--service", required=True)
    parser.add_argument("--store", choices=["sqlite", "postgresql"], default="sqlite")
    ARGS, rest = parser.parse_known_args()
    if ARGS.store == "postgresql":
        if not os.path.exists(f"{PG_BIN}/initdb"):
            print(f"skipped: no PostgreSQL 15 in {PG_BIN} (Debian's postgresql package)")
            return SKIPPED
        CLUSTER = Postgres()
    try:
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
        return 0 if program.result.wasSuccessful() else 1
    finally:
        if CLUSTER:
            CLUSTER.stop()


if __name__ == "__main__":
    sys.exit(main())

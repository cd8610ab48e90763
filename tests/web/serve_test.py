"""./play --web's server (cmake/web/serve.py) on a small page folder, and ./play --web with its port
taken, which must stop before building.

    /usr/bin/python3 -B tests/web/serve_test.py
"""

import gzip
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SERVE = os.path.join(ROOT, "cmake", "web", "serve.py")
# Big enough that gzip shows, different enough per file that a mixed-up file shows.
FILES = {"index.html": b"<!doctype html><title>Plonkit!</title>" + b"<p>page</p>" * 200,
         "index.js": b"var Module = {};" + b"console.log('script');" * 300,
         "index.wasm": b"\0asm\1\0\0\0" + bytes(range(256)) * 40,
         "index.data": os.urandom(5000),
         "sw.js": b"self.addEventListener('fetch', () => {});" * 50,
         "manifest.webmanifest": b'{"name": "Plonkit!"}'}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, process):
    deadline = time.time() + 10
    while time.time() < deadline:
        if process.poll() is not None:
            raise AssertionError(f"the server stopped: {process.stderr.read()}")
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return
        except OSError:
            time.sleep(0.05)
    raise AssertionError("the server did not start")


class Served(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        for name, data in FILES.items():
            with open(os.path.join(cls.folder.name, name), "wb") as f:
                f.write(data)
        cls.port = free_port()
        cls.server = subprocess.Popen([sys.executable, "-B", SERVE, "--directory", cls.folder.name, "--port", str(cls.port)],
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        wait_for_port(cls.port, cls.server)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.server.stdout.close()
        cls.server.stderr.close()
        cls.folder.cleanup()

    def get(self, path, headers=None, method="GET"):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request(method, path, headers=headers or {})
            response = connection.getresponse()
            return response, response.read()
        finally:
            connection.close()

    def test_types_gzip_and_no_cache(self):
        cases = [  # path, file, type, gzipped when offered
            ("/", "index.html", "text/html", True),
            ("/index.html?mode=classic&seed=3", "index.html", "text/html", True),
            ("/index.js", "index.js", "text/javascript", True),
            ("/index.wasm", "index.wasm", "application/wasm", True),
            ("/sw.js", "sw.js", "text/javascript", True),
            ("/manifest.webmanifest", "manifest.webmanifest", "application/manifest+json", True),
            ("/index.data", "index.data", "application/octet-stream", False),
        ]
        for path, name, kind, packs in cases:
            for offered in ("gzip, deflate, br", "identity", None):
                with self.subTest(path=path, offered=offered):
                    response, body = self.get(path, {"Accept-Encoding": offered} if offered else {})
                    self.assertEqual(response.status, 200)
                    self.assertEqual(response.getheader("Content-Type"), kind)
                    self.assertEqual(response.getheader("Cache-Control"), "no-cache")
                    gzipped = packs and offered is not None and "gzip" in offered
                    self.assertEqual(response.getheader("Content-Encoding"), "gzip" if gzipped else None)
                    self.assertEqual(int(response.getheader("Content-Length")), len(body))
                    self.assertEqual(gzip.decompress(body) if gzipped else body, FILES[name])
                    if gzipped:
                        if len(FILES[name]) > 1000:
                            self.assertLess(len(body), len(FILES[name]))
                        self.assertEqual(response.getheader("Vary"), "Accept-Encoding")

    def test_unchanged_file_is_not_sent_again_and_a_changed_one_is(self):
        response, _ = self.get("/index.js", {"Accept-Encoding": "gzip"})
        stamp = response.getheader("Last-Modified")
        response, body = self.get("/index.js", {"Accept-Encoding": "gzip", "If-Modified-Since": stamp})
        self.assertEqual((response.status, body), (304, b""))
        path = os.path.join(self.folder.name, "index.js")
        with open(path, "wb") as f:
            f.write(b"var Module = {build: 2};" * 100)
        later = time.time() + 5
        os.utime(path, (later, later))
        try:
            response, body = self.get("/index.js", {"Accept-Encoding": "gzip", "If-Modified-Since": stamp})
            self.assertEqual(response.status, 200)
            self.assertEqual(gzip.decompress(body), b"var Module = {build: 2};" * 100, "the new build, not the old copy")
        finally:
            with open(path, "wb") as f:
                f.write(FILES["index.js"])

    def test_bad_requests_get_an_answer_and_the_server_stays(self):
        for path, headers in (("/missing.js", {"Accept-Encoding": "gzip"}), ("/../../../etc/passwd", {}),
                              ("/index.js", {"Accept-Encoding": "gzip;q=0"}), ("/index.js", {"If-Modified-Since": "soon"})):
            with self.subTest(path=path, headers=headers):
                response, body = self.get(path, headers)
                self.assertIn(response.status, (200, 404))
                if response.status == 200:
                    self.assertIsNone(response.getheader("Content-Encoding"))
                    self.assertEqual(body, FILES["index.js"])
        response, _ = self.get("/index.wasm", method="HEAD")
        self.assertEqual(response.status, 200)
        self.assertIsNone(self.server.poll())


class TakenPort(unittest.TestCase):
    def test_says_so_in_one_line_and_exits_2_before_building(self):
        with socket.socket() as holder:
            holder.bind(("127.0.0.1", 0))
            holder.listen()
            port = holder.getsockname()[1]
            for command in ([sys.executable, "-B", SERVE, "--port", str(port)],
                            [os.path.join(ROOT, "play"), "--web", "--port", str(port)]):
                with self.subTest(command=command[-3]):
                    run = subprocess.run(command, capture_output=True, text=True, timeout=60)
                    self.assertEqual(run.returncode, 2, run.stderr)
                    self.assertEqual(run.stdout, "", "no build and no address")
                    lines = run.stderr.splitlines()
                    self.assertEqual(len(lines), 1, run.stderr)
                    self.assertIn(f"port {port} is taken", lines[0])
                    self.assertIn("--port", lines[0])

    def test_bad_port_numbers_are_refused(self):
        for port in ("0", "70000"):
            with self.subTest(port=port):
                run = subprocess.run([sys.executable, "-B", SERVE, "--check", "--port", port], capture_output=True, text=True,
                                     timeout=30)
                self.assertEqual(run.returncode, 2)
                self.assertIn("--port", run.stderr)


if __name__ == "__main__":
    unittest.main()

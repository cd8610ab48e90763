"""The page's web server for ./play --web and the page suite: Python's standard library only.

    python3 cmake/web/serve.py --directory build/web/page [--host ADDRESS] [--port N] [--check]

The wasm and the scripts go out gzipped when the browser takes it, every file with its right type,
and every file with "Cache-Control: no-cache": index.html, index.js, index.wasm and index.data only
work as one build, so the browser asks each time (a 304 when nothing changed) instead of mixing
builds. --check only tells whether the port can be taken. A taken port is one line and exit 2.
"""

import argparse
import email.utils
import errno
import functools
import gzip
import http.server
import io
import os
import socket
import sys
import threading

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".mjs": "text/javascript", ".html": "text/html",
         ".json": "application/json", ".webmanifest": "application/manifest+json", ".data": "application/octet-stream",
         ".png": "image/png", ".svg": "image/svg+xml", ".css": "text/css"}
# The data file holds already-compressed pictures and sounds: gzip gains little there.
GZIPPED = (".wasm", ".js", ".mjs", ".html", ".json", ".webmanifest", ".css", ".svg")


class Packed:
    """Gzipped copies of the served files, made once per file version (path, size, mtime)."""

    def __init__(self):
        self.lock, self.copies = threading.Lock(), {}

    def get(self, path, stat):
        key = (path, stat.st_size, stat.st_mtime_ns)
        with self.lock:
            found = self.copies.get(path)
            if found and found[0] == key:
                return found[1]
        with open(path, "rb") as f:
            data = gzip.compress(f.read(), 6)
        with self.lock:
            self.copies[path] = (key, data)
        return data


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)
    packed = Packed()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            index = os.path.join(path, "index.html")
            if not self.path.split("?", 1)[0].endswith("/") or not os.path.isfile(index):
                return super().send_head()
            path = index
        if not path.endswith(GZIPPED) or not os.path.isfile(path) or not self.accepts_gzip():
            return super().send_head()
        stat = os.stat(path)
        if self.not_modified(stat):
            self.send_response(304)
            self.end_headers()
            return None
        data = self.packed.get(path, stat)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Last-Modified", self.date_time_string(int(stat.st_mtime)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(data)

    def accepts_gzip(self):
        offered = self.headers.get("Accept-Encoding", "")
        return any(part.split(";")[0].strip() == "gzip" and not part.replace(" ", "").endswith(";q=0")
                   for part in offered.split(","))

    def not_modified(self, stat):
        since = self.headers.get("If-Modified-Since")
        if not since or "If-None-Match" in self.headers:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since)
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        return when is not None and int(stat.st_mtime) <= when.timestamp()

    def log_message(self, format, *args):
        pass  # one line a request would bury the address the player needs


def bind(host, port, handler=Handler):
    """The listening server, or None when the address is taken (its error for anything else)."""
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    server_class = type("Server", (http.server.ThreadingHTTPServer,), {"address_family": family, "daemon_threads": True})
    try:
        return server_class((host, port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            return None
        raise


def taken(port):
    return (f"play --web: port {port} is taken (another program, or Plonkit! served already);"
            f" choose another with --port N, for example --port {port + 1 if port < 65535 else 8080}")


def main():
    parser = argparse.ArgumentParser(description="Serves the page folder.")
    parser.add_argument("--directory", default="build/web/page")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--check", action="store_true", help="only tell whether the port is free")
    args = parser.parse_args()
    if not 1 <= args.port <= 65535:
        print(f"play --web: --port wants a number from 1 to 65535, not {args.port}", file=sys.stderr)
        return 2
    try:
        server = bind(args.host, args.port, functools.partial(Handler, directory=os.path.abspath(args.directory)))
    except OSError as error:
        print(f"play --web: cannot listen on {args.host}:{args.port}: {error.strerror or error}", file=sys.stderr)
        return 2
    if server is None:
        print(taken(args.port), file=sys.stderr)
        return 2
    if args.check:
        server.server_close()
        return 0
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

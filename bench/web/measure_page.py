"""Figures of the browser page, measured in Debian's headless Chromium (printed, never asserted):
a first visit over an emulated 10 Mbit/s, 60 ms link from ./play --web's server (the loading
screen's first paint, the bar's first move, the first frame, the arrival of the files that follow
it), page load to first frame, wasm CPU time per fixed step and per picture in play, the update cost
of whole scripted games on the virtual clock (plain drops, and thunder strikes with their
lightning and particles), frame times at device pixel ratio 1 and 3, and the gzip download size.

    /usr/bin/python3 bench/web/measure_page.py build/web/page [--network-only] [--compare OTHER_PAGE]

--compare measures another build's page (an older one, say) first visits, in the same run.
"""

import gzip
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from chromium import PHONE, Browser  # noqa: E402
from pagecase import Server, free_port  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# A phone on a fair mobile link: 10 Mbit/s down, 60 ms each way, the browser's cache empty.
LINK = dict(offline=False, latency=60, downloadThroughput=10e6 / 8, uploadThroughput=5e6 / 8)
# When the loading screen's bar first moves: watched from the page's first script on.
WATCH_BAR = """(function watch() {
  const bar = document.getElementById('loading-done');
  if (bar && parseFloat(bar.style.width) > 0) { window.pkBarMovedAt = performance.now(); return; }
  if (document.readyState !== 'complete' || !window.plonkit || plonkit.firstFrameAt === null) requestAnimationFrame(watch);
})();"""

QUERY = "?mode=classic&seed=1"
DROPS = "".join(f"{3.3 + i * 0.3:.2f} key space\n" for i in range(40))
THUNDERS = "".join(f"{3.3 + i * 0.4:.2f} key 3\n{3.4 + i * 0.4:.2f} key space\n" for i in range(40))


def download_sizes(folder):
    sizes = {}
    for name in ("index.wasm", "index.js", "index.data", "late.data"):
        if not os.path.exists(os.path.join(folder, name)):
            continue
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        sizes[name] = (len(data), len(gzip.compress(data, 9)))
    return sizes


def timing(browser):
    return browser.evaluate("plonkit.info().timing")


def measure_frames(browser, seconds):
    before = timing(browser)
    start = time.time()
    time.sleep(seconds)
    after = timing(browser)
    wall = time.time() - start
    frames, steps = after["frames"] - before["frames"], after["steps"] - before["steps"]
    return {"frame ms": 1000 * wall / max(frames, 1), "wasm step ms": (after["stepMs"] - before["stepMs"]) / max(steps, 1),
            "wasm draw ms": (after["drawMs"] - before["drawMs"]) / max(frames, 1)}


class PageServer(Server):
    """./play --web's own server (gzip, no-cache), where Server is a plain static host."""

    def start(self):
        self.process = subprocess.Popen([sys.executable, "-B", os.path.join(ROOT, "cmake", "web", "serve.py"), "--port",
                                         str(self.port), "--directory", self.folder],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_until_listening()


def first_visit(browser, server):
    """One visit over LINK with nothing cached: ms to the first paint, the bar's first move, the
    first frame and the arrival of the files that follow it (None when it never came; a page
    without late files has them with its first frame)."""
    browser.navigate(server.url(), timeout=60)
    deadline = time.time() + 60
    arrived = ("!window.plonkit || plonkit.firstFrameAt === null ? null"
               " : plonkit.lateFilesAt ? plonkit.lateFilesAt() : plonkit.firstFrameAt")
    while browser.evaluate(arrived) is None and time.time() < deadline:
        time.sleep(0.02)
    return browser.evaluate("[(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime || null,"
                            " window.pkBarMovedAt || null, window.plonkit ? plonkit.firstFrameAt : null, " + arrived + "]")


def measure_first_visits(folder, runs=3):
    server, browser = PageServer(folder), Browser()
    try:
        browser.call("Network.setCacheDisabled", cacheDisabled=True)
        # DevTools slows the page's own requests only: a worker's precache would fetch at full speed
        # and hand the page its files.
        browser.call("Network.setBypassServiceWorker", bypass=True)
        # A browser's first page of all pays for its fonts and renderer: not the page's cost.
        browser.navigate("data:text/html,<h1>Plonkit!</h1>")
        browser.call("Network.emulateNetworkConditions", **LINK)
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=WATCH_BAR)
        visits = [first_visit(browser, server) for _ in range(runs)]
    finally:
        browser.close()
        server.stop()

    def shown(index):
        values = [v[index] for v in visits]
        known = [v for v in values if v is not None]
        best = f"{min(known):.0f} ms" if known else "never"
        return f"{best} ({', '.join('never' if v is None else f'{v:.0f}' for v in values)})"
    print(f"{folder}: first visit at 10 Mbit/s, 60 ms (best of {runs}): first paint {shown(0)}, bar moves {shown(1)},"
          f" first frame {shown(2)}, all files {shown(3)}")


def main():
    arguments = sys.argv[1:]
    compared = arguments[arguments.index("--compare") + 1] if "--compare" in arguments else None
    folder = next((a for a in arguments if not a.startswith("--") and a != compared), "build/web/page")
    for page in ([compared] if compared else []) + [folder]:
        for name, (raw, packed) in download_sizes(page).items():
            print(f"{page}: {name}: {raw / 1e6:.2f} MB, gzip {packed / 1e6:.2f} MB")
        measure_first_visits(page)
    if "--network-only" in sys.argv:
        return
    server = Server(folder)
    try:
        for ratio in (1, 3):
            browser = Browser(phone=dict(PHONE, deviceScaleFactor=ratio))
            try:
                loads = []
                for _ in range(3):
                    browser.navigate(server.url(QUERY))
                    browser.evaluate("plonkit.ready")
                    while browser.evaluate("plonkit.firstFrameAt") is None:
                        time.sleep(0.01)
                    loads.append(browser.evaluate("plonkit.firstFrameAt"))
                print(f"ratio {ratio}: load to first frame {min(loads):.0f} ms (best of 3; {', '.join(f'{x:.0f}' for x in loads)})")
                time.sleep(4)  # the countdown
                print(f"ratio {ratio}: plain play", {k: round(v, 3) for k, v in measure_frames(browser, 3).items()})
            finally:
                browser.close()
        browser = Browser()
        try:
            for name, script, extra in (("drops", DROPS, ""), ("thunder strikes", THUNDERS, " --dev-keys")):
                browser.navigate(server.url("?clock=virtual"))
                browser.evaluate("plonkit.ready")
                result = browser.evaluate(f"(() => {{ const t = performance.now(); const r = plonkit.run('--seed 3 --mode classic"
                                          f" --seconds 20 --window 525x1136{extra}', {script!r}); return [performance.now() - t, r.dump.frame]; }})()")
                print(f"virtual clock, {name}: {result[0] / result[1]:.3f} ms of wasm per frame over {result[1]} frames")
        finally:
            browser.close()
    finally:
        server.stop()


if __name__ == "__main__":
    main()

"""Figures of the browser page, measured in Debian's headless Chromium (printed, never asserted):
a first visit on a 10 Mbit/s line with 60 ms latency (the loading screen's paint and first progress,
the first frame), page load to first frame, wasm CPU time per fixed step and per picture in play, the update cost
of whole scripted games on the virtual clock (plain drops, and thunder strikes with their
lightning and particles), frame times at device pixel ratio 1 and 3, and the gzip download size.

    /usr/bin/python3 bench/web/measure_page.py build/web/page
"""

import gzip
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from chromium import PHONE, Browser  # noqa: E402
from page_test import Server  # noqa: E402

QUERY = "?mode=classic&seed=1"
DROPS = "".join(f"{3.3 + i * 0.3:.2f} key space\n" for i in range(40))
THUNDERS = "".join(f"{3.3 + i * 0.4:.2f} key 3\n{3.4 + i * 0.4:.2f} key space\n" for i in range(40))


def download_sizes(folder):
    sizes = {}
    for name in ("index.wasm", "index.js", "index.data"):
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


def throttled_load(server, mbit=10, latency=60):
    """A first visit (nothing cached, no service worker yet) on a phone's line: ms to the loading
    screen's first paint, to its first progress, and to the game's first frame."""
    browser = Browser()
    try:
        browser.call("Network.setCacheDisabled", cacheDisabled=True)
        browser.call("Network.emulateNetworkConditions", offline=False, latency=latency,
                     downloadThroughput=mbit * 1e6 / 8, uploadThroughput=mbit * 1e6 / 8)
        browser.navigate(server.url())
        while browser.evaluate("!(window.plonkit && plonkit.firstFrameAt)"):
            time.sleep(0.02)
        return browser.evaluate("[(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime,"
                                " Module.firstProgressAt, plonkit.firstFrameAt]")
    finally:
        browser.close()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build/web/page"
    for name, (raw, packed) in download_sizes(folder).items():
        print(f"{name}: {raw / 1e6:.2f} MB, gzip {packed / 1e6:.2f} MB")
    server = Server(folder)
    try:
        paint, progress, frame = throttled_load(server)
        print(f"10 Mbit/s, 60 ms: loading screen painted at {paint:.0f} ms, first progress at {progress:.0f} ms,"
              f" first frame at {frame:.0f} ms")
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

"""Debian's headless Chromium driven over the DevTools protocol (python3-websocket), as a phone.

Chromium is found on PATH (or PK_CHROMIUM), runs in a fresh profile, reaches only 127.0.0.1, and
is stopped with its whole process group. Runs as root only with --no-sandbox.
"""

import base64
import itertools
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

import websocket

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True,
         "screenOrientation": {"type": "portraitPrimary", "angle": 0}}


def find_chromium():
    wanted = os.environ.get("PK_CHROMIUM")
    if wanted:
        return wanted
    # Debian's /usr/bin/chromium is a wrapper script that trips on some machines; its binary is not.
    found = shutil.which("chromium")
    if found and os.path.realpath(found) == "/usr/bin/chromium" and os.access("/usr/lib/chromium/chromium", os.X_OK):
        return "/usr/lib/chromium/chromium"
    return found or shutil.which("chromium-browser") or shutil.which("google-chrome")


class DevToolsError(RuntimeError):
    pass


class Browser:
    """One Chromium, one page target; events are kept in order for the caller to read."""

    def __init__(self, phone=PHONE, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="pk-chromium-")
        binary = find_chromium()
        if not binary:
            raise DevToolsError("no chromium on PATH (install Debian's chromium or set PK_CHROMIUM)")
        flags = [binary, "--headless=new", "--remote-debugging-port=0", f"--user-data-dir={self.profile}",
                 "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-quic", "--mute-audio",
                 "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 # A page kept in the back-forward cache confuses touch emulation: the next page's
                 # first touches arrive late or never. The suites go from page to page all the time.
                 "--disable-features=BackForwardCache",
                 "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", *extra_flags, "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.insert(1, "--no-sandbox")
        env = dict(os.environ, TMPDIR=self.profile)
        self.process = subprocess.Popen(flags, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                                        start_new_session=True)
        self.ids = itertools.count(1)
        self.events = []
        self.socket = websocket.create_connection(self._browser_address(), timeout=60, suppress_origin=True)
        self.session = None
        self.phone = phone
        target = self.call("Target.getTargets")["targetInfos"]
        self._attach(next(t for t in target if t["type"] == "page")["targetId"])

    def _attach(self, target):
        self.target = target
        self.session = None
        self.session = self.call("Target.attachToTarget", targetId=self.target, flatten=True, session=False)["sessionId"]
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.call(domain + ".enable")
        self.call("Emulation.setDeviceMetricsOverride", **self.phone)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def reopen_tab(self):
        """Closes the page's tab as a player does (its pagehide runs) and goes on in a new blank one."""
        old = self.target
        created = self.call("Target.createTarget", session=False, url="about:blank")["targetId"]
        self.call("Target.closeTarget", session=False, targetId=old)
        self.wait_for("Target.detachedFromTarget", 10, lambda params: params.get("targetId", old) == old)
        self._attach(created)

    def _browser_address(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while time.time() < deadline:
            if os.path.exists(port_file):
                with open(port_file) as f:
                    lines = f.read().split("\n")
                if len(lines) >= 2 and lines[1]:
                    return f"ws://127.0.0.1:{lines[0]}{lines[1]}"
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        raise DevToolsError("chromium did not start")

    def call(self, method, session=True, **params):
        message = {"id": next(self.ids), "method": method, "params": params}
        if session and self.session:
            message["sessionId"] = self.session
        self.socket.send(json.dumps(message))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get("id") == message["id"]:
                if "error" in reply:
                    raise DevToolsError(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})
            self.events.append(reply)

    def wait_for(self, method, timeout=30, where=lambda params: True):
        """The first event `method` not yet read that passes `where` (its params)."""
        deadline = time.time() + timeout
        seen = 0
        while time.time() < deadline:
            for event in self.events[seen:]:
                if event.get("method") == method and where(event.get("params", {})):
                    self.events.remove(event)
                    return event["params"]
            seen = len(self.events)
            self.socket.settimeout(max(0.01, deadline - time.time()))
            try:
                self.events.append(json.loads(self.socket.recv()))
            except websocket.WebSocketTimeoutException:
                break
            finally:
                self.socket.settimeout(60)
        raise DevToolsError(f"no {method} within {timeout} s")

    def evaluate(self, expression, awaited=True):
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=awaited, returnByValue=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise DevToolsError(f"{expression[:80]}: {details.get('exception', {}).get('description', details.get('text'))}")
        return result["result"].get("value")

    def navigate(self, url, timeout=30):
        self.call("Page.navigate", url=url)
        self.wait_for("Page.loadEventFired", timeout)

    def reload(self, timeout=30):
        self.call("Page.reload", ignoreCache=False)
        self.wait_for("Page.loadEventFired", timeout)

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def two_fingers(self, kind, first, second):
        points = [{"x": first[0], "y": first[1], "id": 1}, {"x": second[0], "y": second[1], "id": 2}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def key(self, key, code, key_code):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=key_code)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def set_window_state(self, state):
        window = self.call("Browser.getWindowForTarget", session=False, targetId=self.target)["windowId"]
        self.call("Browser.setWindowBounds", session=False, windowId=window, bounds={"windowState": state})

    def console_problems(self):
        """Console errors and uncaught exceptions seen so far."""
        problems = []
        for event in self.events:
            params = event.get("params", {})
            if event.get("method") == "Runtime.consoleAPICalled" and params.get("type") == "error":
                problems.append(" ".join(str(a.get("value", a.get("description"))) for a in params.get("args", [])))
            if event.get("method") == "Runtime.exceptionThrown":
                problems.append(params["exceptionDetails"].get("exception", {}).get("description", "exception"))
            if event.get("method") == "Log.entryAdded" and params["entry"].get("level") == "error":
                problems.append(params["entry"].get("text", ""))
        return problems

    def console_lines(self):
        return [" ".join(str(a.get("value", a.get("description"))) for a in e["params"].get("args", []))
                for e in self.events if e.get("method") == "Runtime.consoleAPICalled"]

    def close(self):
        try:
            self.socket.close()
        except Exception:
            pass
        # Helper processes outlive the main one for a moment: end the whole group, then wait.
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        deadline = time.time() + 5
        while time.time() < deadline:
            try:
                os.killpg(self.process.pid, 0)
            except ProcessLookupError:
                break
            time.sleep(0.05)
        shutil.rmtree(self.profile, ignore_errors=True)

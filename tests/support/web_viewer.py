"""Runs the example web viewer in headless Chromium on its software WebGL and writes its report.

Usage: web_viewer.py CHROMIUM EXAMPLES_DIR DATA_DIR WIDTHxHEIGHT REPORT_FILE

Serves EXAMPLES_DIR (the viewer) and DATA_DIR (line.json and frame.rgbaf16le) on a loopback
port, opens the viewer with them in a fresh profile, and waits for the page to POST its report,
which goes to REPORT_FILE as it came. The browser is stopped either way; no wait is longer than
the safety bound, which only turns a hang into a failure. Exits 0 when the page reported.
"""

import http.server
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import urllib.parse

SAFETY_SECONDS = 240


class Handler(http.server.SimpleHTTPRequestHandler):
    roots = {}
    report = None
    reported = threading.Event()

    def translate_path(self, path):
        parts = urllib.parse.urlsplit(path).path.lstrip("/").split("/", 1)
        root = self.roots.get(parts[0])
        if root is None or len(parts) < 2 or ".." in parts[1].split("/"):
            return "/nonexistent"
        return os.path.join(root, parts[1])

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        Handler.report = self.rfile.read(length)
        self.send_response(204)
        self.end_headers()
        Handler.reported.set()

    def log_message(self, *args):
        pass


def chromium_command(chromium, profile, url):
    command = [
        chromium,
        "--headless",
        # WebGL 2 on ANGLE over SwiftShader, the CPU renderer Chromium ships; no extension is
        # enabled beyond what the page asks for.
        "--use-gl=angle",
        "--use-angle=swiftshader",
        "--enable-unsafe-swiftshader",
        "--ignore-gpu-blocklist",
        "--disable-quic",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-extensions",
        "--disable-features=MediaRouter,OptimizationHints,Translate",
        "--user-data-dir=" + profile,
        "--window-size=800,600",
    ]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command + [url]


def main():
    chromium, examples, data, size, out = sys.argv[1:6]
    Handler.roots = {"examples": examples, "data": data}
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = "http://127.0.0.1:%d" % server.server_address[1]
    url = base + "/examples/viewer.html?" + urllib.parse.urlencode(
        {"line": "/data/line.json", "frame": "/data/frame.rgbaf16le", "size": size,
         "report": "/report"})
    profile = tempfile.mkdtemp(prefix="huecast-chromium-")
    log = open(os.path.join(data, "chromium.log"), "wb")
    browser = subprocess.Popen(chromium_command(chromium, profile, url), stdin=subprocess.DEVNULL,
                               stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        Handler.reported.wait(SAFETY_SECONDS)
    finally:
        if browser.poll() is None:
            os.killpg(browser.pid, signal.SIGTERM)
            try:
                browser.wait(30)
            except subprocess.TimeoutExpired:
                os.killpg(browser.pid, signal.SIGKILL)
                browser.wait()
        server.shutdown()
        log.close()
        shutil.rmtree(profile, ignore_errors=True)
    if Handler.report is None:
        sys.stderr.write("the viewer sent no report; see chromium.log\n")
        return 1
    with open(out, "wb") as report:
        report.write(Handler.report)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Serves the web build's page and the signalling endpoint from one 127.0.0.1 origin, for page tests.

    python3 tools/page_server.py --root build-web/page [--port 0] [--lifetime 120]

GET serves files under --root (nothing outside it); POST to the game's signalling path goes to the
signalling tool's rooms; POST to /report takes one JSON text from a test page and prints it as
"PAGE REPORT <json>" on standard output, and GET /wait answers only once the next report is in (at
most 60 s, or /wait?s=N for N seconds up to 300), so a test page that loads it keeps a headless
browser waiting until it has reported. The first line is "PAGE LISTENING port=N" once bound. The
server stops by itself after --lifetime seconds.
"""

import argparse
import json
import os
import sys
import threading
import urllib.parse
from http.server import ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import signal_server  # noqa: E402

SIGNAL_PATH = "/games/velmora-net/signal.php"
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".json": "application/json", ".png": "image/png"}
MAX_REPORT = 64 * 1024


def wait_seconds(path):
    """The hold of /wait?s=N: N seconds within 1 .. 300, else 60."""
    q = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query)
    try:
        s = float(q.get("s", ["60"])[0])
    except ValueError:
        return 60.0
    return min(max(s, 1.0), 300.0) if s == s else 60.0


def make_handler(root, rooms, out_lock):
    reported = threading.Condition(out_lock)
    count = [0]

    base = signal_server.make_handler(rooms)
    root = os.path.realpath(root)

    class Handler(base):
        def _file(self, head):
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            if path.endswith("/"):
                path += "index.html"
            full = os.path.realpath(os.path.join(root, path.lstrip("/")))
            if not full.startswith(root + os.sep) or not os.path.isfile(full):
                return self._send(404, {"error": "not found"})
            with open(full, "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            if not head:
                self.wfile.write(data)

        def do_GET(self):
            if self.path.split("?", 1)[0] == "/wait":
                with reported:
                    seen = count[0]
                    reported.wait_for(lambda: count[0] > seen, timeout=wait_seconds(self.path))
                data = b"// reported\n"
                self.send_response(200)
                self.send_header("Content-Type", "text/javascript")
                self.send_header("Content-Length", str(len(data)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(data)
                return
            self._file(False)

        def do_HEAD(self):
            self._file(True)

        def do_POST(self):
            path = self.path.split("?", 1)[0]
            if path == SIGNAL_PATH:
                return base.do_POST(self)
            if path != "/report":
                return self._send(404, {"error": "not found"})
            try:
                n = int(self.headers.get("Content-Length", ""))
            except ValueError:
                return self._send(411, {"error": "length required"})
            if n < 0 or n > MAX_REPORT:
                self.close_connection = True
                return self._send(413, {"error": "too large"})
            try:
                report = json.loads(self.rfile.read(n).decode("utf-8"))
            except (UnicodeDecodeError, ValueError, RecursionError):
                return self._send(400, {"error": "not JSON"})
            with reported:
                print("PAGE REPORT " + json.dumps(report, separators=(",", ":"), sort_keys=True), flush=True)
                count[0] += 1
                reported.notify_all()
            self._send(200, {"ok": True})

    return Handler


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", required=True)
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--lifetime", type=float, default=120.0)
    a = ap.parse_args(argv)
    if not os.path.isdir(a.root):
        print("page: no such folder: %s" % a.root, file=sys.stderr)
        return 2
    ThreadingHTTPServer.daemon_threads = True
    try:
        srv = ThreadingHTTPServer(("127.0.0.1", a.port),
                                  make_handler(a.root, signal_server.MemoryRooms(signal_server.DEFAULT_TTL),
                                               threading.Lock()))
    except OSError as e:
        print("page: cannot listen on 127.0.0.1:%d: %s" % (a.port, e), file=sys.stderr)
        return 2
    print("PAGE LISTENING port=%d" % srv.server_address[1], flush=True)
    threading.Timer(a.lifetime, srv.shutdown).start()
    srv.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())

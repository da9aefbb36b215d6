#!/usr/bin/env python3
"""The game page in headless Chromium, served with the signalling endpoint from one 127.0.0.1 origin.

    page_test.py --page build-web/page --server tools/page_server.py --out build-web/page_shots

Saves the title at 1280 x 720 (out/title.png) and the path our test page plays through key events
(out/lobby.png), and fails unless the game started and the page raised no error. With --case=rtc,
two of the browser's peer connections in one page must pass every message of the reliable spectator
channel in order and open the unordered "inputs" one.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

CHROME_FLAGS = ["--headless", "--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                "--window-size=1280,720", "--autoplay-policy=no-user-gesture-required", "--mute-audio",
                "--enable-logging=stderr", "--v=0", "--allow-loopback-in-peer-connection",
                "--disable-features=WebRtcHideLocalIpsWithMdns"]


def chrome(url, shot, budget_ms, profile):
    cmd = ["chromium"] + CHROME_FLAGS + ["--user-data-dir=" + profile, "--timeout=%d" % budget_ms,
                                         "--screenshot=" + shot, url]
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    return [l for l in p.stderr.splitlines() if "CONSOLE" in l]


def reports_of(srv):
    srv.terminate()
    rest = srv.communicate(timeout=10)[0]
    return [json.loads(l[len("PAGE REPORT "):]) for l in rest.splitlines() if l.startswith("PAGE REPORT ")]


def check_rtc(srv, log):
    reports = reports_of(srv)
    if not reports or "rtc" not in reports[-1]:
        print("rtc test: the page never reported")
        return 1
    r = reports[-1]["rtc"]
    print("RTC " + json.dumps(r, sort_keys=True))
    watch, inputs = r.get("spectate", {}), r.get("inputs", {})
    ok = (watch.get("open") and inputs.get("open") and watch.get("in_order") and watch.get("got_a") == watch.get("sent") == 40
          and watch.get("got_b") == 40 and inputs.get("got_a", 0) + inputs.get("got_b", 0) > 0
          and watch.get("faults") == 0 and inputs.get("faults") == 0)
    if not ok:
        print("rtc test: the channels did not carry the messages")
        return 1
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True)
    ap.add_argument("--server", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--case", choices=["title", "rtc"], default="title")
    a = ap.parse_args()
    if not shutil.which("chromium"):
        print("page test: chromium is not installed")
        return 1
    os.makedirs(a.out, exist_ok=True)
    srv = subprocess.Popen([sys.executable, a.server, "--root", a.page, "--port", "0", "--lifetime", "150"],
                           stdout=subprocess.PIPE, text=True)
    try:
        first = srv.stdout.readline().strip()
        if not first.startswith("PAGE LISTENING port="):
            print("page test: the server did not start: %r" % first)
            return 1
        origin = "http://127.0.0.1:" + first.split("=", 1)[1]
        with tempfile.TemporaryDirectory() as prof:
            if a.case == "rtc":
                log = chrome(origin + "/rtc_test.html", os.path.join(a.out, "rtc.png"), 60000, os.path.join(prof, "r"))
                return check_rtc(srv, log)
            log = chrome(origin + "/page_test.html?stop=title", os.path.join(a.out, "title.png"), 60000, os.path.join(prof, "a"))
            log += chrome(origin + "/page_test.html", os.path.join(a.out, "lobby.png"), 60000, os.path.join(prof, "b"))
        for line in log:
            if "Uncaught" in line or "Aborted" in line or "RuntimeError" in line:
                print("page test: the page failed: " + line)
                return 1
        reports = reports_of(srv)
        if not reports:
            print("page test: the test page never reported")
            return 1
        r = reports[-1]
        print("PAGE " + json.dumps(r, sort_keys=True))
        if not r.get("title") or r.get("errors"):
            print("page test: the game did not start cleanly")
            return 1
        for name in ("title.png", "lobby.png"):
            if not os.path.isfile(os.path.join(a.out, name)):
                print("page test: no screenshot " + name)
                return 1
        return 0
    finally:
        if srv.poll() is None:
            srv.kill()


if __name__ == "__main__":
    sys.exit(main())

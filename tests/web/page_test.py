#!/usr/bin/env python3
"""The game page in headless Chromium, served with the signalling endpoint from one 127.0.0.1 origin.

    page_test.py --page build-web/page --server tools/page_server.py --out build-web/page_shots

Cases (--case):
  title  the title at 1280 x 720 (out/title.png), then our test page's key path through ONLINE VERSUS
         and HOST 1 v 1 (out/lobby.png): vlOnline must show the room waiting with its code, which the
         test page also writes into its own text (read back with --dump-dom).
  rtc    two of the browser's peer connections in one page must pass every message of the reliable
         spectator channel in order and open the unordered "inputs" one.
  match  --native EXE hosts with --online-rtc-host --online-auto through the page server's signalling;
         the page ("online_auto=1&prof") joins by the printed code typed as key events and its CPU
         plays the match: the desktop's "ONLINE RESULT ...", the page's own line on its console and
         its vlOnlineResult must agree on winner, frames and checksum, and a "PROF ms/frame over ..."
         line must reach the console.
  ui     the game ("?shaderlog") in a 640 x 360 CSS-pixel frame at device-pixel ratio 2: UI factor
         about 1.636 and a 2D canvas 440 high, out/ui_settings.png shows SETTINGS with the factor, and
         the shader keeper's lines reach the console (the title case, without the flag, has none).
Every case fails when the page raised an error.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

CHROME_FLAGS = ["--headless", "--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                "--window-size=1280,720", "--autoplay-policy=no-user-gesture-required", "--mute-audio",
                "--enable-logging=stderr", "--v=0", "--allow-loopback-in-peer-connection",
                "--disable-features=WebRtcHideLocalIpsWithMdns"]


ONLINE_RE = re.compile(r"^ONLINE RESULT side=(-?\d+) winner=(-?\d+) frames=(\d+) desyncs=(\d+) rollbacks=(\d+) "
                       r"max_depth=(\d+) checksum=(\d+)$")


def chrome(url, budget_ms, profile, shot=None, dom=False, extra=()):
    """Runs the browser on url; returns (console lines, the page's text when dom)."""
    cmd = ["chromium"] + CHROME_FLAGS + list(extra) + ["--user-data-dir=" + profile, "--timeout=%d" % budget_ms]
    cmd += ["--dump-dom"] if dom else ["--screenshot=" + shot]
    p = subprocess.run(cmd + [url], capture_output=True, text=True, timeout=budget_ms / 1000.0 + 60)
    return [l for l in p.stderr.splitlines() if "CONSOLE" in l], p.stdout


def page_failed(log):
    for line in log:
        if "Uncaught" in line or "Aborted" in line or "RuntimeError" in line:
            print("page test: the page failed: " + line)
            return True
    return False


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


def check_title(srv, origin, out, prof):
    log, _ = chrome(origin + "/page_test.html?case=title", 60000, os.path.join(prof, "a"),
                    shot=os.path.join(out, "title.png"))
    # The lobby: once for its picture and once for the page's text.
    more, _ = chrome(origin + "/page_test.html?case=host", 60000, os.path.join(prof, "b"),
                     shot=os.path.join(out, "lobby.png"))
    log += more
    more, dom = chrome(origin + "/page_test.html?case=host", 60000, os.path.join(prof, "c"), dom=True)
    log += more
    if page_failed(log):
        return 1
    if any("FX_ADD " in l or "SHADER_NEW " in l for l in log):
        print("page test: shader keeper lines without ?shaderlog")
        return 1
    reports = reports_of(srv)
    if len(reports) != 3:
        print("page test: want 3 reports from the test page, got %d" % len(reports))
        return 1
    for r in reports:
        print("PAGE " + json.dumps(r, sort_keys=True))
        if not r.get("title") or r.get("errors"):
            print("page test: the game did not start cleanly")
            return 1
    for r in reports[1:]:
        o = r.get("online") or {}
        if o.get("state") != "waiting" or not re.fullmatch(r"[A-HJ-NP-Z2-9]{4}", str(o.get("room", ""))):
            print("page test: vlOnline does not show a room waiting with its code: %s" % json.dumps(o))
            return 1
        if r.get("audio") != "running":
            print("page test: the page's sound is %s, not running" % r.get("audio"))
            return 1
    m = re.search(r"ROOM ([A-Z0-9]{4})", dom)
    if not m or m.group(1) != reports[2]["online"]["room"]:
        print("page test: the dumped page does not hold the room code")
        return 1
    print("ROOM " + m.group(1))
    for name in ("title.png", "lobby.png"):
        if not os.path.isfile(os.path.join(out, name)):
            print("page test: no screenshot " + name)
            return 1
    return 0


def check_ui(srv, origin, out, prof):
    log, _ = chrome(origin + "/page_test.html?case=ui&game=shaderlog", 60000, os.path.join(prof, "u"),
                    shot=os.path.join(out, "ui_settings.png"), extra=["--force-device-scale-factor=2"])
    if page_failed(log):
        return 1
    # "?shaderlog": the shader keeper logs the effect nodes it sees.
    if not any("FX_ADD " in l or "SHADER_NEW " in l for l in log):
        print("ui test: ?shaderlog put no shader keeper line on the console")
        return 1
    reports = reports_of(srv)
    if not reports:
        print("ui test: the page never reported")
        return 1
    r = reports[-1]
    print("UI factor=%s canvas_h=%s" % (r.get("ui_factor"), r.get("ui_canvas_h")))
    if r.get("errors") or not isinstance(r.get("ui_factor"), (int, float)):
        print("ui test: no factor: %s" % json.dumps(r))
        return 1
    if abs(r["ui_factor"] - 720.0 / 440.0) > 0.002 or r.get("ui_canvas_h") != 440:
        print("ui test: a 360-pixel-high page wants the factor 1.636 and a canvas 440 high")
        return 1
    return 0


def check_match(srv, origin, out, prof, native):
    home = tempfile.mkdtemp(prefix="velmora_page_host_")
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env["VELMORA_USER_DIR"] = home
    env["SDL_AUDIODRIVER"] = "dummy"
    out_path = os.path.join(home, "out.txt")
    with open(out_path, "w") as o, open(os.path.join(home, "err.txt"), "w") as e:
        host = subprocess.Popen([native, "--online-rtc-host", "--online-auto", "--online-signal=" + origin,
                                 "--online-stun="], stdout=o, stderr=e, env=env)
    try:
        def lines():
            with open(out_path) as f:
                return [l.rstrip("\n") for l in f]
        code = None
        deadline = time.monotonic() + 30
        while code is None and time.monotonic() < deadline and host.poll() is None:
            time.sleep(0.05)
            code = next((l[12:] for l in lines() if l.startswith("ONLINE ROOM ")), None)
        if not code:
            print("match test: the desktop host gave no room code: %s" % lines())
            return 1
        print("HOST ONLINE ROOM " + code)
        url = origin + "/page_test.html?case=join&code=" + code + "&game=online_auto%3D1%26prof&limit=210&w=320&h=180"
        log, _ = chrome(url, 230000, os.path.join(prof, "m"), shot=os.path.join(out, "match.png"))
        try:
            host.wait(timeout=20)
        except subprocess.TimeoutExpired:
            pass
        if page_failed(log):
            return 1
        reports = reports_of(srv)
        page = reports[-1] if reports else {}
        print("PAGE " + json.dumps(page, sort_keys=True))
        prof_lines = [l for l in log if "PROF ms/frame over " in l]
        if prof_lines:
            print("PAGE CONSOLE " + re.search(r"PROF ms/frame over [^\"]*", prof_lines[0]).group(0))
        desk = [ONLINE_RE.match(l).groups() for l in lines() if ONLINE_RE.match(l)]
        for l in lines():
            if l.startswith("ONLINE RESULT"):
                print("HOST " + l)
        # The page prints its own line to the console as well.
        page_lines = [re.search(r"ONLINE RESULT side=[^\"]*", l).group(0) for l in log if "ONLINE RESULT side=" in l]
        for l in page_lines:
            print("PAGE CONSOLE " + l)
        res = page.get("result") or {}
        if len(desk) != 1 or not res:
            print("match test: want one result from each side; host %s page %s" % (lines(), json.dumps(page)))
            return 1
        side, winner, frames, desyncs = desk[0][0], int(desk[0][1]), int(desk[0][2]), int(desk[0][3])
        if side != "0" or (winner, frames, int(desk[0][6])) != (res.get("winner"), res.get("frame"), res.get("checksum")):
            print("match test: the desktop and the page disagree")
            return 1
        seen = [ONLINE_RE.match(l).groups() for l in page_lines if ONLINE_RE.match(l)]
        if len(seen) != 1 or seen[0][0] != "1" or (seen[0][1], seen[0][2], seen[0][6]) != (desk[0][1], desk[0][2], desk[0][6]):
            print("match test: the page's console line does not match the desktop's")
            return 1
        if desyncs or res.get("desyncs") or frames <= 0:
            print("match test: desyncs or no frames")
            return 1
        if not prof_lines:
            print("match test: no PROF line reached the page's console during the fight")
            return 1
        return 0
    finally:
        if host.poll() is None:
            host.kill()
            host.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True)
    ap.add_argument("--server", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--case", choices=["title", "rtc", "match", "ui"], default="title")
    ap.add_argument("--native", help="the desktop program, for --case=match")
    a = ap.parse_args()
    if not shutil.which("chromium"):
        print("page test: chromium is not installed")
        return 1
    if a.case == "match" and not (a.native and os.path.isfile(a.native)):
        print("page test: --case=match needs --native naming the desktop program")
        return 1
    os.makedirs(a.out, exist_ok=True)
    srv = subprocess.Popen([sys.executable, a.server, "--root", a.page, "--port", "0", "--lifetime", "400"],
                           stdout=subprocess.PIPE, text=True)
    try:
        first = srv.stdout.readline().strip()
        if not first.startswith("PAGE LISTENING port="):
            print("page test: the server did not start: %r" % first)
            return 1
        origin = "http://127.0.0.1:" + first.split("=", 1)[1]
        with tempfile.TemporaryDirectory() as prof:
            if a.case == "rtc":
                log, _ = chrome(origin + "/rtc_test.html", 60000, os.path.join(prof, "r"),
                                shot=os.path.join(a.out, "rtc.png"))
                return check_rtc(srv, log)
            if a.case == "match":
                return check_match(srv, origin, a.out, prof, a.native)
            if a.case == "ui":
                return check_ui(srv, origin, a.out, prof)
            return check_title(srv, origin, a.out, prof)
    finally:
        if srv.poll() is None:
            srv.kill()


if __name__ == "__main__":
    sys.exit(main())

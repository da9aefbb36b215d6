#!/usr/bin/env python3
"""Unattended online runs of the real executable on loopback: two players (and a viewer) as separate
processes over ENet, or through the signalling server and the WebRTC link, each printing its result
lines. Every process has a time limit and its own user folder; nothing leaves 127.0.0.1.

usage: online_runs.py EXE CASE     (CASE: enet, enet_tag, enet_watch, enet_rematch, killed, rtc, no_endpoint)
"""
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SIGNAL_SERVER = os.path.join(HERE, "..", "..", "tools", "signal_server.py")
LIMIT = 90.0   # seconds any one process may run

ONLINE_RE = re.compile(r"^ONLINE RESULT side=(-?\d+) winner=(-?\d+) frames=(\d+) desyncs=(\d+) rollbacks=(\d+) "
                       r"max_depth=(\d+) checksum=(\d+)$")
SPECTATE_RE = re.compile(r"^SPECTATE RESULT epoch=(\d+) winner=(-?\d+) frames=(\d+) checksum=(\d+)$")


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def free_udp_pair():
    """A UDP port p with p + 1 also free (the players' port and the viewers')."""
    for _ in range(200):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind(("127.0.0.1", 0))
        p = s.getsockname()[1]
        s.close()
        if p >= 65534:
            continue
        t = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            t.bind(("127.0.0.1", p + 1))
            return p
        except OSError:
            continue
        finally:
            t.close()
    fail("no free UDP port pair on loopback")


class Proc:
    def __init__(self, exe, args, name, extra_env=None):
        self.name = name
        self.dir = tempfile.mkdtemp(prefix="velmora_online_" + name + "_")
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        env["VELMORA_USER_DIR"] = self.dir
        env["SDL_AUDIODRIVER"] = "dummy"
        env.update(extra_env or {})
        self.out_path = os.path.join(self.dir, "out.txt")
        self.err_path = os.path.join(self.dir, "err.txt")
        self.out = open(self.out_path, "w")
        self.err = open(self.err_path, "w")
        self.p = subprocess.Popen([exe] + args, stdout=self.out, stderr=self.err, env=env)
        self.started = time.monotonic()

    def lines(self):
        with open(self.out_path) as f:
            return [l.rstrip("\n") for l in f]

    def stderr(self):
        with open(self.err_path) as f:
            return f.read()

    def wait(self, limit=LIMIT):
        try:
            return self.p.wait(timeout=max(0.1, limit - (time.monotonic() - self.started)))
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()
            fail("%s did not end within %.0f s; out: %s err: %s" % (self.name, limit, self.lines(), self.stderr()))

    def stop(self):
        if self.p.poll() is None:
            self.p.kill()
            self.p.wait()
        self.out.close()
        self.err.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def results(proc, regex):
    return [regex.match(l).groups() for l in proc.lines() if regex.match(l)]


def check_pair(host, guest, matches):
    """Each player printed one line per match, equal in winner, frames and checksum, and no desync."""
    h, g = results(host, ONLINE_RE), results(guest, ONLINE_RE)
    if len(h) != matches or len(g) != matches:
        fail("want %d result lines each; host %s guest %s" % (matches, host.lines(), guest.lines()))
    for a, b in zip(h, g):
        if a[0] != "0" or b[0] != "1":
            fail("sides %s and %s" % (a[0], b[0]))
        if (a[1], a[2], a[6]) != (b[1], b[2], b[6]):
            fail("the players disagree: %s vs %s" % (a, b))
        if a[3] != "0" or b[3] != "0":
            fail("desyncs: %s %s" % (a, b))
        if int(a[2]) <= 0:
            fail("no frames played: %s" % (a,))
    return h


def enet(exe, extra, matches, viewer=False):
    port = free_udp_pair()
    common = ["--online-auto", "--online-enet-port=%d" % port] + extra
    host = Proc(exe, ["--online-enet=host"] + common, "host")
    procs = [host]
    try:
        time.sleep(0.3)
        guest = Proc(exe, ["--online-enet=join"] + common, "guest")
        procs.append(guest)
        watcher = None
        if viewer:
            watcher = Proc(exe, ["--online-enet=watch"] + common, "watch")
            procs.append(watcher)
        for p in procs:
            code = p.wait()
            if code != 0 or "online: " in p.stderr():
                fail("%s exited %d: %s" % (p.name, code, p.stderr()))
        h = check_pair(host, guest, matches)
        if matches > 1 and len(set(r[6] for r in h)) < 1:
            fail("no checksums")
        if watcher:
            w = results(watcher, SPECTATE_RE)
            if len(w) != matches:
                fail("viewer printed %s" % (watcher.lines(),))
            for k, (line, mine) in enumerate(zip(w, h)):
                if int(line[0]) != k or (line[1], line[2], line[3]) != (mine[1], mine[2], mine[6]):
                    fail("viewer saw %s, the players %s" % (line, mine))
        print("ok: %s" % [l for p in procs for l in p.lines()])
    finally:
        for p in procs:
            p.stop()


def killed(exe):
    """A guest killed mid-fight: the host goes back to the lobby with the message and stops, no hang."""
    port = free_udp_pair()
    state_log = tempfile.mktemp(prefix="velmora_online_state_")
    common = ["--online-auto", "--online-enet-port=%d" % port]
    host = Proc(exe, ["--online-enet=host"] + common, "host", {"VELMORA_STATE_LOG": state_log})
    guest = Proc(exe, ["--online-enet=join"] + common, "guest")
    try:
        deadline = time.monotonic() + LIMIT
        fighting = False
        while time.monotonic() < deadline and not fighting:
            time.sleep(0.05)
            if os.path.exists(state_log):
                with open(state_log) as f:
                    for l in f:
                        j = json.loads(l)
                        fighting = fighting or (j.get("screen") == "fight" and j.get("stepped"))
        if not fighting:
            fail("the fight never started")
        guest.p.send_signal(signal.SIGKILL)
        guest.p.wait()
        t0 = time.monotonic()
        code = host.wait(limit=(time.monotonic() - host.started) + 45.0)
        took = time.monotonic() - t0
        screens = []
        with open(state_log) as f:
            screens = [json.loads(l).get("screen") for l in f]
        if code != 1 or "online: " not in host.stderr():
            fail("host exited %d: %s" % (code, host.stderr()))
        if screens[-1] != "online":
            fail("the host ended on %s" % screens[-1])
        if results(host, ONLINE_RE):
            fail("a result line for a match that never ended")
        print("ok: host back in the lobby %.1f s after the kill: %s" % (took, host.stderr().strip()))
    finally:
        host.stop()
        guest.stop()
        if os.path.exists(state_log):
            os.remove(state_log)


def rtc(exe):
    """Through the signalling server and the WebRTC link: the host prints its room code once, the guest
    and a viewer come in by that code."""
    srv = subprocess.Popen([sys.executable, SIGNAL_SERVER, "--port", "0"], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
    procs = []
    try:
        line = srv.stdout.readline()
        m = re.search(r"(\d+)\s*$", line.strip())
        if not m:
            fail("signalling server said %r" % line)
        site = "--online-signal=http://127.0.0.1:%s" % m.group(1)
        common = ["--online-auto", site, "--online-stun="]
        host = Proc(exe, ["--online-rtc-host"] + common, "host")
        procs.append(host)
        code = None
        deadline = time.monotonic() + 30.0
        while time.monotonic() < deadline and code is None:
            time.sleep(0.05)
            for l in host.lines():
                if l.startswith("ONLINE ROOM "):
                    code = l[len("ONLINE ROOM "):]
            if host.p.poll() is not None:
                break
        if not code:
            fail("no room code: %s %s" % (host.lines(), host.stderr()))
        guest = Proc(exe, ["--online-rtc-join=" + code] + common, "guest")
        procs.append(guest)
        watcher = Proc(exe, ["--online-rtc-watch=" + code] + common, "watch")
        procs.append(watcher)
        for p in procs:
            c = p.wait()
            if c != 0 or "online: " in p.stderr():
                fail("%s exited %d: %s" % (p.name, c, p.stderr()))
        if sum(1 for l in host.lines() if l.startswith("ONLINE ROOM ")) != 1:
            fail("the room code was not printed exactly once: %s" % host.lines())
        h = check_pair(host, guest, 1)
        w = results(watcher, SPECTATE_RE)
        if len(w) != 1 or (w[0][1], w[0][2], w[0][3]) != (h[0][1], h[0][2], h[0][6]):
            fail("viewer %s, players %s" % (watcher.lines(), h))
        print("ok: %s" % [l for p in procs for l in p.lines()])
    finally:
        for p in procs:
            p.stop()
        srv.terminate()
        try:
            srv.wait(timeout=5)
        except subprocess.TimeoutExpired:
            srv.kill()


def no_endpoint(exe):
    """An endpoint that does not answer: the host's lobby shows the failure, the run says it and stops."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()   # nothing listens there now
    host = Proc(exe, ["--online-rtc-host", "--online-auto", "--online-signal=http://127.0.0.1:%d" % port,
                      "--online-stun="], "host")
    try:
        code = host.wait(limit=30.0)
        err = host.stderr()
        if code != 1 or "online: Couldn't create a room (" not in err:
            fail("exit %d, stderr %r" % (code, err))
        if any(l.startswith("ONLINE ROOM ") for l in host.lines()):
            fail("a room code without a room: %s" % host.lines())
        print("ok: " + err.strip())
    finally:
        host.stop()


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    exe, case = sys.argv[1], sys.argv[2]
    if case == "enet":
        enet(exe, [], 1)
    elif case == "enet_tag":
        enet(exe, ["--online-tag"], 1)
    elif case == "enet_watch":
        enet(exe, [], 1, viewer=True)
    elif case == "enet_rematch":
        enet(exe, ["--online-rematch"], 2, viewer=True)
    elif case == "killed":
        killed(exe)
    elif case == "rtc":
        rtc(exe)
    elif case == "no_endpoint":
        no_endpoint(exe)
    else:
        fail("unknown case " + case)


if __name__ == "__main__":
    main()

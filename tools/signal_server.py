#!/usr/bin/env python3
"""Signalling endpoint for online rooms: create, join, watch, msg and poll over HTTP POST with JSON.

Rooms live in memory, or in Redis when --redis names a URL, so that several instances behind one load
balancer serve the same rooms. Only the Python standard library is used (Redis is spoken directly).

    python3 tools/signal_server.py [--bind 127.0.0.1] [--port 8790] [--redis redis://127.0.0.1:6379/0]
                                   [--ttl 900]

The first line on standard output is "SIGNAL LISTENING port=N" once the socket is bound (port 0 picks a
free one).
"""

import argparse
import json
import secrets
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CODE_ABC = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789"   # the symbols a player can type
MAX_BODY = 16 * 1024          # bytes of one request (an offer with its SDP fits easily)
MAX_MAILBOX = 512             # messages kept per role and room
MAX_POLL = 64                 # messages returned by one poll
MAX_SPECTATORS = 4
MAX_ROOMS = 10000             # in memory
DEFAULT_TTL = 900             # seconds a room lives past its last request


class Reply(Exception):
    def __init__(self, status, body):
        super().__init__(status)
        self.status = status
        self.body = body


def valid_code(code):
    return isinstance(code, str) and len(code) == 4 and all(c in CODE_ABC for c in code)


def valid_role(role):
    if not isinstance(role, str):
        return False
    if role in ("a", "b"):
        return True
    return len(role) == 2 and role[0] == "s" and role[1] in "1234"


class MemoryRooms:
    """Rooms in this process. Thread-safe: the server handles requests on threads of its own."""

    def __init__(self, ttl):
        self.ttl = ttl
        self.lock = threading.Lock()
        self.rooms = {}   # code -> {"until": t, "specs": n, "boxes": {role: [entries]}}

    def _sweep(self, now):
        dead = [c for c, r in self.rooms.items() if r["until"] < now]
        for c in dead:
            del self.rooms[c]

    def _room(self, code, now):
        r = self.rooms.get(code)
        if r is None or r["until"] < now:
            raise Reply(404, {"error": "no such room"})
        r["until"] = now + self.ttl
        return r

    def create(self):
        now = time.time()
        with self.lock:
            self._sweep(now)
            if len(self.rooms) >= MAX_ROOMS:
                raise Reply(503, {"error": "busy"})
            for _ in range(64):
                code = "".join(secrets.choice(CODE_ABC) for _ in range(4))
                if code not in self.rooms:
                    self.rooms[code] = {"until": now + self.ttl, "specs": 0, "boxes": {}}
                    return code
        raise Reply(503, {"error": "busy"})

    def touch(self, code):
        with self.lock:
            self._room(code, time.time())

    def add_spectator(self, code):
        with self.lock:
            r = self._room(code, time.time())
            if r["specs"] >= MAX_SPECTATORS:
                raise Reply(409, {"error": "room full"})
            r["specs"] += 1
            return "s%d" % r["specs"]

    def spectator_known(self, code, role):
        with self.lock:
            r = self._room(code, time.time())
            return int(role[1]) <= r["specs"]

    def push(self, code, to, entry_without_index):
        with self.lock:
            r = self._room(code, time.time())
            box = r["boxes"].setdefault(to, [])
            if len(box) >= MAX_MAILBOX:
                raise Reply(429, {"error": "mailbox full"})
            entry = dict(entry_without_index, i=len(box))
            box.append(entry)
            return entry["i"]

    def read(self, code, role, since):
        with self.lock:
            r = self._room(code, time.time())
            box = r["boxes"].get(role, [])
            return box[since:since + MAX_POLL]


class Redis:
    """Just enough of the Redis protocol for the rooms: commands in, replies out, one connection."""

    def __init__(self, url):
        u = urllib.parse.urlparse(url)
        if u.scheme != "redis":
            raise ValueError("redis URL must start with redis://")
        self.host = u.hostname or "127.0.0.1"
        self.port = u.port or 6379
        self.db = int((u.path or "/0").lstrip("/") or 0)
        self.password = urllib.parse.unquote(u.password) if u.password else None
        self.lock = threading.Lock()
        self.sock = None
        self.buf = b""

    def _connect(self):
        self.sock = socket.create_connection((self.host, self.port), timeout=5)
        self.buf = b""
        if self.password:
            self._call("AUTH", self.password)
        if self.db:
            self._call("SELECT", str(self.db))

    def _line(self):
        while b"\r\n" not in self.buf:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("redis closed the connection")
            self.buf += chunk
        line, self.buf = self.buf.split(b"\r\n", 1)
        return line

    def _exact(self, n):
        while len(self.buf) < n + 2:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("redis closed the connection")
            self.buf += chunk
        data, self.buf = self.buf[:n], self.buf[n + 2:]
        return data

    def _reply(self):
        line = self._line()
        kind, rest = line[:1], line[1:]
        if kind == b"+":
            return rest.decode()
        if kind == b"-":
            raise RuntimeError("redis: " + rest.decode(errors="replace"))
        if kind == b":":
            return int(rest)
        if kind == b"$":
            n = int(rest)
            return None if n < 0 else self._exact(n)
        if kind == b"*":
            n = int(rest)
            return None if n < 0 else [self._reply() for _ in range(n)]
        raise RuntimeError("redis: unexpected reply")

    def _call(self, *args):
        out = [b"*%d\r\n" % len(args)]
        for a in args:
            b = a if isinstance(a, bytes) else str(a).encode()
            out.append(b"$%d\r\n%s\r\n" % (len(b), b))
        self.sock.sendall(b"".join(out))
        return self._reply()

    def call(self, *args):
        with self.lock:
            for attempt in (0, 1):
                try:
                    if self.sock is None:
                        self._connect()
                    return self._call(*args)
                except (OSError, ConnectionError):
                    self.sock = None
                    if attempt:
                        raise Reply(503, {"error": "storage unavailable"})


class RedisRooms:
    """Rooms in Redis: vlsig:room:CODE (marks the room), vlsig:specs:CODE (spectator count) and
    vlsig:box:CODE:ROLE (a list of JSON entries); every key lives ttl seconds past its room's last use."""

    def __init__(self, url, ttl):
        self.r = Redis(url)
        self.ttl = ttl
        self.r.call("PING")

    def _keys(self, code):
        return ["vlsig:room:" + code, "vlsig:specs:" + code] + ["vlsig:box:%s:%s" % (code, role)
                                                                for role in ("a", "b", "s1", "s2", "s3", "s4")]

    def _room(self, code):
        if not self.r.call("EXISTS", "vlsig:room:" + code):
            raise Reply(404, {"error": "no such room"})
        for k in self._keys(code):
            self.r.call("EXPIRE", k, self.ttl)

    def create(self):
        for _ in range(64):
            code = "".join(secrets.choice(CODE_ABC) for _ in range(4))
            if self.r.call("SET", "vlsig:room:" + code, "1", "NX", "EX", self.ttl) == "OK":
                return code
        raise Reply(503, {"error": "busy"})

    def touch(self, code):
        self._room(code)

    def add_spectator(self, code):
        self._room(code)
        n = self.r.call("INCR", "vlsig:specs:" + code)
        self.r.call("EXPIRE", "vlsig:specs:" + code, self.ttl)
        if n > MAX_SPECTATORS:
            self.r.call("DECR", "vlsig:specs:" + code)
            raise Reply(409, {"error": "room full"})
        return "s%d" % n

    def spectator_known(self, code, role):
        self._room(code)
        n = self.r.call("GET", "vlsig:specs:" + code)
        return n is not None and int(role[1]) <= int(n)

    def push(self, code, to, entry_without_index):
        self._room(code)
        key = "vlsig:box:%s:%s" % (code, to)
        if self.r.call("LLEN", key) >= MAX_MAILBOX:
            raise Reply(429, {"error": "mailbox full"})
        # The index is the entry's place in the list, known only once it is in: store it without one
        # and add it on reading.
        n = self.r.call("RPUSH", key, json.dumps(entry_without_index, separators=(",", ":")))
        self.r.call("EXPIRE", key, self.ttl)
        return n - 1

    def read(self, code, role, since):
        self._room(code)
        raw = self.r.call("LRANGE", "vlsig:box:%s:%s" % (code, role), since, since + MAX_POLL - 1) or []
        out = []
        for k, item in enumerate(raw):
            e = json.loads(item)
            e["i"] = since + k
            out.append(e)
        return out


def handle(rooms, req):
    if not isinstance(req, dict):
        raise Reply(400, {"error": "not an object"})
    op = req.get("op")
    if op == "create":
        return {"room": rooms.create()}
    code = req.get("room")
    if not valid_code(code):
        raise Reply(400, {"error": "bad room"})
    if op == "join":
        if req.get("role") not in ("a", "b"):
            raise Reply(400, {"error": "bad role"})
        rooms.touch(code)
        return {"ok": True}
    if op == "watch":
        return {"role": rooms.add_spectator(code)}
    role = req.get("role")
    if not valid_role(role):
        raise Reply(400, {"error": "bad role"})
    if role[0] == "s" and not rooms.spectator_known(code, role):
        raise Reply(403, {"error": "unknown role"})
    if op == "msg":
        to = req.get("to")
        m = req.get("m")
        if not valid_role(to) or to == role:
            raise Reply(400, {"error": "bad recipient"})
        if to[0] == "s" and not rooms.spectator_known(code, to):
            raise Reply(403, {"error": "unknown role"})
        if not isinstance(m, dict):
            raise Reply(400, {"error": "bad message"})
        return {"ok": True, "i": rooms.push(code, to, {"from": role, "m": m})}
    if op == "poll":
        since = req.get("since", 0)
        if not isinstance(since, int) or isinstance(since, bool) or since < 0 or since > MAX_MAILBOX:
            raise Reply(400, {"error": "bad since"})
        return {"msgs": rooms.read(code, role, since)}
    raise Reply(400, {"error": "unknown op"})


def make_handler(rooms):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "signal/1"

        def log_message(self, fmt, *args):   # quiet: one line per request would flood the tests
            pass

        def _send(self, status, body):
            data = json.dumps(body, separators=(",", ":")).encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            self._send(405, {"error": "POST only"})

        def do_POST(self):
            try:
                n = int(self.headers.get("Content-Length", ""))
            except ValueError:
                self.close_connection = True
                return self._send(411, {"error": "length required"})
            if n < 0 or n > MAX_BODY:
                self.close_connection = True
                return self._send(413, {"error": "too large"})
            raw = self.rfile.read(n)
            try:
                req = json.loads(raw.decode("utf-8"))
            except (UnicodeDecodeError, ValueError, RecursionError):
                return self._send(400, {"error": "not JSON"})
            try:
                self._send(200, handle(rooms, req))
            except Reply as r:
                self._send(r.status, r.body)
            except Exception as e:   # a fault of ours: the client sees a plain 500, we see why
                print("signal: internal error: %r" % (e,), file=sys.stderr, flush=True)
                self._send(500, {"error": "internal"})

    return Handler


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8790)
    ap.add_argument("--redis", default="", help="redis://host:port/db; rooms in memory when empty")
    ap.add_argument("--ttl", type=int, default=DEFAULT_TTL, help="seconds a room lives past its last use")
    a = ap.parse_args(argv)
    if a.ttl < 1:
        ap.error("--ttl must be at least 1")
    try:
        rooms = RedisRooms(a.redis, a.ttl) if a.redis else MemoryRooms(a.ttl)
    except (ValueError, Reply, OSError, RuntimeError) as e:
        print("signal: cannot use redis %s: %s" % (a.redis, e), file=sys.stderr)
        return 2
    ThreadingHTTPServer.daemon_threads = True
    try:
        srv = ThreadingHTTPServer((a.bind, a.port), make_handler(rooms))
    except OSError as e:
        print("signal: cannot listen on %s:%d: %s" % (a.bind, a.port, e), file=sys.stderr)
        return 2
    print("SIGNAL LISTENING port=%d" % srv.server_address[1], flush=True)
    try:
        srv.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

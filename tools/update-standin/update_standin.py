#!/usr/bin/env python3
"""Stand-in for the update endpoint: serves a folder over HTTP on a loopback
address, with byte ranges, and lets a test inject faults per path.

    update_standin.py --host 127.0.0.x --port 0 --root DIR

Prints "update-standin listening on HOST:PORT" once it listens (port 0 picks
a free one). Control lines on stdin, each answered with one line "ok ..." or
"err ...":

    fault PATH none          clear the fault of PATH (a URL path, "/a/b")
    fault PATH norange       answer 200 with the whole file, Range ignored
    fault PATH drop N        send the headers and N body bytes, then close
    fault PATH slow          send the body in 64 KiB pieces, 20 ms apart
    fault PATH range0        answer 206 from byte 0 whatever was asked
    fault PATH redirect      answer 302 to the same path
    fault PATH auth          answer 401 with WWW-Authenticate
    fault PATH notfound      answer 404 with a body
    requests PATH            ok <number of requests for PATH>
    ranges PATH              ok <Range headers in order, "|"-joined, "-" for none>
    sent PATH                ok <body bytes sent for PATH>
    reset                    clear faults and counters

The program ends when stdin closes.
"""

import argparse
import http.server
import os
import re
import socketserver
import sys
import threading
import time
import urllib.parse

LOCK = threading.Lock()
FAULTS = {}
STATS = {}

RANGE_RE = re.compile(r"^bytes=(\d*)-(\d*)$")


def stats_for(path):
    s = STATS.get(path)
    if s is None:
        s = {"requests": 0, "ranges": [], "sent": 0}
        STATS[path] = s
    return s


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "update-standin"

    def log_message(self, fmt, *args):
        pass

    def add_sent(self, path, n):
        with LOCK:
            stats_for(path)["sent"] += n

    def simple(self, code, headers=(), body=b""):
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if body and self.command != "HEAD":
            self.wfile.write(body)

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        range_header = self.headers.get("Range")
        with LOCK:
            s = stats_for(path)
            s["requests"] += 1
            s["ranges"].append(range_header if range_header is not None else "-")
            fault = FAULTS.get(path, ("none",))

        kind = fault[0]
        if kind == "redirect":
            self.simple(302, [("Location", path)], b"moved")
            return
        if kind == "auth":
            self.simple(401, [("WWW-Authenticate", 'Basic realm="orvo"')], b"authenticate")
            return
        if kind == "notfound":
            self.simple(404, [("Content-Type", "text/plain")], b"not found here")
            return

        local = self.local_path(path)
        if local is None or not os.path.isfile(local):
            self.simple(404, [("Content-Type", "text/plain")], b"no such file")
            return
        size = os.path.getsize(local)

        start, end, status = 0, size - 1, 200
        if kind == "range0":
            status = 206
        elif range_header is not None and kind != "norange":
            m = RANGE_RE.match(range_header.strip())
            if m and (m.group(1) or m.group(2)):
                if m.group(1):
                    start = int(m.group(1))
                    if m.group(2):
                        end = min(int(m.group(2)), size - 1)
                else:
                    start = max(0, size - int(m.group(2)))
                if start >= size or start > end:
                    self.simple(416, [("Content-Range", "bytes */%d" % size)], b"")
                    return
                status = 206

        length = end - start + 1 if size > 0 else 0
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(length))
        self.send_header("Accept-Ranges", "bytes")
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end, size))
        if kind == "drop":
            self.send_header("Connection", "close")
        self.end_headers()
        if self.command == "HEAD":
            return

        limit = length
        if kind == "drop":
            limit = min(length, int(fault[1]))
            self.close_connection = True
        self.wfile.flush()
        with open(local, "rb") as f:
            try:
                if kind == "slow":
                    sent = self.send_slowly(f, start, limit)
                else:
                    sent = self.connection.sendfile(f, start, limit) if limit > 0 else 0
            except (BrokenPipeError, ConnectionResetError):
                sent = 0
        self.add_sent(path, sent)
        if kind == "drop":
            try:
                self.connection.shutdown(2)
            except OSError:
                pass

    def send_slowly(self, f, start, limit):
        f.seek(start)
        sent = 0
        while sent < limit:
            piece = f.read(min(65536, limit - sent))
            if not piece:
                break
            try:
                self.wfile.write(piece)
            except (BrokenPipeError, ConnectionResetError):
                break
            sent += len(piece)
            time.sleep(0.02)
        return sent

    def local_path(self, path):
        parts = [p for p in urllib.parse.unquote(path).split("/") if p]
        if any(p in (".", "..") or "\\" in p for p in parts):
            return None
        return os.path.join(self.server.root, *parts)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def control(line):
    words = line.split()
    if not words:
        return "err empty"
    cmd = words[0]
    with LOCK:
        if cmd == "fault" and len(words) >= 3:
            path, kind = words[1], words[2]
            if kind == "none":
                FAULTS.pop(path, None)
            elif kind in ("norange", "range0", "slow", "redirect", "auth", "notfound"):
                FAULTS[path] = (kind,)
            elif kind == "drop" and len(words) == 4 and words[3].isdigit():
                FAULTS[path] = (kind, int(words[3]))
            else:
                return "err bad fault"
            return "ok"
        if cmd == "requests" and len(words) == 2:
            return "ok %d" % stats_for(words[1])["requests"]
        if cmd == "ranges" and len(words) == 2:
            return "ok " + "|".join(stats_for(words[1])["ranges"])
        if cmd == "sent" and len(words) == 2:
            return "ok %d" % stats_for(words[1])["sent"]
        if cmd == "reset" and len(words) == 1:
            FAULTS.clear()
            STATS.clear()
            return "ok"
    return "err unknown command"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True)
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--root", required=True)
    args = ap.parse_args()
    if not args.host.startswith("127."):
        print("err host must be a loopback address", flush=True)
        return 2

    server = Server((args.host, args.port), Handler)
    server.root = os.path.abspath(args.root)
    host, port = server.server_address[:2]
    print("update-standin listening on %s:%d" % (host, port), flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    for line in sys.stdin:
        print(control(line.strip()), flush=True)
    server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())

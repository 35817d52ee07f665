#!/usr/bin/env python3
"""Bytes on the wire and the waits of a first visit to the browser build, over a 2 MB/s link.

    python3 bench/web_wire.py [--rate BYTES_PER_S] [--runs N] NAME=SITE[:SERVE_PY] ...

Each SITE (a build-web/web folder) is visited in a fresh headless Chromium
(tests/web/first_visit.mjs) from two servers, both on 127.0.0.1 and both held to the same rate for
everything they send (the page, the program, the packs and the service worker's own requests):

- plain: a static server that compresses only .js and .wasm (on the fly, gzip), as a simple host
  does, and answers If-Modified-Since;
- serve.py: SERVE_PY (default: platform/web/serve.py), the project's own server, as it was for
  that build.

Prints, per site and server: bytes sent before the start picture is painted, before home, and
in all (until nothing has been sent for three seconds); and the milliseconds to the start
picture and to home (the start picture tapped as soon as it takes the tap). The median of N
runs (default 1), taken round by round (each site and server once a round). With --files, also
every file sent before home and its bytes (headers included), from the first round.
"""
import argparse
import gzip
import http.server
import runpy
import os
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


class Link:
    """One shared pipe of `rate` bytes a second: every byte any answer sends goes through it."""

    def __init__(self, rate):
        self.rate = rate
        self.lock = threading.Lock()
        self.free_at = time.monotonic()
        self.sent = 0
        self.last = time.monotonic()
        self.record = [(0.0, 0, "")]  # (wall clock, bytes sent by then, the file that chunk was of)

    def send(self, raw, data, path=""):
        for i in range(0, len(data), 16384):
            chunk = data[i:i + 16384]
            with self.lock:
                now = time.monotonic()
                self.free_at = max(self.free_at, now) + len(chunk) / self.rate
                wait = self.free_at - now
                self.last = now
            if wait > 0:
                time.sleep(wait)
            raw.write(chunk)
            with self.lock:
                self.sent += len(chunk)
                self.record.append((time.time(), self.sent, path))

    def sent_by(self, wall_ms):
        with self.lock:
            return max((b for t, b, _ in self.record if t * 1000 <= wall_ms), default=0)

    def files_by(self, wall_ms):
        """File -> bytes of it sent by then."""
        out, before = {}, 0
        with self.lock:
            for t, b, path in self.record:
                if t * 1000 <= wall_ms and path:
                    out[path] = out.get(path, 0) + b - before
                before = b
        return out


class Metered:
    """The handler's output, through the link."""

    def __init__(self, raw, link, handler):
        self.raw, self.link, self.handler = raw, link, handler

    def write(self, data):
        self.link.send(self.raw, bytes(data), getattr(self.handler, "path", "").split("?")[0])
        return len(data)

    def flush(self):
        self.raw.flush()

    def __getattr__(self, name):
        return getattr(self.raw, name)


def metered(base, link):
    class Handler(base):
        def setup(self):
            super().setup()
            self.wfile = Metered(self.wfile, link, self)

        def log_message(self, *args):
            pass

    return Handler


class Plain(http.server.SimpleHTTPRequestHandler):
    """A simple static host: files as they are, but .js and .wasm gzipped when the browser takes
    gzip; Last-Modified and If-Modified-Since as the standard library does them."""

    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".svg": "image/svg+xml", ".data": "application/octet-stream"}

    def send_head(self):
        path = self.translate_path(self.path)
        if (os.path.isfile(path) and path.endswith((".js", ".wasm"))
                and "gzip" in self.headers.get("Accept-Encoding", "")):
            st = os.stat(path)
            since = self.headers.get("If-Modified-Since")
            modified = self.date_time_string(st.st_mtime)
            if since == modified:
                self.send_response(304)
                self.end_headers()
                return None
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), 6)
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Last-Modified", modified)
            self.end_headers()
            import io
            return io.BytesIO(body)
        return super().send_head()


def load_serve_py(path):
    return runpy.run_path(path, run_name=f"serve_{abs(hash(path))}")["Handler"]


def visit(site, handler_base, rate):
    link = Link(rate)
    import functools
    handler = functools.partial(metered(handler_base, link), directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    node = subprocess.Popen(["node", os.path.join(ROOT, "tests/web/first_visit.mjs"), url],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    got = {}
    try:
        for line in node.stdout:
            word, *rest = line.split()
            if word == "quiet?":
                quiet = time.monotonic() - link.last > 3.0
                node.stdin.write("yes\n" if quiet else "no\n")
                node.stdin.flush()
                continue
            got[word] = (int(rest[0]), link.sent_by(int(rest[1])), int(rest[1]))
    finally:
        node.wait()
        server.shutdown()
    if node.returncode != 0 or "idle" not in got:
        sys.exit(f"web_wire: the visit to {site} failed")
    return {
        "files": link.files_by(got["home"][2]),
        "picture_bytes": got["picture"][1], "home_bytes": got["home"][1], "all_bytes": got["idle"][1],
        "picture_ms": got["picture"][0], "ready_ms": got["ready"][0], "home_ms": got["home"][0],
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--rate", type=float, default=2e6)
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--files", action="store_true", help="list each file sent before home")
    ap.add_argument("sites", nargs="+", metavar="NAME=SITE[:SERVE_PY]")
    a = ap.parse_args()
    print(f"{'site':<8} {'server':<9} {'bytes: picture':>15} {'home':>10} {'all':>11}"
          f" {'ms: picture':>12} {'ready':>7} {'home':>7}")
    cases = []
    for named_site in a.sites:
        name, rest = named_site.split("=", 1)
        site, _, serve_py = rest.partition(":")
        serve_py = serve_py or os.path.join(ROOT, "platform/web/serve.py")
        cases += [(name, site, kind, base) for kind, base in (("plain", Plain), ("serve.py", load_serve_py(serve_py)))]
    # Round by round, every case once a round: on a shared machine a change of load then falls on
    # all of them alike, not on whichever came last.
    runs = {i: [] for i in range(len(cases))}
    for _ in range(a.runs):
        for i, (_, site, _, base) in enumerate(cases):
            runs[i].append(visit(site, base, a.rate))
    for i, (name, _, kind, _) in enumerate(cases):
        m = {k: statistics.median(r[k] for r in runs[i]) for k in runs[i][0] if k != "files"}
        print(f"{name:<8} {kind:<9} {m['picture_bytes'] / 1e6:>13.2f}MB {m['home_bytes'] / 1e6:>8.2f}MB"
              f" {m['all_bytes'] / 1e6:>9.2f}MB {m['picture_ms']:>12.0f} {m['ready_ms']:>7.0f} {m['home_ms']:>7.0f}",
              flush=True)
        if a.files:
            for path, sent in sorted(runs[i][0]["files"].items(), key=lambda kv: -kv[1]):
                print(f"{'':<19}{sent / 1e3:>10.1f} kB  {path}")

if __name__ == "__main__":
    main()

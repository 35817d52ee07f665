#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 only (never another address).

    python3 platform/web/serve.py SITE [PORT]

PORT 0 (the default) takes a free one. Prints "serving http://127.0.0.1:PORT/" once it listens.

Answers as a real static server does: a file's `.gz` copy to a browser that accepts gzip, an
ETag and a Last-Modified on every file (so a second request for it is answered "304 Not
Modified"), and single byte ranges ("206 Partial Content").
"""
import email.utils
import functools
import http.server
import os
import re
import sys

RANGE = re.compile(r"^bytes=(\d*)-(\d*)$")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".svg": "image/svg+xml",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's slash
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        # The program compresses well (the packs' pictures and sounds do not): a browser that
        # accepts gzip gets the copy that tools/web_packs.py wrote beside it.
        body_path, encoding = path, None
        if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(path + ".gz"):
            body_path, encoding = path + ".gz", "gzip"
        st = os.stat(body_path)
        size = st.st_size
        # The validators name the representation sent, so the gzip copy has its own tag.
        etag = '"%x-%x%s"' % (st.st_mtime_ns, size, "-gz" if encoding else "")
        modified = email.utils.formatdate(st.st_mtime, usegmt=True)

        if self.not_modified(etag, st.st_mtime):
            self.send_response(304)
            self.send_validators(etag, modified, encoding)
            self.end_headers()
            return None

        start, end = 0, size - 1
        ranged = False
        wanted = self.headers.get("Range")
        if wanted and self.range_applies(etag, st.st_mtime):
            m = RANGE.match(wanted.strip())
            first, last = (m.group(1), m.group(2)) if m else ("", "")
            if m and (first or last):
                if first:
                    start, end = int(first), min(int(last), size - 1) if last else size - 1
                else:  # the last N bytes
                    start = max(0, size - int(last))
                if start >= size or start > end:
                    self.send_response(416)
                    self.send_header("Content-Range", f"bytes */{size}")
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return None
                ranged = True

        f = open(body_path, "rb")
        f.seek(start)
        self.send_response(206 if ranged else 200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_validators(etag, modified, encoding)
        if ranged:
            self.send_header("Content-Range", f"bytes {start}-{end}/{size}")
        self.send_header("Content-Length", str(end - start + 1))
        self.end_headers()
        self.remaining = end - start + 1
        return f

    def copyfile(self, source, outputfile):
        left = getattr(self, "remaining", None)
        while left is None or left > 0:
            chunk = source.read(65536 if left is None else min(65536, left))
            if not chunk:
                break
            outputfile.write(chunk)
            if left is not None:
                left -= len(chunk)

    def send_validators(self, etag, modified, encoding):
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        self.send_header("Accept-Ranges", "bytes")
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)

    def not_modified(self, etag, mtime):
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            return tags.strip() == "*" or etag in [t.strip().removeprefix("W/") for t in tags.split(",")]
        since = self.headers.get("If-Modified-Since")
        return since is not None and self.not_after(since, mtime)

    def range_applies(self, etag, mtime):
        cond = self.headers.get("If-Range")
        if cond is None:
            return True
        cond = cond.strip()
        return cond == etag if cond.startswith('"') else self.not_after(cond, mtime)

    @staticmethod
    def not_after(date, mtime):
        try:
            when = email.utils.parsedate_to_datetime(date)
        except (TypeError, ValueError):
            return False
        return when is not None and int(mtime) <= when.timestamp()

    def end_headers(self):
        # The service worker keeps the offline copy; the browser's own cache asks again each
        # time (answered "unchanged" when it is), so a stale program never meets fresh packs.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 0
    handler = functools.partial(Handler, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

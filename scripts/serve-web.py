#!/usr/bin/env python3
"""Serves the web build (out/web/dist) with its precompressed files.

For a request of NAME the server sends NAME.br (Brotli) or NAME.gz (gzip)
when the browser accepts that encoding and the file is there, with the type
of NAME; otherwise NAME itself. Only files inside the folder are served.
Files named by their content (quayholm.3f9a2c1b.wasm) may be kept for good;
everything else (index.html, sw.js, the manifest) is asked for again each time.

    scripts/serve-web.py [--port 8000] [--bind 127.0.0.1] [FOLDER]
"""
import argparse
import http.server
import os
import re
import sys

ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
# A build names its big files by their content (web/stamp_build.py).
HASHED = re.compile(r"\.[0-9a-f]{8}\.[a-z]+$")
KEEP = "public, max-age=31536000, immutable"


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
    }

    def accepted(self):
        header = self.headers.get("Accept-Encoding", "")
        names = {part.split(";")[0].strip().lower() for part in header.split(",")}
        return [(name, suffix) for name, suffix in ENCODINGS if name in names]

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            for name, suffix in self.accepted():
                if os.path.isfile(path + suffix):
                    return self.send_encoded(path, path + suffix, name)
        return super().send_head()

    def send_encoded(self, path, encoded, encoding):
        try:
            f = open(encoded, "rb")
        except OSError:
            return super().send_head()
        st = os.fstat(f.fileno())
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", self.date_time_string(int(st.st_mtime)))
        self.end_headers()
        return f

    def send_response(self, code, message=None):
        self.status = code
        super().send_response(code, message)

    def end_headers(self):
        # A hashed name never changes its content; the page and the service
        # worker name the build's files, so they are checked every time. A
        # missing file is never kept.
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        found = getattr(self, "status", 200) in (200, 304)
        self.send_header("Cache-Control", KEEP if found and HASHED.search(path) else "no-cache")
        super().end_headers()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("folder", nargs="?", default=os.path.join(here, "..", "out", "web", "dist"))
    ap.add_argument("--port", type=int, default=8000)
    ap.add_argument("--bind", default="127.0.0.1")
    args = ap.parse_args()
    if not os.path.isdir(args.folder):
        sys.exit(f"serve-web: no folder {args.folder}: run scripts/build-web.sh first")
    handler = lambda *a, **k: Handler(*a, directory=args.folder, **k)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        print(f"serving {os.path.abspath(args.folder)} on http://{args.bind}:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

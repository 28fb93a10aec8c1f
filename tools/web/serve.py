#!/usr/bin/env python3
"""Serves the page's folder: WebAssembly as application/wasm, nothing cached between builds.
Where the build left a compressed copy beside a file (FILE.br, FILE.gz) and the browser
accepts that encoding, the copy is sent with its Content-Encoding and the file's own type;
otherwise the file as it is.

    serve.py [--bind ADDRESS] [--port N] FOLDER
"""
import argparse
import email.utils
import functools
import http.server
import os

# Best first: brotli is smaller than gzip for every file of the page.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The encodings an Accept-Encoding header allows: name -> True, q=0 meaning refused."""
    allowed = {}
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        name = fields[0].strip().lower()
        if not name:
            continue
        q = 1.0
        for f in fields[1:]:
            key, _, value = f.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        allowed[name] = q > 0
    return allowed


def choose(path, accept_encoding):
    """(file to send, its Content-Encoding or None) for the file at `path`: the best
    compressed copy the browser accepts, if one is there and not older than the file."""
    allowed = accepted(accept_encoding)
    try:
        made = os.stat(path).st_mtime
    except OSError:
        return path, None
    for name, suffix in ENCODINGS:
        if not allowed.get(name, allowed.get("*", False)):
            continue
        try:
            if os.stat(path + suffix).st_mtime >= made:
                return path + suffix, name
        except OSError:
            pass
    return path, None


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        # A folder's address ending in / is its index.html, compressed like any file.
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()  # a folder's redirect or listing, and what is not there
        chosen, encoding = choose(path, self.headers.get("Accept-Encoding"))
        try:
            f = open(chosen, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            st = os.fstat(f.fileno())
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Content-Length", str(st.st_size))
            self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
            # A cache between here and the phone keeps the copies apart.
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass  # quiet: a page load is some twenty requests


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("folder")
    args = parser.parse_args()
    handler = functools.partial(PageHandler, directory=args.folder)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()

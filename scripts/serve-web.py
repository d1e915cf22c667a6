#!/usr/bin/env python3
"""Serves a built web site on 127.0.0.1 (see serve-web.sh).

A file with a precompressed copy beside it (NAME.br, NAME.gz) goes
compressed to a browser that takes that encoding, with Content-Encoding and
Vary: Accept-Encoding. Every answer asks the browser to check again
(Cache-Control: no-cache), so a rebuilt site is seen at the next load.
"""
import argparse
import errno
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8", ".json": "application/json",
    ".wasm": "application/wasm", ".wex": "text/plain; charset=cp437",
    ".svg": "image/svg+xml", ".png": "image/png",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The encodings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        q = params.strip()
        if q.startswith("q=") and q[2:].strip() in ("0", "0.0", "0.00", "0.000"):
            continue
        taken.add(name.strip().lower())
    return taken


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    server_version = "wexa-serve"

    def log_message(self, fmt, *args):
        sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        file = os.path.realpath(os.path.join(self.root, path.lstrip("/")))
        if os.path.isdir(file):
            file = os.path.join(file, "index.html")
        if not (file == self.root or file.startswith(self.root + os.sep)) or not os.path.isfile(file):
            return self.send_error(404, "Not found")
        headers = {"Content-Type": TYPES.get(os.path.splitext(file)[1], "application/octet-stream"),
                   "Cache-Control": "no-cache"}
        sent = file
        variants = [(name, file + ext) for name, ext in ENCODINGS if os.path.isfile(file + ext)]
        if variants:
            headers["Vary"] = "Accept-Encoding"
            taken = accepted(self.headers.get("Accept-Encoding", ""))
            for name, variant in variants:
                if name in taken:
                    headers["Content-Encoding"] = name
                    sent = variant
                    break
        with open(sent, "rb") as f:
            data = f.read()
        self.send_response(200)
        for key, value in headers.items():
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if body:
            self.wfile.write(data)


def main():
    p = argparse.ArgumentParser(description="Serves a built web site on 127.0.0.1.")
    p.add_argument("--dir", required=True, help="the site's folder")
    p.add_argument("--port", type=int, default=8080, help="the port (0: any free one)")
    p.add_argument("--next-free", action="store_true",
                   help="when the port is taken, the next free one of the 20 after it")
    a = p.parse_args()
    Handler.root = os.path.realpath(a.dir)
    tries = range(a.port, a.port + 20) if a.next_free and a.port else [a.port]
    server = None
    for port in tries:
        try:
            server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
            break
        except OSError as e:
            if e.errno != errno.EADDRINUSE:
                sys.exit("serve-web: cannot listen on 127.0.0.1:%d: %s" % (port, e.strerror))
            if not a.next_free:
                sys.exit("serve-web: port %d is in use (another server?): stop it or choose "
                         "another port with --port N" % port)
            print("serve-web: port %d is in use, trying %d" % (port, port + 1), file=sys.stderr)
    if server is None:
        sys.exit("serve-web: ports %d-%d are all in use: choose one with --port N" % (tries[0], tries[-1]))
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

"""Serves the built page on the loopback address.

    serve.py DIR [--port N] [--port-file FILE]

The game's threads share memory, which a browser allows only on a page that is isolated from other
origins: every answer carries the two headers that say so. --port 0 takes a free port; --port-file
writes the one in use (for the tests). The address is printed once the server listens.

Only the page's own files are served, never the rest of the build folder (its cache and build files
name local paths); a connection that says nothing for a while is closed; an address that cannot name
a file (a NUL byte, a bad escape) is a 400.
"""
import argparse
import functools
import http.server
import os
import sys
import urllib.parse

# What the page (and the network check's page) loads.
PAGE_FILES = frozenset([
    "index.html", "page.js", "tessaloo.js", "tessaloo.worker.js", "tessaloo.wasm", "tessaloo.data",
    "net_check.html", "net_check.js", "net_check.worker.js", "net_check.wasm",
])


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"})
    # Seconds a connection may stay silent (a slow or idle client holds a thread only this long).
    timeout = 30

    def send_head(self):
        try:
            name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path, errors="strict")
        except (UnicodeDecodeError, ValueError):
            name = "\0"
        if "\0" in name or not name.startswith("/"):
            self.send_error(400, "Bad address")
            return None
        name = name[1:] or "index.html"
        if name not in PAGE_FILES:
            self.send_error(404, "Not part of the page")
            return None
        return super().send_head()

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("TESSALOO_WEB_LOG"):
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--port-file")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    port = server.server_address[1]
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write("%d\n" % port)
        os.replace(args.port_file + ".tmp", args.port_file)
    print("Tessaloo is served at http://127.0.0.1:%d/ (open it in a browser; Ctrl-C stops)" % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

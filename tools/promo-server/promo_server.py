#!/usr/bin/env python3
"""A stand-in for the maker's promotion server, for trying the game's promotions and for tests.

    promo_server.py [--root DIR] [--port N] [--quiet] [--switches BUTTON,PANEL] [--status CODE]
                    [--delay SECONDS]

Serves the files under DIR on 127.0.0.1 (the asset build writes a sample set to
<build>/assets/promo-sample). The two feeds are templates: every "{BASE}" in a .xml or .txt file is
replaced, as it is sent, by this server's own address (http://127.0.0.1:PORT), so the image addresses
in the feeds lead back here whatever port was picked. Everything else is sent byte for byte.

The first line on standard output is always "serving http://127.0.0.1:PORT/", flushed at once, so a
test that asks for --port 0 (any free port) reads the address from it. Requests are logged on standard
error unless --quiet.

The promotion feed's first two fields are the main menu's switches (privacy button, privacy panel):
--switches off,on serves the feed with those two values in place of the stored ones, so each of the
main menu's four cases can be tried with one sample set. The sample has on,off: the featured poster
comes in.

Fault switches, for trying the game's fallbacks by hand:
    --status CODE    answer every request with CODE (say 500 or 404) and a short text body
    --delay SECONDS  wait that long before each answer (the game gives up on a feed after 4 s)

Standard library only.
"""

import argparse
import http.server
import mimetypes
import os
import signal
import sys
import threading
import time
from pathlib import Path
from urllib.parse import unquote, urlsplit

HOST = "127.0.0.1"
DEFAULT_PORT = 8765
TEMPLATE_SUFFIXES = {".xml", ".txt"}
PLACEHOLDER = "{BASE}"
FEEDS = ("quindle_extra/universal/back_exit.xml", "quindle_extra/universal/start_universal_portrait.txt")
PROMOTION_FEED = "/" + FEEDS[1]
SWITCH_VALUES = ("on", "off")
REPO = Path(__file__).resolve().parent.parent.parent


def default_root():
    """The sample set of a build: the game's own asset folder when TESSALOO_ASSETS names one, else
    the first of the preset build folders that has been built. None when there is none."""
    candidates = []
    if os.environ.get("TESSALOO_ASSETS"):
        candidates.append(Path(os.environ["TESSALOO_ASSETS"]) / "promo-sample")
    candidates += [REPO / "build" / preset / "assets" / "promo-sample" for preset in ("debug", "release", "asan")]
    for candidate in candidates:
        if candidate.is_dir():
            return candidate
    return None


def fill_in(body, base):
    return body.replace(PLACEHOLDER.encode("utf-8"), base.encode("utf-8"))


def with_switches(feed, switches):
    """The promotion feed with the values of its first two fields (name=value) replaced; the names and
    every other field stay as they are."""
    fields = feed.split(b"|")
    for i, value in enumerate(switches[:len(fields)]):
        name = fields[i].rpartition(b"=")[0]
        fields[i] = (name + b"=" if name else b"") + value.encode("utf-8")
    return b"|".join(fields)


class PromoServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, root, port, quiet=False, status=None, delay=0.0, switches=None):
        self.root = Path(root).resolve()
        self.quiet = quiet
        self.switches = switches
        self.status = status
        self.delay = delay
        super().__init__((HOST, port), PromoHandler)

    @property
    def base(self):
        return f"http://{HOST}:{self.server_port}"


class PromoHandler(http.server.BaseHTTPRequestHandler):
    server_version = "TessalooPromo/1"

    def do_GET(self):
        self.answer(with_body=True)

    def do_HEAD(self):
        self.answer(with_body=False)

    def answer(self, with_body):
        server = self.server
        if server.delay > 0:
            time.sleep(server.delay)
        if server.status is not None:
            # 204 and 304 answers may not carry a body.
            bodiless = server.status in (204, 304)
            body = b"" if bodiless else f"status {server.status} (--status)\n".encode("utf-8")
            self.reply(server.status, body, "text/plain", with_body)
            return
        path = unquote(urlsplit(self.path).path)
        if path == "/":
            self.reply(200, self.index(), "text/plain; charset=utf-8", with_body)
            return
        file = self.find(path)
        if file is None:
            self.reply(404, b"not found\n", "text/plain", with_body)
            return
        body = file.read_bytes()
        if file.suffix in TEMPLATE_SUFFIXES:
            body = fill_in(body, server.base)
        if server.switches and file == (server.root / PROMOTION_FEED.lstrip("/")).resolve():
            body = with_switches(body, server.switches)
        kind = mimetypes.guess_type(file.name)[0] or "application/octet-stream"
        if kind.startswith("text/") or kind.endswith("xml"):
            kind += "; charset=utf-8"
        self.reply(200, body, kind, with_body)

    def find(self, path):
        """The file under the root that `path` names, or None (also for anything outside the root)."""
        root = self.server.root
        try:
            file = (root / path.lstrip("/")).resolve()
        except (OSError, RuntimeError):
            return None
        if file != root and root not in file.parents:
            return None
        return file if file.is_file() else None

    def index(self):
        root = self.server.root
        lines = [f"Tessaloo promotion sample, from {root}", "", "feeds:"]
        lines += [f"  {self.server.base}/{feed}" for feed in FEEDS]
        if self.server.switches:
            lines += [f"  (the promotion feed's switches served as {','.join(self.server.switches)})"]
        lines += ["", "files:"]
        lines += [f"  /{p.relative_to(root).as_posix()}" for p in sorted(root.rglob("*")) if p.is_file()]
        return ("\n".join(lines) + "\n").encode("utf-8")

    def reply(self, status, body, kind, with_body):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def log_message(self, format, *args):
        if not self.server.quiet:
            sys.stderr.write(f"promo_server: {self.address_string()} {format % args}\n")


def parse_args(argv):
    parser = argparse.ArgumentParser(description="Serve the promotion feeds and images on 127.0.0.1.")
    parser.add_argument("--root", type=Path, help="the folder to serve (default: a build's assets/promo-sample)")
    parser.add_argument("--port", type=int, default=DEFAULT_PORT,
                        help=f"default {DEFAULT_PORT}; 0 picks a free one")
    parser.add_argument("--quiet", action="store_true", help="no request log")
    parser.add_argument("--switches", metavar="BUTTON,PANEL",
                        help="serve the promotion feed with these two switches, each on or off (e.g. off,on)")
    parser.add_argument("--status", type=int, help="answer every request with this HTTP status")
    parser.add_argument("--delay", type=float, default=0.0, help="seconds to wait before each answer")
    args = parser.parse_args(argv)
    if not 0 <= args.port <= 65535:
        parser.error("--port must be 0..65535")
    if args.status is not None and not 200 <= args.status <= 599:
        parser.error("--status must be a final HTTP status, 200..599")
    if args.delay < 0:
        parser.error("--delay cannot be negative")
    if args.switches is not None:
        args.switches = args.switches.split(",")
        if len(args.switches) != 2 or any(v not in SWITCH_VALUES for v in args.switches):
            parser.error("--switches takes two of on/off, as BUTTON,PANEL (e.g. off,on)")
    return args


def main(argv):
    args = parse_args(argv)
    root = args.root if args.root is not None else default_root()
    if root is None:
        print("promo_server: no promotion sample found; build the assets (bash scripts/run.sh or "
              "cmake --build --preset debug) or pass --root DIR", file=sys.stderr)
        return 2
    if not root.is_dir():
        print(f"promo_server: --root {root} is not a folder", file=sys.stderr)
        return 2
    for feed in FEEDS:
        if not (root / feed).is_file():
            print(f"promo_server: note: {root / feed} is missing; that feed will answer 404", file=sys.stderr)
    try:
        server = PromoServer(root, args.port, quiet=args.quiet, status=args.status, delay=args.delay,
                             switches=args.switches)
    except OSError as error:
        print(f"promo_server: cannot listen on {HOST}:{args.port}: {error.strerror or error}", file=sys.stderr)
        return 1
    print(f"serving {server.base}/", flush=True)

    # SIGTERM (a test tearing down, a process manager) stops as Ctrl-C does.
    def stop(signum, frame):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""The page's server (platform/web/serve.py) with the answers the network check asks for under /net/:

    /net/ok             200 "hello"
    /net/missing        404 "no such page"
    /net/redirect       302 to /net/ok
    /net/bytes?n=N      200, N bytes of "x" (&unannounced=1: no Content-Length, the end is the close)
    /net/cut            announces 100 bytes, sends 10 and closes
    /net/silent         says nothing for 5 s
    /net/stall          headers and 10 bytes, then nothing for 5 s

    net_server.py DIR   prints "served at http://127.0.0.1:PORT/" once it listens
"""
import http.server
import sys
import time
from pathlib import Path
from urllib.parse import parse_qs, urlparse

# The page's server is a plain module beside the page's sources.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "platform" / "web"))
import serve  # noqa: E402


class NetHandler(serve.Handler):
    def do_GET(self):
        url = urlparse(self.path)
        if not url.path.startswith("/net/"):
            return super().do_GET()
        query = parse_qs(url.query)
        name = url.path[len("/net/"):]
        if name == "ok":
            return self.answer(200, b"hello")
        if name == "missing":
            return self.answer(404, b"no such page")
        if name == "redirect":
            self.send_response(302)
            self.send_header("Location", "/net/ok")
            self.send_header("Content-Length", "0")
            return self.end_headers()
        if name == "bytes":
            body = b"x" * int(query.get("n", ["0"])[0])
            return self.answer(200, body, announced="unannounced" not in query)
        if name == "cut":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"x" * 10)
            self.close_connection = True
            return
        if name == "silent":
            time.sleep(5)
            self.close_connection = True
            return
        if name == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"x" * 10)
            self.wfile.flush()
            time.sleep(5)
            self.close_connection = True
            return
        return self.answer(404, b"unknown")

    def answer(self, status, body, announced=True):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        if announced:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.close_connection = True
        self.end_headers()
        self.wfile.write(body)


def main():
    handler = lambda *args, **kwargs: NetHandler(*args, directory=sys.argv[1], **kwargs)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    print("served at http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

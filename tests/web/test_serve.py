"""The page's server (platform/web/serve.py): it serves the page's own files with the headers that
isolate the page, nothing else of the build folder, answers an address that names no file with a
clean 400, and does not let a silent connection hold its thread."""
import http.client
import socket
import sys
import tempfile
import threading
import time
import unittest
from functools import partial
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "platform" / "web"))
import serve  # noqa: E402


class ServeTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        root = Path(self.dir.name)
        (root / "index.html").write_text("<p>page</p>")
        (root / "tessaloo.wasm").write_bytes(b"\0asm")
        (root / "CMakeCache.txt").write_text("CMAKE_HOME_DIRECTORY:INTERNAL=/home/someone/tessaloo\n")
        (root / "build.ninja").write_text("rule cc\n")
        (root / "assets").mkdir()
        (root / "assets" / "bg.png").write_bytes(b"png")

        class Quick(serve.Handler):
            timeout = 0.5

        self.server = serve.http.server.ThreadingHTTPServer(("127.0.0.1", 0), partial(Quick, directory=str(root)))
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        self.dir.cleanup()

    def get(self, path):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        connection.putrequest("GET", path, skip_accept_encoding=True)
        connection.endheaders()
        answer = connection.getresponse()
        body = answer.read()
        connection.close()
        return answer, body

    def test_the_page_comes_isolated(self):
        for path, body in (("/", b"<p>page</p>"), ("/index.html", b"<p>page</p>"), ("/tessaloo.wasm", b"\0asm")):
            with self.subTest(path=path):
                answer, got = self.get(path)
                self.assertEqual(answer.status, 200)
                self.assertEqual(got, body)
                self.assertEqual(answer.getheader("Cross-Origin-Opener-Policy"), "same-origin")
                self.assertEqual(answer.getheader("Cross-Origin-Embedder-Policy"), "require-corp")
        self.assertEqual(self.get("/tessaloo.wasm")[0].getheader("Content-Type"), "application/wasm")

    def test_the_rest_of_the_build_folder_is_not_served(self):
        for path in ("/CMakeCache.txt", "/build.ninja", "/assets/", "/assets/bg.png", "/../index.html",
                     "/%2e%2e/index.html", "/index.html/x"):
            with self.subTest(path=path):
                answer, body = self.get(path)
                self.assertEqual(answer.status, 404)
                self.assertNotIn(b"/home/someone", body)

    def test_an_address_that_names_no_file_is_a_clean_400(self):
        for path in ("/%00", "/index.html%00.png", "/%ff%fe"):
            with self.subTest(path=path):
                self.assertEqual(self.get(path)[0].status, 400)
        self.assertEqual(self.get("/")[0].status, 200, "the server goes on")

    def test_a_silent_connection_is_closed(self):
        # The served page's handler has a time-out of its own (this test's is shortened to half a second).
        self.assertIsNotNone(serve.Handler.timeout)
        self.assertLessEqual(serve.Handler.timeout, 60)
        silent = socket.create_connection(("127.0.0.1", self.port), timeout=5)
        began = time.monotonic()
        self.assertEqual(silent.recv(100), b"", "closed without an answer")
        self.assertLess(time.monotonic() - began, 4)
        silent.close()


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The sample promotion server as the game and the tests use it: started on a free port, it names its
address on the first line, answers the two feeds with its own address filled in (and the promotion
feed with the switches asked for), sends images untouched, keeps to its folder, and its fault switch
fails every request.

    python3 -m unittest discover -s tools/promo-server
"""

import http.client
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SERVER = Path(__file__).resolve().parent / "promo_server.py"
EXIT_FEED = "/quindle_extra/universal/back_exit.xml"
PROMO_FEED = "/quindle_extra/universal/start_universal_portrait.txt"
# Bytes that look like the placeholder inside an image must reach the game as they are.
IMAGE_BYTES = b"\x89PNG\r\n\x1a\n{BASE}\x00\xff"


class Running:
    """promo_server.py on a free port over `root`, stopped (SIGTERM) on exit."""

    def __init__(self, root, *extra):
        self.args = [sys.executable, "-B", str(SERVER), "--root", str(root), "--port", "0", "--quiet", *extra]

    def __enter__(self):
        self.proc = subprocess.Popen(self.args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        first = self.proc.stdout.readline().strip()
        if not first.startswith("serving http://127.0.0.1:"):
            self.proc.kill()
            raise AssertionError(f"unexpected first line {first!r}: {self.proc.stderr.read()}")
        self.base = first[len("serving "):].rstrip("/")
        self.port = int(self.base.rsplit(":", 1)[1])
        return self

    def get(self, path, method="GET"):
        # http.client sends the path as written (urllib would tidy "/../" away).
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            conn.request(method, path)
            response = conn.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            conn.close()

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.communicate(timeout=10)
        return False


class PromoServerTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        base = Path(self.temp.name)
        self.root = base / "sample"
        (self.root / "quindle_extra/universal").mkdir(parents=True)
        (self.root / "images").mkdir()
        (self.root / EXIT_FEED.lstrip("/")).write_text("<ids>a,b,c,d</ids><img>{BASE}/images/exit.png</img>")
        promo = "x=on|y=on|a=1|b=2|c=3|d=p,q,r,s|e={BASE}/n.png|f=z|g={BASE}/f.png"
        (self.root / PROMO_FEED.lstrip("/")).write_text(promo)
        (self.root / "images/exit.png").write_bytes(IMAGE_BYTES)
        (base / "outside.txt").write_text("not for the game")

    def tearDown(self):
        self.temp.cleanup()

    def test_feeds_name_this_server_and_images_come_back_untouched(self):
        with Running(self.root) as server:
            status, headers, body = server.get(EXIT_FEED)
            self.assertEqual(status, 200)
            self.assertEqual(body.decode(), f"<ids>a,b,c,d</ids><img>{server.base}/images/exit.png</img>")
            self.assertEqual(headers["Content-Length"], str(len(body)))
            image_address = body.decode().split("<img>")[1].split("</img>")[0]

            status, _, body = server.get(PROMO_FEED)
            self.assertEqual(status, 200)
            fields = body.decode().split("|")
            self.assertEqual(len(fields), 9)
            self.assertEqual(fields[6], f"e={server.base}/n.png")
            self.assertEqual(fields[8], f"g={server.base}/f.png", "no line break after the last address")

            # The address the feed names is one this server answers.
            self.assertTrue(image_address.startswith(server.base + "/"))
            status, headers, body = server.get(image_address[len(server.base):])
            self.assertEqual((status, body), (200, IMAGE_BYTES))
            self.assertEqual(headers["Content-Type"], "image/png")

            status, headers, body = server.get(EXIT_FEED, method="HEAD")
            self.assertEqual((status, body), (200, b""))
            self.assertGreater(int(headers["Content-Length"]), 0)

    def test_the_switches_change_only_the_promotion_feeds_first_two_values(self):
        stored = "x=on|y=on|a=1|b=2|c=3|d=p,q,r,s|e={BASE}/n.png|f=z|g={BASE}/f.png"
        cases = [
            ([], stored),
            (["--switches", "off,on"], stored.replace("x=on|y=on", "x=off|y=on")),
            (["--switches", "on,off"], stored.replace("x=on|y=on", "x=on|y=off")),
            (["--switches", "off,off"], stored.replace("x=on|y=on", "x=off|y=off")),
        ]
        for args, expected in cases:
            with self.subTest(args=args), Running(self.root, *args) as server:
                status, headers, body = server.get(PROMO_FEED)
                self.assertEqual(status, 200)
                self.assertEqual(body.decode(), expected.replace("{BASE}", server.base))
                self.assertEqual(headers["Content-Length"], str(len(body)))
                _, _, body = server.get(EXIT_FEED)
                self.assertEqual(body.decode(), f"<ids>a,b,c,d</ids><img>{server.base}/images/exit.png</img>")
                self.assertEqual(server.get("/images/exit.png")[2], IMAGE_BYTES)

    def test_only_files_inside_the_folder_are_served(self):
        cases = [
            ("/missing.png", 404),
            ("/images", 404),  # a folder
            ("/../outside.txt", 404),
            ("/images/../../outside.txt", 404),
            ("/%2e%2e/outside.txt", 404),
            ("/images/exit.png?cache=1", 200),  # the query is not part of the file name
            ("/", 200),  # the index of what is served
        ]
        with Running(self.root) as server:
            for path, expected in cases:
                with self.subTest(path=path):
                    status, _, body = server.get(path)
                    self.assertEqual(status, expected)
                    self.assertNotIn(b"not for the game", body)

    def test_the_fault_switch_fails_every_request(self):
        with Running(self.root, "--status", "500") as server:
            for path in (EXIT_FEED, PROMO_FEED, "/images/exit.png", "/missing"):
                with self.subTest(path=path):
                    self.assertEqual(server.get(path)[0], 500)

    def test_bad_options_stop_before_listening(self):
        cases = [
            ["--root", str(Path(self.temp.name) / "nowhere")],
            ["--root", str(self.root), "--port", "70000"],
            ["--root", str(self.root), "--status", "99"],
            ["--root", str(self.root), "--delay", "-1"],
            ["--root", str(self.root), "--switches", "on"],
            ["--root", str(self.root), "--switches", "on,maybe"],
            ["--root", str(self.root), "--switches", "ON,off"],
            ["--root", str(self.root), "--switches", "on,off,on"],
        ]
        for args in cases:
            with self.subTest(args=args):
                result = subprocess.run([sys.executable, "-B", str(SERVER), *args], capture_output=True, text=True,
                                        timeout=10)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "", "nothing may look like a serving line")


if __name__ == "__main__":
    unittest.main()

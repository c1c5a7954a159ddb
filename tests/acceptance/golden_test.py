"""golden.py on drawn screens: what the window renderer or a frame of animation changes passes, a
fault of the art fails and leaves its three images, a refresh is stable."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageOps

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import golden  # noqa: E402

SIZE = (640, 960)
PRINCESS = (190, 180, 350, 620)
HOME_BUTTON = (52, 828, 108, 884)


def screen(princess_x=PRINCESS[0], home_button=True):
    """A party-like screen: striped wall, a table, the princess and prince, buttons along the bottom."""
    image = Image.new("RGB", SIZE, (255, 236, 244))
    draw = ImageDraw.Draw(image)
    for x in range(0, SIZE[0], 64):
        draw.rectangle((x, 0, x + 31, 640), fill=(252, 214, 228))
    for x in range(0, SIZE[0], 80):
        draw.polygon([(x, 0), (x + 80, 0), (x + 40, 60)], fill=(120 + x % 130, 90, 200 - x % 150))
    draw.rectangle((0, 640, 640, 960), fill=(238, 196, 160))
    draw.rectangle((40, 600, 500, 660), fill=(110, 60, 40))
    left, top, right, bottom = princess_x, PRINCESS[1], princess_x + PRINCESS[2] - PRINCESS[0], PRINCESS[3]
    draw.polygon([(left + 80, top + 150), (left, bottom), (right, bottom)], fill=(240, 110, 170))
    draw.ellipse((left + 30, top, right - 30, top + 140), fill=(250, 210, 90))
    draw.ellipse((left + 45, top + 25, right - 45, top + 135), fill=(255, 222, 200))
    for eye in (left + 62, right - 74):
        draw.ellipse((eye, top + 65, eye + 12, top + 77), fill=(40, 60, 140))
    draw.rectangle((390, 200, 470, 600), fill=(40, 80, 170))
    draw.ellipse((395, 120, 465, 200), fill=(255, 222, 200))
    buttons = [((522, 828, 578, 884), (40, 170, 70)), ((172, 828, 228, 884), (245, 150, 30))]
    if home_button:
        buttons.append((HOME_BUTTON, (40, 110, 220)))
    for box, colour in buttons:
        draw.ellipse(box, fill=colour, outline=(30, 30, 50), width=3)
    return image


def shifted(image, dx, dy):
    moved = image.copy()
    moved.paste(image, (dx, dy))
    return moved


def scaled(image, factor):
    small = image.resize((int(SIZE[0] * factor), int(SIZE[1] * factor)), Image.BILINEAR)
    result = image.copy()
    result.paste(small, ((SIZE[0] - small.size[0]) // 2, (SIZE[1] - small.size[1]) // 2))
    return result


def covered(image, box):
    result = image.copy()
    ImageDraw.Draw(result).rectangle(box, fill=image.getpixel((box[0] - 8, box[1] + 100)))
    return result


# What the window's renderer or a frame of animation may change.
HARMLESS = [
    ("the same", lambda image: image),
    ("softer edges", lambda image: image.filter(ImageFilter.GaussianBlur(1))),
    ("a pixel right", lambda image: shifted(image, 1, 0)),
    ("a pixel down", lambda image: shifted(image, 0, 1)),
    ("a little darker", lambda image: image.point(lambda v: max(0, v - 2))),
]
FAULTS = [
    ("princess covered", lambda image: covered(image, PRINCESS)),
    ("princess's face covered", lambda image: covered(image, (220, 200, 320, 320))),
    ("home button missing", lambda image: screen(home_button=False)),
    ("princess moved", lambda image: screen(princess_x=PRINCESS[0] + 40)),
    ("red and blue swapped", lambda image: Image.merge("RGB", image.split()[::-1])),
    ("flipped left to right", ImageOps.mirror),
    ("upside down", ImageOps.flip),
    ("shifted 40 px", lambda image: shifted(image, 40, 0)),
    ("scaled down", lambda image: scaled(image, 0.9)),
    ("half the size", lambda image: image.resize((SIZE[0] // 2, SIZE[1] // 2), Image.BOX)),
]


class GoldenTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.shots = os.path.join(folder.name, "shots")
        self.out = os.path.join(folder.name, "out")
        self.refs = os.path.join(folder.name, "golden", "screens.txt")
        os.makedirs(self.shots)
        self.save("party", screen())
        self.save("map", ImageOps.mirror(screen()).filter(ImageFilter.GaussianBlur(6)))
        self.assertEqual(self.run_golden("refresh", self.shots, self.refs)[0], 0)

    def save(self, name, image):
        image.save(os.path.join(self.shots, name + ".png"))

    def run_golden(self, *arguments):
        output = io.StringIO()
        with contextlib.redirect_stdout(output), contextlib.redirect_stderr(output):
            status = golden.main(list(arguments))
        return status, output.getvalue()

    def check(self):
        return self.run_golden("check", self.shots, self.refs, self.out)

    def images_of(self, name):
        return {suffix: os.path.join(self.out, name + suffix) for suffix in golden.IMAGE_SUFFIXES}

    def test_what_a_renderer_or_a_frame_changes_passes(self):
        for label, change in HARMLESS:
            with self.subTest(label):
                self.save("party", change(screen()))
                status, output = self.check()
                self.assertEqual(status, 0, output)
                self.assertIn("party: mean difference", output)
                self.assertFalse(os.path.exists(self.out) and os.listdir(self.out))

    def test_a_fault_fails_and_leaves_its_images(self):
        for label, fault in FAULTS:
            with self.subTest(label):
                broken = fault(screen())
                self.save("party", broken)
                status, output = self.check()
                self.assertEqual(status, 1, output)
                self.assertRegex(output, r"party: mean difference .*: FAIL")
                self.assertIn("map: mean difference 0.00", output)
                images = self.images_of("party")
                with Image.open(images["-actual.png"]) as actual:
                    self.assertEqual(ImageChops.difference(actual.convert("RGB"), broken).getbbox(), None)
                with Image.open(images["-expected.png"]) as expected:
                    self.assertEqual(expected.size, SIZE)
                    # The reference rebuilt from the text, as the clean screen's cells.
                    self.assertEqual(list(expected.resize((golden.COLUMNS, golden.ROWS), Image.BOX).getdata()),
                                     list(golden.thumbnail(screen()).getdata()))
                with Image.open(images["-difference.png"]) as difference:
                    self.assertEqual(difference.size, SIZE)
                    if broken.size == SIZE:
                        self.assertGreater(max(max(band) for band in difference.getextrema()), 100)
                self.assertFalse(os.path.exists(self.images_of("map")["-actual.png"]))

    def test_a_windows_looser_cell_limit_takes_an_animation_along_but_not_a_missing_button(self):
        # A butterfly a frame along: one cell off by 86, as seen in a window.
        along = screen()
        ImageDraw.Draw(along).rectangle((384, 96, 415, 127), fill=(255, 150, 190))
        for label, shot, status in (("butterfly along", along, 0), ("home button missing", screen(home_button=False), 1)):
            with self.subTest(label):
                self.save("party", shot)
                self.assertEqual(self.check()[0], 1, "the headless limit takes neither")
                result, output = self.run_golden("check", "--cell-limit", str(golden.WINDOW_CELL_LIMIT), self.shots,
                                                 self.refs, self.out)
                self.assertEqual(result, status, output)

    def test_a_missing_shot_or_reference_fails(self):
        self.save("new-screen", screen())
        status, output = self.check()
        self.assertEqual(status, 1)
        self.assertIn("new-screen: FAIL: no reference: refresh to add it", output)
        self.assertTrue(os.path.exists(self.images_of("new-screen")["-actual.png"]))
        os.remove(os.path.join(self.shots, "new-screen.png"))
        os.remove(os.path.join(self.shots, "map.png"))
        status, output = self.check()
        self.assertEqual(status, 1)
        self.assertIn("map: FAIL: no shot map.png", output)
        self.assertIn("party: mean difference 0.00", output)
        # The earlier check's images are gone: what is left is this check's.
        self.assertEqual(os.listdir(self.out), [])

    def test_refresh_takes_the_new_art_and_is_stable(self):
        with open(self.refs, "rb") as f:
            first = f.read()
        self.assertEqual(self.run_golden("refresh", self.shots, self.refs)[0], 0)
        with open(self.refs, "rb") as f:
            self.assertEqual(f.read(), first)
        self.assertLess(len(first), 2 * 5000)
        self.assertLess(first.index(b"screen map"), first.index(b"screen party"))
        self.assertEqual(self.check()[0], 0)

        self.save("party", ImageOps.mirror(screen()))
        self.save("menu", screen(home_button=False))
        self.assertEqual(self.check()[0], 1)
        self.assertEqual(self.run_golden("refresh", self.shots, self.refs)[0], 0)
        status, output = self.check()
        self.assertEqual(status, 0, output)
        self.assertIn("3 screens match", output)

    def test_refresh_of_named_screens_keeps_the_others_as_they_were(self):
        self.save("party", ImageOps.mirror(screen()))
        self.save("map", screen(home_button=False))
        self.assertEqual(self.run_golden("refresh", self.shots, self.refs, "party")[0], 0)
        status, output = self.check()
        self.assertEqual(status, 1, output)
        self.assertRegex(output, r"party: mean difference 0\.00")
        self.assertRegex(output, r"map: .*FAIL")
        status, output = self.run_golden("refresh", self.shots, self.refs, "no-such-screen")
        self.assertEqual(status, 2)
        self.assertIn("no shot of no-such-screen", output)

    def test_refresh_of_no_shots_keeps_the_references(self):
        with open(self.refs, "rb") as f:
            before = f.read()
        for name in ("party", "map"):
            os.remove(os.path.join(self.shots, name + ".png"))
        status, output = self.run_golden("refresh", self.shots, self.refs)
        self.assertEqual(status, 2)
        self.assertIn("no shots", output)
        with open(self.refs, "rb") as f:
            self.assertEqual(f.read(), before)

    def test_a_broken_reference_file_is_refused_with_its_line(self):
        with open(self.refs, encoding="utf-8") as f:
            lines = f.read().split("\n")
        header = lines.index("screen map 640x960") + 1
        first_row = header + 1
        cases = [
            ("header", header, "screen map", "%d: expected \"screen NAME" % header),
            ("size", header, "screen map 640x", "%d: expected \"screen NAME" % header),
            ("no size", header, "screen map 0x960", "%d: expected \"screen NAME" % header),
            ("not hex", first_row, "zzzzzz" + lines[first_row - 1][6:], "%d: expected 20 cells" % first_row),
            ("seven digits", first_row, "f" + lines[first_row - 1], "%d: expected 20 cells" % first_row),
            ("short row", first_row, lines[first_row - 1][:-7], "%d: expected 20 cells" % first_row),
            ("second reference", header, "screen party 640x960", "a second reference of party"),
        ]
        for label, number, text, message in cases:
            with self.subTest(label):
                broken = lines[:number - 1] + [text] + lines[number:]
                with open(self.refs, "w", encoding="utf-8") as f:
                    f.write("\n".join(broken))
                status, output = self.check()
                self.assertEqual(status, 2)
                self.assertIn(message, output)
        with open(self.refs, "w", encoding="utf-8") as f:
            f.write("\n".join(lines[:-3]))
        status, output = self.check()
        self.assertEqual(status, 2)
        self.assertIn("rows, not 30", output)


if __name__ == "__main__":
    unittest.main()

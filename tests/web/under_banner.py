"""The page's banner covers the top of the game and nothing else.

    under_banner.py WITH WITHOUT OUT_DIR X,Y ...

WITH and WITHOUT are pictures of the canvas as the page shows it (640 x 960), taken of one still frame
with the banner up and with the banner left out of the picture. The banner's rows of WITH must be
the banner's yellow; every row below them must be WITHOUT's (Chromium once blanked the bottom tenth
of a WebGL canvas under an opaque box over its top tenth). Each X,Y is a button the game draws in the
bottom tenth (home, sound, next), in canvas pixels: it must be drawn there, not a flat colour. On
failure both pictures and their difference are left in OUT_DIR.
"""
import os
import shutil
import sys

from PIL import Image, ImageChops

WIDTH, HEIGHT = 640, 960
BANNER_ROWS = 96  # a tenth of the canvas
BANNER_YELLOW = (250, 204, 21)
# The banner's text and its bottom border are not yellow; the rest of it is, within a few levels.
MIN_YELLOW_SHARE = 0.85
COLOUR_SLACK = 12
# One still frame pictured twice: below the banner the two are the same but for the odd pixel.
PIXEL_THRESHOLD = 16
MAX_DIFFERING_SHARE = 0.002
BUTTON_HALF = 20


def share_near(image, colour):
    pixels = list(image.getdata())
    near = sum(1 for p in pixels if all(abs(a - b) <= COLOUR_SLACK for a, b in zip(p, colour)))
    return near / len(pixels)


def differing_share(a, b):
    diff = ImageChops.difference(a, b).split()
    worst = ImageChops.lighter(ImageChops.lighter(diff[0], diff[1]), diff[2])
    histogram = worst.histogram()
    return sum(histogram[PIXEL_THRESHOLD + 1:]) / (a.size[0] * a.size[1])


def main():
    with_path, without_path, out_dir = sys.argv[1:4]
    buttons = [tuple(int(float(v)) for v in arg.split(",")) for arg in sys.argv[4:]]
    shown = Image.open(with_path).convert("RGB")
    bare = Image.open(without_path).convert("RGB")
    problems = []
    if shown.size != (WIDTH, HEIGHT) or bare.size != (WIDTH, HEIGHT):
        problems.append("pictures of %s and %s, not %d x %d" % (shown.size, bare.size, WIDTH, HEIGHT))
    else:
        yellow = share_near(shown.crop((0, 0, WIDTH, BANNER_ROWS - 4)), BANNER_YELLOW)
        if yellow < MIN_YELLOW_SHARE:
            problems.append("the banner's rows are %.0f%% banner yellow (at least %.0f%%)"
                            % (yellow * 100, MIN_YELLOW_SHARE * 100))
        # Below the banner, band by band from the top, so a failure says which rows are wrong.
        band = HEIGHT // 10
        for top in range(BANNER_ROWS, HEIGHT, band):
            box = (0, top, WIDTH, top + band)
            share = differing_share(shown.crop(box), bare.crop(box))
            print("rows %d-%d: %.2f%% of pixels differ from the picture without the banner"
                  % (top, top + band - 1, share * 100))
            if share > MAX_DIFFERING_SHARE:
                problems.append("rows %d-%d under the banner are not what the game drew there (%.1f%% differ)"
                                % (top, top + band - 1, share * 100))
        for x, y in buttons:
            if y < HEIGHT - band:
                problems.append("a button at %d,%d is not in the bottom tenth" % (x, y))
                continue
            patch = shown.crop((x - BUTTON_HALF, y - BUTTON_HALF, x + BUTTON_HALF, y + BUTTON_HALF))
            colours = patch.getcolors(maxcolors=4 * BUTTON_HALF * BUTTON_HALF) or []
            commonest = max(count for count, _ in colours) / (4 * BUTTON_HALF * BUTTON_HALF) if colours else 1
            if commonest > 0.8:
                problems.append("the button at %d,%d is a flat colour on the page (%.0f%% one colour)"
                                % (x, y, commonest * 100))
    if not problems:
        return 0
    os.makedirs(out_dir, exist_ok=True)
    shutil.copyfile(with_path, os.path.join(out_dir, "with-banner.png"))
    shutil.copyfile(without_path, os.path.join(out_dir, "without-banner.png"))
    if shown.size == bare.size:
        ImageChops.difference(shown, bare).point(lambda v: min(255, v * 4)).save(
            os.path.join(out_dir, "difference.png"))
    for p in problems:
        print("FAIL: " + p)
    print("pictures in " + out_dir)
    return 1


if __name__ == "__main__":
    sys.exit(main())

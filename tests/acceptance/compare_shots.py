"""Compares two screenshots of the same moment within a tolerance.

    compare_shots.py ACTUAL EXPECTED OUT_DIR

The window's GPU renderer filters edges a little differently from the headless software renderer, and
a window's frames fall on real time, so an animation may be a frame along; a fault (a missing layer,
swapped colours, a wrong scale or a flipped picture) changes far more. On failure the actual, expected
and a difference image (amplified) are written into OUT_DIR, named after ACTUAL.
"""
import os
import shutil
import sys

from PIL import Image, ImageChops

# A pixel differs when one of its channels is off by more than this; a few per cent of them may.
PIXEL_THRESHOLD = 40
MAX_DIFFERING_SHARE = 0.04
MAX_MEAN_DIFFERENCE = 4.0


def main():
    actual_path, expected_path, out_dir = sys.argv[1:4]
    actual = Image.open(actual_path).convert("RGB")
    expected = Image.open(expected_path).convert("RGB")
    name = os.path.splitext(os.path.basename(actual_path))[0]
    problem = None
    if actual.size != expected.size:
        problem = "size %dx%d, expected %dx%d" % (actual.size + expected.size)
        diff = None
    else:
        diff = ImageChops.difference(actual, expected)
        worst = diff.split()
        worst = ImageChops.lighter(ImageChops.lighter(worst[0], worst[1]), worst[2])
        histogram = worst.histogram()
        pixels = actual.size[0] * actual.size[1]
        differing = sum(histogram[PIXEL_THRESHOLD + 1:]) / pixels
        mean = sum(sum(ImageChops.difference(a, e).histogram()[v] * v for v in range(256))
                   for a, e in zip(actual.split(), expected.split())) / (3 * pixels)
        print("%s: %.2f%% of pixels differ by more than %d, mean difference %.2f"
              % (name, differing * 100, PIXEL_THRESHOLD, mean))
        if differing > MAX_DIFFERING_SHARE or mean > MAX_MEAN_DIFFERENCE:
            problem = "%.2f%% of pixels differ (at most %.0f%%), mean difference %.2f (at most %.1f)" % (
                differing * 100, MAX_DIFFERING_SHARE * 100, mean, MAX_MEAN_DIFFERENCE)
    if problem is None:
        return 0
    os.makedirs(out_dir, exist_ok=True)
    shutil.copyfile(actual_path, os.path.join(out_dir, name + "-actual.png"))
    shutil.copyfile(expected_path, os.path.join(out_dir, name + "-expected.png"))
    if diff is not None:
        diff.point(lambda v: min(255, v * 4)).save(os.path.join(out_dir, name + "-difference.png"))
    print("FAIL: %s: %s; images in %s" % (name, problem, out_dir))
    return 1


if __name__ == "__main__":
    sys.exit(main())

"""Golden references of the game's screens, kept as text: one small thumbnail per screenshot.

    golden.py check [--cell-limit N] SHOTS_DIR REFS_FILE OUT_DIR
    golden.py refresh SHOTS_DIR REFS_FILE [SCREEN ...]

A screenshot is reduced to a grid of cells, each the average colour of its pixels, so an animation a
frame along or the window renderer's softer edges barely move a cell, while a missing layer, swapped
colours, a moved or missing character or button, a wrong scale or a flipped picture change many cells
or a few by far. `check` compares every shot in SHOTS_DIR with its reference and fails on a missing
shot, on a shot with no reference and on a screen that differs beyond the limits; each failed screen
leaves NAME-actual.png (the shot), NAME-expected.png (the reference, scaled up) and
NAME-difference.png (the cells' difference, amplified) in OUT_DIR. `refresh` rewrites REFS_FILE from
the shots, sorted by name, after a meant change of the art.

The file: "#" lines are comments; each screen is a line "screen NAME WIDTHxHEIGHT", the shot's size,
then ROWS lines of COLUMNS cells as rrggbb, top row first.
"""
import argparse
import collections
import glob
import os
import shutil
import sys

from PIL import Image, ImageChops

# 32 px cells on the game's 640 x 960 screen: a button or a face covers several of them.
COLUMNS = 20
ROWS = 30
# A cell's difference is its largest channel difference (0-255). A screen passes while the mean over
# its cells stays within MEAN_LIMIT and no cell is off by more than CELL_LIMIT. Measured on levels and
# the launch flow: the window's GPU renderer against headless references came to a mean of at most
# 0.9 and a cell of at most 23 (a loading screen's bar a few frames along); a missing button made a
# cell of 102, a covered face 150 and up, a picture 10 px along 64, swapped colours, a flip, a 40 px
# shift or a wrong scale a mean of 7 and up.
MEAN_LIMIT = 3.0
CELL_LIMIT = 48
# A window's frames fall on real time, so at a shot's moment a flapping butterfly or a car on its way
# can be a frame or two along: up to 85 in one cell seen there. Its run is held to this instead, which
# still fails a missing button or a covered face; the headless run keeps CELL_LIMIT.
WINDOW_CELL_LIMIT = 96
# How much the difference image is amplified, so small differences show.
AMPLIFY = 4
IMAGE_SUFFIXES = ("-actual.png", "-expected.png", "-difference.png")
HEADER = """\
# Thumbnails of the game's screens at fixed moments of a scripted run, checked by golden.py.
# After a meant change of the art: golden.py refresh SHOTS_DIR THIS_FILE
"""


class GoldenError(Exception):
    pass


# A screen's reference: the shot's size and its cells as a COLUMNS x ROWS image.
Reference = collections.namedtuple("Reference", "size thumbnail")


def thumbnail(image):
    """The shot's grid of cells, each the mean of its pixels (a box filter)."""
    return image.convert("RGB").resize((COLUMNS, ROWS), Image.BOX)


def shots_in(folder):
    """The screenshots of a folder by name (the file name without .png)."""
    paths = sorted(glob.glob(os.path.join(glob.escape(folder), "*.png")))
    return {os.path.basename(p)[:-len(".png")]: p for p in paths}


def format_reference(name, image):
    small = thumbnail(image)
    lines = ["screen %s %dx%d" % (name, image.size[0], image.size[1])]
    pixels = list(small.getdata())
    for row in range(ROWS):
        cells = pixels[row * COLUMNS:(row + 1) * COLUMNS]
        lines.append(" ".join("%02x%02x%02x" % cell for cell in cells))
    return "\n".join(lines) + "\n"


def parse_size(text):
    width, height = (int(v) for v in text.split("x"))
    if width <= 0 or height <= 0:
        raise ValueError(text)
    return width, height


def parse_cell(word):
    if len(word) != 6:
        raise ValueError(word)
    return tuple(int(word[i:i + 2], 16) for i in (0, 2, 4))


def read_references(path):
    """The references of a file by name; a line that breaks the format is an error with its number."""
    references = {}
    with open(path, encoding="utf-8") as f:
        lines = [(number, line.strip()) for number, line in enumerate(f, 1)]
    lines = [(number, line) for number, line in lines if line and not line.startswith("#")]
    at = 0
    while at < len(lines):
        number, line = lines[at]
        words = line.split()
        try:
            if len(words) != 3 or words[0] != "screen":
                raise ValueError(line)
            name, size = words[1], parse_size(words[2])
        except ValueError:
            raise GoldenError("%s:%d: expected \"screen NAME WIDTHxHEIGHT\"" % (path, number))
        if name in references:
            raise GoldenError("%s:%d: a second reference of %s" % (path, number, name))
        rows = lines[at + 1:at + 1 + ROWS]
        cells = []
        for row_number, row in rows:
            try:
                words = row.split()
                if len(words) != COLUMNS:
                    raise ValueError(row)
                cells.extend(parse_cell(word) for word in words)
            except ValueError:
                raise GoldenError("%s:%d: expected %d cells as rrggbb" % (path, row_number, COLUMNS))
        if len(rows) != ROWS:
            raise GoldenError("%s:%d: %s has %d rows, not %d" % (path, number, name, len(rows), ROWS))
        image = Image.new("RGB", (COLUMNS, ROWS))
        image.putdata(cells)
        references[name] = Reference(size, image)
        at += 1 + ROWS
    return references


def cell_differences(actual, expected):
    """Per cell the largest channel difference, as a one-channel image, and the RGB difference."""
    difference = ImageChops.difference(actual, expected)
    red, green, blue = difference.split()
    return ImageChops.lighter(ImageChops.lighter(red, green), blue), difference


def measure(actual, expected):
    """(mean cell difference, worst cell difference, worst cell's column and row, RGB difference)."""
    worst_channel, difference = cell_differences(actual, expected)
    values = list(worst_channel.getdata())
    worst = max(values)
    at = values.index(worst)
    return sum(values) / len(values), worst, (at % COLUMNS, at // COLUMNS), difference


def write_images(out_dir, name, shot_path, reference=None, difference=None):
    os.makedirs(out_dir, exist_ok=True)
    shutil.copyfile(shot_path, os.path.join(out_dir, name + "-actual.png"))
    if reference is not None:
        reference.thumbnail.resize(reference.size, Image.NEAREST).save(
            os.path.join(out_dir, name + "-expected.png"))
        difference.point(lambda v: min(255, v * AMPLIFY)).resize(reference.size, Image.NEAREST).save(
            os.path.join(out_dir, name + "-difference.png"))


def check_screen(name, shot_path, reference, out_dir, cell_limit=CELL_LIMIT):
    """Prints the screen's line; True when it passes."""
    with Image.open(shot_path) as shot:
        size = shot.size
        actual = thumbnail(shot)
    mean, worst, (column, row), difference = measure(actual, reference.thumbnail)
    problems = []
    if size != reference.size:
        problems.append("size %dx%d, expected %dx%d" % (size + reference.size))
    if mean > MEAN_LIMIT:
        problems.append("mean over the limit")
    if worst > cell_limit:
        problems.append("a cell over the limit")
    print("%s: mean difference %.2f (limit %.1f), worst cell %d at column %d row %d (limit %d): %s"
          % (name, mean, MEAN_LIMIT, worst, column, row, cell_limit,
             "FAIL: " + ", ".join(problems) if problems else "ok"))
    if problems:
        write_images(out_dir, name, shot_path, reference, difference)
    return not problems


def remove_old_images(out_dir):
    for suffix in IMAGE_SUFFIXES:
        for path in glob.glob(os.path.join(glob.escape(out_dir), "*" + suffix)):
            os.remove(path)


def check(shots_dir, refs_file, out_dir, cell_limit=CELL_LIMIT):
    references = read_references(refs_file)
    shots = shots_in(shots_dir)
    remove_old_images(out_dir)
    failed = 0
    for name in sorted(set(references) | set(shots)):
        if name not in shots:
            print("%s: FAIL: no shot %s.png in %s" % (name, name, shots_dir))
            failed += 1
        elif name not in references:
            print("%s: FAIL: no reference: refresh to add it" % name)
            write_images(out_dir, name, shots[name])
            failed += 1
        elif not check_screen(name, shots[name], references[name], out_dir, cell_limit):
            failed += 1
    if failed:
        print("FAIL: %d of %d screens; images in %s" % (failed, len(references | shots), out_dir))
        return 1
    print("%d screens match their references" % len(references))
    return 0


def reference_blocks(refs_file):
    """The file's references as text, by screen name, in the file's order."""
    blocks = {}
    name = None
    with open(refs_file, encoding="utf-8") as f:
        for line in f:
            if line.startswith("screen "):
                name = line.split()[1]
                blocks[name] = line
            elif name and line.strip():
                blocks[name] += line
    return blocks


def refresh(shots_dir, refs_file, only=()):
    """Rewrites the references from the shots; with `only`, just those screens, the rest kept as they
    are (a change that moves one screen leaves the others' history alone)."""
    shots = shots_in(shots_dir)
    if not shots:
        raise GoldenError("no shots in %s: the references are left as they are" % shots_dir)
    missing = [name for name in only if name not in shots]
    if missing:
        raise GoldenError("no shot of %s in %s" % (", ".join(missing), shots_dir))
    kept = reference_blocks(refs_file) if only else {}
    blocks = []
    for name, path in shots.items():
        if len(name.split()) != 1 or name != name.strip():
            raise GoldenError("%s: a screen's name can't hold spaces" % path)
        if only and name not in only and name in kept:
            blocks.append(kept[name])
            continue
        with Image.open(path) as shot:
            blocks.append(format_reference(name, shot))
    # Written beside and moved over, so a failed refresh leaves the old file whole.
    folder = os.path.dirname(os.path.abspath(refs_file))
    os.makedirs(folder, exist_ok=True)
    temporary = refs_file + ".new"
    with open(temporary, "w", encoding="utf-8", newline="\n") as f:
        f.write(HEADER + "".join("\n" + block for block in blocks))
    os.replace(temporary, refs_file)
    print("%d references written to %s" % (len(blocks), refs_file))
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(description="Golden thumbnails of the game's screens.")
    commands = parser.add_subparsers(dest="command", required=True)
    checking = commands.add_parser("check", help="compare the shots with their references")
    checking.add_argument("--cell-limit", type=int, default=CELL_LIMIT,
                          help="the most one cell may differ (a window's run: %d)" % WINDOW_CELL_LIMIT)
    checking.add_argument("shots_dir")
    checking.add_argument("refs_file")
    checking.add_argument("out_dir")
    refreshing = commands.add_parser("refresh", help="rewrite the references from the shots")
    refreshing.add_argument("shots_dir")
    refreshing.add_argument("refs_file")
    refreshing.add_argument("only", nargs="*", help="only these screens (default: all)")
    arguments = parser.parse_args(argv)
    try:
        if arguments.command == "check":
            return check(arguments.shots_dir, arguments.refs_file, arguments.out_dir, arguments.cell_limit)
        return refresh(arguments.shots_dir, arguments.refs_file, arguments.only)
    except (GoldenError, OSError) as error:
        print("golden.py: %s" % error, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The game's folders import one way, and no screen includes another.

Layers, top to bottom: app -> frontend -> activities -> promotion -> scenes -> bridge -> common ->
engine. A source file may include headers of its own folder and of the folders below it. Only the
screen table (app/) knows the screens: anywhere else in the game a screen's header (a file named
after a ScreenId in common/Screens.h) is included only by its own source. The engine includes no
game header and no platform header; the game includes neither SDL nor curl.

Usage: check_layers.py [ROOT]. Prints one line per offending include and exits 1 if there is any.
"""
import pathlib
import re
import sys

LAYERS = ["engine", "common", "bridge", "scenes", "promotion", "activities", "frontend", "app"]
RANK = {name: i for i, name in enumerate(LAYERS)}
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^">]+)[">]', re.M)


def screen_names(root):
    text = (root / "common" / "Screens.h").read_text()
    body = re.search(r"enum class ScreenId\s*\{(.*?)\};", text, re.S)
    if not body:
        sys.exit("check_layers: no ScreenId in common/Screens.h")
    without_comments = re.sub(r"//[^\n]*", "", body.group(1))
    return {name.strip() for name in without_comments.split(",") if name.strip()}


def problems(root):
    screens = screen_names(root)
    found = []
    for layer in LAYERS:
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            rel = path.relative_to(root).as_posix()
            for line_no, (quote, target) in enumerate_includes(path):
                top = target.split("/", 1)[0]
                where = f"{rel}:{line_no}: includes {target}"
                if quote == "<":
                    if layer != "engine" and (top.startswith("SDL") or top == "curl"):
                        found.append(f"{where}: the game talks to the engine, never to SDL or curl")
                    continue
                if top == "platform":
                    found.append(f"{where}: only the platforms include their own code")
                    continue
                if top not in RANK:
                    continue
                if RANK[top] > RANK[layer]:
                    found.append(f"{where}: {layer}/ is below {top}/")
                    continue
                name = pathlib.PurePosixPath(target).stem
                if name in screens and layer != "app" and name != path.stem:
                    found.append(f"{where}: a screen is reached through the screen table, not included")
    return found


def enumerate_includes(path):
    text = path.read_text(errors="replace")
    for match in INCLUDE.finditer(text):
        yield text.count("\n", 0, match.start()) + 1, (match.group(1), match.group(2))


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
    found = problems(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layers")
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())

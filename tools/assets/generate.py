#!/usr/bin/env python3
"""The asset generator: makes every file the game loads into one output folder, then manifest.json.

    generate.py OUTPUT_DIR

Each module in screens/ contributes its files through `generate(out)`; they run in name order so the
output is the same on every machine. Nothing here is random.
"""

import importlib
import pkgutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import screens  # noqa: E402
from lib.output import GeneratorError, Output  # noqa: E402


def main(argv):
    if len(argv) != 2:
        print("usage: generate.py OUTPUT_DIR", file=sys.stderr)
        return 2
    out = Output(argv[1])
    # A run that stops half-way must not look finished to the build.
    (out.root / "manifest.json").unlink(missing_ok=True)
    try:
        out.prepare()
        for info in sorted(pkgutil.iter_modules(screens.__path__), key=lambda m: m.name):
            module = importlib.import_module(f"screens.{info.name}")
            module.generate(out)
        out.write_manifest()
    except GeneratorError as error:
        print(f"tessaloo_assets: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

"""What the seed writers share: each picture of `seeds` written as FOLDER/NAME.EXT, FOLDER taken from
the command line (the writer's own docstring is its usage)."""
import os
import sys


def write_seeds(seeds, extension, usage):
    if len(sys.argv) != 2:
        sys.exit(usage)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name + extension), "wb") as f:
            f.write(data)

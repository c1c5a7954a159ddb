"""Where the generator writes: one output root, and the list of every file a module made there.

Modules ask for a path by its name relative to the root (the name the game uses), write the file, and
say so with `wrote`; the manifest is built from that list.
"""

import json
import os
import shutil
from pathlib import Path


class GeneratorError(Exception):
    """A problem the person building must fix (a missing tool, a bad input); stops the build."""


class Output:
    # The folders the game searches for its files; they exist even while some are still empty.
    SEARCH_FOLDERS = ("Armatures", "misc", "scenes", "sounds")

    def __init__(self, root):
        self.root = Path(root)
        self._files = set()

    def prepare(self):
        for folder in self.SEARCH_FOLDERS:
            (self.root / folder).mkdir(parents=True, exist_ok=True)

    def path(self, rel):
        """The full path for `rel` (forward slashes), with its folder created."""
        if os.path.isabs(rel) or ".." in rel.split("/"):
            raise GeneratorError(f"asset name must stay inside the output folder: {rel}")
        full = self.root / rel
        full.parent.mkdir(parents=True, exist_ok=True)
        return full

    def wrote(self, rel):
        if rel in self._files:
            raise GeneratorError(f"two modules write the same asset: {rel}")
        self._files.add(rel)

    def write_bytes(self, rel, data):
        self.path(rel).write_bytes(data)
        self.wrote(rel)

    def files(self):
        return sorted(self._files)

    def write_manifest(self, name="manifest.json"):
        # Written last and swapped in whole: the build treats it as the sign that everything is there.
        target = self.root / name
        temp = target.with_suffix(".tmp")
        temp.write_text(json.dumps({"files": self.files()}, indent=2) + "\n", encoding="utf-8")
        os.replace(temp, target)


def require_tool(command, what):
    """The full path of a command the generator runs, or a build error naming its Debian package."""
    path = shutil.which(command)
    if path is None:
        raise GeneratorError(f"the '{command}' {what} is not installed; install the Debian package "
                             f"'{command}' (scripts/deps.sh does it) and build again")
    return path

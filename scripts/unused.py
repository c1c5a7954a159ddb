#!/usr/bin/env python3
"""Members of the game's and the engine's classes that nothing uses.

For every member function and field declared in a class of a header under engine/, scenes/,
frontend/, activities/, promotion/, bridge/, common/ or app/, count how often its name occurs as a
word in every C++ file of the repository (tests, benchmarks, fuzz targets and the platforms
included; comments and string literals left out), and take away the places that only declare or
define a member of that name. A name nothing else mentions is printed as FILE:LINE CLASS::NAME.

Names are compared, not meanings: a member that shares its name with a used member of another
class (`init`, `create`, `getSize`) is never printed, so the list can miss things but what it
prints has no user anywhere. Removing one member can leave the field it read unused: run again.

Some members are used without being named, and are listed in KEEP with the reason: fields filled by
brace initialisation and compared by a defaulted ==, an allocator's construct that std::vector
calls. A clean tree prints nothing.

Needs Universal Ctags (`ctags`, Debian package universal-ctags).

    python3 scripts/unused.py            # the list, one member a line; status 1 when it is not empty
"""

import json
import re
import subprocess
import sys
from collections import Counter, defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OWNERS = ("engine", "scenes", "frontend", "activities", "promotion", "bridge", "common", "app")
CPP = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")
MEMBER_KINDS = {"function", "prototype", "member", "variable"}
CLASS_KINDS = {"class", "struct", "union"}

# Used, but never by name.
KEEP = {
    "PhysicsMaterial::density": "set by brace initialisation, compared by the defaulted ==",
    "PhysicsMaterial::restitution": "set by brace initialisation, compared by the defaulted ==",
    "PhysicsMaterial::friction": "set by brace initialisation, compared by the defaulted ==",
    "UninitializedAllocator::construct": "called by std::vector through std::allocator_traits",
    "ValueNumber::getNumber": "the one thing a number value holds (the bridge drops numbers it is given)",
}

# Comments, string and character literals (raw strings included), in the order a lexer meets them.
NOISE = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
    re.S,
)
WORD = re.compile(r"[A-Za-z_]\w*")


def sources():
    listed = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, check=True, capture_output=True).stdout
    return [ROOT / p for p in listed.decode().split("\0") if p.endswith(CPP)]


def tags(files):
    out = subprocess.run(
        ["ctags", "--output-format=json", "--fields=+nKZs", "--c++-kinds=+p-d", "--language-force=C++",
         "-f", "-", *map(str, files)],
        check=True, capture_output=True, text=True,
    ).stdout
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get("_type") == "tag":
            tag["path"] = str(Path(tag["path"]).resolve().relative_to(ROOT))
            yield tag


def is_member(tag):
    return tag["kind"] in MEMBER_KINDS and tag.get("scopeKind") in CLASS_KINDS


def main():
    files = sources()
    words = Counter()
    for f in files:
        words.update(WORD.findall(NOISE.sub(" ", f.read_text(errors="replace"))))

    sites = Counter()  # declarations and definitions of a member of that name, in any class
    declared = defaultdict(list)
    for tag in tags(files):
        if not is_member(tag):
            continue
        name, owner = tag["name"], tag["scope"].split("::")[-1]
        if name == owner or name.startswith(("~", "operator")):
            continue
        sites[name] += 1
        path = tag["path"]
        if path.endswith((".h", ".hpp")) and path.split("/")[0] in OWNERS:
            declared[name].append((path, tag["line"], tag["scope"]))

    unused = sorted(
        (where for name, places in declared.items() if words[name] <= sites[name] for where in
         [(p, l, f"{s.removeprefix('tl::')}::{name}") for p, l, s in places]),
    )
    listed = [(path, line, member) for path, line, member in unused if member not in KEEP]
    for path, line, member in listed:
        print(f"{path}:{line} {member}")
    return 1 if listed else 0


if __name__ == "__main__":
    sys.exit(main())

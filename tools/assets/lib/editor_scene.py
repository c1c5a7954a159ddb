"""Editor scene files (the game's ".csb" names, our own JSON; engine/editor/README.md has the format):
small builders for the nodes, and a writer that checks the file before it is written, so a typo in
a node path or an animation range stops the build instead of showing up as a still screen.
"""

import json

from lib.output import GeneratorError

NODE_TYPES = {"node", "sprite", "particle", "button", "file"}
PROPERTIES = {"position", "scale", "rotation", "opacity", "visible", "color", "image"}
EASES = {"linear", "in", "out", "inOut", "sineInOut", "cubicIn", "cubicOut", "cubicInOut", "quarticInOut",
         "exponentialInOut", "elasticInOut", "bounceOut", "bounceInOut"}


def _with(node, children, extra):
    node.update(extra)
    if children:
        node["children"] = list(children)
    return node


def node(name, position=None, size=None, children=(), **extra):
    n = {"type": "node", "name": name}
    if position is not None:
        n["position"] = list(position)
    if size is not None:
        n["size"] = list(size)
    return _with(n, children, extra)


def sprite(name, image, position, children=(), **extra):
    return _with({"type": "sprite", "name": name, "image": image, "position": list(position)}, children, extra)


def particle(name, plist, position, **extra):
    return _with({"type": "particle", "name": name, "plist": plist, "position": list(position)}, (), extra)


def key(frame, value, ease=None, **extra):
    k = {"frame": frame, "value": value}
    if ease is not None:
        k["ease"] = ease
    k.update(extra)
    return k


def track(path, prop, keys):
    return {"node": path, "property": prop, "keys": list(keys)}


def _paths(n, prefix, found, where):
    kind = n.get("type")
    if kind not in NODE_TYPES:
        raise GeneratorError(f"{where}: unknown node type {kind!r}")
    found[prefix] = n
    names = set()
    for child in n.get("children", ()):
        name = child.get("name", "")
        if name and name in names:
            raise GeneratorError(f"{where}: two children named {name!r} under {prefix or 'the root'!r}")
        names.add(name)
        _paths(child, f"{prefix}/{name}" if prefix else name, found, where)


def check(rel, root, timeline):
    found = {}
    _paths(root, "", found, rel)
    if timeline is None:
        return
    last = 0
    for t in timeline.get("tracks", ()):
        path, prop = t["node"], t["property"]
        if path not in found:
            raise GeneratorError(f"{rel}: a track keys {path!r}, which is not in the file")
        if prop not in PROPERTIES:
            raise GeneratorError(f"{rel}: {path!r} keys an unknown property {prop!r}")
        if prop == "image" and found[path]["type"] != "sprite":
            raise GeneratorError(f"{rel}: {path!r} switches images but is not a sprite")
        frames = [k["frame"] for k in t["keys"]]
        if len(set(frames)) != len(frames):
            raise GeneratorError(f"{rel}: {path!r} {prop} has two keys on one frame")
        for k in t["keys"]:
            if k.get("ease", "linear") not in EASES:
                raise GeneratorError(f"{rel}: unknown ease {k['ease']!r}")
        last = max([last] + frames)
    for a in timeline.get("animations", ()):
        if not 0 <= a["start"] < a["end"]:
            raise GeneratorError(f"{rel}: animation {a['name']!r} has an empty range")
        last = max(last, a["end"])
    if timeline.get("duration", last) < last:
        raise GeneratorError(f"{rel}: the timeline is shorter than its keys and animations")


def _tidy(value):
    """Whole numbers written without ".0"."""
    if isinstance(value, float) and value.is_integer():
        return int(value)
    if isinstance(value, dict):
        return {k: _tidy(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [_tidy(v) for v in value]
    return value


def _format(value, indent=0, width=110):
    """JSON with whatever fits on one line kept on one line: a node's placement, a key, a track."""
    flat = json.dumps(value)
    if not isinstance(value, (dict, list)) or len(flat) + indent <= width:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + _format(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + _format(v, indent + 2, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write_scene(out, rel, root, timeline=None):
    """Writes the editor scene `rel` (keys in the order they were built, so the bytes are stable)."""
    check(rel, root, timeline)
    doc = {"version": 1, "root": root}
    if timeline is not None:
        doc["timeline"] = timeline
    out.write_bytes(rel, (_format(_tidy(doc)) + "\n").encode("utf-8"))

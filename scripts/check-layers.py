#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a layer it may not use.

The layers and the arrows between them are the table below (the picture in
docs/ARCHITECTURE.md). A file belongs to the layer of the longest table key
that prefixes its folder; every quoted include names the header's folder the
same way. The check reads the tree as it is, so a new file or folder is
checked without an edit here; a new top-level folder must get a row.

Inside ui/, each window's folder is its own: a window may include its own
folder, the shared files directly in ui/ and the shared drawing folders, but
never another window's code.
"""

import os
import re
import sys

# layer -> the layers it may include (besides itself). Each row names only
# rows above it, so the table cannot hold a circle (checked below as well).
LAYERS = [
    ("core", []),
    ("io", ["core"]),
    ("platform", ["core", "io"]),
    ("playback", ["core", "io", "platform"]),
    ("library", ["core", "io", "platform"]),
    ("lyrics", ["core", "io", "platform", "library"]),
    ("net", ["core", "io", "platform"]),
    ("musicinfo", ["core", "io", "platform", "library", "lyrics", "net"]),
    ("toolkit", ["core", "io", "platform"]),
    ("platform/gui", ["core", "io", "platform", "toolkit"]),
    ("player", ["core", "io", "platform", "playback", "library", "lyrics", "musicinfo", "net", "toolkit"]),
    ("ui", ["core", "io", "platform", "playback", "library", "lyrics", "musicinfo", "net", "toolkit", "player"]),
    ("cli", ["core", "io", "platform", "playback", "library", "lyrics", "musicinfo", "net", "toolkit", "player"]),
    ("app", ["core", "io", "platform", "playback", "library", "lyrics", "musicinfo", "net", "toolkit", "player",
             "ui", "cli", "platform/gui"]),
]

# Folders of ui/ whose code every window may draw with.
SHARED_UI = ["ui/lyrics"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def check_table():
    seen = set()
    for layer, uses in LAYERS:
        for used in uses:
            if used not in seen:
                sys.exit(f"layer table: {layer} uses {used}, which is not a row above it")
        seen.add(layer)


def layer_of(folder):
    best = None
    for layer, _ in LAYERS:
        if folder == layer or folder.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def ui_unit(folder):
    """The window folder (ui/NAME) of a folder under ui/, or "ui" itself."""
    parts = folder.split("/")
    return "/".join(parts[:2]) if len(parts) > 1 else "ui"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    src = os.path.join(root, "src")
    check_table()
    allowed = {layer: set(uses) | {layer} for layer, uses in LAYERS}
    problems = []
    edges = set()
    for dirpath, _, files in os.walk(src):
        folder = os.path.relpath(dirpath, src).replace(os.sep, "/")
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            own = layer_of(folder)
            if own is None:
                problems.append(f"src/{folder}/{name}: the folder src/{folder} is in no layer of {__file__}")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    header_folder = os.path.dirname(m.group(1))
                    if not os.path.exists(os.path.join(src, m.group(1))):
                        continue
                    used = layer_of(header_folder)
                    where = f"src/{folder}/{name}:{number}: {line.strip()}"
                    if used is None:
                        problems.append(f"{where}: src/{header_folder} is in no layer")
                        continue
                    if used not in allowed[own]:
                        problems.append(f"{where}: {own} may not use {used}")
                        continue
                    if own == "ui" and used == "ui":
                        mine, theirs = ui_unit(folder), ui_unit(header_folder)
                        if theirs not in (mine, "ui") and theirs not in SHARED_UI:
                            problems.append(f"{where}: {mine} may not use another window's code ({theirs})")
                    if used != own:
                        edges.add((own, used))
    if problems:
        print("These includes break the layers of src/ (scripts/check-layers.py):")
        print("\n".join(problems))
        return 1
    print(f"layers: clean ({len(edges)} arrows between {len(LAYERS)} layers)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

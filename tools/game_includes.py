#!/usr/bin/env python3
"""The include graph between the folders of game/: one edge a line, "from -> to (files)".
Exits 1 and names the cycles when two folders reach each other.
    tools/game_includes.py [GAME_DIR]"""
import pathlib
import re
import sys

game = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "game")
folders = {p.name for p in game.iterdir() if p.is_dir()}
edges = {}
include = re.compile(r'^\s*#\s*include\s+"([^/"]+)/')
for source in sorted(game.rglob("*")):
    if source.suffix not in (".h", ".cpp") or source.parent == game:
        continue
    here = source.relative_to(game).parts[0]
    for line in source.read_text().splitlines():
        m = include.match(line)
        if m and m.group(1) in folders and m.group(1) != here:
            edges.setdefault((here, m.group(1)), set()).add(source.name)

for (a, b), files in sorted(edges.items()):
    print(f"{a} -> {b} ({len(files)} files)")


def reaches(start, goal, seen=()):
    return any(b == goal or (b not in seen and reaches(b, goal, seen + (b,)))
               for (a, b) in edges if a == start)


cycles = sorted({tuple(sorted(pair)) for pair in edges if reaches(pair[1], pair[0])})
for a, b in cycles:
    print(f"cycle: {a} and {b} reach each other", file=sys.stderr)
sys.exit(1 if cycles else 0)

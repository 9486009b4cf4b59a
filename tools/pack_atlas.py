#!/usr/bin/env python3
"""Packs the part pictures of a skeleton into one atlas page.

  pack_atlas.py [--rsvg PATH] SKELETON.json PARTS_DIR OUT_DIR PAGE.svg

Reads the region attachments of the skeleton's skins, finds PARTS_DIR/<path or name>.svg
for each, shelf-packs them into a page, writes the page (SVG, then PNG through
rsvg-convert), the text atlas NAME.atlas and a copy of the skeleton JSON into OUT_DIR.
An attachment whose width/height differ from its picture is an error, so the skeleton
and its pictures cannot drift apart.
"""

import argparse
import json
import os
import re
import subprocess
import sys

# No bytecode cache beside the sources: the source tree stays text only.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svgtool  # noqa: E402

PADDING = 2


def skin_attachments(skeleton):
    """Yields (slot, name, attachment) of every skin, in either skin layout."""
    skins = skeleton.get("skins", {})
    if isinstance(skins, dict):
        skins = [{"name": k, "attachments": v} for k, v in skins.items()]
    for skin in skins:
        for slot, atts in skin.get("attachments", {}).items():
            for name, att in atts.items():
                yield slot, name, att


def regions(skeleton):
    found = {}
    for slot, name, att in skin_attachments(skeleton):
        if att.get("type", "region") != "region":
            continue
        found.setdefault(att.get("path", name), []).append((slot, name, att))
    return found


def pack(sizes, width):
    """Shelf packing, tallest first; returns {name: (x, y)} and the used height."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], n))
    x = y = shelf = PADDING
    shelf_h = 0
    placed = {}
    for name in order:
        w, h = sizes[name]
        if x + w + PADDING > width:
            y += shelf_h + PADDING
            x, shelf_h = PADDING, 0
        placed[name] = (x, y)
        x += w + PADDING
        shelf_h = max(shelf_h, h)
    return placed, y + shelf_h + PADDING


def next_pow2(v):
    p = 1
    while p < v:
        p *= 2
    return p


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rsvg", default="rsvg-convert")
    ap.add_argument("skeleton")
    ap.add_argument("parts")
    ap.add_argument("out")
    ap.add_argument("page_svg")
    a = ap.parse_args()

    name = os.path.splitext(os.path.basename(a.skeleton))[0]
    with open(a.skeleton, encoding="utf-8") as f:
        text = f.read()
    skeleton = json.loads(text)

    sizes, bodies, errors = {}, {}, []
    for region, uses in sorted(regions(skeleton).items()):
        path = os.path.join(a.parts, region + ".svg")
        if not os.path.exists(path):
            errors.append("%s: no picture %s" % (region, path))
            continue
        svg = svgtool.read(path)
        w, h = svgtool.svg_size(svg)
        sizes[region] = (int(round(w)), int(round(h)))
        bodies[region] = svgtool.prefix_ids(svgtool.svg_body(svg), re.sub(r"\W", "_", region) + "_")
        for slot, att_name, att in uses:
            if (att.get("width"), att.get("height")) != sizes[region]:
                errors.append("%s/%s: attachment is %sx%s, picture is %dx%d" % (
                    slot, att_name, att.get("width"), att.get("height"), *sizes[region]))
    if errors:
        sys.exit("\n".join(errors))

    total = sum((w + PADDING) * (h + PADDING) for w, h in sizes.values())
    width = max(next_pow2(int(total ** 0.5)), next_pow2(max(w for w, _ in sizes.values()) + 2 * PADDING))
    placed, used = pack(sizes, width)
    height = next_pow2(used)

    page_png = name + ".png"
    parts_svg = []
    for region in sorted(placed):
        x, y = placed[region]
        w, h = sizes[region]
        parts_svg.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="0 0 %d %d" overflow="hidden">%s</svg>'
                         % (x, y, w, h, w, h, bodies[region]))
    svgtool.write(a.page_svg, svgtool.header(width, height) + "\n".join(parts_svg) + "\n</svg>\n")
    page_path = os.path.join(a.out, page_png)
    subprocess.run([a.rsvg, "--format=png", "-o", page_path + ".part", a.page_svg], check=True)
    os.replace(page_path + ".part", page_path)

    lines = ["", page_png, "size: %d,%d" % (width, height), "format: RGBA8888",
             "filter: Linear,Linear", "repeat: none"]
    for region in sorted(placed):
        x, y = placed[region]
        w, h = sizes[region]
        lines += [region, "  rotate: false", "  xy: %d, %d" % (x, y), "  size: %d, %d" % (w, h),
                  "  orig: %d, %d" % (w, h), "  offset: 0, 0", "  index: -1"]
    svgtool.write(os.path.join(a.out, name + ".atlas"), "\n".join(lines) + "\n")
    svgtool.write(os.path.join(a.out, name + ".json"), text)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Renders every picture of the manifest into one labelled sheet, to review the set at once.

  contact_sheet.py MANIFEST ASSET_DIR OUT.png [--rsvg=PATH] [--columns=N]

Pictures are fitted into equal cells over a light checkerboard (so transparency shows),
each with its file name and real size underneath.
"""

import base64
import os
import struct
import subprocess
import sys
from xml.sax.saxutils import escape

CELL_W, CELL_H, PIC_H = 220, 210, 160


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def main():
    opts = dict(a[2:].split("=", 1) for a in sys.argv[1:] if a.startswith("--"))
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 3:
        sys.exit(__doc__)
    manifest, assets, out = args
    rsvg = opts.get("rsvg", "rsvg-convert")
    columns = int(opts.get("columns", "10"))
    with open(manifest, encoding="utf-8") as f:
        names = [n.strip() for n in f if n.strip().endswith(".png")]
    rows = (len(names) + columns - 1) // columns
    width, height = columns * CELL_W, rows * CELL_H + 60
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (width, height),
             '<defs><pattern id="check" width="16" height="16" patternUnits="userSpaceOnUse">'
             '<rect width="16" height="16" fill="#FFFFFF"/><rect width="8" height="8" fill="#E6E6E6"/>'
             '<rect x="8" y="8" width="8" height="8" fill="#E6E6E6"/></pattern></defs>',
             '<rect width="100%%" height="100%%" fill="#F4F1EC"/>',
             '<text x="20" y="40" font-family="Comic Neue" font-weight="bold" font-size="30" '
             'fill="#3B2A20">Quenbrook pictures: %d</text>' % len(names)]
    for i, name in enumerate(names):
        x, y = (i % columns) * CELL_W, 60 + (i // columns) * CELL_H
        path = os.path.join(assets, name)
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="url(#check)" stroke="#CCC"/>'
                     % (x + 6, y + 4, CELL_W - 12, PIC_H))
        if os.path.exists(path):
            w, h = png_size(path)
            k = min((CELL_W - 20) / w, (PIC_H - 8) / h, 1.0)
            data = base64.b64encode(open(path, "rb").read()).decode()
            parts.append('<image x="%g" y="%g" width="%g" height="%g" href="data:image/png;base64,%s"/>'
                         % (x + (CELL_W - w * k) / 2, y + 4 + (PIC_H - h * k) / 2, w * k, h * k, data))
            label = "%s  %dx%d" % (name[:-4], w, h)
        else:
            label = "MISSING " + name
        parts.append('<text x="%d" y="%d" font-family="Comic Neue" font-size="13" text-anchor="middle" '
                     'fill="#3B2A20">%s</text>' % (x + CELL_W / 2, y + PIC_H + 24, escape(label)))
    parts.append("</svg>")
    tmp = out + ".svg"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))
    subprocess.run([rsvg, "-o", out, tmp], check=True)
    os.remove(tmp)


if __name__ == "__main__":
    main()

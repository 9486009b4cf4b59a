#!/usr/bin/env python3
"""Places built pictures on the 1024 x 768 design window as a screen would, to judge a
composition before (or beside) the game's own screenshots.

  preview.py LAYOUT ASSET_DIR OUT.png [--rsvg PATH]

LAYOUT lines, drawn in order:  picture  x  y  [scale_x scale_y  [anchor_x anchor_y  [degrees]]]
Positions are design units (origin bottom-left, y up); anchors default to the centre.
"""

import base64
import os
import struct
import subprocess
import sys


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--rsvg")]
    rsvg = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--rsvg=")), "rsvg-convert")
    if len(args) != 3:
        sys.exit(__doc__)
    layout, assets, out = args
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="768">',
             '<rect width="1024" height="768" fill="#000"/>']
    with open(layout, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            name = line[0]
            v = [float(x) for x in line[1:]]
            x, y = v[0], v[1]
            sx, sy = (v[2], v[3]) if len(v) >= 4 else (1.0, 1.0)
            ax, ay = (v[4], v[5]) if len(v) >= 6 else (0.5, 0.5)
            rot = v[6] if len(v) >= 7 else 0.0
            path = os.path.join(assets, name)
            w, h = png_size(path)
            data = base64.b64encode(open(path, "rb").read()).decode()
            # anchor point at (x, y); y flips from design (up) to picture (down)
            parts.append('<g transform="translate(%g %g) rotate(%g) scale(%g %g)">'
                         '<image x="%g" y="%g" width="%d" height="%d" href="data:image/png;base64,%s"/></g>'
                         % (x, 768 - y, rot, sx, sy, -ax * w, -(1 - ay) * h, w, h, data))
    parts.append("</svg>")
    tmp = out + ".svg"
    with open(tmp, "w") as f:
        f.write("\n".join(parts))
    subprocess.run([rsvg, "-o", out, tmp], check=True)
    os.remove(tmp)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Makes the SVG of picture families from one template or from another picture.

  svgtool.py shadow ITEM.svg OUT.svg [DX,DY]  outline of an item: same size, dashed rim; with
                                              DX,DY the item stands that far from the outline's
                                              centre (design units, y up) and the outline is
                                              drawn there, on a canvas grown to keep it centred
  svgtool.py shadow A.svg+B.svg OUT.svg DA+DB  one outline of several pieces, each at its own
                                              DX,DY from the outline's centre
  svgtool.py rotate SRC.svg DEGREES OUT.svg   the picture turned about its centre
  svgtool.py wire TABLE K OUT.svg             wire K of the circuit board, end to end
  svgtool.py panel TEMPLATE TABLE OUT.svg    circuit board with pads and tracks
  svgtool.py belt SRC.svg K OUT.svg           belt frame K: its pattern moved on
  svgtool.py fill TEMPLATE.svg OUT.svg KEY=VALUE...   template with {KEY} filled in
  svgtool.py pending NAME OUT.svg             a plain stand-in for a picture not drawn yet

Only the standard library is used, so a plain Debian python3 runs it.
"""

import math
import os
import re
import sys
import xml.etree.ElementTree as ET

SVG_NS = "http://www.w3.org/2000/svg"
OUTLINE = "#3B2A20"


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def svg_size(text):
    m = re.search(r"<svg\b[^>]*>", text, re.S)
    if not m:
        sys.exit("no <svg> element")
    head = m.group(0)
    w = re.search(r'\bwidth="([\d.]+)', head)
    h = re.search(r'\bheight="([\d.]+)', head)
    if not (w and h):
        sys.exit("the <svg> element needs width and height in pixels")
    return float(w.group(1)), float(h.group(1))


def view_transform(text):
    """What the root's viewBox does to its body, for pasting the body elsewhere at its size."""
    w, h = svg_size(text)
    head = re.search(r"<svg\b[^>]*>", text, re.S).group(0)
    m = re.search(r'\bviewBox="([^"]+)"', head)
    if not m:
        return ""
    vx, vy, vw, vh = (float(v) for v in m.group(1).replace(",", " ").split())
    if (vx, vy, vw, vh) == (0, 0, w, h):
        return ""
    # the default preserveAspectRatio: uniform scale, centred
    k = min(w / vw, h / vh)
    return "translate(%g %g) scale(%g) translate(%g %g)" % (
        (w - vw * k) / 2, (h - vh * k) / 2, k, -vx, -vy)


def svg_body(text):
    """Everything inside the root <svg> element."""
    start = re.search(r"<svg\b[^>]*>", text, re.S).end()
    end = text.rfind("</svg>")
    return text[start:end]


def prefix_ids(body, prefix):
    """Keeps ids unique when a picture is pasted into another one."""
    ids = set(re.findall(r'\bid="([^"]+)"', body))
    for i in sorted(ids, key=len, reverse=True):
        body = re.sub(r'\bid="%s"' % re.escape(i), 'id="%s%s"' % (prefix, i), body)
        body = body.replace("url(#%s)" % i, "url(#%s%s)" % (prefix, i))
        body = body.replace('href="#%s"' % i, 'href="#%s%s"' % (prefix, i))
    return body


def header(w, h):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%g" height="%g" viewBox="0 0 %g %g">\n' % (w, h, w, h))


def shadow(item_paths, out_path, offsets=None):
    paths = item_paths.split("+")
    deltas = offsets.split("+") if offsets else ["0,0"] * len(paths)
    if len(deltas) != len(paths):
        sys.exit("shadow: one DX,DY per piece")
    pieces = []
    half_w = half_h = 0.0
    for k, (path, delta) in enumerate(zip(paths, deltas)):
        text = read(path)
        iw, ih = svg_size(text)
        dx, dy = (float(v) for v in delta.split(","))
        half_w, half_h = max(half_w, iw / 2 + abs(dx)), max(half_h, ih / 2 + abs(dy))
        body = '<g transform="%s">%s</g>' % (view_transform(text), prefix_ids(svg_body(text), "it%d_" % k))
        pieces.append((iw, ih, dx, dy, body))
    # every piece's top-left corner on a canvas centred on the outline's point (y down there)
    w, h = 2 * half_w, 2 * half_h
    body = "".join('<g transform="translate(%g %g)">%s</g>' % (
        (w - iw) / 2 + dx, (h - ih) / 2 - dy, b) for iw, ih, dx, dy, b in pieces)
    rim = 5
    # The item's alpha gives the silhouette: a translucent dark fill, and a light rim
    # (the silhouette less its eroded self) cut into dashes by a stripe mask.
    out = header(w, h) + """<defs>
  <filter id="sil" x="0" y="0" width="%(w)g" height="%(h)g" filterUnits="userSpaceOnUse">
    <feColorMatrix in="SourceAlpha" type="matrix"
      values="0 0 0 0 0.10  0 0 0 0 0.14  0 0 0 0 0.25  0 0 0 0.5 0"/>
  </filter>
  <filter id="rim" x="0" y="0" width="%(w)g" height="%(h)g" filterUnits="userSpaceOnUse">
    <feMorphology in="SourceAlpha" operator="erode" radius="%(rim)d" result="in"/>
    <feComposite in="SourceAlpha" in2="in" operator="out" result="ring"/>
    <feFlood flood-color="#FFF3E0" result="cream"/>
    <feComposite in="cream" in2="ring" operator="in"/>
  </filter>
  <pattern id="dash" width="22" height="22" patternUnits="userSpaceOnUse"
           patternTransform="rotate(45)">
    <rect x="0" y="0" width="13" height="22" fill="#fff"/>
  </pattern>
  <mask id="dashes" maskUnits="userSpaceOnUse" x="0" y="0" width="%(w)g" height="%(h)g">
    <rect x="0" y="0" width="%(w)g" height="%(h)g" fill="url(#dash)"/>
  </mask>
  <g id="item">%(body)s</g>
</defs>
<use xlink:href="#item" href="#item" filter="url(#sil)"/>
<g mask="url(#dashes)"><use xlink:href="#item" href="#item" filter="url(#rim)"/></g>
</svg>
""" % {"rim": rim, "w": w, "h": h, "body": body}
    write(out_path, out)


def rotate(src_path, degrees, out_path):
    text = read(src_path)
    w, h = svg_size(text)
    # the source's viewBox scale too, so a turned copy is drawn as large as its source
    body = '<g transform="%s">%s</g>' % (view_transform(text), prefix_ids(svg_body(text), "r_"))
    out = header(w, h) + '<g transform="rotate(%g %g %g)">%s</g>\n</svg>\n' % (
        degrees, w / 2, h / 2, body)
    write(out_path, out)


def read_wire_table(path):
    """Rows: k  wire_x wire_y  start_x start_y  end_x end_y  colour (design units)."""
    rows = {}
    for line in read(path).splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        f = line.split()
        rows[int(f[0])] = ([float(v) for v in f[1:7]], f[7])
    return rows


WIRE_MARGIN = 16


def wire_geometry(wx, wy, sx, sy, ex, ey):
    """Picture size and the two end points in picture pixels (y down)."""
    half_w = max(abs(sx - wx), abs(ex - wx)) + WIRE_MARGIN
    half_h = max(abs(sy - wy), abs(ey - wy)) + WIRE_MARGIN
    w, h = math.ceil(2 * half_w), math.ceil(2 * half_h)

    def px(x, y):
        return (w / 2 + (x - wx), h / 2 - (y - wy))

    return w, h, px(sx, sy), px(ex, ey)


def wire(table_path, k, out_path):
    (wx, wy, sx, sy, ex, ey), colour = read_wire_table(table_path)[k]
    w, h, (x0, y0), (x1, y1) = wire_geometry(wx, wy, sx, sy, ex, ey)
    # A cable sags a little: the control point sits below the middle of the chord,
    # kept inside the picture.
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2
    length = math.hypot(x1 - x0, y1 - y0)
    sag = min(0.18 * length, h - WIRE_MARGIN - my, 40)
    cx, cy = mx, my + max(sag, 0)
    d = "M%.1f %.1fQ%.1f %.1f %.1f %.1f" % (x0, y0, cx, cy, x1, y1)
    out = header(w, h) + """<path d="%(d)s" fill="none" stroke="%(o)s" stroke-width="15" stroke-linecap="round"/>
<path d="%(d)s" fill="none" stroke="%(c)s" stroke-width="8" stroke-linecap="round"/>
<path d="%(d)s" fill="none" stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="2.5"
      stroke-linecap="round" transform="translate(0 -2)"/>
<circle cx="%(x0).1f" cy="%(y0).1f" r="9" fill="#FFD54F" stroke="%(o)s" stroke-width="4"/>
<circle cx="%(x1).1f" cy="%(y1).1f" r="9" fill="#FFD54F" stroke="%(o)s" stroke-width="4"/>
<circle cx="%(hx0).1f" cy="%(hy0).1f" r="3" fill="#FFFFFF" fill-opacity="0.7"/>
<circle cx="%(hx1).1f" cy="%(hy1).1f" r="3" fill="#FFFFFF" fill-opacity="0.7"/>
</svg>
""" % {"d": d, "o": OUTLINE, "c": colour, "x0": x0, "y0": y0, "x1": x1, "y1": y1,
       "hx0": x0 - 3, "hy0": y0 - 3, "hx1": x1 - 3, "hy1": y1 - 3}
    write(out_path, out)


def panel(template_path, table_path, out_path):
    """The circuit board: the template's drawing plus a screw pad at every wire terminal and
    a printed track from each wire's end to the next wire's start, all in design units
    (the template maps them onto the picture with a {DESIGN} group)."""
    rows = read_wire_table(table_path)
    tracks, pads = [], []
    ks = sorted(rows)
    for a, b in zip(ks, ks[1:]):
        ex, ey = rows[a][0][4:6]
        sx, sy = rows[b][0][2:4]
        tracks.append("M%g %g L%g %g" % (ex, ey, sx, sy))
    for k in ks:
        (_, _, sx, sy, ex, ey), colour = rows[k]
        for x, y in ((sx, sy), (ex, ey)):
            pads.append('<circle cx="%g" cy="%g" r="17" fill="%s" stroke="%s" stroke-width="4"/>'
                        '<circle cx="%g" cy="%g" r="8" fill="#FFD54F" stroke="%s" stroke-width="3"/>'
                        % (x, y, colour, OUTLINE, x, y, OUTLINE))
    d = " ".join(tracks)
    track_svg = ('<path d="%s" fill="none" stroke="%s" stroke-width="16" stroke-linecap="round"/>'
                 '<path d="%s" fill="none" stroke="#FFB74D" stroke-width="8" stroke-linecap="round"/>'
                 % (d, OUTLINE, d))
    text = read(template_path).replace("{TRACKS}", track_svg).replace("{PADS}", "\n".join(pads))
    write(out_path, text)


def belt(src_path, k, out_path):
    """The belt picture marks its moving pattern with {SHIFT}: frame k moves it on."""
    text = read(src_path)
    m = re.search(r"data-period=\"([\d.]+)\"", text)
    period = float(m.group(1)) if m else 40.0
    shift = (k - 1) * period / 5.0
    write(out_path, text.replace("{SHIFT}", "%g" % shift).replace("{NSHIFT}", "%g" % -shift))


def include(base, spec, prefix):
    """FILE, or FILE@cx,cy,w,h: the picture fitted (aspect kept) into the box of size w x h
    centred at (cx, cy); several may be joined with '+'. Returns the drawing and, for each
    picture, the rectangle (x, y, w, h) it takes."""
    out = []
    rects = []
    for part in spec.split("+"):
        path, _, box = part.partition("@")
        text = read(os.path.join(base, path))
        body = prefix_ids(svg_body(text), prefix + str(len(out)) + "_")
        w, h = svg_size(text)
        rect = (0.0, 0.0, w, h)
        if box:
            cx, cy, bw, bh = (float(v) for v in box.split(","))
            k = min(bw / w, bh / h)
            rect = (cx - w * k / 2, cy - h * k / 2, w * k, h * k)
            body = '<g transform="translate(%g %g) scale(%g)">%s</g>' % (rect[0], rect[1], k, body)
        out.append(body)
        rects.append((path, rect))
    return "".join(out), rects


def kept_clear(template_text):
    """The areas a template keeps free of pasted pictures: data-keep-clear="x,y,w,h;..." on
    its root element (a page's number badge sits in one)."""
    head = re.search(r"<svg\b[^>]*>", template_text, re.S).group(0)
    m = re.search(r'\bdata-keep-clear="([^"]*)"', head)
    if not m:
        return []
    return [tuple(float(v) for v in area.split(",")) for area in m.group(1).split(";") if area]


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def fill(template_path, out_path, pairs):
    """KEY=VALUE fills {KEY}; KEY=@file.svg pastes that picture's drawing (path relative
    to the template), so one frame can carry a different drawing per family member."""
    text = read(template_path)
    clear = kept_clear(text)
    base = os.path.dirname(os.path.abspath(template_path))
    for n, pair in enumerate(pairs):
        key, _, value = pair.partition("=")
        if value.startswith("@"):
            value, rects = include(base, value[1:], "inc%d_" % n)
            for path, rect in rects:
                for area in clear:
                    if overlaps(rect, area):
                        sys.exit("%s: %s (%s) reaches into the area kept clear (%s)" % (
                            out_path, path, ",".join("%g" % v for v in rect),
                            ",".join("%g" % v for v in area)))
        text = text.replace("{%s}" % key, value)
    left = re.findall(r"\{[A-Z_]+\}", text)
    if left:
        sys.exit("%s: unfilled %s" % (template_path, ", ".join(sorted(set(left)))))
    write(out_path, text)


def pending(name, out_path):
    size = 128
    write(out_path, header(size, size) + """<rect x="4" y="4" width="120" height="120" rx="24"
  fill="#FFF3E0" stroke="%s" stroke-width="4"/>
<text x="64" y="72" font-family="Comic Neue" font-weight="bold" font-size="14"
  text-anchor="middle" fill="%s">%s</text>
</svg>
""" % (OUTLINE, OUTLINE, name.replace(".png", "")[:16]))


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    cmd, args = argv[1], argv[2:]
    if cmd == "shadow" and len(args) in (2, 3):
        shadow(*args)
    elif cmd == "rotate" and len(args) == 3:
        rotate(args[0], float(args[1]), args[2])
    elif cmd == "wire" and len(args) == 3:
        wire(args[0], int(args[1]), args[2])
    elif cmd == "panel" and len(args) == 3:
        panel(*args)
    elif cmd == "belt" and len(args) == 3:
        belt(args[0], int(args[1]), args[2])
    elif cmd == "pending" and len(args) == 2:
        pending(*args)
    elif cmd == "fill" and len(args) >= 2:
        fill(args[0], args[1], args[2:])
    else:
        sys.exit(__doc__)
    # Fail early on a broken picture rather than in the rasteriser.
    ET.parse(args[1] if cmd in ("fill", "shadow") else args[-1])


if __name__ == "__main__":
    main(sys.argv)

#!/usr/bin/env python3
"""Every picture of the plumber game, drawn from one set of pipe shapes.

    python3 plumber.family.py OUTDIR

Writes into OUTDIR (sizes in px = points; see README.md beside this file for why):
  <t>_pipe_outline.svg, <t>_pipe_new.svg, <t>_pipe.svg   for t in c, l, s, t (one canvas per kind)
  pipework1.svg, pipework2.svg                           1363 x 768, the wall pipes of the two layouts
  plumber_minigame_bg.jpg.svg                            1363 x 768
  bathroom.svg                                           340 x 768, right edge
  tap.svg                                                160 x 110
  water_start_1..3.svg, water_on_1..12.svg               60 x 84, anchor top-middle

The pipework is routed from the same piece geometry and the same layout tables the game uses, so
every gap in the wall pipes ends exactly at the ports of the piece that fills it, whatever the
piece's rotation and flips. Only the standard library is used.
"""

import math
import os
import sys

INK = "#3D2B3D"
W, H = 1363, 768
PIPE = 34          # pipe thickness
FLANGE = (16, 48)  # collar at each port: depth along the pipe, width across
COPPER = ("#E8A06A", "#F7C79D", "#B9835A")   # base, light, shadow
WALLPIPE = COPPER

# Kind -> (canvas w, h, centre-line paths in local coords around the centre (y down), ports).
# A port is (x, y, dx, dy): where a pipe end lies and the way it faces.
KINDS = {
    # corner: an elbow from the left edge round to the bottom edge
    "c": (130, 130, ["M -65 0 L -22 0 Q 0 0 0 22 L 0 65"], [(-65, 0, -1, 0), (0, 65, 0, 1)]),
    # long: a straight run
    "l": (170, 76, ["M -85 0 L 85 0"], [(-85, 0, -1, 0), (85, 0, 1, 0)]),
    # s-bend: steps down from the left end to the right end
    "s": (150, 124, ["M -75 -31 L -34 -31 C 0 -31 0 31 34 31 L 75 31"], [(-75, -31, -1, 0), (75, 31, 1, 0)]),
    # tee: a straight run with a branch down
    "t": (170, 112, ["M -85 -22 L 85 -22", "M 0 -22 L 0 56"], [(-85, -22, -1, 0), (85, -22, 1, 0), (0, 56, 0, 1)]),
}

# The game's tables: type, x %, y % (from the bottom-left), rotation (clockwise), flip x, flip y.
LAYOUTS = {
    1: [("c", 19.6, 37.0, 0, False, False), ("l", 26.0, 77.0, 0, False, False),
        ("s", 54.1, 75.5, 0, False, False), ("t", 41.9, 44.1, 0, False, False)],
    2: [("c", 61.8, 41.1, 0, True, False), ("l", 26.0, 76.8, 0, False, True),
        ("s", 45.6, 23.3, 0, False, False), ("t", 25.5, 52.5, -90, False, False)],
}
TAP = (0.8 * W, H - 0.17 * H)  # centre of tap.png on screen (SVG coords)
TAP_W, TAP_H = 160, 110
TAP_INLET = (TAP[0] - TAP_W / 2 + 4, TAP[1])
FEED_X = 985  # the riser that brings the water down the wall to the tap

# Routes between ports, as lists of points (SVG coords). "P<k><i>" is port i of row k.
ROUTES = {
    1: [
        ["P00", (120, None), (None, "P11"), "P10"],     # corner left -> up the wall -> long, left end
        ["P01", (None, 572), ("P32", None), "P32"],     # corner bottom -> under -> tee bottom
        ["P11", (566, None), (None, "P20"), "P20"],     # long right -> s-bend left
        ["P21", (902, None), (None, "P31")],            # s-bend right -> down into the main
        ["P31", (FEED_X, None), (None, TAP_INLET[1]), TAP_INLET],  # tee right -> the tap
    ],
    2: [
        ["P31", (None, 250), (180, None), (None, "P10"), "P10"],    # tee up -> long, left end
        ["P11", (FEED_X, None), (None, TAP_INLET[1]), TAP_INLET],   # long right -> the tap
        ["P30", (None, "P20"), "P20"],                              # tee down -> s-bend left
        ["P21", ("P01", None), "P01"],                              # s-bend right -> corner bottom
        ["P32", (942, None), (None, "P00"), "P00"],                 # tee right -> corner (flipped) right
    ],
}
# Where a route ends on another pipe instead of a port: a joint is drawn there.
JOINTS = {1: [(902, "P31")], 2: []}
# Pipe ends that go into the wall (a round wall plate).
WALL_ENDS = {1: ["P30"], 2: []}


def shadow_filter(fid, blur=4, dy=4, opacity=0.35):
    return (f'<filter id="{fid}" x="-20%" y="-20%" width="140%" height="140%">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{blur}"/><feOffset dy="{dy}" result="b"/>'
            f'<feFlood flood-color="{INK}" flood-opacity="{opacity}"/><feComposite in2="b" operator="in" result="s"/>'
            f'<feMerge><feMergeNode in="s"/><feMergeNode in="SourceGraphic"/></feMerge></filter>')


def flange_rect(x, y, dx, dy, depth=FLANGE[0], width=FLANGE[1]):
    """The collar at a port, drawn inside the piece from the port inwards."""
    if dx:
        x0 = x - depth if dx > 0 else x
        return x0, y - width / 2, depth, width
    y0 = y - depth if dy > 0 else y
    return x - width / 2, y0, width, depth


def pipe_strokes(paths, colours=COPPER, thick=PIPE):
    base, light, shadow = colours
    out = []
    for d in paths:
        out.append(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{thick + 8}" stroke-linejoin="round"/>')
        out.append(f'<path d="{d}" fill="none" stroke="{shadow}" stroke-width="{thick}" stroke-linejoin="round"/>')
    for d in paths:
        out.append(f'<path d="{d}" fill="none" stroke="{base}" stroke-width="{thick * 0.62:.1f}" '
                   f'stroke-linejoin="round" transform="translate(0 -3)"/>')
        out.append(f'<path d="{d}" fill="none" stroke="{light}" stroke-width="{thick * 0.2:.1f}" '
                   f'stroke-linejoin="round" stroke-linecap="round" transform="translate(0 -8)" opacity="0.9"/>')
    return out


def flanges(ports, colours=COPPER):
    base, light, shadow = colours
    out = []
    for (x, y, dx, dy) in ports:
        rx, ry, rw, rh = flange_rect(x, y, dx, dy)
        out.append(f'<rect x="{rx:.1f}" y="{ry:.1f}" width="{rw}" height="{rh}" rx="5" fill="{shadow}" '
                   f'stroke="{INK}" stroke-width="4"/>')
        out.append(f'<rect x="{rx + 3:.1f}" y="{ry + 3:.1f}" width="{rw - 6}" height="{rh * 0.45:.1f}" rx="3" '
                   f'fill="{light}"/>')
    return out


def piece(kind, style):
    """style: 'new' (shiny, a sparkle), 'fitted' (as on the wall), 'outline' (the dashed gap)."""
    w, h, paths, ports = KINDS[kind]
    # Ports lie on the canvas edge; pull them in by the ink stroke so nothing is clipped.
    inset = []
    for (x, y, dx, dy) in ports:
        inset.append((x - 4 * dx, y - 4 * dy, dx, dy))
    body = []
    defs = [shadow_filter("sh", 3, 3, 0.3)]
    if style == "outline":
        # The gap: a pale wall-coloured shape with a dashed ink edge, and the round spot of the
        # size the drop is judged by (50 points around the centre), so the child aims there.
        for d in paths:
            body.append(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{PIPE + 10}" '
                        f'stroke-dasharray="14 10" stroke-linejoin="round" opacity="0.75"/>')
        for d in paths:
            body.append(f'<path d="{d}" fill="none" stroke="#FFF4D6" stroke-width="{PIPE + 2}" stroke-linejoin="round"/>')
        for (x, y, dx, dy) in inset:
            rx, ry, rw, rh = flange_rect(x, y, dx, dy)
            body.append(f'<rect x="{rx:.1f}" y="{ry:.1f}" width="{rw}" height="{rh}" rx="5" fill="#FFF4D6" '
                        f'stroke="{INK}" stroke-width="3" stroke-dasharray="8 6" opacity="0.9"/>')
        body.append(f'<circle cx="0" cy="0" r="12" fill="#8FD3F4" stroke="{INK}" stroke-width="3" opacity="0.8"/>')
        g = "".join(body)
        inner = f'<g>{g}</g>'
    else:
        body += pipe_strokes(paths)
        body += flanges(inset)
        if style == "new":
            # A shine and a little star: new, ready to fit.
            body.append('<g transform="translate(0 -8)"><path d="M 0 -14 L 4 -4 L 14 0 L 4 4 L 0 14 L -4 4 L -14 0 L -4 -4 Z" '
                        'fill="#FFFFFF" opacity="0.95"/></g>')
        inner = f'<g filter="url(#sh)">{"".join(body)}</g>'
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{-w / 2} {-h / 2} {w} {h}">'
            f'<defs>{"".join(defs)}</defs>{inner}</svg>\n')


def world_ports(row):
    kind, xp, yp, rot, fx, fy = row
    cx, cy = xp / 100 * W, H - yp / 100 * H
    a = math.radians(rot)
    out = []
    for (x, y, dx, dy) in KINDS[kind][3]:
        if fx:
            x, dx = -x, -dx
        if fy:
            y, dy = -y, -dy
        rx, ry = x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)
        out.append((cx + rx, cy + ry))
    return out


def resolve(route, ports):
    pts = []
    for p in route:
        if isinstance(p, str):
            pts.append(ports[p])
            continue
        px, py = p
        last = pts[-1]

        def val(v, axis):
            if v is None:
                return last[axis]
            if isinstance(v, str):
                return ports[v][axis]
            return v
        pts.append((val(px, 0), val(py, 1)))
    return pts


def rounded(pts, r=22):
    d = f"M {pts[0][0]:.1f} {pts[0][1]:.1f}"
    for i in range(1, len(pts) - 1):
        (x0, y0), (x1, y1), (x2, y2) = pts[i - 1], pts[i], pts[i + 1]
        l1, l2 = math.hypot(x1 - x0, y1 - y0), math.hypot(x2 - x1, y2 - y1)
        if l1 < 1e-6 or l2 < 1e-6:
            continue
        rr = min(r, l1 / 2, l2 / 2)
        ax, ay = x1 - (x1 - x0) / l1 * rr, y1 - (y1 - y0) / l1 * rr
        bx, by = x1 + (x2 - x1) / l2 * rr, y1 + (y2 - y1) / l2 * rr
        d += f" L {ax:.1f} {ay:.1f} Q {x1:.1f} {y1:.1f} {bx:.1f} {by:.1f}"
    d += f" L {pts[-1][0]:.1f} {pts[-1][1]:.1f}"
    return d


def pipework(n):
    ports = {}
    for k, row in enumerate(LAYOUTS[n]):
        for i, p in enumerate(world_ports(row)):
            ports[f"P{k}{i}"] = p
    paths, ends = [], []
    for route in ROUTES[n]:
        pts = resolve(route, ports)
        paths.append(rounded(pts))
        # Collars where a route meets a piece's port (they face along the first/last segment).
        for (a, b), named in (((pts[0], pts[1]), isinstance(route[0], str)),
                              ((pts[-1], pts[-2]), isinstance(route[-1], str))):
            if not named or b == a:
                continue
            dx, dy = b[0] - a[0], b[1] - a[1]
            ll = math.hypot(dx, dy)
            ends.append((a[0], a[1], -dx / ll, -dy / ll))
    body = pipe_strokes(paths, WALLPIPE)
    for (x, y, dx, dy) in ends:
        # collar outside the gap, on the wall pipe's side
        rx, ry, rw, rh = flange_rect(x, y, round(dx), round(dy))
        body.append(f'<rect x="{rx:.1f}" y="{ry:.1f}" width="{rw}" height="{rh}" rx="5" fill="{COPPER[2]}" '
                    f'stroke="{INK}" stroke-width="4"/>')
    for (x, yname) in JOINTS[n]:
        y = ports[yname][1]
        body.append(f'<circle cx="{x}" cy="{y}" r="{PIPE * 0.72:.1f}" fill="{COPPER[2]}" stroke="{INK}" stroke-width="4"/>')
        body.append(f'<circle cx="{x - 4}" cy="{y - 6}" r="7" fill="{COPPER[1]}"/>')
    for name in WALL_ENDS[n]:
        x, y = ports[name]
        # the pipe runs into the wall through a round plate
        dx = -1 if name.endswith("0") else 0
        px = x + 40 * dx if dx else x
        body.insert(0, f'<path d="M {x} {y} L {px} {y}" stroke="{INK}" stroke-width="{PIPE + 8}"/>'
                       f'<path d="M {x} {y} L {px} {y}" stroke="{COPPER[0]}" stroke-width="{PIPE}"/>')
        body.append(f'<ellipse cx="{px}" cy="{y}" rx="14" ry="34" fill="#A7A9AC" stroke="{INK}" stroke-width="4"/>')
        body.append(f'<ellipse cx="{px - 3}" cy="{y - 10}" rx="4" ry="12" fill="#D3D4D6"/>')
    # The tap's inlet collar
    x, y = TAP_INLET
    body.append(f'<rect x="{x - 18}" y="{y - 24}" width="16" height="48" rx="5" fill="{COPPER[2]}" stroke="{INK}" stroke-width="4"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
            f'<defs>{shadow_filter("sh", 5, 6, 0.3)}</defs><g filter="url(#sh)">{"".join(body)}</g></svg>\n')


def background():
    tiles = []
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">
  <!-- A bathroom wall: plain cream tiles above, a teal band, darker tiles below, a wooden floor.
       The corners under the back button (top left) and the speech bubble (bottom left) are plain. -->
  <defs>
    <pattern id="tiles" x="0" y="0" width="96" height="96" patternUnits="userSpaceOnUse">
      <rect width="96" height="96" fill="#FFF4D6"/>
      <rect x="2" y="2" width="92" height="92" rx="8" fill="#FBEBC6"/>
      <rect x="8" y="8" width="36" height="14" rx="7" fill="#FFFAEC" opacity="0.8"/>
    </pattern>
    <pattern id="low" x="0" y="0" width="64" height="64" patternUnits="userSpaceOnUse">
      <rect width="64" height="64" fill="#BFE3E3"/>
      <rect x="2" y="2" width="60" height="60" rx="6" fill="#A9D9D9"/>
    </pattern>
    <linearGradient id="light" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#FFFFFF" stop-opacity="0.25"/>
      <stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/>
    </linearGradient>
  </defs>
  <rect width="{W}" height="{H}" fill="url(#tiles)"/>
  <rect width="{W}" height="{H * 0.6:.0f}" fill="url(#light)"/>
  <rect y="620" width="{W}" height="108" fill="url(#low)"/>
  <rect y="606" width="{W}" height="18" fill="#00A6A6"/>
  <rect y="606" width="{W}" height="5" fill="#4CC4C4"/>
  <rect y="728" width="{W}" height="40" fill="#B9835A"/>
  <rect y="728" width="{W}" height="6" fill="#D2A27C"/>
  <path d="M 0 728 L {W} 728" stroke="{INK}" stroke-width="4"/>
  <path d="M 0 606 L {W} 606" stroke="{INK}" stroke-width="3" opacity="0.6"/>
</svg>
'''


def bathroom():
    bw = 340
    tx = TAP[0] - (W - bw)  # tap centre in this picture
    spout_x = tx - TAP_W / 2 + 0.965 * TAP_W
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{bw}" height="{H}" viewBox="0 0 {bw} {H}">
  <!-- The right wall: a tiled recess where the new pieces wait, and a basin under the tap. -->
  <defs>
    <pattern id="t" x="0" y="0" width="68" height="68" patternUnits="userSpaceOnUse">
      <rect width="68" height="68" fill="#CFEAF7"/>
      <rect x="2" y="2" width="64" height="64" rx="7" fill="#BCE2F4"/>
    </pattern>
    {shadow_filter("sh", 6, 6, 0.3)}
  </defs>
  <rect x="14" y="0" width="{bw - 14}" height="{H}" fill="url(#t)"/>
  <rect x="6" y="0" width="16" height="{H}" fill="#8FD3F4" stroke="{INK}" stroke-width="4"/>
  <rect y="728" x="0" width="{bw}" height="40" fill="#B9835A"/>
  <path d="M 0 728 L {bw} 728" stroke="{INK}" stroke-width="4"/>
  <g filter="url(#sh)">
    <!-- the basin the water falls into -->
    <path d="M {spout_x - 110} 712 L {spout_x + 110} 712 L {spout_x + 96} 756 Q {spout_x + 92} 766 {spout_x + 80} 766
             L {spout_x - 80} 766 Q {spout_x - 92} 766 {spout_x - 96} 756 Z"
          fill="#FFF4D6" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>
    <rect x="{spout_x - 118}" y="702" width="236" height="16" rx="8" fill="#FFFFFF" stroke="{INK}" stroke-width="5"/>
    <path d="M {spout_x - 90} 730 L {spout_x + 90} 730" stroke="#E6D3A6" stroke-width="6" stroke-linecap="round"/>
  </g>
</svg>
'''


def tap():
    # Spout outlet at (0.965, 0.44) of the picture from its bottom-left: (154.4, 61.6) from top-left.
    ox, oy = 0.965 * TAP_W, TAP_H - 0.44 * TAP_H
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{TAP_W}" height="{TAP_H}" viewBox="0 0 {TAP_W} {TAP_H}">
  <defs>{shadow_filter("sh", 3, 3, 0.3)}</defs>
  <g filter="url(#sh)" stroke="{INK}" stroke-width="4" stroke-linejoin="round">
    <rect x="4" y="{TAP_H / 2 - 15}" width="46" height="30" fill="#A7A9AC"/>
    <rect x="40" y="30" width="56" height="56" rx="14" fill="#C9CACC"/>
    <path d="M 90 46 L {ox - 12} 46 Q {ox + 4} 46 {ox + 4} {oy - 12} L {ox + 4} {oy - 2} L {ox - 12} {oy - 2}
             L {ox - 12} {oy - 10} Q {ox - 12} 60 {ox - 24} 60 L 90 60 Z" fill="#C9CACC"/>
    <rect x="60" y="12" width="16" height="20" fill="#A7A9AC"/>
    <rect x="36" y="4" width="64" height="14" rx="7" fill="#F0624D"/>
  </g>
  <rect x="48" y="38" width="16" height="34" rx="8" fill="#FFFFFF" opacity="0.6"/>
  <rect x="42" y="6" width="24" height="5" rx="2.5" fill="#F7917F"/>
</svg>
'''


WATER_W, WATER_H = 60, 84


def water(length, phase, splash):
    """A stream `length` (0..1) of the frame long from the top centre; `phase` moves the
    ripples down the stream; `splash` draws the splash at the bottom."""
    cx = WATER_W / 2
    bottom = 4 + length * (WATER_H - 16)
    body = [f'<path d="M {cx - 9} 0 L {cx + 9} 0 L {cx + 11} {bottom} Q {cx} {bottom + 8} {cx - 11} {bottom} Z" '
            f'fill="#8FD3F4" stroke="#2C73D2" stroke-width="3" stroke-linejoin="round"/>']
    for k in range(4):
        y = (phase * 7 + k * 21) % max(bottom, 1)
        if y + 8 < bottom:
            body.append(f'<path d="M {cx - 3} {y:.1f} L {cx - 3} {y + 8:.1f}" stroke="#FFFFFF" stroke-width="3" '
                        f'stroke-linecap="round" opacity="0.9"/>')
    if splash:
        s = 1 + 0.15 * math.sin(phase * math.pi / 3)
        for sx in (-1, 1):
            body.append(f'<circle cx="{cx + sx * 19 * s:.1f}" cy="{WATER_H - 10 - 3 * (phase % 2)}" r="5" fill="#8FD3F4" '
                        f'stroke="#2C73D2" stroke-width="2.5"/>')
        body.append(f'<ellipse cx="{cx}" cy="{WATER_H - 6}" rx="{22 * s:.1f}" ry="5" fill="#BFE6F8" stroke="#2C73D2" '
                    f'stroke-width="2.5"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{WATER_W}" height="{WATER_H}" '
            f'viewBox="0 0 {WATER_W} {WATER_H}">{"".join(body)}</svg>\n')


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    def write(name, svg):
        with open(os.path.join(out, name), "w") as f:
            f.write(svg)

    for kind in KINDS:
        write(f"{kind}_pipe_outline.svg", piece(kind, "outline"))
        write(f"{kind}_pipe_new.svg", piece(kind, "new"))
        write(f"{kind}_pipe.svg", piece(kind, "fitted"))
    for n in LAYOUTS:
        write(f"pipework{n}.svg", pipework(n))
    write("plumber_minigame_bg.jpg.svg", background())
    write("bathroom.svg", bathroom())
    write("tap.svg", tap())
    for i in range(1, 4):
        write(f"water_start_{i}.svg", water(i / 3, i, i == 3))
    for i in range(1, 13):
        write(f"water_on_{i}.svg", water(1, i, True))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Cupcakes, frostings and toppings of the baker game, drawn from shared parts.

    python3 baker.family.py OUTDIR

Writes into OUTDIR:
  unfinished_cupcake.svg, <frosting>_cupcake.svg   172 x 172   (the same cupcake, with or without frosting)
  <frosting>_frosting.svg                          172 x 128   (the frosting alone, as dragged)
  <topping>_topping.svg                            96 x 96     (dragged, and shown on a cupcake)
  <topping>_topping_white_bg.svg                   160 x 160   (the card a topping waits on)

Why the numbers (see README.md beside this file for the whole layout):
- A cupcake's centre is its drop point: the game accepts a drop within 50 points of it. The plain
  cake top and the frosting are drawn around that centre, so what the child aims at is where the
  drop counts; the topping goes at (0.49, 0.52) of the cupcake, i.e. on the frosting.
- A frosting picture is exactly the frosting of the cupcake cut out around the cupcake's centre
  (same frame, 22 px trimmed off top and bottom), so a frosting dropped with its centre on the
  cupcake's centre lands exactly where it then appears.
- Frostings asked for together differ in lightness and in shape: red swirl / yellow drips,
  pink ruffles / cream with sprinkles. The two birds differ in lightness and in shape
  (the blue bird has a crest and a pointed tail, the green one is round with a curly tail).
Only the standard library is used.
"""

import math
import os
import string
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#3D2B3D"
STROKE = 4

CUP = 172                       # cupcake canvas, square
CX, CY = CUP / 2, CUP / 2       # drop point
FROST_H = 128                   # frosting canvas height; same width as the cupcake
FROST_DY = (CUP - FROST_H) / 2  # cupcake frame -> frosting frame offset
TOP = 96                        # topping canvas, square
CARD = 160                      # topping card, square

FROSTINGS = {
    # name: (style, base, light, shadow)
    "red": ("swirl", "#F0624D", "#F7917F", "#C8473A"),
    "yellow": ("drip", "#FFD25A", "#FFE591", "#DDAA2E"),
    "pink": ("ruffle", "#EE8CCB", "#F6B8DF", "#C9639F"),
    "cream": ("sprinkles", "#FFF4D6", "#FFFCF2", "#E6D3A6"),
}

TOPPINGS = {
    # name: (drawing, base, light, shadow, card accent)
    "blue_bird": ("bird_crest", "#2C73D2", "#5F98E3", "#1D56A6", "#A9C8EF"),
    "green_bird": ("bird_round", "#7BC96F", "#A6DD9C", "#55A34A", "#BFE5B7"),
    "kiwi": ("kiwi", "#7DC24F", "#A7DA7C", "#5C9E36", "#C9E6B0"),
    "strawberry": ("strawberry", "#F0624D", "#F7917F", "#C8473A", "#F8C0B5"),
}


class Canvas:
    """Collects the defs and body of one picture; hands out unique ids for clip paths."""

    def __init__(self):
        self.defs = []
        self.body = []
        self.n = 0

    def uid(self, stem):
        self.n += 1
        return f"{stem}{self.n}"

    def add(self, svg):
        self.body.append(svg)

    def shaded(self, d, base, light, shadow, dy=6, highlight="", stroke=STROKE, extra=""):
        """A filled shape with one shadow tone along its bottom edge, an optional highlight
        drawn inside it, and the ink outline on top."""
        def tones(svg):
            return svg.replace("{light}", light).replace("{shadow}", shadow).replace("{base}", base)
        cid = self.uid("c")
        self.defs.append(f'<clipPath id="{cid}"><path d="{d}"/></clipPath>')
        self.add(f'<path d="{d}" fill="{shadow}"/>')
        self.add(f'<g clip-path="url(#{cid})"><path d="{d}" fill="{base}" '
                 f'transform="translate(0,{-dy})"/>{tones(highlight)}{tones(extra)}</g>')
        self.add(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{stroke}" '
                 f'stroke-linejoin="round" stroke-linecap="round"/>')

    def page(self, width, height, comment):
        with open(os.path.join(HERE, "page.svg.tmpl"), encoding="utf-8") as f:
            tmpl = string.Template(f.read())
        return tmpl.substitute(width=width, height=height, comment=comment,
                               defs="\n".join("    " + d for d in self.defs),
                               body="\n".join("  " + b for b in self.body))


def hl_arc(d, width=7):
    """A highlight stroke in the light tone (used inside shaded shapes)."""
    return (f'<path d="{d}" fill="none" stroke="{{light}}" stroke-width="{width}" '
            f'stroke-linecap="round"/>')


# ---------------------------------------------------------------- cupcake parts (cupcake frame)

def paper_case(c):
    """Teal paper case, the same under every cupcake, with its contact shadow on the tray."""
    c.add(f'<ellipse cx="{CX}" cy="157" rx="58" ry="7" fill="{INK}" opacity="0.30" filter="url(#soft)"/>')
    d = "M26,96 L146,96 L133,150 Q132,155 127,155 L45,155 Q40,155 39,150 Z"
    pleats = []
    for k in range(8):
        if k % 2:
            x0, x1 = 26 + k * 15, 26 + (k + 1) * 15
            b0, b1 = 39 + k * 11.75, 39 + (k + 1) * 11.75
            pleats.append(f'<path d="M{x0},96 L{x1},96 L{b1},156 L{b0},156 Z" fill="#6CC7C0"/>')
    side = '<path d="M124,96 L146,96 L133,156 L116,156 Z" fill="#4FAEA8" opacity="0.55"/>'
    rim = '<rect x="20" y="92" width="132" height="8" fill="#B9EAE5"/>'
    c.shaded(d, "#9ADDD7", "#C4EEEA", "#5FB8B1", dy=4, extra="".join(pleats) + side + rim)


def cake_top(c):
    """The bare, golden cake that a frosting covers."""
    d = "M20,100 C18,62 46,40 86,40 C126,40 154,62 152,100 C130,108 42,108 20,100 Z"
    crumbs = "".join(f'<ellipse cx="{x}" cy="{y}" rx="3.2" ry="2.2" fill="#C08650"/>'
                     for x, y in [(60, 70), (98, 62), (118, 80), (74, 88), (44, 86), (132, 94)])
    c.shaded(d, "#E3AC6C", "#F3CE9A", "#C48B55", dy=8,
             highlight=hl_arc("M42,72 C48,58 64,50 82,49", 8), extra=crumbs)


def frosting_swirl(c, base, light, shadow):
    """Three piped tiers, the widest at the bottom: reads as a swirl even with a topping on it."""
    tiers = [
        "M11,90 C11,76 22,70 38,70 L134,70 C150,70 161,76 161,90 C161,103 150,108 134,108 "
        "L38,108 C22,108 11,103 11,90 Z",
        "M28,66 C28,53 38,47 52,47 L120,47 C134,47 144,53 144,66 C144,77 136,82 122,82 "
        "L50,82 C36,82 28,77 28,66 Z",
        "M46,44 C46,31 62,24 86,24 C110,24 126,31 126,44 C126,54 118,58 106,58 L66,58 "
        "C54,58 46,54 46,44 Z",
    ]
    highlights = [hl_arc("M24,84 C28,77 36,76 46,76", 6), hl_arc("M40,60 C43,55 49,53 58,53", 6),
                  hl_arc("M58,40 C62,33 70,31 80,31", 6)]
    for d, h in zip(tiers, highlights):
        c.shaded(d, base, light, shadow, dy=7, highlight=h)


def frosting_drip(c, base, light, shadow):
    """A smooth glaze dome with drops running down over the case."""
    d = ("M11,94 C9,52 42,22 86,22 C130,22 163,52 161,94 Q161,101 152,101 L142,101 L142,110 "
         "A8,8 0 0 1 126,110 L126,101 L106,101 L106,104 A8,8 0 0 1 90,104 L90,101 L68,101 "
         "L68,114 A8,8 0 0 1 52,114 L52,101 L36,101 L36,104 A8,8 0 0 1 20,104 L20,101 "
         "Q11,101 11,94 Z")
    c.shaded(d, base, light, shadow, dy=7,
             highlight=hl_arc("M30,70 C36,48 56,34 80,31", 9)
             + '<ellipse cx="122" cy="44" rx="9" ry="5" fill="{light}" transform="rotate(30 122 44)"/>')


def bumpy_outline(points, bulge):
    """Closed path through the points, each edge bulging outward (the points go clockwise)."""
    parts = [f"M{points[0][0]:.1f},{points[0][1]:.1f}"]
    n = len(points)
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        ex, ey = x1 - x0, y1 - y0
        length = (ex * ex + ey * ey) ** 0.5 or 1
        nx, ny = ey / length, -ex / length      # outward for a clockwise walk with y down
        parts.append(f"Q{mx + nx * bulge:.1f},{my + ny * bulge:.1f} {x1:.1f},{y1:.1f}")
    return " ".join(parts) + " Z"


def dome_points(n, cx=86, top=30, bottom=104, half_w=70, mid=76):
    """Points clockwise (screen) along a dome: a tall half-ellipse on top, a flat one below."""
    pts = []
    for i in range(n):
        t = math.pi + 2 * math.pi * i / n           # start at the left, go over the top
        s = math.sin(t)
        y = mid + (mid - top) * s if s < 0 else mid + (bottom - mid) * s
        pts.append((cx + half_w * math.cos(t), y))
    return pts


def frosting_ruffle(c, base, light, shadow):
    """A rosette with a scalloped edge all round and ruffle lines inside."""
    d = bumpy_outline(dome_points(18, top=26, bottom=110, half_w=70, mid=80), 8)
    ruffles = "".join(
        f'<path d="{p}" fill="none" stroke="{{shadow}}" stroke-width="4" stroke-linecap="round"/>'
        for p in ["M28,90 Q38,82 48,90 Q58,98 68,90 Q78,82 88,90 Q98,98 108,90 Q118,82 128,90 Q138,98 146,90",
                  "M40,66 Q50,58 60,66 Q70,74 80,66 Q90,58 100,66 Q110,74 120,66 Q128,60 134,65",
                  "M60,44 Q68,38 76,44 Q84,50 92,44 Q100,38 108,44"])
    c.shaded(d, base, light, shadow, dy=7, highlight=hl_arc("M34,60 C40,46 54,38 70,36", 7),
             extra=ruffles)


def frosting_sprinkles(c, base, light, shadow):
    """A smooth cream dome scattered with short coloured sprinkles."""
    d = ("M11,94 C9,52 42,22 86,22 C130,22 163,52 161,94 C161,104 150,108 136,108 L36,108 "
         "C22,108 11,104 11,94 Z")
    colours = ["#845EC2", "#00A6A6", "#FF9F43", "#2C73D2", "#D65DB1", "#F0624D"]
    spots = [(30, 86, 40), (46, 64, -30), (62, 92, 70), (72, 44, 20), (92, 70, -60), (106, 40, 50),
             (118, 90, 10), (130, 60, -20), (146, 84, 60), (88, 96, -10), (56, 38, -50), (140, 100, 30),
             (22, 100, -40), (112, 66, 80), (36, 48, 10)]
    sprinkles = "".join(
        f'<rect x="{x - 7}" y="{y - 2.5}" width="14" height="5" rx="2.5" fill="{colours[i % len(colours)]}" '
        f'stroke="{INK}" stroke-width="1.2" transform="rotate({r} {x} {y})"/>'
        for i, (x, y, r) in enumerate(spots))
    c.shaded(d, base, light, shadow, dy=7, highlight=hl_arc("M30,70 C36,48 56,34 80,31", 9),
             extra=sprinkles)


FROSTING_STYLES = {"swirl": frosting_swirl, "drip": frosting_drip, "ruffle": frosting_ruffle,
                   "sprinkles": frosting_sprinkles}


def draw_frosting(c, name):
    style, base, light, shadow = FROSTINGS[name]
    FROSTING_STYLES[style](c, base, light, shadow)


# ---------------------------------------------------------------- toppings (96 x 96 frame)

def face(c, ex, ey, cheek_dx=7):
    c.add(f'<circle cx="{ex}" cy="{ey}" r="5" fill="{INK}"/>'
          f'<circle cx="{ex + 1.6}" cy="{ey - 1.8}" r="1.9" fill="#FFFFFF"/>'
          f'<ellipse cx="{ex + cheek_dx}" cy="{ey + 10}" rx="5" ry="3.2" fill="#F48FA8" opacity="0.8"/>')


def bird(c, base, light, shadow, crest):
    c.add(f'<ellipse cx="50" cy="90" rx="30" ry="4" fill="{INK}" opacity="0.22" filter="url(#soft)"/>')
    if crest:
        # pointed tail and a three-feather crest: the blue bird's shape cue
        c.shaded("M74,56 L93,40 L90,62 L94,74 L72,72 Z", base, light, shadow, dy=4)
        for d in ["M36,20 C30,8 36,2 42,6 C44,12 42,18 40,22 Z",
                  "M44,18 C44,4 52,0 56,6 C56,12 52,18 48,21 Z",
                  "M50,20 C56,10 64,10 64,16 C62,21 56,23 52,24 Z"]:
            c.shaded(d, base, light, shadow, dy=3, stroke=3.5)
        body = ("M16,48 C14,30 28,18 44,18 C58,18 66,28 66,40 C80,42 90,52 90,66 C90,82 74,90 54,90 "
                "C34,90 18,80 18,64 C18,58 17,53 16,48 Z")
    else:
        # no crest, a fan of three round tail feathers: the green bird's shape cue
        for d in ["M70,70 C78,58 90,56 92,64 C92,72 82,76 72,76 Z",
                  "M70,62 C74,46 86,40 90,46 C92,54 84,62 72,68 Z",
                  "M68,56 C68,40 76,30 82,34 C86,40 80,52 70,62 Z"]:
            c.shaded(d, base, light, shadow, dy=3, stroke=3.5)
        body = ("M14,56 C12,34 28,20 46,20 C64,20 76,34 78,52 C80,74 68,90 48,90 C28,90 16,76 14,56 Z")
    c.shaded(body, base, light, shadow, dy=6,
             highlight='<ellipse cx="44" cy="70" rx="17" ry="12" fill="{light}"/>'
                       + hl_arc("M26,36 C30,28 38,24 46,24", 5))
    # wing
    c.shaded("M46,60 C52,52 66,52 72,58 C74,68 64,76 52,74 C46,70 44,66 46,60 Z",
             shadow, base, shadow, dy=3, stroke=3)
    # beak, pointing left
    c.shaded("M19,40 L4,47 L19,53 Z", "#FF9F43", "#FFC07F", "#E07F22", dy=2, stroke=3)
    face(c, 32, 38)


def draw_kiwi(c, base, light, shadow):
    c.add(f'<ellipse cx="48" cy="90" rx="30" ry="4" fill="{INK}" opacity="0.22" filter="url(#soft)"/>')
    c.add(f'<circle cx="48" cy="48" r="42" fill="#9C6B3E" stroke="{INK}" stroke-width="{STROKE}"/>')
    flesh = "M48,10 A38,38 0 1 1 47.9,10 Z"
    seeds = "".join(
        f'<ellipse cx="{48 + 21 * math.cos(a):.1f}" cy="{48 + 21 * math.sin(a):.1f}" rx="2.4" ry="4.4" '
        f'fill="{INK}" transform="rotate({math.degrees(a) + 90:.0f} {48 + 21 * math.cos(a):.1f} '
        f'{48 + 21 * math.sin(a):.1f})"/>'
        for a in [i * math.pi / 7 for i in range(14)])
    rays = "".join(
        f'<path d="M48,48 L{48 + 34 * math.cos(a):.1f},{48 + 34 * math.sin(a):.1f}" stroke="{{light}}" '
        f'stroke-width="2" opacity="0.7"/>'
        for a in [(i + 0.5) * math.pi / 7 for i in range(14)])
    c.shaded(flesh, base, light, shadow, dy=5, stroke=2.5,
             extra=rays + seeds + '<ellipse cx="48" cy="48" rx="12" ry="10" fill="#F4F0C6"/>'
                   + hl_arc("M22,34 C26,24 34,18 44,16", 5))


def draw_strawberry(c, base, light, shadow):
    c.add(f'<ellipse cx="48" cy="90" rx="26" ry="4" fill="{INK}" opacity="0.22" filter="url(#soft)"/>')
    body = "M48,90 C28,84 10,62 12,42 C14,26 30,20 48,26 C66,20 82,26 84,42 C86,62 68,84 48,90 Z"
    seeds = "".join(
        f'<path d="M{x},{y - 3} C{x + 3},{y} {x + 2},{y + 3} {x},{y + 3} C{x - 2},{y + 3} {x - 3},{y} {x},{y - 3} Z" '
        f'fill="#FFE7A8"/>'
        for x, y in [(30, 44), (48, 40), (66, 44), (38, 58), (58, 58), (26, 56), (72, 56), (48, 72), (36, 70),
                     (62, 70), (48, 56)])
    c.shaded(body, base, light, shadow, dy=6, extra=seeds,
             highlight=hl_arc("M22,42 C24,34 30,30 38,30", 6))
    leaves = "M48,30 L34,16 L44,20 L48,8 L52,20 L62,16 Z M48,30 L28,30 L40,24 Z M48,30 L68,30 L56,24 Z"
    c.shaded(leaves, "#7BC96F", "#A6DD9C", "#55A34A", dy=2, stroke=3)
    c.add(f'<path d="M48,12 C48,8 50,4 54,2" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>')


def draw_topping(c, name):
    kind, base, light, shadow, _ = TOPPINGS[name]
    if kind == "bird_crest":
        bird(c, base, light, shadow, crest=True)
    elif kind == "bird_round":
        bird(c, base, light, shadow, crest=False)
    elif kind == "kiwi":
        draw_kiwi(c, base, light, shadow)
    else:
        draw_strawberry(c, base, light, shadow)


# ---------------------------------------------------------------- pictures

def cupcake(frosting):
    c = Canvas()
    paper_case(c)
    if frosting is None:
        cake_top(c)
        note = "Plain cupcake: the bare cake top sits on the drop point (the canvas centre)."
    else:
        cake_top(c)  # the cake shows at the edges under drips and scallops
        draw_frosting(c, frosting)
        note = f"{frosting.capitalize()} frosted cupcake, same frame as the plain one so the picture change does not jump."
    return c.page(CUP, CUP, note)


def frosting_option(frosting):
    c = Canvas()
    c.add(f'<g transform="translate(0,{-FROST_DY})">')
    draw_frosting(c, frosting)
    c.add("</g>")
    return c.page(CUP, FROST_H, f"{frosting.capitalize()} frosting as dragged: the cupcake's frosting cut out around "
                                f"the cupcake's centre, so a drop on the centre lands it in place.")


def topping(name):
    c = Canvas()
    draw_topping(c, name)
    return c.page(TOP, TOP, f"Topping {name.replace('_', ' ')}: dragged, and shown on the cupcake at the same size.")


def topping_card(name):
    accent = TOPPINGS[name][4]
    c = Canvas()
    c.add(f'<g filter="url(#lift)"><rect x="6" y="4" width="148" height="146" rx="30" fill="#FFFBF0" '
          f'stroke="{INK}" stroke-width="{STROKE}"/></g>')
    c.add(f'<rect x="18" y="16" width="124" height="122" rx="22" fill="{accent}" opacity="0.45"/>')
    c.add(f'<rect x="18" y="16" width="124" height="122" rx="22" fill="none" stroke="{accent}" '
          f'stroke-width="4" stroke-dasharray="10 8" stroke-linecap="round"/>')
    c.add(f'<path d="M26,40 C28,28 36,22 48,22" fill="none" stroke="#FFFFFF" stroke-width="6" '
          f'stroke-linecap="round" opacity="0.8"/>')
    return c.page(CARD, CARD, f"Card behind the {name.replace('_', ' ')} topping, tinted with its colour.")


def pictures():
    yield "unfinished_cupcake.svg", cupcake(None)
    for name in FROSTINGS:
        yield f"{name}_cupcake.svg", cupcake(name)
        yield f"{name}_frosting.svg", frosting_option(name)
    for name in TOPPINGS:
        yield f"{name}_topping.svg", topping(name)
        yield f"{name}_topping_white_bg.svg", topping_card(name)


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for name, svg in pictures():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(svg)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

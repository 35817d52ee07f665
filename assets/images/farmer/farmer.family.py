#!/usr/bin/env python3
"""The produce of the farmer game, loose and in bunches, drawn from one template.

    python3 farmer.family.py OUTDIR

Writes into OUTDIR:
  <kind>.svg            132 x 132   a loose piece, as dragged (apple, banana, grapes, pepper,
                                    broccoli, tomato)
  <kind>_bunch.svg      200 x 170   the crate's sign: three of the same piece in a heap
                                    (apple_bunch, banana_bunch, grapes_bunch, peppers_bunch,
                                    broccoli_bunch, tomatoes_bunch)

Why the numbers (see README.md beside this file):
- A piece is at least 90 points across (the drawing fills about 114 of the 132), so a small
  finger can hold it; neighbours on the meadow stand at least 134 points apart.
- A drop counts within 100 points of the sign's centre: the heap is drawn about 190 x 160
  around that centre, so what the child aims at is where the drop counts.
- Kinds sorted together differ in shape and lightness, not only in hue: round red apple,
  long light-yellow banana, dark purple grape cluster; tall light-orange lobed pepper, green
  tree-shaped broccoli, round red tomato with a green star on top.
Only the standard library is used.
"""

import os
import string
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#3D2B3D"


def apple():
    return """
    <path d="M60 32 C42 18 14 26 16 58 C18 88 40 108 60 100 C80 108 102 88 104 58 C106 26 78 18 60 32 Z" fill="#F0624D"/>
    <path d="M28 56 C28 40 38 34 48 36" fill="none" stroke="#F7917F" stroke-width="7"/>
    <path d="M72 98 C88 92 98 78 100 62" fill="none" stroke="#C8473A" stroke-width="6" opacity="0.8"/>
    <path d="M60 34 C60 24 62 16 66 10" fill="none" stroke="#8A5A3B" stroke-width="6"/>
    <path d="M64 22 C72 8 92 8 96 14 C88 26 74 28 64 22 Z" fill="#7BC96F"/>"""


def banana():
    return """
    <path d="M14 34 C14 84 58 112 106 88 C112 84 110 74 104 74 C70 80 46 60 34 30 Z" fill="#FFD25A"/>
    <path d="M28 44 C38 68 62 82 92 80" fill="none" stroke="#FFE591" stroke-width="6"/>
    <path d="M22 56 C34 82 60 96 96 90" fill="none" stroke="#DDAA2E" stroke-width="4" opacity="0.8"/>
    <path d="M14 36 L12 22 L24 20 L30 32 Z" fill="#8A5A3B"/>
    <circle cx="106" cy="81" r="4" fill="#6B4A34"/>"""


def grapes():
    berries = [(44, 40), (66, 38), (88, 42), (34, 60), (56, 60), (78, 62),
               (46, 80), (68, 82), (58, 100)]
    out = ['    <path d="M64 30 C64 20 68 12 74 8" fill="none" stroke="#8A5A3B" stroke-width="6"/>',
           '    <path d="M70 20 C80 6 100 8 104 14 C96 26 80 28 70 20 Z" fill="#7BC96F"/>']
    for x, y in berries:
        out.append(f'    <circle cx="{x}" cy="{y}" r="13" fill="#845EC2"/>')
        out.append(f'    <circle cx="{x - 4}" cy="{y - 5}" r="3.5" fill="#B79BE0" stroke="none"/>')
    return "\n".join(out)


def pepper():
    return """
    <path d="M60 28 C44 18 22 24 22 50 C22 76 30 104 46 106 C52 107 56 100 60 100 C64 100 68 107 74 106 C90 104 98 76 98 50 C98 24 76 18 60 28 Z" fill="#FF9F43"/>
    <path d="M60 32 C54 52 54 82 60 98" fill="none" stroke="#DD7F26" stroke-width="4"/>
    <path d="M34 44 C32 58 34 76 40 90" fill="none" stroke="#FFC48A" stroke-width="7"/>
    <path d="M44 30 C50 22 70 22 76 30 C70 34 50 34 44 30 Z" fill="#55A34A"/>
    <path d="M60 26 C60 18 64 12 70 10" fill="none" stroke="#55A34A" stroke-width="7"/>"""


def broccoli():
    return """
    <path d="M50 62 L44 106 C52 110 68 110 76 106 L70 62 Z" fill="#CFE8B5"/>
    <path d="M56 70 L52 102" fill="none" stroke="#A6CC8C" stroke-width="4"/>
    <path d="M30 68 C12 68 10 44 24 38 C22 20 44 12 54 22 C62 10 84 12 88 28 C104 28 112 52 98 62 C96 74 78 76 72 68 C64 76 48 76 44 68 C40 72 34 72 30 68 Z" fill="#55A34A"/>
    <circle cx="40" cy="38" r="8" fill="#7BC96F" stroke="none"/>
    <circle cx="68" cy="30" r="7" fill="#7BC96F" stroke="none"/>
    <circle cx="88" cy="48" r="6" fill="#7BC96F" stroke="none"/>
    <circle cx="56" cy="52" r="5" fill="#3F8A37" stroke="none"/>"""


def tomato():
    return """
    <path d="M60 32 C30 30 12 50 14 72 C16 96 38 106 60 106 C82 106 104 96 106 72 C108 50 90 30 60 32 Z" fill="#F0624D"/>
    <path d="M28 62 C30 50 40 44 50 42" fill="none" stroke="#F7917F" stroke-width="7"/>
    <path d="M40 100 C60 106 88 100 98 84" fill="none" stroke="#C8473A" stroke-width="5" opacity="0.8"/>
    <path d="M60 28 L68 40 L84 36 L74 46 L60 50 L46 46 L36 36 L52 40 Z" fill="#55A34A"/>
    <path d="M60 30 L60 16" fill="none" stroke="#55A34A" stroke-width="6"/>"""


KINDS = {
    # picture: (drawing, sign name)
    "apple": (apple, "apple_bunch"),
    "banana": (banana, "banana_bunch"),
    "grapes": (grapes, "grapes_bunch"),
    "pepper": (pepper, "peppers_bunch"),
    "broccoli": (broccoli, "broccoli_bunch"),
    "tomato": (tomato, "tomatoes_bunch"),
}

PIECE = 132
# The drawings are made on a 120 frame; a loose piece shows them at 1.1 (about 114 across).
PIECE_SCALE = 1.1
BUNCH_W, BUNCH_H = 200, 170
# Three pieces in a heap: two below, one on top, each at 0.85 of its loose size.
HEAP = [(-2, 58, 0.85, -12), (84, 58, 0.85, 12), (41, 6, 0.85, 0)]


def render(template, w, h, body):
    return template.substitute(W=w, H=h, BODY=body)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(HERE, "produce.svg.tmpl")) as f:
        template = string.Template(f.read())
    for name, (draw, sign) in KINDS.items():
        with open(os.path.join(out, name + ".svg"), "w") as f:
            body = f'  <g transform="scale({PIECE_SCALE})">\n{draw()}\n  </g>'
            f.write(render(template, PIECE, PIECE, body))
        heap = []
        for x, y, s, r in HEAP:
            heap.append(f'  <g transform="translate({x} {y}) scale({s}) rotate({r} 60 60)">\n{draw()}\n  </g>')
        with open(os.path.join(out, sign + ".svg"), "w") as f:
            f.write(render(template, BUNCH_W, BUNCH_H, "\n".join(heap)))


if __name__ == "__main__":
    main()

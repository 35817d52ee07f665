#!/usr/bin/env python3
"""Pictures of the gardener game, drawn from one piece template and shared shapes.

    python3 gardner.family.py OUTDIR

Writes into OUTDIR:
  gardner_minigame_bg.jpg.svg    1363 x 768  the garden (calm top-left and bottom-left corners)
  canvas.jpg.svg                  700 x 540  the paper the design is laid on
  canvas_shadow.svg               780 x 600  its wooden frame and soft shadow; the canvas sits at
                                             (0.47, 0.53) of it, so both are drawn from one frame
  stag_*.svg, butterfly_*.svg                the pieces (each drawn once; the game mirrors the
                                             left-hand ones)
  stag_outline.svg, butterfly_outline.svg    700 x 540  dashed outlines of every piece, drawn from
                                             the same shapes at the same places the game uses, so
                                             an outline and the piece that fills it agree exactly

Why the numbers: a drop counts within 100 points of a place's centre, and the pieces are drawn
around their centre at the size they take on the canvas (every piece at least 90 points across,
so a small finger can hold it). Upper and lower wings differ in outline, colour and lightness
(light orange round upper wing, darker berry pointed lower wing), so a child tells them apart.
Only the standard library is used.
"""

import os
import string
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#3D2B3D"
CANVAS_W, CANVAS_H = 700, 540

# name: (width, height, drawing). Drawings use the piece's own box, y down, centre at (w/2, h/2).
PIECES = {
    "stag_body": (300, 170, """
    <path d="M30 60 Q40 20 110 22 L230 22 Q290 26 288 80 Q286 140 230 148 L80 148 Q20 142 30 60 Z"
          fill="#B9835A" stroke="{ink}" stroke-width="5" stroke-linejoin="round"/>
    <path d="M60 120 Q150 140 250 118 Q240 142 200 146 L90 146 Q62 140 60 120 Z" fill="#9A6B47"/>
    <ellipse cx="160" cy="95" rx="90" ry="30" fill="#F3D9A4" opacity="0.8"/>
    <path d="M284 60 Q298 40 296 24" fill="none" stroke="{ink}" stroke-width="5" stroke-linecap="round"/>
    <circle cx="296" cy="22" r="4" fill="#FFF4D6" stroke="{ink}" stroke-width="2"/>
    <g fill="#7BC96F" stroke="{ink}" stroke-width="2.5">
      <path d="M100 50 q15 -18 30 0 q-15 18 -30 0 Z"/><path d="M190 44 q15 -18 30 0 q-15 18 -30 0 Z"/>
      <path d="M150 36 q12 -14 24 0 q-12 14 -24 0 Z"/>
    </g>"""),
    "stag_face": (150, 160, """
    <path d="M20 50 Q20 10 75 10 Q130 10 130 50 Q134 100 100 140 Q75 156 50 140 Q16 100 20 50 Z"
          fill="#C99466" stroke="{ink}" stroke-width="5" stroke-linejoin="round"/>
    <ellipse cx="75" cy="124" rx="30" ry="22" fill="#F3D9A4" stroke="{ink}" stroke-width="3"/>
    <ellipse cx="75" cy="114" rx="12" ry="8" fill="{ink}"/>
    <circle cx="50" cy="66" r="10" fill="{ink}"/><circle cx="100" cy="66" r="10" fill="{ink}"/>
    <circle cx="53" cy="62" r="3.5" fill="#FFFFFF"/><circle cx="103" cy="62" r="3.5" fill="#FFFFFF"/>
    <ellipse cx="34" cy="92" rx="10" ry="6" fill="#F0624D" opacity="0.45"/>
    <ellipse cx="116" cy="92" rx="10" ry="6" fill="#F0624D" opacity="0.45"/>
    <path d="M64 134 Q75 142 86 134" fill="none" stroke="{ink}" stroke-width="3" stroke-linecap="round"/>"""),
    # The right ear, pointing out to the right; the game mirrors it for the left.
    "stag_ear": (90, 100, """
    <path d="M12 88 Q10 40 50 16 Q82 4 84 14 Q86 50 50 82 Q30 96 12 88 Z"
          fill="#B9835A" stroke="{ink}" stroke-width="5" stroke-linejoin="round"/>
    <path d="M26 76 Q28 44 56 28 Q72 22 72 28 Q70 52 46 72 Q34 80 26 76 Z" fill="#F2A7C3"/>"""),
    "stag_leg": (90, 150, """
    <path d="M22 10 Q45 0 68 10 L62 118 L28 118 Z" fill="#9A6B47" stroke="{ink}" stroke-width="5"
          stroke-linejoin="round"/>
    <path d="M24 116 L66 116 L68 140 Q45 146 22 140 Z" fill="#5E4636" stroke="{ink}" stroke-width="5"
          stroke-linejoin="round"/>
    <path d="M45 24 L45 100" stroke="#B9835A" stroke-width="6" stroke-linecap="round"/>"""),
    # The right antler, branching up and out to the right.
    "stag_horn": (120, 130, """
    <g fill="none" stroke="{ink}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round">
      <path d="M18 118 Q30 70 70 40 Q92 22 104 10"/><path d="M46 70 Q36 44 40 18"/>
      <path d="M74 38 Q96 44 110 58"/>
    </g>
    <g fill="none" stroke="#F3D9A4" stroke-width="9" stroke-linecap="round" stroke-linejoin="round">
      <path d="M18 118 Q30 70 70 40 Q92 22 104 10"/><path d="M46 70 Q36 44 40 18"/>
      <path d="M74 38 Q96 44 110 58"/>
    </g>"""),
    "butterfly_torso": (90, 300, """
    <ellipse cx="45" cy="40" rx="34" ry="32" fill="#845EC2" stroke="{ink}" stroke-width="5"/>
    <circle cx="33" cy="36" r="6" fill="{ink}"/><circle cx="57" cy="36" r="6" fill="{ink}"/>
    <circle cx="35" cy="34" r="2" fill="#FFFFFF"/><circle cx="59" cy="34" r="2" fill="#FFFFFF"/>
    <path d="M36 52 Q45 60 54 52" fill="none" stroke="{ink}" stroke-width="3" stroke-linecap="round"/>
    <path d="M45 72 Q78 80 72 180 Q66 280 45 292 Q24 280 18 180 Q12 80 45 72 Z" fill="#A07BD6"
          stroke="{ink}" stroke-width="5" stroke-linejoin="round"/>
    <g stroke="#845EC2" stroke-width="6" stroke-linecap="round">
      <path d="M24 120 L66 120"/><path d="M22 160 L68 160"/><path d="M24 200 L66 200"/><path d="M30 240 L60 240"/>
    </g>"""),
    # The right upper wing: big and round, attached at its lower left.
    "butterfly_upperwing": (260, 230, """
    <path d="M14 200 Q10 40 120 14 Q230 -4 246 70 Q256 150 150 196 Q70 226 14 200 Z" fill="#FF9F43"
          stroke="{ink}" stroke-width="5" stroke-linejoin="round"/>
    <path d="M40 180 Q40 70 130 46 Q210 34 220 84 Q224 140 140 172 Q84 192 40 180 Z" fill="#FFC27D"/>
    <circle cx="150" cy="100" r="30" fill="#FFD25A" stroke="{ink}" stroke-width="4"/>
    <circle cx="150" cy="100" r="12" fill="#FFF4D6"/>
    <circle cx="80" cy="150" r="14" fill="#FFF4D6" stroke="{ink}" stroke-width="3"/>"""),
    # The right lower wing: smaller, darker, pointed tail down to the right.
    "butterfly_lowerwing": (190, 180, """
    <path d="M12 14 Q100 6 150 50 Q186 90 176 168 Q120 150 80 126 Q20 90 12 14 Z" fill="#B8458F"
          stroke="{ink}" stroke-width="5" stroke-linejoin="round"/>
    <path d="M34 30 Q100 26 136 60 Q160 90 158 140 Q118 124 88 106 Q42 78 34 30 Z" fill="#D65DB1"/>
    <path d="M70 60 l10 -10 l10 10 l-10 10 Z M110 90 l10 -10 l10 10 l-10 10 Z" fill="#FFF4D6"
          stroke="{ink}" stroke-width="3" stroke-linejoin="round"/>"""),
    # The left antenna: rising from its lower right end to a curl at the top left.
    "butterfly_antenna": (100, 150, """
    <path d="M86 144 Q70 90 44 44" fill="none" stroke="{ink}" stroke-width="8" stroke-linecap="round"/>
    <circle cx="34" cy="32" r="22" fill="#845EC2" stroke="{ink}" stroke-width="5"/>
    <circle cx="28" cy="26" r="6" fill="#D8C8F0"/>"""),
}

STAG = [  # picture, flip x, place x %, place y %
    ("stag_leg", False, 70.5, 26.4), ("stag_leg", False, 50.5, 26.4),
    ("stag_ear", False, 40.5, 68.3), ("stag_ear", True, 21.6, 68.3),
    ("stag_horn", False, 41.8, 78.4), ("stag_horn", True, 19.8, 78.4),
    ("stag_body", False, 63.4, 44.6), ("stag_face", False, 30.8, 62.6),
    ("stag_leg", False, 75, 24.4), ("stag_leg", False, 55, 24.4),
]
BUTTERFLY = [
    ("butterfly_upperwing", False, 76, 56.3), ("butterfly_lowerwing", False, 66.8, 32.2),
    ("butterfly_upperwing", True, 23.7, 56.3), ("butterfly_lowerwing", True, 33.5, 32.2),
    ("butterfly_antenna", True, 61.2, 69.4), ("butterfly_antenna", False, 38, 69.4),
    ("butterfly_torso", False, 49.6, 42.6),
]


def drawing(name):
    return PIECES[name][2].replace("{ink}", INK)


def outline_svg(pieces):
    parts = []
    for name, flip, px, py in pieces:
        w, h, _ = PIECES[name]
        cx, cy = CANVAS_W * px / 100, CANVAS_H - CANVAS_H * py / 100
        sx = -1 if flip else 1
        parts.append(f'<g transform="translate({cx - sx * w / 2:.1f} {cy - h / 2:.1f}) scale({sx} 1)">'
                     f'<g class="ghost">{drawing(name)}</g></g>')
    body = "\n".join(parts)
    # Silhouettes in a soft green-grey, then dashed rims on top, so the child sees each shape.
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{CANVAS_W}" height="{CANVAS_H}" '
            f'viewBox="0 0 {CANVAS_W} {CANVAS_H}">\n'
            '<style>.ghost * {fill:#DCE8CF; stroke:#9FB59A; stroke-width:4; stroke-dasharray:10 7;}</style>\n'
            f'{body}\n</svg>\n')


def background():
    flowers = []
    for i, (x, y, c) in enumerate([(600, 700, "#F0624D"), (700, 730, "#FFD25A"), (880, 712, "#D65DB1"),
                                   (1040, 730, "#FF9F43"), (1200, 706, "#F0624D"), (1320, 726, "#FFD25A"),
                                   (520, 740, "#D65DB1")]):
        petals = "".join(f'<circle cx="{x + dx}" cy="{y + dy}" r="9" fill="{c}"/>'
                         for dx, dy in ((0, -10), (10, 0), (0, 10), (-10, 0)))
        flowers.append(petals + f'<circle cx="{x}" cy="{y}" r="6" fill="#FFF4D6"/>')
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="1363" height="768" viewBox="0 0 1363 768">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#8FD3F4"/><stop offset="1" stop-color="#C9EBFA"/>
    </linearGradient>
    <linearGradient id="grass" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#8FD383"/><stop offset="1" stop-color="#7BC96F"/>
    </linearGradient>
  </defs>
  <rect width="1363" height="768" fill="url(#sky)"/>
  <circle cx="1250" cy="70" r="46" fill="#FFD25A"/>
  <g fill="#FFFFFF" opacity="0.85">
    <ellipse cx="560" cy="70" rx="70" ry="24"/><ellipse cx="610" cy="56" rx="46" ry="26"/>
    <ellipse cx="960" cy="110" rx="60" ry="20"/><ellipse cx="1000" cy="98" rx="40" ry="22"/>
  </g>
  <path d="M0 230 Q300 190 700 225 Q1050 250 1363 215 L1363 768 L0 768 Z" fill="url(#grass)"/>
  <g fill="#6CB560">
    <ellipse cx="420" cy="232" rx="90" ry="34"/><ellipse cx="1120" cy="232" rx="120" ry="38"/>
  </g>
  <rect x="20" y="170" width="480" height="578" rx="40" fill="#C89A6E" stroke="{INK}" stroke-width="5"/>
  <rect x="36" y="186" width="448" height="546" rx="30" fill="#B9835A"/>
  <g stroke="#A8764F" stroke-width="4" stroke-linecap="round" opacity="0.7">
    <path d="M70 300 L450 300"/><path d="M70 430 L450 430"/><path d="M70 560 L450 560"/>
  </g>
  {''.join(flowers)}
</svg>
"""


def canvas():
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{CANVAS_W}" height="{CANVAS_H}" viewBox="0 0 {CANVAS_W} {CANVAS_H}">
  <defs>
    <radialGradient id="paper" cx="0.5" cy="0.45" r="0.7">
      <stop offset="0" stop-color="#FFF8E4"/><stop offset="1" stop-color="#F6E8C6"/>
    </radialGradient>
  </defs>
  <rect width="{CANVAS_W}" height="{CANVAS_H}" fill="url(#paper)"/>
</svg>
"""


def canvas_shadow():
    w, h = 780, 600
    # The canvas's frame in this picture: centre at (0.47, 0.53) from the bottom-left.
    cx, cy = 0.47 * w, h - 0.53 * h
    x0, y0 = cx - CANVAS_W / 2, cy - CANVAS_H / 2
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
  <defs>
    <filter id="blur" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="9"/></filter>
  </defs>
  <rect x="{x0 + 8:.1f}" y="{y0 + 18:.1f}" width="{CANVAS_W + 24}" height="{CANVAS_H + 14}" rx="18"
        fill="{INK}" opacity="0.35" filter="url(#blur)"/>
  <rect x="{x0 - 12:.1f}" y="{y0 - 12:.1f}" width="{CANVAS_W + 24}" height="{CANVAS_H + 24}" rx="14"
        fill="#B9835A" stroke="{INK}" stroke-width="5"/>
  <rect x="{x0 - 4:.1f}" y="{y0 - 4:.1f}" width="{CANVAS_W + 8}" height="{CANVAS_H + 8}" rx="6" fill="#8C5F3E"/>
</svg>
"""


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(HERE, "piece.svg.tmpl")) as f:
        template = string.Template(f.read())
    files = {
        "gardner_minigame_bg.jpg.svg": background(),
        "canvas.jpg.svg": canvas(),
        "canvas_shadow.svg": canvas_shadow(),
        "stag_outline.svg": outline_svg(STAG),
        "butterfly_outline.svg": outline_svg(BUTTERFLY),
    }
    for name, (w, h, _) in PIECES.items():
        files[name + ".svg"] = template.substitute(w=w, h=h, body=drawing(name))
    for name, text in files.items():
        with open(os.path.join(out, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()

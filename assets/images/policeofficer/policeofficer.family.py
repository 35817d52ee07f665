#!/usr/bin/env python3
"""Every picture of the police officer's game, drawn from shared parts.

    python3 policeofficer.family.py OUTDIR

Sizes come from the layout on the 1363 x 768 screen (README.md beside this file gives them
all). The face parts are drawn in the face's own frame: each option picture is the part exactly
as it sits on the face (the eyes shown at 0.6, the nose at 0.65, the hair at 0.9 on the pad), so
the poster shows what the child chose. Colours the child tells apart differ in lightness and in
shape: black spiky / golden curly / brown smooth hair; blue round / green lashed / brown
hooded eyes. Only the standard library is used.
"""

import math
import os
import string
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#3D2B3D"
SKIN, SKIN_LIGHT, SKIN_SHADOW = "#E8B48A", "#F3CBA8", "#C9936A"
CREAM, SAND, WOOD, STONE = "#FFF4D6", "#F3D9A4", "#B9835A", "#A7A9AC"


class Canvas:
    def __init__(self, width, height, comment):
        self.width, self.height, self.comment = width, height, comment
        self.defs, self.body, self.n = [], [], 0

    def uid(self, stem):
        self.n += 1
        return f"{stem}{self.n}"

    def add(self, svg):
        self.body.append(svg)

    def shaded(self, d, base, light, shadow, dy=6, extra="", stroke=4, highlight=None):
        """A filled shape with a shadow tone along its lower edge, an optional light stroke
        inside, and the ink outline on top."""
        cid = self.uid("c")
        self.defs.append(f'<clipPath id="{cid}"><path d="{d}"/></clipPath>')
        hl = ""
        if highlight:
            hl = (f'<path d="{highlight}" fill="none" stroke="{light}" stroke-width="6" '
                  f'stroke-linecap="round"/>')
        self.add(f'<path d="{d}" fill="{shadow}"/>')
        self.add(f'<g clip-path="url(#{cid})"><path d="{d}" fill="{base}" transform="translate(0,{-dy})"/>'
                 f'{hl}{extra}</g>')
        if stroke:
            self.add(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{stroke}" '
                     f'stroke-linejoin="round" stroke-linecap="round"/>')

    def svg(self):
        with open(os.path.join(HERE, "page.svg.tmpl"), encoding="utf-8") as f:
            tmpl = string.Template(f.read())
        return tmpl.substitute(width=self.width, height=self.height, comment=self.comment,
                               defs="\n".join("    " + d for d in self.defs),
                               body="\n".join("  " + b for b in self.body))


def ellipse_path(cx, cy, rx, ry):
    return (f"M{cx - rx},{cy} A{rx},{ry} 0 1 0 {cx + rx},{cy} A{rx},{ry} 0 1 0 {cx - rx},{cy} Z")


def rrect(x, y, w, h, r):
    return (f"M{x + r},{y} L{x + w - r},{y} Q{x + w},{y} {x + w},{y + r} L{x + w},{y + h - r} "
            f"Q{x + w},{y + h} {x + w - r},{y + h} L{x + r},{y + h} Q{x},{y + h} {x},{y + h - r} "
            f"L{x},{y + r} Q{x},{y} {x + r},{y} Z")


# ---------------------------------------------------------------- the face and its frame
# Face 220 x 270; the head is an oval around (110, 140), 200 x 250. Part frames on the face
# (SVG y down): hair 250 x 130 centred at (107.8, 48.6); eyes 220 x 100 at 0.6 around
# (110, 116); nose 110 x 120 at 0.65 around (110, 146); mouth 150 x 90 around (110, 213);
# ears 280 x 96 around (110, 146).
FACE_W, FACE_H = 220, 270
HEAD = (110, 140, 100, 125)


def face():
    c = Canvas(FACE_W, FACE_H, "the empty face on the poster (220 x 270)")
    c.shaded(ellipse_path(*HEAD), SKIN, SKIN_LIGHT, SKIN_SHADOW, dy=10,
             highlight="M40,90 C50,55 75,35 105,30")
    for x in (52, 168):
        c.add(f'<ellipse cx="{x}" cy="182" rx="20" ry="12" fill="#F0624D" opacity="0.28"/>')
    return c


# ---------------------------------------------------------------- hair (250 x 130)
HAIR = {
    # name: (base, light, shadow)  L* about 22 / 82 / 42
    "black_hair": ("#3A3440", "#5A5366", "#28232D"),
    "blonde_hair": ("#F5C94A", "#FFE58E", "#D9A728"),
    "brown_hair": ("#7A4B2A", "#9C6A43", "#5C351C"),
}


def hair(name):
    base, light, shadow = HAIR[name]
    c = Canvas(250, 130, f"{name}: the hair as it sits on the face (frame 250 x 130)")
    # The head top in this frame: centre (127, 156), 100 x 125 radii.
    if name == "black_hair":
        # spiky: a zigzag crown
        pts = "M14,118 L10,70 L24,50 L22,24 L48,34 L58,8 L82,26 L100,2 L118,24 L138,2 L154,26 " \
              "L178,8 L190,34 L216,24 L226,52 L240,70 L238,118 L222,110 L214,72 " \
              "C180,58 76,58 40,72 L32,110 Z"
        c.shaded(pts, base, light, shadow, dy=8, highlight="M40,60 L60,30 M96,40 L104,14")
    elif name == "blonde_hair":
        # curly: a cloud of round curls
        d = ("M20,122 C0,118 2,92 14,84 C0,70 10,46 30,46 C28,24 52,12 70,22 C78,4 104,0 118,14 "
             "C132,0 160,2 168,20 C188,10 214,22 212,44 C234,46 246,70 234,84 C248,96 242,120 226,122 "
             "C214,118 212,100 214,82 C180,66 76,66 38,82 C40,100 36,118 20,122 Z")
        curls = "".join(f'<circle cx="{x}" cy="{y}" r="9" fill="none" stroke="{shadow}" stroke-width="4"/>'
                        for x, y in [(44, 44), (80, 30), (118, 24), (156, 30), (192, 44), (62, 62),
                                     (126, 50), (176, 62), (22, 80), (230, 80)])
        c.shaded(d, base, light, shadow, dy=6, extra=curls)
    else:
        # smooth with a side fringe
        d = ("M22,120 C10,80 16,40 50,22 C80,4 170,4 200,22 C234,40 240,80 228,120 L214,118 "
             "C212,96 210,84 204,74 C170,82 120,70 96,52 C86,66 60,76 42,78 C38,90 36,106 36,120 Z")
        c.shaded(d, base, light, shadow, dy=8, highlight="M60,30 C90,14 140,12 176,22")
        c.add(f'<path d="M96,52 C120,36 150,28 190,34" fill="none" stroke="{shadow}" stroke-width="4" '
              f'stroke-linecap="round"/>')
    return c


# ---------------------------------------------------------------- eyes (220 x 100)
EYES = {
    # name: (iris, iris light, style)  L* about 58 / 80 / 30
    "blue_eyes": ("#4A90E2", "#8CBCF0", "round"),
    "green_eyes": ("#8FD37F", "#C2EBB8", "lashes"),
    "brown_eyes": ("#6B3F1D", "#9A6B45", "hooded"),
}


def eyes(name):
    iris, iris_light, style = EYES[name]
    c = Canvas(220, 100, f"{name}: a pair of eyes (220 x 100, shown at 0.6 on the face)")
    for cx in (55, 165):
        cy = 54
        rx, ry = (40, 34) if style == "round" else (42, 26)
        c.add(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#FFFDF7" stroke="{INK}" stroke-width="5"/>')
        r = 22 if style == "round" else 19
        c.add(f'<circle cx="{cx}" cy="{cy + 2}" r="{r}" fill="{iris}" stroke="{INK}" stroke-width="3"/>')
        c.add(f'<circle cx="{cx}" cy="{cy + 2}" r="{r - 8}" fill="none" stroke="{iris_light}" stroke-width="3"/>')
        c.add(f'<circle cx="{cx}" cy="{cy + 2}" r="9" fill="{INK}"/>')
        c.add(f'<circle cx="{cx + 6}" cy="{cy - 5}" r="5" fill="#FFFFFF"/>')
        if style == "lashes":
            for k in range(-2, 3):
                a = math.radians(90 + k * 28)
                x0, y0 = cx + 40 * math.cos(a) * 0.95, cy - 24 * math.sin(a)
                x1, y1 = cx + 56 * math.cos(a), cy - 38 * math.sin(a)
                c.add(f'<path d="M{x0:.1f},{y0:.1f} L{x1:.1f},{y1:.1f}" stroke="{INK}" stroke-width="5" '
                      f'stroke-linecap="round"/>')
        if style == "hooded":
            # heavy lids and thick brows
            c.add(f'<path d="M{cx - 44},{cy - 4} C{cx - 30},{cy - 30} {cx + 30},{cy - 30} {cx + 44},{cy - 4} '
                  f'L{cx + 44},{cy - 30} L{cx - 44},{cy - 30} Z" fill="{SKIN_SHADOW}"/>')
            c.add(f'<path d="M{cx - 44},{cy - 4} C{cx - 30},{cy - 22} {cx + 30},{cy - 22} {cx + 44},{cy - 4}" '
                  f'fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>')
            c.add(f'<path d="M{cx - 46},{cy - 36} C{cx - 20},{cy - 50} {cx + 20},{cy - 50} {cx + 46},{cy - 38}" '
                  f'fill="none" stroke="{INK}" stroke-width="11" stroke-linecap="round"/>')
    return c


# ---------------------------------------------------------------- noses (110 x 120)
def nose(name):
    c = Canvas(110, 120, f"{name}: the nose (110 x 120, shown at 0.65 on the face)")
    if name == "round_nose":
        c.shaded(ellipse_path(55, 72, 38, 36), "#E79A7C", "#F4BFA8", "#C9785C", dy=7,
                 highlight="M34,60 C38,48 48,42 58,42")
    elif name == "long_nose":
        d = "M46,4 C52,4 58,10 62,30 C70,60 86,88 96,104 C100,112 90,116 80,114 L44,110 C36,108 36,100 44,96 " \
            "C48,70 42,30 40,14 C40,8 42,4 46,4 Z"
        c.shaded(d, SKIN, SKIN_LIGHT, SKIN_SHADOW, dy=6, highlight="M50,16 C54,40 58,60 62,76")
    else:
        d = "M42,40 C48,34 62,34 68,40 C74,56 80,66 100,78 C110,88 106,108 88,110 C78,112 70,104 55,104 " \
            "C40,104 32,112 22,110 C4,108 0,88 10,78 C30,62 34,44 40,20 Z"
        c.shaded(d, SKIN, SKIN_LIGHT, SKIN_SHADOW, dy=6)
        for x in (34, 76):
            c.add(f'<ellipse cx="{x}" cy="96" rx="9" ry="6" fill="{INK}" opacity="0.7"/>')
    return c


# ---------------------------------------------------------------- mouths (150 x 90)
def mouth(name):
    c = Canvas(150, 90, f"{name}: the mouth (150 x 90)")
    if name == "smiling_mouth":
        d = "M14,26 C40,34 110,34 136,26 C130,66 104,82 75,82 C46,82 20,66 14,26 Z"
        c.shaded(d, "#8E3B4A", "#B0566A", "#6E2A38", dy=4,
                 extra='<path d="M26,30 C56,40 94,40 124,30 L120,44 C90,52 60,52 30,44 Z" fill="#FFFDF7"/>')
    elif name == "tongue_out_mouth":
        c.add(f'<path d="M20,26 C50,40 100,40 130,26" fill="none" stroke="{INK}" stroke-width="6" '
              f'stroke-linecap="round"/>')
        d = "M50,34 C60,38 90,38 100,34 L102,66 C102,84 48,84 48,66 Z"
        c.shaded(d, "#F08AA8", "#F7B8CB", "#D0637F", dy=5,
                 extra='<path d="M75,40 L75,70" stroke="#D0637F" stroke-width="4"/>')
    else:
        c.add(f'<path d="M18,30 C50,40 100,40 132,30" fill="none" stroke="{INK}" stroke-width="6" '
              f'stroke-linecap="round"/>')
        d = "M62,37 L90,37 L88,64 C88,72 64,72 64,64 Z"
        c.shaded(d, "#FFFDF7", "#FFFFFF", "#E6DCC8", dy=3)
    return c


# ---------------------------------------------------------------- ears (280 x 96)
def ears(name):
    c = Canvas(280, 96, f"{name}: a pair of ears (280 x 96), one on each side of the head")
    # The sides of the head between the ears, in ink: on the pad they show whose ears these are;
    # on the face they lie exactly on the head's own outline and vanish into it.
    hx, hy, rx, ry = HEAD[0] + 30, HEAD[1] - 98, HEAD[2], HEAD[3]
    for side in (-1, 1):
        pts = []
        for k in range(0, 21):
            y = k * 96 / 20
            dy = y - hy
            x = hx + side * rx * math.sqrt(max(0.0, 1 - (dy / ry) ** 2))
            pts.append(f"{x:.1f},{y:.1f}")
        c.add(f'<path d="M{" L".join(pts)}" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>')
    for side in (-1, 1):
        cx = 140 + side * 112
        if name == "long_ears":
            d = ellipse_path(cx, 52, 20, 44)
        elif name == "round_ears":
            d = ellipse_path(cx, 54, 27, 27)
        else:
            d = ellipse_path(cx, 54, 25, 30)
        inner = f'<path d="M{cx - 6 * side},30 C{cx + 8 * side},40 {cx + 8 * side},66 {cx - 6 * side},76" ' \
                f'fill="none" stroke="{SKIN_SHADOW}" stroke-width="5" stroke-linecap="round"/>'
        c.shaded(d, SKIN, SKIN_LIGHT, SKIN_SHADOW, dy=5, extra=inner)
        if name == "hairy_ears":
            for k in range(5):
                y = 30 + k * 10
                x0 = cx - 2 * side
                c.add(f'<path d="M{x0},{y} L{x0 + side * 22},{y - 8} M{x0},{y + 4} L{x0 + side * 24},{y + 4}" '
                      f'stroke="#6B5A4A" stroke-width="3" stroke-linecap="round"/>')
    return c


# ---------------------------------------------------------------- pad, pages, labels, clip
def paperpad():
    c = Canvas(440, 600, "the clipboard the pages lie on (440 x 600)")
    c.add(f'<rect x="8" y="16" width="424" height="580" rx="26" fill="{INK}" opacity="0.25" filter="url(#soft)"/>')
    c.shaded(rrect(6, 4, 428, 584, 26), WOOD, "#D3A57E", "#94633F", dy=10,
             highlight="M30,40 L30,540")
    return c


def paper():
    c = Canvas(400, 540, "a page of the pad (400 x 540): the options stand at 22/48/74 % of it")
    lines = "".join(f'<path d="M30,{y} L376,{y}" stroke="#BFD9EE" stroke-width="2"/>' for y in range(110, 520, 38))
    c.shaded(rrect(4, 4, 392, 530, 12), "#FFFCF2", "#FFFFFF", "#EADFC6", dy=6, stroke=3,
             extra=lines + '<path d="M64,30 L64,530" stroke="#F3A89C" stroke-width="2"/>')
    return c


def clip():
    c = Canvas(100, 80, "the clip that holds the pages (100 x 80, hangs from the pad's top edge)")
    c.shaded(rrect(6, 4, 88, 50, 10), STONE, "#C9CACC", "#818386", dy=6, highlight="M18,16 L82,16")
    c.shaded(rrect(22, 46, 56, 28, 8), "#8E9093", "#B9BABC", "#6E7073", dy=4)
    c.add(f'<circle cx="50" cy="22" r="8" fill="#818386" stroke="{INK}" stroke-width="3"/>')
    return c


def label(name, icon):
    c = Canvas(76, 76, f"{name}: the page's label, a picture of the part (76 x 76)")
    c.shaded(ellipse_path(38, 38, 34, 34), "#2C73D2", "#5F98E3", "#1D56A6", dy=4)
    c.add(icon)
    return c


LABEL_ICONS = {
    "hair_label": f'<path d="M16,52 C12,26 30,14 38,14 C50,14 66,24 60,52 C54,40 46,34 40,34 '
                  f'C34,42 24,46 16,52 Z" fill="{CREAM}" stroke="{INK}" stroke-width="3"/>',
    "eyes_label": f'<ellipse cx="38" cy="38" rx="24" ry="15" fill="{CREAM}" stroke="{INK}" stroke-width="3"/>'
                  f'<circle cx="38" cy="38" r="8" fill="{INK}"/><circle cx="41" cy="35" r="3" fill="#FFFFFF"/>',
    "nose_label": f'<path d="M36,14 C40,26 44,36 52,46 C58,54 50,60 44,58 C40,62 32,62 28,58 C22,60 18,52 '
                  f'26,46 C30,38 32,26 36,14 Z" fill="{CREAM}" stroke="{INK}" stroke-width="3"/>',
    "mouth_label": f'<path d="M14,32 C28,38 48,38 62,32 C58,52 48,58 38,58 C28,58 18,52 14,32 Z" '
                   f'fill="{CREAM}" stroke="{INK}" stroke-width="3"/>',
    "ears_label": f'<path d="M30,60 C22,56 20,50 22,44 C16,30 22,14 38,14 C54,14 60,28 56,40 C52,48 44,48 '
                  f'42,56 C40,62 34,62 30,60 Z" fill="{CREAM}" stroke="{INK}" stroke-width="3"/>'
                  f'<path d="M34,28 C42,24 48,32 42,38" fill="none" stroke="{INK}" stroke-width="3"/>',
}


# ---------------------------------------------------------------- poster
def star_path(cx, cy, r_out, r_in, points=5):
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(-90 + k * 180 / points)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def poster():
    c = Canvas(440, 600, "the wanted poster (440 x 600); the face sits at (0.5, 0.54)")
    c.add(f'<rect x="14" y="22" width="416" height="574" rx="10" fill="{INK}" opacity="0.25" filter="url(#soft)"/>')
    c.shaded(rrect(8, 8, 424, 580, 10), "#F8E8C4", CREAM, "#E2C998", dy=8, stroke=4)
    c.add(f'<rect x="30" y="30" width="380" height="536" rx="6" fill="none" stroke="#C8473A" stroke-width="6"/>')
    # the frame the face is drawn in
    c.add(f'<rect x="70" y="110" width="300" height="340" rx="16" fill="#DCEFFA" stroke="{INK}" stroke-width="3"/>')
    c.shaded(star_path(220, 66, 34, 15), "#FFD25A", "#FFE591", "#DDAA2E", dy=4, stroke=3)
    for x in (170, 220, 270):
        c.shaded(star_path(x, 510, 20, 9), "#F0624D", "#F7917F", "#C8473A", dy=3, stroke=3)
    for x in (40, 400):
        c.add(f'<circle cx="{x}" cy="40" r="11" fill="#D65DB1" stroke="{INK}" stroke-width="3"/>')
    return c


# ---------------------------------------------------------------- the end
def criminal_body():
    c = Canvas(460, 620, "the criminal's striped body (460 x 620); the face goes at (0.5, 0.67)")
    c.add(f'<ellipse cx="230" cy="606" rx="200" ry="12" fill="{INK}" opacity="0.3" filter="url(#soft)"/>')
    c.shaded("M200,300 L260,300 L262,372 L198,372 Z", SKIN, SKIN_LIGHT, SKIN_SHADOW, dy=6)
    d = "M40,600 C40,470 60,380 140,356 C170,348 200,352 230,366 C260,352 290,348 320,356 " \
        "C400,380 420,470 420,600 Z"
    stripes = "".join(f'<rect x="0" y="{y}" width="460" height="26" fill="#4A3F52"/>' for y in range(372, 620, 52))
    c.shaded(d, CREAM, "#FFFCF2", "#E6D3A6", dy=8, extra=stripes)
    return c


def middle_bars():
    c = Canvas(700, 768, "the cell bars in front of the criminal (700 x 768), clear of his eyes")
    for y in (90, 560):
        c.shaded(rrect(0, y, 700, 22, 8), "#8E9093", "#B9BABC", "#6E7073", dy=4, stroke=3)
    for dx in (-300, -180, -60, 60, 180, 300):
        x = 350 + dx - 8
        c.shaded(rrect(x, 0, 16, 768, 6), STONE, "#D0D1D3", "#7E8083", dy=0, stroke=3,
                 highlight=f"M{x + 5},10 L{x + 5},758")
    return c


def end_bg():
    c = Canvas(1363, 768, "the cell at the end (1363 x 768): plain wall in both left corners")
    c.add('<rect width="1363" height="768" fill="#C9C4CE"/>')
    for row in range(0, 9):
        y = row * 62
        off = 0 if row % 2 == 0 else 60
        for k in range(-1, 12):
            x = off + k * 120
            c.add(f'<rect x="{x + 4}" y="{y + 4}" width="112" height="54" rx="10" fill="#D6D1DA"/>')
    c.add('<rect x="0" y="560" width="1363" height="208" fill="#B9A58E"/>')
    c.add('<rect x="0" y="556" width="1363" height="10" fill="#9C8872"/>')
    # a small high window with a bit of sky, top right, away from the back button
    c.add(f'<rect x="1080" y="60" width="180" height="130" rx="12" fill="#8FD3F4" stroke="{INK}" stroke-width="5"/>')
    for x in (1125, 1170, 1215):
        c.add(f'<rect x="{x - 5}" y="62" width="10" height="126" fill="{STONE}" stroke="{INK}" stroke-width="2"/>')
    return c


def main_bg():
    c = Canvas(1363, 768, "the police station desk (1363 x 768): plain in both left corners")
    c.add('<rect width="1363" height="768" fill="#CFE7F5"/>')
    for x in range(0, 1363, 90):
        c.add(f'<rect x="{x}" y="0" width="44" height="470" fill="#C3E0F1"/>')
    c.add('<rect x="0" y="440" width="1363" height="40" fill="#2C73D2"/>')
    c.add('<rect x="0" y="470" width="1363" height="298" fill="#C79669"/>')
    c.add('<rect x="0" y="470" width="1363" height="14" fill="#D9AE86"/>')
    for y in (560, 660):
        c.add(f'<path d="M0,{y} C300,{y + 8} 900,{y - 8} 1363,{y}" fill="none" stroke="#B9835A" stroke-width="4"/>')
    # the cork board the poster hangs on, running on past the right edge: a wide screen shows the
    # picture's sides mirrored, and a board ending inside that strip would show a second one
    c.add(f'<rect x="760" y="20" width="700" height="520" rx="18" fill="#B9835A" stroke="{INK}" stroke-width="5"/>')
    c.add('<rect x="780" y="40" width="700" height="480" rx="10" fill="#D9B27C"/>')
    # a blue and red police lamp between the pad and the board
    c.add(f'<rect x="660" y="400" width="60" height="24" rx="6" fill="{STONE}" stroke="{INK}" stroke-width="4"/>')
    c.add(f'<path d="M666,400 C666,360 714,360 714,400 Z" fill="#2C73D2" stroke="{INK}" stroke-width="4"/>')
    c.add(f'<path d="M690,364 C714,366 714,380 714,400 L690,400 Z" fill="#F0624D" opacity="0.85"/>')
    return c


def all_pictures():
    yield "face.svg", face()
    for name in HAIR:
        yield f"{name}.svg", hair(name)
    for name in EYES:
        yield f"{name}.svg", eyes(name)
    for name in ("round_nose", "long_nose", "broad_nose"):
        yield f"{name}.svg", nose(name)
    for name in ("smiling_mouth", "tongue_out_mouth", "tooth_out_mouth"):
        yield f"{name}.svg", mouth(name)
    for name in ("long_ears", "round_ears", "hairy_ears"):
        yield f"{name}.svg", ears(name)
    for name, icon in LABEL_ICONS.items():
        yield f"{name}.svg", label(name, icon)
    yield "paperpad.svg", paperpad()
    yield "paper.svg", paper()
    yield "clip.svg", clip()
    yield "poster.svg", poster()
    yield "criminal_body.svg", criminal_body()
    yield "middle_bars.svg", middle_bars()
    yield "police_minigame_end_bg.svg", end_bg()
    yield "police_minigame_bg.jpg.svg", main_bg()


def main(outdir):
    os.makedirs(outdir, exist_ok=True)
    for name, canvas in all_pictures():
        with open(os.path.join(outdir, name), "w", encoding="utf-8") as f:
            f.write(canvas.svg())


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: policeofficer.family.py OUTDIR")
    main(sys.argv[1])

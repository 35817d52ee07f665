#!/usr/bin/env python3
"""Bins, rubbish and the street of the garbage collector's game, drawn from shared parts.

    python3 garbagecollector.family.py OUTDIR

Writes into OUTDIR:
  food_bin.svg, paper_bin.svg, plastic_bin.svg     250 x 300   (the three drop targets)
  <piece>.svg (12 pieces of rubbish)               about 120 x 120 (dragged)
  garbage_minigame_bg.jpg.svg                      1363 x 768

Why the numbers (see README.md beside this file):
- A piece counts as in its bin within 150 points of the bin's centre, so a bin is drawn 250 x 300
  around its centre: what the child aims at is the accepted circle. The piece is swallowed at
  1.3 x the bin's height (y 609), where the opening under the lid is drawn.
- Bins stand 436 points apart, more than twice the drop distance. They differ in colour,
  lightness and shape: food is a light green bin with a round dome lid and an apple core,
  paper a dark blue bin with a flat lid and a letter slot, plastic a sun-yellow bin with a
  round hole and a bottle.
- Pieces are at least 90 points across (most 120) and sit 150 points or more apart.
Only the standard library is used.
"""

import os
import string
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#3D2B3D"
S = 4  # outline width

BIN_W, BIN_H = 250, 300

BINS = {
    # name: (body, light, shadow, lid style, icon)
    "food": ("#7BC96F", "#A6DD9C", "#55A34A", "dome", "core"),
    "paper": ("#2C73D2", "#5F98E3", "#1D56A6", "flat", "sheet"),
    "plastic": ("#FFD25A", "#FFE591", "#DDAA2E", "hole", "bottle"),
}


def page(width, height, comment, body, defs=""):
    with open(os.path.join(HERE, "page.svg.tmpl"), encoding="utf-8") as f:
        tmpl = string.Template(f.read())
    return tmpl.substitute(width=width, height=height, comment=comment, defs=defs, body=body)


def shaded(d, base, light, shadow, dy=6, extra="", stroke=S, cid=[0]):
    """A filled shape with a shadow tone along its bottom, a light edge on top, ink outline."""
    cid[0] += 1
    c = f"c{cid[0]}"
    return (f'<clipPath id="{c}"><path d="{d}"/></clipPath>'
            f'<path d="{d}" fill="{shadow}"/>'
            f'<g clip-path="url(#{c})"><path d="{d}" fill="{base}" transform="translate(0,{-dy})"/>'
            f'<path d="{d}" fill="none" stroke="{light}" stroke-width="10" opacity="0.6" '
            f'transform="translate(4,4)"/>{extra}</g>'
            f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{stroke}" stroke-linejoin="round" '
            f'stroke-linecap="round"/>')


# ---------------------------------------------------------------- bins (250 x 300)

def bin_icon(kind):
    """A white badge on the bin's front with a picture of what goes in (no words)."""
    badge = f'<circle cx="125" cy="196" r="46" fill="#FFF4D6" stroke="{INK}" stroke-width="{S}"/>'
    if kind == "core":
        art = (f'<path d="M108,166 C100,180 112,192 112,196 C112,202 100,212 108,226 C116,232 134,232 142,226 '
               f'C150,212 138,202 138,196 C138,192 150,180 142,166 C134,160 116,160 108,166 Z" fill="#F4E3B0" '
               f'stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
               f'<path d="M108,166 C116,160 134,160 142,166 C138,172 112,172 108,166 Z" fill="#F0624D" '
               f'stroke="{INK}" stroke-width="3"/>'
               f'<path d="M108,226 C116,232 134,232 142,226 C138,220 112,220 108,226 Z" fill="#F0624D" '
               f'stroke="{INK}" stroke-width="3"/>'
               f'<path d="M125,160 L127,148" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>'
               f'<path d="M127,152 C134,144 144,146 146,150 C140,156 132,156 127,152 Z" fill="#7BC96F" '
               f'stroke="{INK}" stroke-width="2.5"/>')
    elif kind == "sheet":
        art = (f'<path d="M104,160 L136,160 L148,172 L148,232 L104,232 Z" fill="#FFFFFF" stroke="{INK}" '
               f'stroke-width="3.5" stroke-linejoin="round"/>'
               f'<path d="M136,160 L136,172 L148,172" fill="#E6E6EE" stroke="{INK}" stroke-width="3" '
               f'stroke-linejoin="round"/>'
               + "".join(f'<path d="M112,{y} L140,{y}" stroke="#8FA8D8" stroke-width="4" stroke-linecap="round"/>'
                         for y in (184, 196, 208, 220)))
    else:
        art = (f'<path d="M118,158 L132,158 L132,170 C146,176 148,186 148,196 L148,226 Q148,234 140,234 '
               f'L110,234 Q102,234 102,226 L102,196 C102,186 104,176 118,170 Z" fill="#8FD3F4" '
               f'stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
               f'<rect x="115" y="150" width="20" height="10" rx="3" fill="#2C73D2" stroke="{INK}" stroke-width="3"/>'
               f'<rect x="104" y="200" width="42" height="16" fill="#FFFFFF" opacity="0.8"/>'
               f'<path d="M110,184 L110,222" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" opacity="0.8"/>')
    return badge + art


def lid(style, base, light, shadow):
    if style == "dome":
        d = "M22,92 C22,40 70,16 125,16 C180,16 228,40 228,92 Q228,100 220,100 L30,100 Q22,100 22,92 Z"
        handle = (f'<rect x="103" y="4" width="44" height="20" rx="10" fill="{shadow}" stroke="{INK}" '
                  f'stroke-width="{S}"/>')
        return handle + shaded(d, base, light, shadow, dy=6)
    if style == "flat":
        d = "M14,58 Q14,48 24,48 L226,48 Q236,48 236,58 L236,88 Q236,100 224,100 L26,100 Q14,100 14,88 Z"
        slot = f'<rect x="62" y="64" width="126" height="16" rx="8" fill="{INK}"/>'
        handle = (f'<rect x="95" y="30" width="60" height="22" rx="10" fill="{shadow}" stroke="{INK}" '
                  f'stroke-width="{S}"/>')
        return handle + shaded(d, base, light, shadow, dy=6) + slot
    d = "M14,64 C14,46 40,36 125,36 C210,36 236,46 236,64 L236,88 Q236,100 224,100 L26,100 Q14,100 14,88 Z"
    hole = (f'<ellipse cx="125" cy="66" rx="40" ry="18" fill="{INK}"/>'
            f'<ellipse cx="125" cy="70" rx="32" ry="11" fill="#5A465A"/>')
    return shaded(d, base, light, shadow, dy=6) + hole


def bin_picture(name):
    base, light, shadow, style, icon = BINS[name]
    body = "M30,104 L220,104 L204,276 Q202,288 190,288 L60,288 Q48,288 46,276 Z"
    ribs = "".join(f'<path d="M{x},112 L{x + (125 - x) * 0.08:.1f},280" stroke="{shadow}" stroke-width="6" '
                   f'stroke-linecap="round" opacity="0.45"/>' for x in (52, 198))
    parts = [
        f'<ellipse cx="125" cy="290" rx="100" ry="9" fill="{INK}" opacity="0.3" filter="url(#soft)"/>',
        # wheels
        f'<circle cx="62" cy="282" r="14" fill="#5A465A" stroke="{INK}" stroke-width="{S}"/>',
        f'<circle cx="188" cy="282" r="14" fill="#5A465A" stroke="{INK}" stroke-width="{S}"/>',
        shaded(body, base, light, shadow, dy=10, extra=ribs),
        # the dark mouth under the lid, where a piece disappears
        f'<rect x="30" y="98" width="190" height="14" rx="4" fill="{INK}" opacity="0.85"/>',
        lid(style, base, light, shadow),
        bin_icon(icon),
    ]
    return page(BIN_W, BIN_H, f"The {name} bin. Its centre is the drop point; 250 x 300 is the accepted circle "
                f"of radius 150.", "\n  ".join(parts))


# ---------------------------------------------------------------- pieces

def shadow_under(cx, cy, rx):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="6" fill="{INK}" opacity="0.25" filter="url(#soft)"/>'


def p_paper():
    # a crumpled ball of white paper
    d = ("M22,60 L30,34 L52,22 L74,26 L94,20 L104,44 L100,66 L106,88 L84,100 L60,96 L36,102 L18,84 Z")
    creases = "".join(f'<path d="{c}" fill="none" stroke="#C9CCD8" stroke-width="3" stroke-linecap="round"/>'
                      for c in ["M30,40 L50,56 L44,80", "M52,22 L58,50 L84,62", "M94,20 L80,46",
                                "M100,66 L74,72 L60,96", "M36,102 L46,78 L22,60"])
    return 120, 120, shadow_under(62, 108, 44) + shaded(d, "#FFFDF7", "#FFFFFF", "#DCDDE6", dy=5, extra=creases)


def p_toothbrush():
    handle = "M10,58 Q6,50 14,46 L104,30 Q112,30 112,38 Q112,44 106,46 L16,62 Q10,62 10,58 Z"
    bristles = "".join(f'<rect x="{x}" y="{y}" width="7" height="20" rx="3" fill="#FFFFFF" stroke="{INK}" '
                       f'stroke-width="2.5" transform="rotate(-10 {x} {y})"/>'
                       for x, y in [(84, 18), (93, 16), (102, 14), (111, 13)])
    body = shaded(handle, "#00A6A6", "#5CCACA", "#007E7E", dy=4,
                  extra='<path d="M30,50 L60,45" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.5"/>')
    return 130, 90, shadow_under(62, 80, 50) + bristles + body


def p_bananapeel():
    peel = ("M60,48 C52,30 40,22 24,24 C32,34 40,44 46,56 C34,60 20,72 14,92 C30,86 44,78 54,70 "
            "C56,84 58,98 66,110 C72,94 72,80 70,68 C82,76 96,82 110,84 C102,66 86,54 72,50 C76,36 86,24 98,16 "
            "C80,16 66,28 60,48 Z")
    inside = '<path d="M58,58 C62,62 66,62 70,58" stroke="#F4E3B0" stroke-width="8" stroke-linecap="round"/>'
    stem = f'<path d="M60,48 L62,36" stroke="#8D5524" stroke-width="6" stroke-linecap="round"/>'
    return 124, 124, shadow_under(62, 114, 44) + shaded(peel, "#FFD25A", "#FFE591", "#DDAA2E", dy=6,
                                                         extra=inside) + stem


def p_plasticbottle():
    d = ("M50,10 L70,10 L70,22 Q70,28 76,34 C88,44 92,56 92,70 L92,112 Q92,122 82,122 L38,122 "
         "Q28,122 28,112 L28,70 C28,56 32,44 44,34 Q50,28 50,22 Z")
    label = ('<rect x="28" y="70" width="64" height="30" fill="#FF9F43"/>'
             '<path d="M38,40 C34,52 34,62 34,66" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.7"/>')
    cap = f'<rect x="46" y="2" width="28" height="14" rx="4" fill="#2C73D2" stroke="{INK}" stroke-width="{S}"/>'
    # lying a little tilted, as dropped
    return 120, 134, (shadow_under(60, 126, 36) + '<g transform="rotate(-12 60 66)">'
                      + shaded(d, "#BFE6F8", "#E6F6FD", "#8FC3DE", dy=5, extra=label) + cap + "</g>")


def p_newspaper():
    d = "M12,30 L96,20 L110,92 L24,104 Z"
    lines = "".join(f'<path d="M{30 + 2 * i},{46 + 12 * i} L{94 + 2 * i},{38 + 12 * i}" stroke="#A7A9AC" '
                    f'stroke-width="4" stroke-linecap="round"/>' for i in range(4))
    photo = '<rect x="32" y="32" width="26" height="0" fill="none"/>'
    fold = f'<path d="M54,25 L66,98" stroke="{INK}" stroke-width="2.5" opacity="0.5"/>'
    head = '<path d="M26,36 L70,31" stroke="#F0624D" stroke-width="8" stroke-linecap="round"/>'
    return 122, 118, shadow_under(62, 108, 48) + shaded(d, "#F4F1EA", "#FFFFFF", "#D9D3C4", dy=4,
                                                         extra=lines + photo + fold + head)


def p_drumstick():
    meat = "M20,60 C14,34 36,14 60,18 C84,22 96,44 86,66 C80,80 66,86 52,84 C36,84 24,76 20,60 Z"
    bone = (f'<path d="M78,74 L100,96" stroke="#FFF4D6" stroke-width="14" stroke-linecap="round"/>'
            f'<path d="M78,74 L100,96" stroke="{INK}" stroke-width="18" stroke-linecap="round" opacity="0"/>')
    knob = (f'<circle cx="100" cy="102" r="9" fill="#FFF4D6" stroke="{INK}" stroke-width="{S}"/>'
            f'<circle cx="108" cy="94" r="9" fill="#FFF4D6" stroke="{INK}" stroke-width="{S}"/>')
    shaft = (f'<path d="M74,70 L102,98" stroke="{INK}" stroke-width="20" stroke-linecap="round"/>'
             f'<path d="M74,70 L102,98" stroke="#FFF4D6" stroke-width="12" stroke-linecap="round"/>')
    return 124, 124, (shadow_under(62, 114, 46) + shaft + knob + bone
                      + shaded(meat, "#C68642", "#E0A86A", "#8D5524", dy=6,
                               extra='<ellipse cx="44" cy="38" rx="12" ry="7" fill="#E8B48A" opacity="0.8"/>'))


def p_plasticbag():
    d = ("M24,40 L40,40 C40,22 46,12 52,12 C58,12 60,22 60,40 L66,40 C66,22 72,12 78,12 C84,12 90,22 90,40 "
         "L100,40 C108,64 110,90 104,108 Q100,116 90,116 L34,116 Q24,116 20,108 C14,90 16,64 24,40 Z")
    holes = (f'<path d="M46,40 C46,28 48,22 52,22 C56,22 54,30 54,40 Z" fill="#FFFFFF" stroke="{INK}" stroke-width="3"/>'
             f'<path d="M72,40 C72,28 74,22 78,22 C82,22 84,30 84,40 Z" fill="#FFFFFF" stroke="{INK}" stroke-width="3"/>')
    wrinkles = "".join(f'<path d="{c}" fill="none" stroke="#B582E0" stroke-width="3" stroke-linecap="round"/>'
                       for c in ["M40,60 C46,76 42,92 46,104", "M78,58 C74,74 82,90 76,106"])
    return 124, 124, shadow_under(62, 118, 44) + shaded(d, "#C9A8F0", "#E4D4F8", "#A07ED0", dy=6,
                                                         extra=wrinkles) + holes


def p_magazines():
    parts = []
    for i, (col, light, dark, rot) in enumerate([("#D65DB1", "#E88ECB", "#B03E8E", -8), ("#00A6A6", "#5CCACA", "#007E7E", 6)]):
        d = "M20,40 L96,40 L96,92 L20,92 Z"
        ex = (f'<rect x="30" y="50" width="30" height="24" rx="4" fill="#FFF4D6"/>'
              f'<path d="M66,54 L88,54 M66,64 L88,64 M66,74 L84,74" stroke="#FFF4D6" stroke-width="4" stroke-linecap="round"/>')
        parts.append(f'<g transform="translate({4 + i * 4},{i * 14 - 6}) rotate({rot} 58 66)">'
                     + shaded(d, col, light, dark, dy=4, extra=ex) + "</g>")
    return 124, 116, shadow_under(62, 106, 50) + "".join(parts)


def p_spray():
    can = "M30,40 Q30,30 40,30 L80,30 Q90,30 90,40 L90,110 Q90,120 80,120 L40,120 Q30,120 30,110 Z"
    band = ('<rect x="30" y="58" width="60" height="34" fill="#F0624D"/>'
            '<path d="M40,42 L40,108" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.6"/>')
    top = (f'<path d="M40,30 Q44,14 60,14 Q76,14 80,30 Z" fill="#A7A9AC" stroke="{INK}" stroke-width="{S}"/>'
           f'<rect x="52" y="2" width="22" height="14" rx="4" fill="#845EC2" stroke="{INK}" stroke-width="{S}"/>'
           f'<rect x="72" y="6" width="12" height="6" rx="2" fill="{INK}"/>')
    return 120, 130, shadow_under(60, 124, 34) + top + shaded(can, "#D4D6DA", "#F0F1F3", "#A7A9AC", dy=5, extra=band)


def p_pizza():
    slice_ = "M14,30 Q62,6 110,30 L64,116 Z"
    crust = f'<path d="M14,30 Q62,6 110,30" fill="none" stroke="#C68642" stroke-width="16" stroke-linecap="round"/>'
    crust_line = f'<path d="M14,30 Q62,6 110,30" fill="none" stroke="{INK}" stroke-width="22" stroke-linecap="round"/>'
    toppings = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#F0624D" stroke="{INK}" stroke-width="2.5"/>'
                       for x, y, r in [(48, 46, 9), (76, 44, 8), (62, 72, 8)])
    bite = '<circle cx="64" cy="116" r="0" fill="none"/>'
    return 124, 124, (shadow_under(62, 114, 40) + crust_line
                      + shaded(slice_, "#FFD25A", "#FFE591", "#E8B030", dy=5, extra=toppings + bite) + crust)


def p_box():
    front = "M16,50 L78,50 L78,110 L16,110 Z"
    side = "M78,50 L108,34 L108,92 L78,110 Z"
    top = "M16,50 L46,34 L108,34 L78,50 Z"
    tape = '<path d="M30,42 L92,42" stroke="#F3D9A4" stroke-width="10" opacity="0.9"/>'
    flap = f'<path d="M16,50 L6,32 L38,32 L46,34 Z" fill="#D9AA82" stroke="{INK}" stroke-width="{S}" stroke-linejoin="round"/>'
    return 120, 124, (shadow_under(62, 114, 50) + flap + shaded(side, "#A06F48", "#B9835A", "#8C5E3C", dy=3)
                      + shaded(front, "#B9835A", "#D9AA82", "#8C5E3C", dy=4,
                               extra=f'<path d="M30,66 L64,66" stroke="#8C5E3C" stroke-width="4" stroke-linecap="round"/>')
                      + shaded(top, "#D9AA82", "#F3D9A4", "#B9835A", dy=2) + tape)


def p_apple():
    core = ("M36,22 C44,34 42,44 44,56 C44,64 34,76 38,92 C40,104 52,110 62,110 C72,110 84,104 86,92 "
            "C90,76 80,64 80,56 C82,44 80,34 88,22 Z")
    flesh = ('<path d="M46,30 C52,44 50,56 52,64" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.6"/>'
             f'<ellipse cx="58" cy="66" rx="3" ry="5" fill="{INK}"/><ellipse cx="68" cy="66" rx="3" ry="5" fill="{INK}"/>')
    caps = (f'<path d="M30,22 C40,12 84,12 94,22 C84,30 40,30 30,22 Z" fill="#F0624D" stroke="{INK}" stroke-width="{S}"/>'
            f'<path d="M36,104 C46,96 78,96 88,104 C80,116 44,116 36,104 Z" fill="#F0624D" stroke="{INK}" stroke-width="{S}"/>')
    stem = (f'<path d="M62,16 L64,4" stroke="#8D5524" stroke-width="6" stroke-linecap="round"/>'
            f'<path d="M64,8 C74,0 86,2 88,6 C80,14 70,14 64,8 Z" fill="#7BC96F" stroke="{INK}" stroke-width="3"/>')
    return 124, 124, shadow_under(62, 116, 34) + shaded(core, "#FFF1C8", "#FFFBEA", "#EAD49A", dy=4,
                                                         extra=flesh) + caps + stem


PIECES = {
    "paper": (p_paper, "a crumpled sheet of paper"),
    "toothbrush": (p_toothbrush, "an old plastic toothbrush, lying flat so it stays low and wide"),
    "bananapeel": (p_bananapeel, "a banana peel"),
    "plasticbottle": (p_plasticbottle, "an empty plastic bottle"),
    "newspaper": (p_newspaper, "a folded newspaper with lines, not words"),
    "drumstick": (p_drumstick, "a chicken drumstick"),
    "plasticbag": (p_plasticbag, "a plastic carrier bag"),
    "magazines": (p_magazines, "two magazines"),
    "spray": (p_spray, "an empty spray can"),
    "pizza": (p_pizza, "a slice of pizza"),
    "box": (p_box, "a cardboard box"),
    "apple": (p_apple, "an apple core"),
}


# ---------------------------------------------------------------- background (1363 x 768)

def background():
    # SVG y runs down: screen y = 768 - svg y. Bins stand with their feet near svg y 460 and the
    # pavement below holds the rubbish (svg y 460..700). Top-left (back button) and bottom-left
    # (speech bubble) stay plain.
    houses = []
    xs = [(170, "#F3D9A4", "#B9835A"), (420, "#F8C0B5", "#C8473A"), (650, "#BFE5B7", "#55A34A"),
          (900, "#FFE591", "#DDAA2E"), (1130, "#C9D8F2", "#2C73D2")]
    for x, wall, roof in xs:
        houses.append(
            f'<rect x="{x}" y="150" width="200" height="180" fill="{wall}" stroke="{INK}" stroke-width="{S}"/>'
            f'<path d="M{x - 14},154 L{x + 100},82 L{x + 214},154 Z" fill="{roof}" stroke="{INK}" '
            f'stroke-width="{S}" stroke-linejoin="round"/>'
            f'<rect x="{x + 30}" y="190" width="50" height="50" rx="6" fill="#8FD3F4" stroke="{INK}" stroke-width="{S}"/>'
            f'<rect x="{x + 120}" y="190" width="50" height="50" rx="6" fill="#8FD3F4" stroke="{INK}" stroke-width="{S}"/>'
            f'<rect x="{x + 80}" y="262" width="40" height="68" rx="6" fill="{roof}" stroke="{INK}" stroke-width="{S}"/>')
    trees = "".join(
        f'<rect x="{x - 8}" y="250" width="16" height="80" fill="#B9835A" stroke="{INK}" stroke-width="3"/>'
        f'<circle cx="{x}" cy="236" r="40" fill="#7BC96F" stroke="{INK}" stroke-width="{S}"/>'
        f'<circle cx="{x - 12}" cy="224" r="14" fill="#A6DD9C"/>' for x in (395, 1110))
    body = f"""<rect width="1363" height="768" fill="url(#sky)"/>
  <circle cx="1240" cy="70" r="40" fill="#FFD25A" opacity="0.9"/>
  <ellipse cx="560" cy="70" rx="70" ry="22" fill="#FFFFFF" opacity="0.75"/>
  <ellipse cx="900" cy="50" rx="56" ry="18" fill="#FFFFFF" opacity="0.7"/>
  {''.join(houses)}
  {trees}
  <!-- the houses are scenery: washed pale so the three bins in front of them stand out -->
  <rect y="0" width="1363" height="330" fill="#FFFFFF" opacity="0.38"/>
  <rect y="326" width="1363" height="34" fill="#7BC96F" stroke="{INK}" stroke-width="{S}"/>
  <rect y="358" width="1363" height="122" fill="#D8D9DC"/>
  {''.join(f'<path d="M{x},358 L{x - 40},480" stroke="#BFC1C5" stroke-width="4"/>' for x in range(80, 1400, 160))}
  <rect y="474" width="1363" height="16" fill="#A7A9AC" stroke="{INK}" stroke-width="{S}"/>
  <rect y="488" width="1363" height="280" fill="url(#pave)"/>
  <rect y="488" width="1363" height="10" fill="#8E9094" opacity="0.45"/>"""
    defs = f"""<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#8FD3F4"/><stop offset="1" stop-color="#C9ECFB"/>
    </linearGradient>
    <pattern id="pave" x="0" y="488" width="140" height="70" patternUnits="userSpaceOnUse">
      <rect width="140" height="70" fill="#E6DFD0"/>
      <rect x="2" y="2" width="136" height="66" rx="6" fill="#EFE9DC"/>
    </pattern>"""
    return page(1363, 768, "A quiet street: houses, a grass verge, the kerb the bins stand on and the pavement "
                "where the rubbish lies. Plain in the top-left and bottom-left corners.", body, defs)


def pictures():
    for name in BINS:
        yield f"{name}_bin.svg", bin_picture(name)
    for name, (fn, what) in PIECES.items():
        w, h, body = fn()
        yield f"{name}.svg", page(w, h, f"Rubbish: {what}. Dragged; {w} x {h}.", body)
    yield "garbage_minigame_bg.jpg.svg", background()


def main(argv):
    if len(argv) != 2:
        print("usage: python3 garbagecollector.family.py OUTDIR", file=sys.stderr)
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for name, svg in pictures():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(svg)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Every picture of the fireman game, drawn from shared parts.

    python3 fireman.family.py OUTDIR

Writes into OUTDIR (sizes in points, the size each is shown at):
  fireman_minigame_bg.jpg.svg          1363 x 768  building on the left, street, sky
  window.svg, window_fire_1..4.svg,    96 x 104    one frame, so a window never jumps when its
  window_fire_down_1..5.svg                        picture changes (flames, dying flames, soot)
  window_highlight.svg                 124 x 132   the glow behind a sprayed window
  smoke_1..8.svg                       52 x 110    a puff rising from the window sill (anchor bottom)
  firetruck_body.svg                   360 x 190   cab on the left, facing the building
  firetruck_wheel.svg                  72 x 72
  firetruck_crane.svg                  520 x 60    ladder reaching left from its pivot at (0.85, 0.33)
  firetruck_carrier.svg                96 x 80     basket; hangs from the ladder tip at (0.768, 0.244)
  straight_water_5..14.svg             500 x 44    the jet, flowing (5-10) and dying away (11-14)
  0Ncharacter_0001/0002.svg, N=1..5    78 x 170    five firefighters, arms down / arms up (cheer)

Why the numbers: windows stand 109 points apart (8 % of the width) and 119 points apart
(15.5 % of the height); the jet puts a window out when it lands within 40 points of its centre,
so a window's glass is about 80 points across and a glow of 124 points marks it. The ladder is long
enough that, turned between 0 and 50 degrees from the truck at (0.8, 0.2), its jet lands from
below the lowest row to above the highest one; the truck drives sideways to reach each column.
Only the standard library is used.
"""

import math
import os
import sys

INK = "#3D2B3D"
SW = 4


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}</defs>{body}</svg>\n')


SHADOW = ('<filter id="sh" x="-20%" y="-20%" width="140%" height="150%">'
          '<feGaussianBlur in="SourceAlpha" stdDeviation="3"/><feOffset dy="3"/>'
          '<feComponentTransfer><feFuncA type="linear" slope="0.3"/></feComponentTransfer>'
          '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')

# --- windows ------------------------------------------------------------------------------
WW, WH = 96, 104


def window_frame(inner):
    return (f'<rect x="4" y="4" width="88" height="96" rx="10" fill="#FFF4D6" stroke="{INK}" stroke-width="{SW}"/>'
            f'<rect x="12" y="12" width="72" height="78" rx="6" fill="#5E8FC7" stroke="{INK}" stroke-width="3"/>'
            f'{inner}'
            f'<line x1="48" y1="12" x2="48" y2="90" stroke="#FFF4D6" stroke-width="5"/>'
            f'<line x1="12" y1="51" x2="84" y2="51" stroke="#FFF4D6" stroke-width="5"/>'
            f'<rect x="12" y="12" width="72" height="78" rx="6" fill="none" stroke="{INK}" stroke-width="3"/>'
            f'<rect x="0" y="92" width="96" height="10" rx="4" fill="#B9835A" stroke="{INK}" stroke-width="3"/>')


def flame(cx, base, h, w, phase):
    # A teardrop flame: orange outside, sun-yellow heart; `phase` sways its tip.
    tip = cx + 6 * math.sin(phase)
    o = (f'M{cx - w / 2:.1f},{base} C{cx - w / 2 - 4:.1f},{base - h * 0.5:.1f} {tip - 6:.1f},{base - h * 0.7:.1f} '
         f'{tip:.1f},{base - h:.1f} C{tip + 6:.1f},{base - h * 0.7:.1f} {cx + w / 2 + 4:.1f},{base - h * 0.5:.1f} '
         f'{cx + w / 2:.1f},{base} Z')
    ih, iw = h * 0.55, w * 0.5
    i = (f'M{cx - iw / 2:.1f},{base} C{cx - iw / 2:.1f},{base - ih * 0.6:.1f} {tip - 3:.1f},{base - ih * 0.8:.1f} '
         f'{tip:.1f},{base - ih:.1f} C{tip + 3:.1f},{base - ih * 0.8:.1f} {cx + iw / 2:.1f},{base - ih * 0.6:.1f} '
         f'{cx + iw / 2:.1f},{base} Z')
    return (f'<path d="{o}" fill="#F0624D" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="{i}" fill="#FFD25A"/>')


def flames(scale, frame):
    glow = f'<rect x="12" y="12" width="72" height="78" rx="6" fill="#FF9F43" opacity="{0.35 + 0.5 * scale:.2f}"/>'
    parts = [glow]
    for k, (cx, h, w) in enumerate([(30, 62, 30), (50, 80, 36), (68, 58, 28)]):
        parts.append(flame(cx, 92, h * scale, w * max(scale, 0.35), frame * 1.7 + k * 2.1))
    return "".join(parts)


def soot():
    return ('<ellipse cx="48" cy="30" rx="30" ry="14" fill="#A7A9AC" opacity="0.55"/>'
            '<ellipse cx="40" cy="76" rx="22" ry="10" fill="#A7A9AC" opacity="0.5"/>')


def windows(out):
    out["window.svg"] = svg(WW, WH, window_frame(
        '<path d="M16,20 L30,20 L16,40 Z" fill="#FFFFFF" opacity="0.5"/>'))
    for n in range(1, 5):
        out[f"window_fire_{n}.svg"] = svg(WW, WH, window_frame(flames(1.0 - 0.06 * (n % 2), n)))
    for n in range(1, 6):
        scale = [0.8, 0.6, 0.42, 0.25, 0.0][n - 1]
        inner = soot() + (flames(scale, n) if scale > 0 else "")
        out[f"window_fire_down_{n}.svg"] = svg(WW, WH, window_frame(inner))
    grad = ('<radialGradient id="g"><stop offset="0.55" stop-color="#FFF4D6" stop-opacity="0.95"/>'
            '<stop offset="1" stop-color="#8FD3F4" stop-opacity="0"/></radialGradient>')
    out["window_highlight.svg"] = svg(124, 132, '<rect x="0" y="0" width="124" height="132" rx="30" fill="url(#g)"/>'
                                      f'<rect x="6" y="6" width="112" height="120" rx="22" fill="none" '
                                      f'stroke="#2C73D2" stroke-width="5" stroke-dasharray="14 8"/>', grad)


def smoke(out):
    for n in range(1, 9):
        t = (n - 1) / 7.0
        puffs = []
        for k in range(3):
            p = (t + k / 3.0) % 1.0
            cy = 100 - p * 85
            r = 8 + p * 14
            op = 0.85 * (1 - p) + 0.1
            cx = 26 + 7 * math.sin(p * 6.28 + k)
            puffs.append(f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="#E4E4E6" stroke="#A7A9AC" '
                         f'stroke-width="2" opacity="{op:.2f}"/>')
        out[f"smoke_{n}.svg"] = svg(52, 110, "".join(puffs))


# --- truck --------------------------------------------------------------------------------

def truck(out):
    body = (
        '<ellipse cx="180" cy="178" rx="170" ry="10" fill="#3D2B3D" opacity="0.18"/>'
        # rear body with lockers
        f'<rect x="120" y="64" width="232" height="96" rx="14" fill="#F0624D" stroke="{INK}" stroke-width="{SW}"/>'
        '<rect x="124" y="130" width="224" height="26" rx="8" fill="#C9483A"/>'
        f'<rect x="140" y="78" width="56" height="44" rx="8" fill="#FFD25A" stroke="{INK}" stroke-width="3"/>'
        f'<rect x="206" y="78" width="56" height="44" rx="8" fill="#FFD25A" stroke="{INK}" stroke-width="3"/>'
        f'<rect x="272" y="78" width="56" height="44" rx="8" fill="#FFD25A" stroke="{INK}" stroke-width="3"/>'
        # cab, facing left
        f'<path d="M16,160 L16,92 Q16,40 60,36 L124,36 L124,160 Z" fill="#F0624D" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>'
        f'<path d="M32,96 Q34,54 64,52 L108,52 L108,96 Z" fill="#8FD3F4" stroke="{INK}" stroke-width="3"/>'
        '<path d="M44,60 L60,60 L42,86 Z" fill="#FFFFFF" opacity="0.6"/>'
        # siren and lamp
        f'<rect x="70" y="20" width="30" height="18" rx="6" fill="#2C73D2" stroke="{INK}" stroke-width="3"/>'
        f'<circle cx="12" cy="132" r="9" fill="#FFD25A" stroke="{INK}" stroke-width="3"/>'
        # stripe and bumper
        '<rect x="16" y="112" width="336" height="10" fill="#FFF4D6"/>'
        f'<rect x="6" y="150" width="350" height="16" rx="8" fill="#A7A9AC" stroke="{INK}" stroke-width="3"/>'
        # crane turret at the top right, under the pivot
        f'<rect x="280" y="26" width="64" height="40" rx="10" fill="#A7A9AC" stroke="{INK}" stroke-width="{SW}"/>')
    out["firetruck_body.svg"] = svg(360, 190, body)
    out["firetruck_wheel.svg"] = svg(72, 72, (
        f'<circle cx="36" cy="36" r="32" fill="#4A3A4A" stroke="{INK}" stroke-width="{SW}"/>'
        f'<circle cx="36" cy="36" r="15" fill="#A7A9AC" stroke="{INK}" stroke-width="3"/>'
        '<rect x="33" y="8" width="6" height="14" rx="3" fill="#A7A9AC"/>'
        f'<circle cx="36" cy="36" r="5" fill="{INK}"/>'))
    # The ladder: rails and rungs from the tip (left) to the pivot (0.85 x 520 = 442, 0.67 x 60 = 40 down).
    rungs = "".join(f'<rect x="{x}" y="16" width="6" height="28" rx="2" fill="#FFF4D6" stroke="{INK}" stroke-width="2"/>'
                    for x in range(20, 430, 26))
    crane = (f'<rect x="6" y="10" width="450" height="10" rx="5" fill="#A7A9AC" stroke="{INK}" stroke-width="3"/>'
             f'<rect x="6" y="40" width="450" height="10" rx="5" fill="#A7A9AC" stroke="{INK}" stroke-width="3"/>'
             f'{rungs}'
             f'<rect x="416" y="6" width="98" height="48" rx="14" fill="#F0624D" stroke="{INK}" stroke-width="{SW}"/>'
             f'<circle cx="442" cy="40" r="10" fill="#FFD25A" stroke="{INK}" stroke-width="3"/>')
    out["firetruck_crane.svg"] = svg(520, 60, crane)
    carrier = (f'<rect x="6" y="22" width="84" height="44" rx="10" fill="#FF9F43" stroke="{INK}" stroke-width="{SW}"/>'
               f'<rect x="6" y="22" width="84" height="12" rx="6" fill="#FFD25A" stroke="{INK}" stroke-width="3"/>'
               f'<line x1="30" y1="34" x2="30" y2="66" stroke="{INK}" stroke-width="3"/>'
               f'<line x1="56" y1="34" x2="56" y2="66" stroke="{INK}" stroke-width="3"/>'
               # the nozzle on the left, where the jet starts
               f'<rect x="0" y="26" width="20" height="12" rx="4" fill="#A7A9AC" stroke="{INK}" stroke-width="3"/>'
               f'<rect x="68" y="54" width="10" height="24" rx="3" fill="#A7A9AC" stroke="{INK}" stroke-width="3"/>')
    out["firetruck_carrier.svg"] = svg(96, 80, carrier)


def water(out):
    # Anchored at its right end (the nozzle); the left end is where the water lands.
    W, H = 500, 44
    for n in range(5, 15):
        if n <= 10:
            start, phase = 0, (n - 5) / 6.0
        else:
            start, phase = (n - 10) * 110, (n - 5) / 6.0
        left = start + 8
        parts = []
        if left < W - 20:
            parts.append(f'<path d="M{W},16 L{W},28 L{left + 14},36 Q{left},22 {left + 14},8 Z" fill="#8FD3F4" '
                         f'stroke="#2C73D2" stroke-width="3" stroke-linejoin="round"/>')
            parts.append(f'<path d="M{W},20 L{left + 20},20" stroke="#FFFFFF" stroke-width="3" opacity="0.7" '
                         f'stroke-dasharray="26 18" stroke-dashoffset="{phase * 44:.1f}"/>')
            # splash drops at the landing end
            for k in range(4):
                a = phase * 6.28 + k * 1.6
                parts.append(f'<circle cx="{left + 6 + 6 * math.cos(a):.1f}" cy="{22 + 14 * math.sin(a):.1f}" r="4" '
                             f'fill="#8FD3F4" stroke="#2C73D2" stroke-width="2"/>')
        else:
            parts.append(f'<circle cx="{W - 8}" cy="22" r="4" fill="#8FD3F4" stroke="#2C73D2" stroke-width="2"/>')
        out[f"straight_water_{n}.svg"] = svg(W, H, "".join(parts))


# --- firefighters -------------------------------------------------------------------------
SKINS = ["#F9D7B5", "#8D5524", "#E8B48A", "#C68642", "#F9D7B5"]
HAIR = ["#6B3E26", "#2E2230", "#E0A040", "#2E2230", "#B04A2A"]
LONG_HAIR = [False, True, False, True, False]


def firefighter(i, up):
    skin, hair = SKINS[i], HAIR[i]
    arm_l = "M22,84 L6,40" if up else "M22,84 L12,126"
    arm_r = "M56,84 L72,40" if up else "M56,84 L66,126"
    hand_l = (6, 36) if up else (12, 130)
    hand_r = (72, 36) if up else (66, 130)
    hair_back = (f'<path d="M18,44 Q16,76 26,80 L52,80 Q62,76 60,44 Z" fill="{hair}" stroke="{INK}" stroke-width="3"/>'
                 if LONG_HAIR[i] else "")
    body = (
        '<ellipse cx="39" cy="165" rx="30" ry="5" fill="#3D2B3D" opacity="0.2"/>'
        + hair_back +
        f'<path d="{arm_l}" stroke="#2C73D2" stroke-width="14" stroke-linecap="round" fill="none"/>'
        f'<path d="{arm_r}" stroke="#2C73D2" stroke-width="14" stroke-linecap="round" fill="none"/>'
        f'<circle cx="{hand_l[0]}" cy="{hand_l[1]}" r="7" fill="{skin}" stroke="{INK}" stroke-width="3"/>'
        f'<circle cx="{hand_r[0]}" cy="{hand_r[1]}" r="7" fill="{skin}" stroke="{INK}" stroke-width="3"/>'
        # coat with reflective stripes, trousers, boots
        f'<rect x="18" y="76" width="42" height="54" rx="10" fill="#2C73D2" stroke="{INK}" stroke-width="3"/>'
        '<rect x="20" y="110" width="38" height="6" fill="#FFD25A"/>'
        f'<rect x="22" y="128" width="14" height="30" rx="4" fill="#24508F" stroke="{INK}" stroke-width="3"/>'
        f'<rect x="42" y="128" width="14" height="30" rx="4" fill="#24508F" stroke="{INK}" stroke-width="3"/>'
        f'<rect x="18" y="154" width="20" height="10" rx="4" fill="{INK}"/>'
        f'<rect x="40" y="154" width="20" height="10" rx="4" fill="{INK}"/>'
        # head and face
        f'<circle cx="39" cy="52" r="22" fill="{skin}" stroke="{INK}" stroke-width="3"/>'
        f'<circle cx="31" cy="52" r="3" fill="{INK}"/><circle cx="47" cy="52" r="3" fill="{INK}"/>'
        '<circle cx="32" cy="51" r="1" fill="#FFFFFF"/><circle cx="48" cy="51" r="1" fill="#FFFFFF"/>'
        '<circle cx="26" cy="60" r="4" fill="#F0624D" opacity="0.35"/><circle cx="52" cy="60" r="4" fill="#F0624D" opacity="0.35"/>'
        + (f'<path d="M31,61 Q39,72 47,61 Z" fill="#C9483A" stroke="{INK}" stroke-width="2"/>' if up else
           f'<path d="M32,62 Q39,68 46,62" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>') +
        # helmet with a brim and a badge
        f'<path d="M15,42 Q17,16 39,14 Q61,16 63,42 Z" fill="#F0624D" stroke="{INK}" stroke-width="3"/>'
        f'<rect x="10" y="38" width="58" height="8" rx="4" fill="#F0624D" stroke="{INK}" stroke-width="3"/>'
        f'<circle cx="39" cy="28" r="6" fill="#FFD25A" stroke="{INK}" stroke-width="2"/>')
    return svg(78, 170, body)


def firefighters(out):
    for i in range(5):
        for frame in (1, 2):
            out[f"0{i + 1}character_000{frame}.svg"] = firefighter(i, frame == 2)


# --- background ---------------------------------------------------------------------------

def background(out):
    W, H = 1363, 768

    def y(v):  # design y (up from the bottom) to SVG y
        return H - v

    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8FD3F4"/>'
            '<stop offset="1" stop-color="#CDEEFB"/></linearGradient>')
    # Building: windows centred at x 341/450/559, y 333/452/571 (design points).
    bx0, bx1, btop = 260, 640, 660
    bricks = "".join(f'<rect x="{x}" y="{yy}" width="34" height="12" rx="3" fill="#D9826B" opacity="0.5"/>'
                     for yy in range(y(btop) + 30, y(120), 46) for x in range(bx0 + 14 + (yy // 46 % 2) * 20, bx1 - 40, 92))
    door = (f'<rect x="410" y="{y(250)}" width="80" height="130" rx="10" fill="#B9835A" stroke="{INK}" stroke-width="{SW}"/>'
            f'<circle cx="474" cy="{y(185)}" r="5" fill="#FFD25A" stroke="{INK}" stroke-width="2"/>')
    clouds = "".join(f'<g opacity="0.9"><ellipse cx="{cx}" cy="{cy}" rx="60" ry="22" fill="#FFFFFF"/>'
                     f'<ellipse cx="{cx + 34}" cy="{cy - 14}" rx="36" ry="22" fill="#FFFFFF"/></g>'
                     for cx, cy in [(760, 140), (1000, 230)])
    trees = "".join(f'<rect x="{x - 8}" y="{y(250)}" width="16" height="60" fill="#B9835A" stroke="{INK}" stroke-width="3"/>'
                    f'<circle cx="{x}" cy="{y(280)}" r="44" fill="#7BC96F" stroke="{INK}" stroke-width="{SW}"/>'
                    f'<circle cx="{x - 14}" cy="{y(292)}" r="14" fill="#9BD98F"/>' for x in (150, 760))
    body = (
        f'<rect width="{W}" height="{H}" fill="url(#sky)"/>{clouds}'
        # far hills
        f'<path d="M0,{y(220)} Q300,{y(300)} 700,{y(230)} T1363,{y(240)} L1363,{H} L0,{H} Z" fill="#9BD98F"/>'
        f'{trees}'
        # the building with a flat roof
        f'<rect x="{bx0}" y="{y(btop)}" width="{bx1 - bx0}" height="{btop - 120}" rx="8" fill="#F3B49A" stroke="{INK}" stroke-width="{SW}"/>'
        f'{bricks}'
        f'<rect x="{bx0 - 14}" y="{y(btop) - 18}" width="{bx1 - bx0 + 28}" height="24" rx="8" fill="#B9835A" stroke="{INK}" stroke-width="{SW}"/>'
        f'{door}'
        # pavement and street
        f'<rect x="0" y="{y(120)}" width="{W}" height="30" fill="#D8D2C8" stroke="{INK}" stroke-width="3"/>'
        f'<rect x="0" y="{y(90)}" width="{W}" height="90" fill="#8E8F94"/>'
        + "".join(f'<rect x="{x}" y="{y(48)}" width="60" height="8" rx="4" fill="#FFF4D6"/>' for x in range(40, W, 140)) +
        # hydrant next to the building
        f'<rect x="676" y="{y(170)}" width="26" height="50" rx="8" fill="#F0624D" stroke="{INK}" stroke-width="3"/>'
        f'<rect x="668" y="{y(150)}" width="42" height="10" rx="5" fill="#F0624D" stroke="{INK}" stroke-width="3"/>')
    out["fireman_minigame_bg.jpg.svg"] = svg(W, H, body, defs)


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    out = {}
    windows(out)
    smoke(out)
    truck(out)
    water(out)
    firefighters(out)
    background(out)
    for name, text in out.items():
        with open(os.path.join(outdir, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Every picture of the mechanic game, drawn from shared parts.

    python3 mechanic.family.py OUTDIR

Writes into OUTDIR (sizes in px = points at 1363 x 768):
  mechanic_minigame_bg.svg          1363 x 768  garage; plain wall top-left (back button) and
                                                top-right (speech bubble)
  grey_car.svg, <colour>_car.svg    720 x 280   one car body from one template; the grey coat
                                                and the three finished colours line up exactly
  carjack.svg                       150 x 130   stands behind the car's front end
  wheel_option<n>.svg, n = 1..3     150 x 150   dragged (shown at 0.85 on the car: 128 across,
                                                so the visible wheel place matches the 70-point
                                                drop distance)
  wheel_option_bg.svg               200 x 200   the tile a wheel waits on (tiles 300 apart)
  color_option_bg.svg               200 x 200   the tile a spray gun waits on (272 apart)
  <colour>_spray_gun.svg            170 x 150   dragged over the car
  splatter.svg                      110 x 110   the opaque blob that wipes the grey coat away

Look-alikes differ in lightness and shape, not only hue:
- wheels: 1 = dark tyre, light silver hub with five spokes; 2 = gold hub with round holes;
  3 = light blue-white hub with a cross of four wide spokes.
- colours: yellow is light, red mid, blue dark; each finished car carries its badge on the door
  (blue drop, red star, yellow sun) and each gun's paint tank carries the same badge. The first
  splat uncovers the badge, so the child sees the colour and its shape.
Only the standard library is used.
"""

import math
import os
import sys

INK = "#3D2B3D"
SW = 4

COLOURS = {
    # name: (base, light, shadow, badge)
    "blue": ("#2C73D2", "#5F98E3", "#1D56A6", "drop"),
    "red": ("#F0624D", "#F7917F", "#C8473A", "star"),
    "yellow": ("#FFD25A", "#FFE591", "#DDAA2E", "sun"),
}
GREY = ("#A7A9AC", "#C4C6C8", "#8C8E91")

CAR_W, CAR_H = 720, 280
# wheel centres on the car (fractions of the car), as the game places them
REAR = (0.158 * CAR_W, 0.098 * CAR_H)
FRONT = (0.786 * CAR_W, 0.098 * CAR_H)
WHEEL_R = 0.85 * 75  # radius of a wheel as shown on the car
BADGE = (0.51 * CAR_W, 0.3 * CAR_H)  # where the first splat lands


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}</defs>{body}</svg>\n')


def star_path(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def badge(kind, cx, cy, r, fill="#FFF4D6"):
    """The colour's shape cue, in cream with an ink outline."""
    if kind == "star":
        return f'<path d="{star_path(cx, cy, r, r * 0.45)}" fill="{fill}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
    if kind == "drop":
        return (f'<path d="M{cx},{cy - r} C{cx + r * 0.9},{cy - r * 0.1} {cx + r * 0.8},{cy + r} {cx},{cy + r} '
                f'C{cx - r * 0.8},{cy + r} {cx - r * 0.9},{cy - r * 0.1} {cx},{cy - r} Z" fill="{fill}" '
                f'stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')
    rays = "".join(
        f'<line x1="{cx + r * 0.62 * math.cos(math.radians(a)):.1f}" y1="{cy + r * 0.62 * math.sin(math.radians(a)):.1f}" '
        f'x2="{cx + r * math.cos(math.radians(a)):.1f}" y2="{cy + r * math.sin(math.radians(a)):.1f}" '
        f'stroke="{INK}" stroke-width="4" stroke-linecap="round"/>' for a in range(0, 360, 45))
    return rays + f'<circle cx="{cx}" cy="{cy}" r="{r * 0.5:.1f}" fill="{fill}" stroke="{INK}" stroke-width="3"/>'


def car(colour):
    """The car body, wheel arches empty (the game adds the wheels). y is flipped: the SVG's y
    runs down, the game's up, so a car fraction fy lies at CAR_H * (1 - fy)."""
    base, light, shadow, kind = COLOURS[colour] if colour else (*GREY, None)
    ry = lambda fy: CAR_H - fy  # noqa: E731
    wy = ry(REAR[1])
    body = (f'M30,{wy - 10} L30,150 Q34,122 70,116 L190,104 L270,40 Q285,28 310,28 L500,28 Q528,28 545,46 '
            f'L610,108 L680,118 Q708,124 708,152 L708,{wy - 10} Q708,{wy + 6} 690,{wy + 6} L30,{wy + 6} Z')
    arch = lambda x: (f'<path d="M{x - WHEEL_R - 10:.1f},{wy + 7} A{WHEEL_R + 10:.1f},{WHEEL_R + 10:.1f} 0 0 1 '  # noqa: E731
                      f'{x + WHEEL_R + 10:.1f},{wy + 7} Z" fill="#5A4A5A" stroke="{INK}" stroke-width="{SW}"/>')
    s = [f'<path d="{body}" fill="{base}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>',
         # lower shadow band and upper light band
         f'<path d="M32,{wy - 40} L706,{wy - 40} L706,{wy - 10} Q706,{wy + 4} 690,{wy + 4} L32,{wy + 4} Z" fill="{shadow}"/>',
         f'<path d="M72,120 L190,108 L200,100 L640,112 L676,122 Q700,128 702,140 L40,140 Q44,126 72,120 Z" fill="{light}"/>',
         # windows
         f'<path d="M206,104 L278,48 Q288,40 304,40 L380,40 L380,104 Z" fill="#8FD3F4" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>',
         f'<path d="M398,40 L496,40 Q518,40 532,54 L584,104 L398,104 Z" fill="#8FD3F4" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>',
         '<path d="M300,48 L250,98 L272,98 L318,48 Z M420,48 L384,98 L396,98 L432,48 Z" fill="#FFFFFF" opacity="0.55"/>',
         # doors, handle, lamps, bumper
         f'<path d="M390,108 L390,{wy - 30}" stroke="{INK}" stroke-width="3" fill="none"/>',
         f'<rect x="300" y="126" width="34" height="9" rx="4" fill="#5A4A5A"/>',
         f'<rect x="420" y="126" width="34" height="9" rx="4" fill="#5A4A5A"/>',
         f'<path d="M690,132 Q704,134 705,150 L684,150 Q680,138 690,132 Z" fill="#FFF4D6" stroke="{INK}" stroke-width="3"/>',
         f'<rect x="26" y="134" width="18" height="22" rx="5" fill="#F0624D" stroke="{INK}" stroke-width="3"/>',
         f'<rect x="20" y="{wy - 24}" width="40" height="16" rx="8" fill="#7A7C80" stroke="{INK}" stroke-width="3"/>',
         f'<rect x="670" y="{wy - 24}" width="44" height="16" rx="8" fill="#7A7C80" stroke="{INK}" stroke-width="3"/>',
         arch(REAR[0]), arch(FRONT[0])]
    if kind:
        s.append(f'<circle cx="{BADGE[0]}" cy="{ry(BADGE[1])}" r="40" fill="{shadow}" stroke="{INK}" stroke-width="3"/>')
        s.append(badge(kind, BADGE[0], ry(BADGE[1]), 30))
    else:
        s.append(f'<circle cx="{BADGE[0]}" cy="{ry(BADGE[1])}" r="40" fill="{GREY[2]}" stroke="{INK}" stroke-width="3"/>')
    return svg(CAR_W, CAR_H, "".join(s))


def wheel(n):
    c, R = 75, 70
    s = [f'<circle cx="{c}" cy="{c}" r="{R}" fill="#4A3F4A" stroke="{INK}" stroke-width="{SW}"/>',
         f'<circle cx="{c}" cy="{c}" r="{R - 8}" fill="none" stroke="#6A5F6A" stroke-width="4" stroke-dasharray="6 8"/>']
    if n == 1:
        s.append(f'<circle cx="{c}" cy="{c}" r="42" fill="#D9DBDD" stroke="{INK}" stroke-width="3"/>')
        for i in range(5):
            a = math.radians(-90 + 72 * i)
            s.append(f'<line x1="{c}" y1="{c}" x2="{c + 38 * math.cos(a):.1f}" y2="{c + 38 * math.sin(a):.1f}" '
                     f'stroke="#8C8E91" stroke-width="9" stroke-linecap="round"/>')
        s.append(f'<circle cx="{c}" cy="{c}" r="11" fill="#8C8E91" stroke="{INK}" stroke-width="3"/>')
    elif n == 2:
        s.append(f'<circle cx="{c}" cy="{c}" r="42" fill="#E9B949" stroke="{INK}" stroke-width="3"/>')
        for i in range(6):
            a = math.radians(60 * i)
            s.append(f'<circle cx="{c + 26 * math.cos(a):.1f}" cy="{c + 26 * math.sin(a):.1f}" r="8" fill="#7A5A1E"/>')
        s.append(f'<circle cx="{c}" cy="{c}" r="10" fill="#FFE591" stroke="{INK}" stroke-width="3"/>')
    else:
        s.append(f'<circle cx="{c}" cy="{c}" r="42" fill="#EAF4FB" stroke="{INK}" stroke-width="3"/>')
        for i in range(4):
            s.append(f'<rect x="{c - 9}" y="{c - 40}" width="18" height="40" rx="6" fill="#2C73D2" '
                     f'transform="rotate({45 + 90 * i} {c} {c})"/>')
        s.append(f'<circle cx="{c}" cy="{c}" r="13" fill="#2C73D2" stroke="{INK}" stroke-width="3"/>')
    return svg(150, 150, "".join(s))


def tile(accent):
    return svg(200, 200, f'<rect x="8" y="12" width="184" height="180" rx="30" fill="#3D2B3D" opacity="0.18"/>'
                         f'<rect x="6" y="6" width="186" height="180" rx="30" fill="{accent}" stroke="{INK}" stroke-width="{SW}"/>'
                         f'<rect x="20" y="20" width="158" height="152" rx="22" fill="#FFF4D6" opacity="0.7"/>')


def spray_gun(colour):
    base, light, shadow, kind = COLOURS[colour]
    s = [  # nozzle, body, handle, trigger, paint tank on top with the badge
        f'<rect x="8" y="62" width="34" height="18" rx="6" fill="#A7A9AC" stroke="{INK}" stroke-width="3"/>',
        f'<path d="M40,52 L130,52 Q146,52 146,68 L146,78 Q146,92 130,92 L40,92 Z" fill="#7A7C80" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>',
        f'<path d="M104,90 L132,90 L150,142 L118,142 Z" fill="#5A4A5A" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>',
        f'<path d="M96,92 Q92,112 104,118" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>',
        f'<rect x="58" y="4" width="74" height="50" rx="14" fill="{base}" stroke="{INK}" stroke-width="{SW}"/>',
        f'<rect x="64" y="10" width="62" height="12" rx="6" fill="{light}"/>',
        f'<rect x="64" y="40" width="62" height="9" rx="4" fill="{shadow}"/>',
        badge(kind, 95, 29, 17),
        f'<circle cx="10" cy="71" r="5" fill="{base}" stroke="{INK}" stroke-width="2"/>',
    ]
    return svg(170, 150, "".join(s))


def carjack():
    s = [f'<ellipse cx="75" cy="122" rx="66" ry="7" fill="{INK}" opacity="0.2"/>',
         f'<rect x="12" y="100" width="126" height="20" rx="8" fill="#F0624D" stroke="{INK}" stroke-width="{SW}"/>',
         f'<path d="M35,100 L75,40 L115,100" fill="none" stroke="#FF9F43" stroke-width="12" stroke-linejoin="round"/>',
         f'<path d="M35,100 L75,40 L115,100" fill="none" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>',
         f'<rect x="48" y="20" width="54" height="22" rx="6" fill="#A7A9AC" stroke="{INK}" stroke-width="{SW}"/>',
         f'<circle cx="75" cy="72" r="8" fill="#A7A9AC" stroke="{INK}" stroke-width="3"/>']
    return svg(150, 130, "".join(s))


def splatter():
    # a round blob with a few lobes: fully opaque, so it clears whatever it is stamped on
    pts = []
    for i in range(24):
        a = 2 * math.pi * i / 24
        r = 44 + (8 if i % 3 == 0 else 0) - (4 if i % 4 == 1 else 0)
        pts.append(f"{55 + r * math.cos(a):.1f},{55 + r * math.sin(a):.1f}")
    return svg(110, 110, f'<path d="M{" L".join(pts)} Z" fill="#845EC2" stroke="#845EC2" stroke-width="6" stroke-linejoin="round"/>')


def background():
    W, H = 1363, 768
    s = [f'<rect width="{W}" height="{H}" fill="#F3D9A4"/>',
         f'<rect width="{W}" height="90" fill="#E9C98C"/>',
         # a few calm wall features in the middle only (corners stay plain)
         f'<rect x="330" y="110" width="420" height="170" rx="20" fill="#FFF4D6" stroke="{INK}" stroke-width="{SW}"/>',
         f'<rect x="346" y="126" width="190" height="138" rx="12" fill="#8FD3F4"/>',
         f'<rect x="544" y="126" width="190" height="138" rx="12" fill="#8FD3F4"/>',
         f'<circle cx="470" cy="220" r="40" fill="#FFD25A" opacity="0.8"/>',
         # tool board with a spanner and a hammer shape
         f'<rect x="800" y="300" width="250" height="130" rx="14" fill="#B9835A" stroke="{INK}" stroke-width="{SW}"/>',
         f'<rect x="830" y="330" width="90" height="16" rx="8" fill="#A7A9AC" stroke="{INK}" stroke-width="3"/>',
         f'<rect x="950" y="320" width="16" height="84" rx="6" fill="#B9835A" stroke="{INK}" stroke-width="3"/>',
         f'<rect x="932" y="316" width="52" height="24" rx="6" fill="#A7A9AC" stroke="{INK}" stroke-width="3"/>',
         # tyre stack on the right, standing on the picture's edge: a wide screen continues the
         # picture by mirroring its sides, and a stack anywhere else in that strip would show twice
         f'<ellipse cx="{W}" cy="470" rx="70" ry="22" fill="#4A3F4A" stroke="{INK}" stroke-width="{SW}"/>',
         f'<ellipse cx="{W}" cy="440" rx="70" ry="22" fill="#5A4A5A" stroke="{INK}" stroke-width="{SW}"/>',
         f'<ellipse cx="{W}" cy="410" rx="70" ry="22" fill="#4A3F4A" stroke="{INK}" stroke-width="{SW}"/>',
         # floor with a painted service lane
         f'<rect y="{H - 305}" width="{W}" height="290" fill="#C9CBCE"/>',
         f'<rect y="{H - 305}" width="{W}" height="10" fill="#A7A9AC"/>',
         f'<rect x="180" y="{H - 265}" width="900" height="12" rx="6" fill="#FFD25A"/>',
         f'<ellipse cx="640" cy="{H - 227}" rx="400" ry="14" fill="{INK}" opacity="0.12"/>']
    return svg(W, H, "".join(s))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {"mechanic_minigame_bg.svg": background(), "grey_car.svg": car(None), "carjack.svg": carjack(),
             "wheel_option_bg.svg": tile("#7BC96F"), "color_option_bg.svg": tile("#8FD3F4"),
             "splatter.svg": splatter()}
    for c in COLOURS:
        files[f"{c}_car.svg"] = car(c)
        files[f"{c}_spray_gun.svg"] = spray_gun(c)
    for n in (1, 2, 3):
        files[f"wheel_option{n}.svg"] = wheel(n)
    for name, text in files.items():
        with open(os.path.join(out, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()

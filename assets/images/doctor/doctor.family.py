#!/usr/bin/env python3
"""Every picture of the doctor game, drawn from shared parts.

    python3 doctor.family.py OUTDIR

Sizes come from the layout at 1363 x 768 (one px is one point):
- tray.svg 380 x 180: trays sit 215 points apart (y = 0.28, 0.56, 0.84 of the height), so the
  three never touch. A syringe hangs from (0.89, 0.64) of its tray by its top-right corner.
- small_syringe_<colour>.svg 300 x 100: the thing the child drags (well over 90 points). The
  colours also differ in lightness and carry a shape on the plunger knob (leaf, sun, heart).
- tag.svg 84 x 150: behind the syringe, its letter written at (0.62, 0.62) by the game.
- window_bg / window_fg 540 x 600: the surgery window at (0.75, 0.54); the fg is the frame only.
- patient_<n>_sitting / patient_<n>_hand 380 x 480: the patient in the window; the letter goes on
  the chest (0.48, 0.36), the small dot on the shoulder (0.75, 0.26), the large dot on the bare
  arm (0.64, 0.65) of the hand picture.
- big_syringe_front 560 x 160 (needle tip at the right edge, 0.6 up), med_middle 300 x 54,
  med_front 30 x 54, big_syringe_handle 130 x 120: the plunger's rubber meets the medicine's left
  end at the start, and after three quarters of the medicine's width the push is done.
- patient_<n> 260 x 340 on chair 240 x 200; clinic_desk 560 x 200; backgrounds 1363 x 768.
Only the standard library is used.
"""

import os
import sys

INK = "#3D2B3D"
W, H = 1363, 768

SHADOW = """<filter id="sh" x="-20%" y="-20%" width="140%" height="150%">
<feGaussianBlur in="SourceAlpha" stdDeviation="4"/><feOffset dy="4" result="b"/>
<feFlood flood-color="#3D2B3D" flood-opacity="0.25"/><feComposite in2="b" operator="in"/>
<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>"""


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{SHADOW}{defs}</defs>{body}</svg>\n')


def room(wall, wall_dark, floor):
    """A calm room: plain wall, a low skirting band and a floor; the corners stay quiet."""
    return (f'<rect width="{W}" height="{H}" fill="{wall}"/>'
            f'<rect y="{H*0.62:.0f}" width="{W}" height="{H*0.38:.0f}" fill="{floor}"/>'
            f'<rect y="{H*0.60:.0f}" width="{W}" height="18" fill="{wall_dark}"/>')


def background():
    body = room("#DDF1F8", "#A9D7E8", "#F3D9A4")
    # a cabinet with a cross in the middle of the wall, away from both corners
    body += (f'<g filter="url(#sh)"><rect x="590" y="24" width="120" height="100" rx="14" fill="#FFF4D6" '
             f'stroke="{INK}" stroke-width="5"/><rect x="638" y="42" width="24" height="64" rx="6" fill="#F0624D"/>'
             f'<rect x="618" y="62" width="64" height="24" rx="6" fill="#F0624D"/></g>')
    body += f'<rect x="0" y="{H*0.62:.0f}" width="{W}" height="6" fill="#E6C486"/>'
    return svg(W, H, body)


def end_background():
    body = room("#E8F4DD", "#BFE5B7", "#F3D9A4")
    # two windows with sky, high on the wall, between the corners
    for x in (596,):
        body += (f'<rect x="{x}" y="90" width="170" height="150" rx="14" fill="#8FD3F4" stroke="{INK}" stroke-width="5"/>'
                 f'<line x1="{x+85}" y1="90" x2="{x+85}" y2="240" stroke="{INK}" stroke-width="4"/>'
                 f'<circle cx="{x+40}" cy="130" r="18" fill="#FFD25A"/>')
    return svg(W, H, body)


# name: (skin, skin shadow, hair, shirt, shirt light, hair style)
PATIENTS = {
    "patient_1": ("#F9D7B5", "#E8B48A", "#B9835A", "#FF9F43", "#FFC07F", "bun"),
    "patient_2": ("#8D5524", "#6E4019", "#3D2B3D", "#7BC96F", "#A6DD9C", "curls"),
    "patient_3": ("#E8B48A", "#C68642", "#F0624D", "#845EC2", "#A98BD9", "pigtails"),
}


def head(cx, cy, r, skin, hair, style):
    s = ""
    if style == "bun":
        s += f'<circle cx="{cx}" cy="{cy-r*1.05}" r="{r*0.4}" fill="{hair}" stroke="{INK}" stroke-width="4"/>'
    if style == "pigtails":
        for dx in (-1, 1):
            s += f'<circle cx="{cx+dx*r*1.05}" cy="{cy-r*0.2}" r="{r*0.38}" fill="{hair}" stroke="{INK}" stroke-width="4"/>'
    s += f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{skin}" stroke="{INK}" stroke-width="5"/>'
    if style == "curls":
        for i in range(7):
            x = cx - r * 0.85 + i * r * 0.28
            s += f'<circle cx="{x:.1f}" cy="{cy-r*0.78:.1f}" r="{r*0.26:.1f}" fill="{hair}"/>'
    else:
        s += f'<path d="M{cx-r*0.95},{cy-r*0.15} A{r},{r} 0 0 1 {cx+r*0.95},{cy-r*0.15} Q{cx},{cy-r*0.75} {cx-r*0.95},{cy-r*0.15}Z" fill="{hair}" stroke="{INK}" stroke-width="4"/>'
    for dx in (-0.35, 0.35):
        s += (f'<circle cx="{cx+dx*r:.1f}" cy="{cy+r*0.05:.1f}" r="{r*0.09:.1f}" fill="{INK}"/>'
              f'<circle cx="{cx+dx*r+r*0.03:.1f}" cy="{cy:.1f}" r="{r*0.03:.1f}" fill="#FFFFFF"/>'
              f'<circle cx="{cx+dx*r*1.45:.1f}" cy="{cy+r*0.32:.1f}" r="{r*0.12:.1f}" fill="#F0624D" opacity="0.35"/>')
    s += f'<path d="M{cx-r*0.22},{cy+r*0.35} Q{cx},{cy+r*0.55} {cx+r*0.22},{cy+r*0.35}" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>'
    return s


def patient_in_window(name, hand):
    """380 x 480, y down in SVG: the game's (fx, fy) is (fx*380, (1-fy)*480) here."""
    skin, skin_d, hair, shirt, shirt_l, style = PATIENTS[name]
    w, h = 380, 480
    top = 150 if hand else 225  # sitting up straight to hold the arm out
    s = (f'<path d="M40,{h} L40,{top+75} Q40,{top+5} 120,{top} L260,{top} Q340,{top+5} 340,{top+75} L340,{h} Z" fill="{shirt}" '
         f'stroke="{INK}" stroke-width="5"/>'
         f'<rect x="120" y="250" width="140" height="130" rx="30" fill="{shirt_l}"/>')  # letter patch (0.48, 0.36)
    arm = ""
    if hand:
        # the bare arm held out to the right, the dot's place (0.64, 0.65) -> (243, 168) on it
        arm = (f'<path d="M180,150 L350,150 Q372,170 350,190 L180,190 Z" fill="{skin}" stroke="{INK}" stroke-width="5"/>'
              f'<circle cx="352" cy="170" r="24" fill="{skin}" stroke="{INK}" stroke-width="5"/>'
              f'<path d="M180,145 L212,145 L212,195 L180,195 Z" fill="{shirt}" stroke="{INK}" stroke-width="4"/>'
              f'<line x1="268" y1="185" x2="330" y2="185" stroke="{skin_d}" stroke-width="5" stroke-linecap="round"/>')
    hx = 150 if hand else 190
    # Holding the arm out, the patient sits up: the head is smaller and higher, above the arm.
    if hand:
        s += f'<rect x="{hx-20}" y="120" width="40" height="34" fill="{skin_d}"/>'
        s += head(hx, 92, 58, skin, hair, style) + arm
    else:
        s += f'<rect x="{hx-22}" y="195" width="44" height="40" fill="{skin_d}"/>'
        s += head(hx, 130, 86, skin, hair, style)
    return svg(w, h, f'<g filter="url(#sh)">{s}</g>')


def patient_on_chair(name):
    """260 x 340: a seated patient; the letter goes at (0.48, 0.2) -> the lap."""
    skin, skin_d, hair, shirt, shirt_l, style = PATIENTS[name]
    s = (f'<rect x="70" y="262" width="44" height="74" rx="16" fill="#2C73D2" stroke="{INK}" stroke-width="4"/>'
         f'<rect x="146" y="262" width="44" height="74" rx="16" fill="#2C73D2" stroke="{INK}" stroke-width="4"/>'
         f'<path d="M40,282 L40,210 Q40,160 100,155 L160,155 Q220,160 220,210 L220,282 Z" fill="{shirt}" stroke="{INK}" stroke-width="5"/>'
         f'<rect x="70" y="222" width="110" height="90" rx="24" fill="{shirt_l}"/>'
         f'<rect x="112" y="132" width="36" height="30" fill="{skin_d}"/>')
    s += head(130, 85, 66, skin, hair, style)
    return svg(260, 340, f'<g filter="url(#sh)">{s}</g>')


def chair():
    s = (f'<rect x="30" y="80" width="180" height="40" rx="14" fill="#2C73D2" stroke="{INK}" stroke-width="5"/>'
         f'<rect x="45" y="115" width="18" height="75" rx="6" fill="#A7A9AC" stroke="{INK}" stroke-width="4"/>'
         f'<rect x="177" y="115" width="18" height="75" rx="6" fill="#A7A9AC" stroke="{INK}" stroke-width="4"/>'
         f'<ellipse cx="120" cy="194" rx="100" ry="5" fill="{INK}" opacity="0.2"/>')
    return svg(240, 200, s)


def desk():
    s = (f'<rect x="10" y="20" width="540" height="40" rx="14" fill="#B9835A" stroke="{INK}" stroke-width="5"/>'
         f'<rect x="40" y="58" width="480" height="142" fill="#D9A77E" stroke="{INK}" stroke-width="5"/>'
         f'<rect x="250" y="90" width="60" height="20" rx="8" fill="#F0624D"/><rect x="270" y="70" width="20" height="60" rx="8" fill="#F0624D"/>')
    return svg(560, 200, s)


def window(front):
    w, h = 540, 600
    if front:
        # frame only: an outer band with a hole, plus a sill
        s = (f'<path fill-rule="evenodd" d="M0,20 Q0,0 20,0 L520,0 Q540,0 540,20 L540,580 Q540,600 520,600 L20,600 Q0,600 0,580 Z '
             f'M30,30 L510,30 L510,560 L30,560 Z" fill="#FFF4D6" stroke="{INK}" stroke-width="5"/>'
             f'<rect x="10" y="555" width="520" height="40" rx="12" fill="#B9835A" stroke="{INK}" stroke-width="5"/>')
        return svg(w, h, s)
    s = (f'<rect x="10" y="10" width="520" height="580" rx="18" fill="#BFE7F7"/>'
         f'<rect x="10" y="380" width="520" height="210" fill="#A9D7E8"/>'
         f'<circle cx="420" cy="110" r="40" fill="#FFFFFF" opacity="0.6"/>')
    return svg(w, h, s)


def dot(size, ring):
    c = size / 2
    return svg(size, size, f'<circle cx="{c}" cy="{c}" r="{c-4}" fill="#F0624D" opacity="0.35"/>'
               f'<circle cx="{c}" cy="{c}" r="{c-4}" fill="none" stroke="#F0624D" stroke-width="{ring}" stroke-dasharray="8 6"/>'
               f'<circle cx="{c}" cy="{c}" r="{c*0.28:.1f}" fill="#F0624D"/>')


def tray():
    s = (f'<rect x="8" y="40" width="364" height="110" rx="30" fill="#FFFFFF" opacity="0.0"/>'
         f'<g filter="url(#sh)"><rect x="8" y="95" width="364" height="70" rx="28" fill="#A7A9AC" stroke="{INK}" stroke-width="5"/>'
         f'<rect x="24" y="105" width="332" height="18" rx="9" fill="#D3D4D6"/></g>')
    return svg(380, 180, s)


# colour: (medicine, light, dark, knob shape). Light, middle and dark apart for every kind of
# colour vision too: the "yellow" medicine is a deep orange here, since the game's own yellow
# tint reads as the green one to a child without green cones.
SYRINGES = {
    "green": ("#83FF5C", "#B9FFA3", "#3E9A2A", "leaf"),     # light
    "yellow": ("#E8892A", "#F5B978", "#A85E12", "sun"),     # middle
    "pink": ("#D75BFF", "#E9A6FF", "#7A1FA0", "heart"),     # dark
}


def knob_shape(kind, cx, cy, fill):
    if kind == "leaf":
        return f'<path d="M{cx-14},{cy+10} Q{cx-14},{cy-14} {cx+14},{cy-12} Q{cx+12},{cy+12} {cx-14},{cy+10}Z" fill="{fill}" stroke="{INK}" stroke-width="3"/>'
    if kind == "sun":
        return f'<circle cx="{cx}" cy="{cy}" r="11" fill="{fill}" stroke="{INK}" stroke-width="3"/>' + "".join(
            f'<line x1="{cx}" y1="{cy-14}" x2="{cx}" y2="{cy-19}" stroke="{INK}" stroke-width="3" transform="rotate({a} {cx} {cy})"/>'
            for a in range(0, 360, 45))
    return (f'<path d="M{cx},{cy+12} C{cx-20},{cy-2} {cx-10},{cy-16} {cx},{cy-6} C{cx+10},{cy-16} {cx+20},{cy-2} {cx},{cy+12}Z" '
            f'fill="{fill}" stroke="{INK}" stroke-width="3"/>')


def small_syringe(colour):
    med, light, dark, shape = SYRINGES[colour]
    s = (f'<rect x="8" y="30" width="20" height="50" rx="6" fill="#D3D4D6" stroke="{INK}" stroke-width="4"/>'
         f'<rect x="26" y="48" width="40" height="14" fill="#D3D4D6" stroke="{INK}" stroke-width="3"/>'
         f'<rect x="64" y="28" width="170" height="54" rx="12" fill="#FFFFFF" opacity="0.7" stroke="{INK}" stroke-width="5"/>'
         f'<rect x="90" y="34" width="140" height="42" rx="8" fill="{med}"/>'
         f'<rect x="96" y="38" width="120" height="9" rx="4" fill="{light}"/>'
         f'<rect x="90" y="34" width="140" height="42" rx="8" fill="none" stroke="{dark}" stroke-width="3"/>'
         f'<rect x="234" y="46" width="22" height="18" fill="#D3D4D6" stroke="{INK}" stroke-width="3"/>'
         f'<line x1="256" y1="55" x2="296" y2="55" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>')
    s += knob_shape(shape, 18, 55, light)
    return svg(300, 100, f'<g filter="url(#sh)">{s}</g>')


def tag():
    """84 x 150: tall enough that its letter, at (0.62, 0.62), stands clear above the barrel."""
    s = (f'<path d="M10,8 L74,8 Q80,8 80,14 L80,142 Q80,148 74,148 L10,148 Q4,148 4,142 L4,14 Q4,8 10,8Z" fill="#FFF4D6" stroke="{INK}" stroke-width="4"/>'
         f'<circle cx="42" cy="20" r="6" fill="#F3D9A4" stroke="{INK}" stroke-width="3"/>')
    return svg(84, 150, s)


def big_syringe_front():
    """560 x 160: clear barrel (the medicine behind shows through), needle tip at (560, 64)."""
    s = (f'<rect x="100" y="38" width="340" height="62" rx="10" fill="#FFFFFF" opacity="0.35"/>'
         f'<rect x="100" y="38" width="340" height="62" rx="10" fill="none" stroke="{INK}" stroke-width="6"/>'
         + "".join(f'<line x1="{x}" y1="40" x2="{x}" y2="58" stroke="{INK}" stroke-width="3"/>' for x in range(150, 430, 40))
         + f'<rect x="80" y="22" width="24" height="96" rx="8" fill="#D3D4D6" stroke="{INK}" stroke-width="5"/>'
         f'<path d="M438,50 L470,56 L470,76 L438,84 Z" fill="#D3D4D6" stroke="{INK}" stroke-width="4"/>'
         f'<line x1="470" y1="64" x2="556" y2="64" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>'
         f'<line x1="470" y1="64" x2="552" y2="64" stroke="#FFFFFF" stroke-width="2"/>')
    return svg(560, 160, s)


def med(width):
    return svg(width, 54, f'<rect width="{width}" height="54" fill="#FFFFFF"/>'
               f'<rect y="6" width="{width}" height="10" fill="#FFFFFF" opacity="0.6"/>')


def handle():
    """130 x 120: thumb pad on the left, rod, and the dark rubber at the right end."""
    s = (f'<rect x="6" y="12" width="26" height="96" rx="10" fill="#2C73D2" stroke="{INK}" stroke-width="5"/>'
         f'<rect x="30" y="50" width="80" height="20" fill="#D3D4D6" stroke="{INK}" stroke-width="4"/>'
         f'<rect x="104" y="34" width="24" height="52" rx="6" fill="#5A4A5A" stroke="{INK}" stroke-width="4"/>')
    return svg(130, 120, s)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {
        "doctor_minigame_bg.jpg.svg": background(),
        "doctor_minigame_end_bg.jpg.svg": end_background(),
        "chair.svg": chair(),
        "clinic_desk.svg": desk(),
        "window_bg.svg": window(False),
        "window_fg.svg": window(True),
        "small_dot.svg": dot(64, 5),
        "large_dot.svg": dot(76, 6),
        "tray.svg": tray(),
        "tag.svg": tag(),
        "big_syringe_front.svg": big_syringe_front(),
        "med_front.svg": med(30),
        "med_middle.svg": med(300),
        "big_syringe_handle.svg": handle(),
    }
    for name in PATIENTS:
        files[f"{name}.svg"] = patient_on_chair(name)
        files[f"{name}_sitting.svg"] = patient_in_window(name, False)
        files[f"{name}_hand.svg"] = patient_in_window(name, True)
    for colour in SYRINGES:
        files[f"small_syringe_{colour}.svg"] = small_syringe(colour)
    for name, text in files.items():
        with open(os.path.join(out, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Pictures of the teacher game, drawn from shared parts.

    python3 teacher.family.py OUTDIR

Sizes come from where the worksheet puts things on the 1363 x 768 screen (the sheet centred):
  teacher_minigame_bg.svg      1363 x 768  classroom desk (back-button corner and bubble corner kept calm)
  teacher_minigame_end_bg.jpg.svg 1363 x 768  the teacher with the marked sheets
  teacher_minigame_sheet.svg   1300 x 680  the paper; rows sit at 15/65 % across, 58/20 % up; its
                                           height lifts the lower toggles clear of the speech bubble
  <word>.svg                   170 x 170   one per word; picture centres are 341 points apart
  box.svg                      130 x 130   the letter box, right of the picture
  tick_/cross_(un)selected.svg 110 x 110   toggles, 177 points apart: a tick (green, round) and a
                                           cross (darker red, square) differ in shape and lightness
  correction_circle01..05.svg  120 x 120   the red circle drawn in five steps, one size and anchor
Only the standard library is used.
"""

import math
import os
import sys

INK = "#3D2B3D"
W, H = 1363, 768


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}</defs>{body}</svg>\n')


SHADOW = ('<filter id="sh" x="-20%" y="-20%" width="140%" height="140%">'
          '<feGaussianBlur in="SourceAlpha" stdDeviation="4"/><feOffset dy="4"/>'
          '<feFlood flood-color="#3D2B3D" flood-opacity="0.25"/><feComposite operator="in" in2="SourceGraphic"/>'
          '<feComposite operator="in" in2="SourceAlpha"/></filter>')

S = f'stroke="{INK}" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"'

# Words: drawn in a 170 x 170 frame, centre (85, 85).
WORDS = {
    "apple": f'<ellipse cx="85" cy="152" rx="50" ry="7" fill="#3D2B3D" opacity="0.15"/>'
             f'<path d="M85 50 C60 30 22 45 25 90 C28 135 60 155 85 140 C110 155 142 135 145 90 C148 45 110 30 85 50Z" fill="#F0624D" {S}/>'
             f'<path d="M45 75 C50 60 60 55 70 55" fill="none" stroke="#F7917F" stroke-width="8" stroke-linecap="round"/>'
             f'<path d="M85 50 L90 22" fill="none" {S}/><path d="M92 35 C105 20 125 22 130 30 C118 42 100 42 92 35Z" fill="#7BC96F" {S}/>',
    "butterfly": f'<path d="M85 85 C60 30 15 30 20 70 C22 95 55 95 85 85Z" fill="#D65DB1" {S}/>'
                 f'<path d="M85 85 C110 30 155 30 150 70 C148 95 115 95 85 85Z" fill="#D65DB1" {S}/>'
                 f'<path d="M85 88 C60 100 30 120 45 140 C60 150 80 125 85 88Z" fill="#FF9F43" {S}/>'
                 f'<path d="M85 88 C110 100 140 120 125 140 C110 150 90 125 85 88Z" fill="#FF9F43" {S}/>'
                 f'<circle cx="50" cy="65" r="9" fill="#FFF4D6"/><circle cx="120" cy="65" r="9" fill="#FFF4D6"/>'
                 f'<rect x="78" y="50" width="14" height="85" rx="7" fill="#845EC2" {S}/>'
                 f'<path d="M82 52 C75 35 70 30 64 28 M88 52 C95 35 100 30 106 28" fill="none" {S}/>',
    "cake": f'<ellipse cx="85" cy="150" rx="62" ry="8" fill="#3D2B3D" opacity="0.15"/>'
            f'<rect x="30" y="80" width="110" height="65" rx="10" fill="#F3D9A4" {S}/>'
            f'<path d="M30 95 C40 110 50 95 60 108 C70 95 80 110 90 98 C100 110 110 95 120 108 C130 96 140 104 140 95 L140 90 C140 82 132 78 125 78 L45 78 C38 78 30 82 30 90Z" fill="#EE8CCB" {S}/>'
            f'<rect x="80" y="45" width="10" height="33" rx="3" fill="#2C73D2" {S}/>'
            f'<path d="M85 22 C95 33 92 42 85 42 C78 42 75 33 85 22Z" fill="#FFD25A" {S}/>'
            f'<circle cx="55" cy="125" r="5" fill="#F0624D"/><circle cx="85" cy="128" r="5" fill="#7BC96F"/><circle cx="115" cy="125" r="5" fill="#2C73D2"/>',
    "dog": f'<ellipse cx="85" cy="152" rx="55" ry="7" fill="#3D2B3D" opacity="0.15"/>'
           f'<path d="M40 40 C20 45 18 95 35 100 C45 100 50 70 52 50Z" fill="#8D5524" {S}/>'
           f'<path d="M130 40 C150 45 152 95 135 100 C125 100 120 70 118 50Z" fill="#8D5524" {S}/>'
           f'<ellipse cx="85" cy="90" rx="48" ry="55" fill="#E8B48A" {S}/>'
           f'<ellipse cx="85" cy="115" rx="28" ry="22" fill="#FFF4D6" {S}/>'
           f'<circle cx="68" cy="80" r="6" fill="{INK}"/><circle cx="102" cy="80" r="6" fill="{INK}"/>'
           f'<circle cx="70" cy="78" r="2" fill="#fff"/><circle cx="104" cy="78" r="2" fill="#fff"/>'
           f'<ellipse cx="85" cy="104" rx="10" ry="7" fill="{INK}"/>'
           f'<path d="M75 122 C80 128 90 128 95 122" fill="none" {S}/>',
    "grapes": f'<path d="M85 30 L88 14" fill="none" {S}/><path d="M88 24 C100 10 122 14 126 22 C112 34 96 32 88 24Z" fill="#7BC96F" {S}/>'
              + "".join(f'<circle cx="{x}" cy="{y}" r="17" fill="#845EC2" {S}/><circle cx="{x-5}" cy="{y-5}" r="4" fill="#B69BE0"/>'
                        for x, y in [(55, 50), (85, 46), (115, 50), (70, 78), (100, 78), (55, 106) , (85, 106), (115, 106), (70, 134), (100, 134)]),
    "hat": f'<ellipse cx="85" cy="125" rx="72" ry="20" fill="#2C73D2" {S}/>'
           f'<path d="M40 122 L45 55 C45 40 125 40 125 55 L130 122 C110 132 60 132 40 122Z" fill="#2C73D2" {S}/>'
           f'<path d="M43 100 C65 110 105 110 127 100 L128 115 C105 124 65 124 42 115Z" fill="#FFD25A" {S}/>'
           f'<path d="M60 55 C60 50 80 48 85 50" fill="none" stroke="#5F98E3" stroke-width="7" stroke-linecap="round"/>',
    "kite": f'<path d="M85 15 L140 70 L85 125 L30 70Z" fill="#FF9F43" {S}/>'
            f'<path d="M85 15 L85 125 M30 70 L140 70" fill="none" {S}/>'
            f'<path d="M85 15 L140 70 L85 70Z" fill="#F0624D" opacity="0.8"/>'
            f'<path d="M85 70 L30 70 L85 125Z" fill="#F0624D" opacity="0.8"/>'
            f'<path d="M85 125 C95 138 75 145 85 158" fill="none" {S}/>'
            f'<path d="M80 138 L92 132 L92 144Z" fill="#D65DB1" {S}/>',
    "monkey": f'<circle cx="35" cy="80" r="20" fill="#B9835A" {S}/><circle cx="135" cy="80" r="20" fill="#B9835A" {S}/>'
              f'<circle cx="35" cy="80" r="10" fill="#F3D9A4"/><circle cx="135" cy="80" r="10" fill="#F3D9A4"/>'
              f'<circle cx="85" cy="82" r="52" fill="#B9835A" {S}/>'
              f'<path d="M50 85 C50 60 70 55 85 68 C100 55 120 60 120 85 C120 120 100 130 85 130 C70 130 50 120 50 85Z" fill="#F3D9A4" {S}/>'
              f'<circle cx="72" cy="82" r="6" fill="{INK}"/><circle cx="98" cy="82" r="6" fill="{INK}"/>'
              f'<circle cx="74" cy="80" r="2" fill="#fff"/><circle cx="100" cy="80" r="2" fill="#fff"/>'
              f'<path d="M72 108 C80 116 90 116 98 108" fill="none" {S}/>',
    "pencil": f'<g transform="rotate(-40 85 85)"><rect x="25" y="68" width="100" height="34" fill="#FFD25A" {S}/>'
              f'<path d="M125 68 L155 85 L125 102Z" fill="#F3D9A4" {S}/><path d="M145 80 L155 85 L145 90Z" fill="{INK}"/>'
              f'<rect x="10" y="68" width="18" height="34" rx="6" fill="#EE8CCB" {S}/>'
              f'<path d="M28 79 L125 79" stroke="#DDAA2E" stroke-width="4"/></g>',
    "sun": "".join(f'<path d="M{85+50*math.cos(a):.1f} {85+50*math.sin(a):.1f} L{85+78*math.cos(a):.1f} {85+78*math.sin(a):.1f}" '
                   f'stroke="#FF9F43" stroke-width="10" stroke-linecap="round"/>' for a in [i * math.pi / 4 for i in range(8)])
           + f'<circle cx="85" cy="85" r="42" fill="#FFD25A" {S}/>'
             f'<circle cx="72" cy="80" r="5" fill="{INK}"/><circle cx="98" cy="80" r="5" fill="{INK}"/>'
             f'<path d="M72 98 C80 106 90 106 98 98" fill="none" {S}/>',
    "tree": f'<ellipse cx="85" cy="155" rx="50" ry="7" fill="#3D2B3D" opacity="0.15"/>'
            f'<rect x="72" y="100" width="26" height="55" rx="5" fill="#B9835A" {S}/>'
            f'<path d="M85 15 C115 15 140 40 135 65 C150 80 140 115 110 112 C100 122 70 122 60 112 C30 115 20 80 35 65 C30 40 55 15 85 15Z" fill="#7BC96F" {S}/>'
            f'<circle cx="65" cy="60" r="6" fill="#F0624D"/><circle cx="105" cy="80" r="6" fill="#F0624D"/><circle cx="90" cy="45" r="6" fill="#F0624D"/>',
    "umbrella": f'<path d="M20 85 C20 40 55 20 85 20 C115 20 150 40 150 85 C140 75 125 75 117 85 C110 75 95 75 85 85 C75 75 60 75 53 85 C45 75 30 75 20 85Z" fill="#00A6A6" {S}/>'
                f'<path d="M85 20 C70 40 62 60 53 85 M85 20 C100 40 108 60 117 85" fill="none" {S}/>'
                f'<path d="M85 85 L85 140 C85 155 65 155 65 140" fill="none" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>',
}


def sheet():
    w, h = 1300, 680
    lines = "".join(f'<path d="M40 {y} L{w-40} {y}" stroke="#BFD9F2" stroke-width="3"/>' for y in range(110, h - 30, 60))
    body = (f'<rect x="8" y="8" width="{w-16}" height="{h-16}" rx="18" fill="#FFFCF2" stroke="{INK}" stroke-width="5"/>'
            f'{lines}<path d="M120 20 L120 {h-20}" stroke="#F7A9A0" stroke-width="3"/>'
            + "".join(f'<circle cx="60" cy="{y}" r="14" fill="#E6D3A6" stroke="{INK}" stroke-width="3"/>' for y in (110, 340, 570)))
    return svg(w, h, body)


def box():
    return svg(130, 130, f'<rect x="6" y="6" width="118" height="118" rx="16" fill="#FFF4D6" {S}/>'
                         f'<rect x="14" y="14" width="102" height="102" rx="12" fill="none" stroke="#E6D3A6" stroke-width="3"/>')


def toggle(kind, on):
    if kind == "tick":
        # round, green; filled deep green with a white tick when selected
        fill, mark = ("#3E9A4A", "#FFFFFF") if on else ("#E5F4E1", "#9CCB93")
        shape = f'<circle cx="55" cy="55" r="47" fill="{fill}" {S}/>'
        sign = f'<path d="M30 57 L48 75 L82 36" fill="none" stroke="{mark}" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>'
    else:
        # square, red; filled dark red with a white cross when selected
        fill, mark = ("#B53A2E", "#FFFFFF") if on else ("#FBE3DF", "#E8A39A")
        shape = f'<rect x="8" y="8" width="94" height="94" rx="16" fill="{fill}" {S}/>'
        sign = f'<path d="M35 35 L75 75 M75 35 L35 75" fill="none" stroke="{mark}" stroke-width="12" stroke-linecap="round"/>'
    return svg(110, 110, shape + sign)


def circle(step):
    # The circle grows around its centre in five steps, drawn like a pen stroke.
    r = 50
    frac = step / 5
    length = 2 * math.pi * r
    return svg(120, 120, f'<circle cx="60" cy="60" r="{r}" fill="none" stroke="#E0392B" stroke-width="9" '
                         f'stroke-linecap="round" stroke-dasharray="{length*frac:.1f} {length:.1f}" transform="rotate(-90 60 60)"/>')


def bg():
    body = (f'<rect width="{W}" height="{H}" fill="#F6E7C8"/>'
            f'<rect x="0" y="0" width="{W}" height="300" fill="#CDEBF7"/>'
            f'<rect x="430" y="30" width="500" height="200" rx="14" fill="#4E7D5B" stroke="#B9835A" stroke-width="14"/>'
            f'<path d="M480 90 L520 90 M540 80 C560 70 580 100 600 90" stroke="#E8F3E8" stroke-width="5" fill="none" stroke-linecap="round" opacity="0.7"/>'
            f'<rect x="0" y="300" width="{W}" height="{H-300}" fill="#B9835A"/>'
            f'<rect x="0" y="300" width="{W}" height="24" fill="#D09C72"/>'
            + "".join(f'<path d="M0 {y} L{W} {y}" stroke="#A3714A" stroke-width="3" opacity="0.6"/>' for y in (420, 540, 660))
            + f'<circle cx="1180" cy="130" r="60" fill="#FFF4D6" stroke="{INK}" stroke-width="5"/>'
              f'<path d="M1180 130 L1180 90 M1180 130 L1210 145" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>')
    return svg(W, H, body)


def end_bg():
    body = (bg().split('</defs>', 1)[1].rsplit('</svg>', 1)[0]
            + f'<g transform="translate(290 320) rotate(-6)"><rect width="520" height="330" rx="14" fill="#FFFCF2" stroke="{INK}" stroke-width="5"/>'
              + "".join(f'<path d="M60 {y} L{x} {y}" stroke="#BFD9F2" stroke-width="4"/>' for y, x in ((80, 400), (150, 440), (220, 380)))
              + f'<path d="M380 230 L420 270 L490 180" fill="none" stroke="#3E9A4A" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/></g>'
              f'<g transform="translate(860 300)"><path d="M-40 -30 L-12 -30 L0 -60 L12 -30 L40 -30 L18 -10 L26 20 L0 2 L-26 20 L-18 -10Z" fill="#FFD25A" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/></g>')
    return svg(W, H, body)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {"teacher_minigame_bg.svg": bg(), "teacher_minigame_end_bg.jpg.svg": end_bg(),
             "teacher_minigame_sheet.svg": sheet(), "box.svg": box()}
    for word, body in WORDS.items():
        files[f"{word}.svg"] = svg(170, 170, body)
    for kind in ("tick", "cross"):
        files[f"{kind}_unselected.svg"] = toggle(kind, False)
        files[f"{kind}_selected.svg"] = toggle(kind, True)
    for i in range(1, 6):
        files[f"correction_circle0{i}.svg"] = circle(i)
    for name, text in files.items():
        with open(os.path.join(out, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()

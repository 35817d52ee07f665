#!/usr/bin/env python3
"""Every picture of the postman game, drawn with the cast's kit (``_parts/`` links to it).

    python3 postman.family.py OUTDIR

Writes into OUTDIR (sizes in px = points; see README.md beside this file for the layout):
  postman_minigame_bg.svg       1363 x 768  the street the mailboxes stand in
  postman_minigame_end_bg.svg   1363 x 768  the road home at the end of the day
  mailbox_back.svg              200 x 300   post, flag and the dark mouth of the box
  mailbox_front.svg             200 x 300   the box's shell, drawn over a parcel sliding in
  number_1.svg .. number_9.svg  64 x 64     one plate template, one digit each
  package1.svg .. package3.svg  140 x 120   one parcel template, three wrappings
  mail_truck1.svg               420 x 260   the van, with a see-through cab window
  window_seat.svg               110 x 90    the seat seen through that window
  postman_in_truck.svg          110 x 100   the postman's head and cap, from the cast's kit
  wheel.svg                     84 x 84     a wheel whose spokes show it rolling
Only the standard library is used.
"""

import os
import sys

sys.dont_write_bytecode = True  # the kit folder is part of the build key: keep it clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '_parts'))

import cast  # noqa: E402
import kit  # noqa: E402
from kit import INK, PAL, circle, ellipse, path, rect, shade, tint, mix  # noqa: E402

W, H = 1363, 768

# Mailbox frame. The game anchors a mailbox at (0.5, 0.7): the centre of the box, 90 px from
# the top, is the drop point, and the box around it (180 x 120) is what the child aims at.
MB_W, MB_H = 200, 300
MB_AY = MB_H * 0.3           # anchor, from the top
BOX_L, BOX_R = 14, 190       # the box's ends
BOX_T, BOX_B = MB_AY - 60, MB_AY + 60
MOUTH_X = 34                 # the open end: the shell starts here, so a parcel vanishes into it

PLATE = 64
PARCEL_W, PARCEL_H = 140, 120


def blurred_shadow(p, cx, cy, rx, ry, opacity=0.25):
    blur = p.uid()
    p.raw('<filter id="%s" x="-30%%" y="-200%%" width="160%%" height="500%%">'
          '<feGaussianBlur stdDeviation="4"/></filter>' % blur)
    p.raw('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="%s" filter="url(#%s)"/>'
          % (kit.f(cx), kit.f(cy), kit.f(rx), kit.f(ry), INK, opacity, blur))


# ---------------------------------------------------------------- backgrounds

def sky(p, top, bottom):
    g = p.uid()
    p.raw('<defs><linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">'
          '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
          '</linearGradient></defs>' % (g, top, bottom))
    p.raw('<rect x="0" y="0" width="%d" height="%d" fill="url(#%s)"/>' % (W, H, g))


def cloud(p, x, y, s=1.0):
    p.paint(circle(x, y, 26 * s) + circle(x + 30 * s, y - 12 * s, 32 * s) + circle(x + 64 * s, y, 24 * s)
            + rect(x - 10 * s, y - 4 * s, 86 * s, 28 * s, 14 * s), tint(PAL['cream'], 0.5),
            drop=(0, 5), sw=3)


def house(p, cx, base, width, height, wall, roof, door):
    left = cx - width / 2
    top = base - height
    p.paint(rect(left, top, width, height, 6), wall, drop=(14, 0), lit=(4, 0))
    p.paint(path('M%s,%s L%s,%s L%s,%s Z' % (kit.f(left - 24), kit.f(top + 6), kit.f(cx), kit.f(top - 92),
                                              kit.f(left + width + 24), kit.f(top + 6))), roof, drop=(0, 10))
    for wx in (left + 26, left + width - 86):
        p.paint(rect(wx, top + 34, 60, 54, 6), tint(PAL['sky'], 0.45), drop=None, lit=(4, 4), sw=3.5)
        p.ink('M%s,%s L%s,%s M%s,%s L%s,%s' % (kit.f(wx + 30), kit.f(top + 34), kit.f(wx + 30), kit.f(top + 88),
                                                kit.f(wx), kit.f(top + 61), kit.f(wx + 60), kit.f(top + 61)), 3)
    p.paint(rect(cx - 30, base - 96, 60, 96, 8), door, drop=(6, 0))
    p.paint(circle(cx + 16, base - 48, 5), PAL['sun'], drop=None, sw=2.5)


def bush(p, x, y, s=1.0):
    p.paint(circle(x, y, 26 * s) + circle(x + 30 * s, y - 10 * s, 30 * s) + circle(x + 60 * s, y, 24 * s),
            PAL['grass'], drop=(0, 7), lit=(3, 3), sw=3.5)


def street_bg():
    p = kit.Pic(W, H)
    sky(p, tint(PAL['sky'], 0.25), tint(PAL['sky'], 0.65))
    # Clouds stay out of the top-left (back button) and top-right (speech bubble) corners.
    cloud(p, 300, 120, 0.9)
    cloud(p, 560, 80, 0.7)
    # Grass behind the houses, then the houses, one behind each mailbox.
    p.raw('<rect x="0" y="440" width="%d" height="120" fill="%s"/>' % (W, tint(PAL['grass'], 0.15)))
    houses = [(354, 'tomato'), (722, 'sun'), (1036, 'teal')]
    for (cx, c) in houses:
        house(p, cx, 470, 230, 170, tint(PAL[c], 0.55), shade(PAL[c], 0.1), shade(PAL['wood'], 0.1))
    for x in (120, 520, 880, 1210):
        bush(p, x, 470, 0.9)
    # The pavement the mailboxes stand on, and the road along the bottom where parcels wait.
    p.paint(rect(-10, 470, W + 20, 110), tint(PAL['stone'], 0.55), drop=(0, 8), line=False)
    # Upright joints and a dash centred on each edge: a wide screen shows the sides mirrored, and
    # slanted joints or dashes cut at the edge would meet there in a seam.
    for x in range(0, W, 120):
        p.ink('M%d,478 L%d,572' % (x + 50, x + 50), 3, tint(PAL['stone'], 0.2))
    p.raw('<rect x="0" y="572" width="%d" height="16" fill="%s"/>' % (W, tint(PAL['stone'], 0.25)))
    p.raw('<rect x="0" y="588" width="%d" height="180" fill="%s"/>' % (W, mix(PAL['stone'], INK, 0.25)))
    period = W / 8.5
    for k in range(9):
        x = period * (k + 0.5) - 40
        p.raw('<rect x="%.1f" y="674" width="80" height="12" rx="6" fill="%s"/>' % (x, tint(PAL['sun'], 0.3)))
    p.ink('M0,572 L%d,572 M0,588 L%d,588' % (W, W), 4)
    return p.svg()


def end_bg():
    p = kit.Pic(W, H)
    # Late afternoon: the sun low over the hills, the empty road the van drives along.
    sky(p, tint(PAL['orange'], 0.55), tint(PAL['sun'], 0.6))
    p.paint(circle(700, 330, 70), tint(PAL['sun'], 0.2), drop=None, line=False)
    p.paint(path('M-10,420 Q220,300 460,400 Q700,300 940,390 Q1160,320 1380,410 L1380,600 L-10,600 Z'),
            tint(PAL['grass'], 0.1), drop=(0, 10))
    p.paint(path('M-10,470 Q300,420 640,470 Q980,420 1380,460 L1380,600 L-10,600 Z'),
            shade(PAL['grass'], 0.08), drop=None)
    for x in (160, 1180):
        p.paint(rect(x - 10, 380, 20, 90, 6), PAL['wood'], drop=(5, 0), sw=3.5)
        p.paint(circle(x, 360, 46) + circle(x - 30, 390, 30) + circle(x + 30, 390, 30),
                PAL['grass'], drop=(8, 6), lit=(3, 3))
    for x in (420, 980):
        bush(p, x, 480, 0.8)
    # Road: its top edge at y 590, so the van's wheels (bottom at y 599) roll on it.
    p.raw('<rect x="0" y="590" width="%d" height="178" fill="%s"/>' % (W, mix(PAL['stone'], INK, 0.25)))
    for x in range(20, W, 160):
        p.raw('<rect x="%d" y="676" width="80" height="12" rx="6" fill="%s"/>' % (x, tint(PAL['sun'], 0.3)))
    p.ink('M0,590 L%d,590' % W, 4)
    return p.svg()


# ---------------------------------------------------------------- mailbox

BOX_BODY = 'M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Z'


def mailbox_back():
    p = kit.Pic(MB_W, MB_H)
    blurred_shadow(p, 100, MB_H - 8, 46, 6)
    p.paint(rect(88, BOX_B - 6, 24, MB_H - BOX_B - 4, 5), PAL['wood'], drop=(6, 0))
    p.paint(rect(70, MB_H - 22, 60, 14, 5), shade(PAL['wood'], 0.15), drop=(0, 4))
    # the flag, up: post, arm and a tomato-red tab behind the box's right end
    p.paint(rect(172, BOX_T - 24, 10, 70, 4) + rect(166, BOX_T - 28, 26, 22, 4), PAL['tomato'],
            drop=(3, 3), sw=3.5)
    # the whole box in a dark tone: what shows of it is the open mouth at the left end
    p.paint(path('M%s,%s L%s,%s L%s,%s L%s,%s Q%s,%s %s,%s Z' % (
        BOX_L + 16, BOX_B, BOX_R, BOX_B, BOX_R, BOX_T + 40, BOX_R - 40, BOX_T,
        BOX_L, BOX_T, BOX_L, BOX_T + 60)), shade(PAL['ocean'], 0.5), drop=None)
    p.paint(ellipse(MOUTH_X, MB_AY, 22, 58), mix(INK, PAL['ocean'], 0.2), drop=None, lit=None)
    return p.svg()


def mailbox_front():
    p = kit.Pic(MB_W, MB_H)
    # the shell: a rounded-top box from the mouth to the right end, sky-blue so the
    # cream plate and its dark digit stand out
    shell = 'M%s,%s L%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z' % (
        MOUTH_X, BOX_B, BOX_R, BOX_B, BOX_R, BOX_T + 40, BOX_R - 2, BOX_T, BOX_R - 40, BOX_T,
        MOUTH_X + 10, BOX_T, MOUTH_X - 4, BOX_T + 4, MOUTH_X, BOX_T + 40)
    p.paint(path(shell), PAL['ocean'], drop=(10, 8), lit=(4, 4))
    # the rim of the open end over the shell's left edge
    p.raw('<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="%s" stroke-width="10"/>'
          % (MOUTH_X, BOX_T + 4, MOUTH_X + 24, MB_AY, MOUTH_X, BOX_B, tint(PAL['ocean'], 0.35)))
    p.ink('M%s,%s Q%s,%s %s,%s' % (MOUTH_X, BOX_T + 4, MOUTH_X + 24, MB_AY, MOUTH_X, BOX_B), 4)
    # the plate sits at (0.6, 0.73) of this picture: a cream backing keeps it readable
    return p.svg()


# ---------------------------------------------------------------- plates and parcels

def number_plate(n):
    p = kit.Pic(PLATE, PLATE, sw=3)
    p.paint(rect(4, 4, PLATE - 8, PLATE - 8, 12), PAL['cream'], drop=(0, 4))
    font = ('font-family="Andika" font-weight="bold" font-size="46" text-anchor="middle" fill="%s"'
            % INK)
    p.raw('<text x="32" y="%s" %s>%d</text>' % (47 if n not in (6, 9) else 44, font, n))
    if n in (6, 9):
        # 6 and 9 look alike upside down: the bar under the digit says which way up it is
        p.raw('<rect x="22" y="49" width="20" height="5" rx="2.5" fill="%s"/>' % INK)
    return p.svg()


WRAPS = {
    # parcel -> (paper, tape, decoration); the number is what matters, the wrappings just vary
    1: (tint(PAL['wood'], 0.25), tint(PAL['wood'], 0.6), 'label'),
    2: (tint(PAL['berry'], 0.35), tint(PAL['sun'], 0.2), 'ribbon'),
    3: (tint(PAL['teal'], 0.35), PAL['cream'], 'stripes'),
}


def package(k):
    paper, tape, deco = WRAPS[k]
    p = kit.Pic(PARCEL_W, PARCEL_H, sw=4)
    body = rect(8, 14, PARCEL_W - 16, PARCEL_H - 22, 10)
    p.paint(body, paper, drop=(10, 7), lit=(3, 3))
    if deco == 'label':
        p.paint(rect(62, 14, 16, PARCEL_H - 22), tape, drop=None, sw=3)
        p.paint(rect(96, 22, 30, 22, 3), PAL['cream'], drop=None, sw=3)
        p.raw('<rect x="112" y="26" width="9" height="9" fill="%s"/>' % PAL['tomato'])
    elif deco == 'ribbon':
        p.paint(rect(62, 14, 16, PARCEL_H - 22), tape, drop=None, sw=3)
        p.paint(ellipse(56, 14, 16, 10, -20) + ellipse(84, 14, 16, 10, 20), tape, drop=(0, 3), sw=3)
    else:
        kit.clipped(p, body, lambda: p.raw(''.join(
            '<path d="M%d,120 L%d,0" stroke="%s" stroke-width="12" opacity="0.8"/>' % (x, x + 60, tape)
            for x in range(-60, 160, 40))))
        p.outline(body)
    # the number plate goes at (0.5, 0.45): a cream patch behind it
    p.paint(rect(34, 30, 72, 72, 14), PAL['cream'], drop=None, sw=3)
    return p.svg()


# ---------------------------------------------------------------- truck

TRUCK_W, TRUCK_H = 420, 260
WIN_CX, WIN_CY = TRUCK_W * 0.62, TRUCK_H * (1 - 0.73)   # the cab window, in SVG coordinates
WIN_W, WIN_H = 96, 74


def mail_truck():
    p = kit.Pic(TRUCK_W, TRUCK_H)
    body = ('M14,60 Q14,40 34,40 L222,40 L222,24 Q222,14 232,14 L318,14 Q338,14 346,34 L366,96 '
            'L396,104 Q410,108 410,124 L410,214 Q410,224 400,224 L24,224 Q14,224 14,214 Z')
    window = rect(WIN_CX - WIN_W / 2, WIN_CY - WIN_H / 2, WIN_W, WIN_H, 12)
    # The window is a hole through the body (even-odd), so the seat and the postman drawn
    # behind the van show through it.
    hole = p.uid()
    p.raw('<clipPath id="%s"><path clip-rule="evenodd" d="%s M%s,%s h%s v%s h%s Z"/></clipPath>'
          % (hole, body.replace('M14,60', 'M14,60'), kit.f(WIN_CX - WIN_W / 2), kit.f(WIN_CY - WIN_H / 2),
             WIN_W, WIN_H, -WIN_W))
    p.outline(path(body), 9)
    p.raw('<g clip-path="url(#%s)">' % hole)
    p.raw('<path d="%s" fill="%s"/>' % (body, tint(PAL['cream'], 0.3)))
    p.raw('<path d="%s" fill="%s" transform="translate(-8,-8)" opacity="0"/>' % (body, PAL['cream']))
    p.raw('<rect x="0" y="196" width="%d" height="40" fill="%s"/>' % (TRUCK_W, shade(PAL['cream'], 0.12)))
    # the blue band and the envelope of the mail service
    p.raw('<rect x="0" y="150" width="%d" height="26" fill="%s"/>' % (TRUCK_W, PAL['ocean']))
    p.raw('<rect x="0" y="158" width="%d" height="8" fill="%s"/>' % (TRUCK_W, PAL['tomato']))
    p.raw('</g>')
    p.outline(window, 4.5)
    p.paint(rect(56, 72, 110, 66, 6), PAL['sun'], drop=(0, 5), sw=3.5)
    p.ink('M56,72 L111,108 L166,72', 3.5)
    p.paint(rect(236, 120, 36, 10, 5), shade(PAL['stone'], 0.1), drop=None, sw=3)   # door handle
    p.ink('M222,40 L222,224', 3.5)
    p.paint(rect(396, 180, 20, 22, 5), tint(PAL['sun'], 0.2), drop=None, sw=3)     # headlight
    p.paint(rect(6, 176, 14, 20, 4), PAL['tomato'], drop=None, sw=3)               # rear light
    # wheel arches: the wheels are drawn over them
    for x in (TRUCK_W * 0.23, TRUCK_W * 0.81):
        p.paint(path('M%s,224 A50,50 0 0 1 %s,224 Z' % (kit.f(x - 50), kit.f(x + 50))), mix(INK, '#FFFFFF', 0.2),
                drop=None, sw=3.5)
    return p.svg()


def window_seat():
    p = kit.Pic(110, 90, sw=3)
    # the far window's sky, only as big as the cab window, so nothing shows round the van
    p.raw('<rect x="%s" y="%s" width="%s" height="%s" rx="12" fill="%s"/>'
          % (kit.f(55 - WIN_W / 2), kit.f(45 - WIN_H / 2), WIN_W, WIN_H, tint(PAL['sky'], 0.55)))
    p.paint(rect(22, 14, 52, 80, 14), shade(PAL['tomato'], 0.15), drop=(6, 0), sw=3)
    return p.svg()


def postman_in_truck():
    h = cast.CAST['postman']
    scale = 0.46
    p = kit.Pic(110, 100, sw=3.6 / scale)
    p.open('transform="translate(55,%s) scale(%s)"' % (kit.f(100 - 250 * scale), scale))
    kit.hair_back(p, *h.hair)
    h.body(p)
    cast.draw_head(p, h)
    p.close()
    return p.svg()


def wheel():
    p = kit.Pic(84, 84, sw=4)
    p.paint(circle(42, 42, 38), mix(INK, '#FFFFFF', 0.18), drop=(0, 5), lit=(2, 2))
    p.paint(circle(42, 42, 20), PAL['stone'], drop=(3, 3), sw=3)
    p.ink(' '.join('M42,42 L%s,%s' % (kit.f(42 + 19 * c), kit.f(42 + 19 * s))
                   for c, s in ((1, 0), (-0.5, 0.866), (-0.5, -0.866))), 4)
    p.paint(circle(42, 42, 6), tint(PAL['stone'], 0.4), drop=None, sw=3)
    return p.svg()


def main(outdir):
    os.makedirs(outdir, exist_ok=True)
    files = {
        'postman_minigame_bg.svg': street_bg(),
        'postman_minigame_end_bg.svg': end_bg(),
        'mailbox_back.svg': mailbox_back(),
        'mailbox_front.svg': mailbox_front(),
        'mail_truck1.svg': mail_truck(),
        'window_seat.svg': window_seat(),
        'postman_in_truck.svg': postman_in_truck(),
        'wheel.svg': wheel(),
    }
    for n in range(1, 10):
        files['number_%d.svg' % n] = number_plate(n)
    for k in (1, 2, 3):
        files['package%d.svg' % k] = package(k)
    for name, text in files.items():
        with open(os.path.join(outdir, name), 'w', encoding='utf-8') as out:
            out.write(text)


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit('usage: postman.family.py OUTDIR')
    main(sys.argv[1])

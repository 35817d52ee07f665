"""The info pages' backgrounds: each helper's workplace, 1363 x 768.

The objects stand as discs over the left two thirds and the helper stands in the bottom-right
corner, so every scene keeps its big, busy shapes to the back and the edges and leaves a calm
middle band (a plain wall or sky) where the discs read well. The floor or ground line sits at
FLOOR, under the helper's feet.
"""

from kit import PAL, INK, Pic, circle, ellipse, rect, path, tint, shade, mix, star, flower_at

W, H = 1363, 768
FLOOR = 560


def _gradient(p, top, bottom):
    gid = p.uid()
    p.raw('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
          '<stop offset="1" stop-color="%s"/></linearGradient>' % (gid, top, bottom))
    return 'url(#%s)' % gid


def sky(p, top=None, bottom=None):
    p.raw('<rect width="%d" height="%d" fill="%s"/>' % (W, H, _gradient(
        p, top or tint(PAL['sky'], 0.1), bottom or tint(PAL['sky'], 0.6))))


def sun(p, x, y):
    p.raw('<circle cx="%s" cy="%s" r="80" fill="%s" opacity="0.35"/>' % (x, y, tint(PAL['sun'], 0.4)))
    p.paint(circle(x, y, 52), PAL['sun'], drop=(8, 6), lit=(4, 4))


def cloud(p, x, y, s=1.0):
    puffs = ''.join(circle(x + dx * s, y + dy * s, r * s) for dx, dy, r in (
        (-50, 10, 30), (-14, -10, 40), (30, 0, 34), (62, 14, 24)))
    puffs += rect(x - 80 * s, y + 8 * s, 166 * s, 34 * s, 17 * s)
    p.paint(puffs, '#FFFFFF', drop=(0, 6), sw=3.5)


def ground(p, color, y=FLOOR):
    p.paint(rect(-10, y, W + 20, H - y + 10), color, drop=None, sw=4)
    p.raw('<rect x="0" y="%s" width="%s" height="14" fill="%s" opacity="0.5"/>' % (y + 2, W, tint(color, 0.35)))


def hills(p, color, y):
    d = 'M-10,%s Q200,%s 420,%s Q700,%s 960,%s Q1200,%s 1373,%s L1373,%s L-10,%s Z' % (
        y, y - 90, y - 30, y - 110, y - 20, y - 80, y - 40, FLOOR + 10, FLOOR + 10)
    p.paint(path(d), color, drop=(0, 8), sw=4)


def wall(p, color, stripe=None, y0=0, y1=FLOOR):
    p.raw('<rect x="0" y="%s" width="%s" height="%s" fill="%s"/>' % (y0, W, y1 - y0, color))
    if stripe:
        p.raw('<g fill="%s" opacity="0.5">%s</g>' % (stripe, ''.join(
            rect(x, y0, 34, y1 - y0) for x in range(20, W, 90))))


def skirting(p, color, y=FLOOR):
    p.paint(rect(-10, y - 26, W + 20, 28, 0), color, drop=(0, 6), sw=4)


def floorboards(p, color, y=FLOOR):
    ground(p, color, y)
    p.raw('<g stroke="%s" stroke-width="3" opacity="0.6">%s</g>' % (shade(color, 0.2), ''.join(
        '<path d="M0,%s L%s,%s"/>' % (yy, W, yy) for yy in range(y + 50, H, 60))))
    p.raw('<g stroke="%s" stroke-width="3" opacity="0.5">%s</g>' % (shade(color, 0.2), ''.join(
        '<path d="M%s,%s L%s,%s"/>' % (x + (i % 2) * 90, y + 50 + i * 60, x + (i % 2) * 90,
                                       y + 110 + i * 60)
        for i in range(4) for x in range(120, W, 260))))


def tiles(p, color, y=FLOOR, size=70):
    ground(p, color, y)
    p.raw('<g fill="%s" opacity="0.55">%s</g>' % (shade(color, 0.12), ''.join(
        rect(x, yy, size, size) for yy in range(y + 4, H, size) for x in range(
            ((yy - y) // size % 2) * size, W, 2 * size))))


def window(p, x, y, w, h, frame=None, view=None):
    frame = frame or PAL['cream']
    p.paint(rect(x - 12, y - 12, w + 24, h + 24, 10), frame, drop=(0, 6))
    p.raw('<rect x="%s" y="%s" width="%s" height="%s" rx="4" fill="%s"/>' % (
        x, y, w, h, _gradient(p, tint(PAL['sky'], 0.2), tint(PAL['sky'], 0.7))))
    if view:
        view(x, y, w, h)
    p.raw('<path d="M%s,%s L%s,%s" stroke="#FFFFFF" stroke-width="12" opacity="0.35" '
          'stroke-linecap="round"/>' % (x + w * 0.25, y + h * 0.2, x + w * 0.1, y + h * 0.45))
    p.paint(rect(x + w / 2 - 6, y, 12, h) + rect(x, y + h / 2 - 6, w, 12), frame, drop=None, sw=3)
    p.outline(rect(x, y, w, h, 4), 4)
    p.paint(rect(x - 20, y + h + 6, w + 40, 16, 6), shade(frame, 0.06), drop=(0, 4))


def house(p, x, y_base, w, h, color, roof, door=None, windows=2):
    p.paint(rect(x, y_base - h, w, h, 6), color, drop=(10, 0), lit=None)
    p.paint(path('M%s,%s L%s,%s L%s,%s Z' % (x - 16, y_base - h + 4, x + w / 2, y_base - h - w * 0.45,
                                          x + w + 16, y_base - h + 4)), roof, drop=(0, 8), lit=(4, 4))
    for i in range(windows):
        wx = x + w * (i + 1) / (windows + 1) - 18
        p.paint(rect(wx, y_base - h + 24, 36, 40, 5), tint(PAL['sky'], 0.4), drop=None, sw=3.5)
        p.ink('M%s,%s L%s,%s' % (wx + 18, y_base - h + 24, wx + 18, y_base - h + 64), 3)
    if door:
        p.paint(rect(x + w / 2 - 20, y_base - 60, 40, 60, 6), door, drop=(5, 0), sw=3.5)


def tree(p, x, y_base, s=1.0):
    p.paint(rect(x - 12 * s, y_base - 90 * s, 24 * s, 90 * s, 8 * s), PAL['wood'], drop=(6, 0))
    crown = ''.join(circle(x + dx * s, y_base - 120 * s + dy * s, r * s) for dx, dy, r in (
        (-34, 10, 40), (30, 10, 42), (0, -30, 50)))
    p.paint(crown, PAL['grass'], drop=(10, 8), lit=(5, 5))


def bush(p, x, y_base, color=None, s=1.0):
    c = color or shade(PAL['grass'], 0.1)
    p.paint(''.join(circle(x + dx * s, y_base - r * s * 0.8, r * s) for dx, r in ((-26, 26), (0, 34), (28, 24))),
            c, drop=(6, 5), lit=(3, 3))


def fence(p, x0, x1, y_base, color=None):
    c = color or PAL['cream']
    p.paint(rect(x0, y_base - 70, x1 - x0, 14, 4) + rect(x0, y_base - 36, x1 - x0, 14, 4), c, drop=(0, 4), sw=3.5)
    p.paint(''.join(path('M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z' % (
        x, y_base, x, y_base - 84, x + 12, y_base - 96, x + 24, y_base - 84, x + 24, y_base))
        for x in range(x0, x1 - 20, 48)), c, drop=(5, 0), sw=3.5)


def shelf(p, x, y, w, color=None):
    c = color or PAL['wood']
    p.paint(rect(x, y, w, 16, 4), c, drop=(0, 5), lit=(0, 2))
    p.paint(rect(x + 20, y + 14, 12, 22, 3) + rect(x + w - 32, y + 14, 12, 22, 3), shade(c, 0.1), drop=None, sw=3)


def clock(p, x, y):
    p.paint(circle(x, y, 38), PAL['cream'], drop=(5, 5))
    p.ink('M%s,%s L%s,%s M%s,%s L%s,%s' % (x, y, x, y - 24, x, y, x + 16, y + 6), 5)
    p.raw('<g fill="%s">%s</g>' % (INK, ''.join(circle(x + dx, y + dy, 3) for dx, dy in (
        (0, -30), (30, 0), (0, 30), (-30, 0)))))


def soft_shadow(p, x, y, rx, ry=10):
    blur = p.uid()
    p.raw('<filter id="%s" x="-20%%" y="-100%%" width="140%%" height="300%%">'
          '<feGaussianBlur stdDeviation="4"/></filter>' % blur)
    p.raw('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="0.25" filter="url(#%s)"/>'
          % (x, y, rx, ry, INK, blur))


def vignette(p):
    # A light veil over the middle band lifts the discs off the scene without hiding it.
    gid = p.uid()
    p.raw('<radialGradient id="%s" cx="0.36" cy="0.48" r="0.5"><stop offset="0" stop-color="#FFFFFF" '
          'stop-opacity="0.28"/><stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/>'
          '</radialGradient>' % gid)
    p.raw('<rect width="%d" height="%d" fill="url(#%s)"/>' % (W, H, gid))


# ---------------------------------------------------------------- the workplaces

def _police(p):
    sky(p)
    cloud(p, 300, 110)
    cloud(p, 980, 80, 0.8)
    house(p, -20, FLOOR, 240, 250, tint(PAL['sand'], 0.3), PAL['tomato'], door=PAL['wood'])
    # the police station: blue, with a star over a big door
    x, w, h = 820, 470, 330
    p.paint(rect(x, FLOOR - h, w, h, 8), tint(PAL['ocean'], 0.45), drop=(14, 0))
    p.paint(rect(x - 14, FLOOR - h - 30, w + 28, 40, 8), PAL['ocean'], drop=(0, 6), lit=(0, 3))
    p.paint(circle(x + w / 2, FLOOR - h - 10, 40), PAL['ocean'], drop=None)
    star(p, x + w / 2, FLOOR - h - 12, 28, PAL['sun'])
    for wx in (x + 40, x + w - 130):
        p.paint(rect(wx, FLOOR - h + 60, 90, 80, 6), tint(PAL['sky'], 0.4), drop=None, sw=3.5)
        p.raw('<g fill="%s">%s</g>' % (shade(PAL['ocean'], 0.1), ''.join(
            rect(wx + 8 + i * 20, FLOOR - h + 60, 8, 80) for i in range(4))))
        p.outline(rect(wx, FLOOR - h + 60, 90, 80, 6), 3.5)
    ground(p, PAL['stone'])
    p.paint(rect(-10, FLOOR + 70, W + 20, H - FLOOR), mix(PAL['stone'], INK, 0.3), drop=None, sw=4)
    p.raw('<g fill="%s">%s</g>' % (PAL['cream'], ''.join(rect(x, FLOOR + 140, 80, 12, 6) for x in range(30, W, 180))))


def _mechanic(p):
    wall(p, tint(PAL['stone'], 0.45), tint(PAL['stone'], 0.6))
    # the garage door, half up, with a car's wheel showing
    x, w = 860, 460
    p.paint(rect(x, 120, w, FLOOR - 120, 6), mix(INK, PAL['stone'], 0.55), drop=None)
    p.paint(rect(x, 120, w, 200, 6), tint(PAL['orange'], 0.2), drop=(0, 8))
    p.raw('<g stroke="%s" stroke-width="4">%s</g>' % (shade(PAL['orange'], 0.2), ''.join(
        '<path d="M%s,%s L%s,%s"/>' % (x, y, x + w, y) for y in range(160, 320, 40))))
    # a pegboard of tools on the left
    p.paint(rect(40, 120, 160, 200, 8), PAL['wood'], drop=(0, 6))
    p.raw('<g fill="%s">%s</g>' % (shade(PAL['wood'], 0.3), ''.join(
        circle(60 + i * 24, 140 + j * 24, 3) for i in range(6) for j in range(8))))
    p.line('M80,160 L80,280', PAL['stone'], 10)
    p.line('M120,150 L130,260', PAL['tomato'], 10)
    p.line('M160,170 L160,290', PAL['ocean'], 10)
    tiles(p, tint(PAL['stone'], 0.2), size=80)
    # a stack of tyres
    for i in range(3):
        p.paint(ellipse(410, FLOOR + 10 - i * 36, 80, 26), mix(INK, '#FFFFFF', 0.2), drop=(0, 6))
        p.paint(ellipse(410, FLOOR + 6 - i * 36, 34, 10), mix(INK, '#FFFFFF', 0.05), drop=None, sw=3)


def _doctor(p):
    wall(p, tint(PAL['teal'], 0.75), tint(PAL['teal'], 0.68))
    skirting(p, tint(PAL['teal'], 0.3))
    tiles(p, tint(PAL['sky'], 0.6))
    window(p, 530, 100, 180, 170)
    # a red-cross sign and an examination bed
    p.paint(circle(1210, 150, 60), '#FFFFFF', drop=(6, 6))
    p.paint(path('M1198,110 L1222,110 L1222,138 L1250,138 L1250,162 L1222,162 L1222,190 L1198,190 '
                 'L1198,162 L1170,162 L1170,138 L1198,138 Z'), PAL['tomato'], drop=None, sw=3.5)
    p.paint(rect(40, 120, 150, 230, 8), tint(PAL['cream'], 0.2), drop=(8, 0))
    # a medicine cabinet: two glass shelves of small bottles
    p.paint(rect(56, 140, 118, 90, 4) + rect(56, 246, 118, 90, 4), tint(PAL['sky'], 0.5), drop=None, sw=3)
    for y in (226, 332):
        for i, c in enumerate((PAL['tomato'], PAL['teal'], PAL['sun'])):
            x = 70 + i * 34
            p.paint(rect(x, y - 46, 26, 46, 6), tint(c, 0.2), drop=(4, 0), sw=3)
            p.paint(rect(x + 5, y - 56, 16, 12, 3), '#FFFFFF', drop=None, sw=2.5)


def _plumber(p):
    wall(p, tint(PAL['sky'], 0.55))
    p.raw('<g fill="none" stroke="%s" stroke-width="3">%s</g>' % (tint(PAL['sky'], 0.3), ''.join(
        '<path d="M0,%s L%s,%s"/>' % (y, W, y) for y in range(60, FLOOR, 70)) + ''.join(
        '<path d="M%s,0 L%s,%s"/>' % (x, x, FLOOR) for x in range(40, W, 70))))
    tiles(p, tint(PAL['ocean'], 0.45), size=60)
    # pipes along the wall, a sink and a bath
    p.line('M0,90 L1363,90', PAL['teal'], 22)
    p.line('M180,90 L180,300', PAL['teal'], 22)
    p.line('M1300,90 L1300,420', PAL['teal'], 22)
    p.paint(path('M96,300 L264,300 Q264,380 180,380 Q96,380 96,300 Z'), '#FFFFFF', drop=(10, 8))
    p.paint(rect(86, 290, 188, 20, 8), tint(PAL['sky'], 0.8), drop=(0, 5))
    p.paint(rect(168, 380, 24, 180, 4), tint(PAL['sky'], 0.8), drop=(6, 0))
    p.paint(path('M880,380 L1363,380 L1363,560 L920,560 Q880,540 880,500 Z'), '#FFFFFF', drop=(12, 8))
    p.paint(rect(860, 366, 520, 28, 12), tint(PAL['sky'], 0.8), drop=(0, 6))
    p.raw('<g fill="#FFFFFF" stroke="%s" stroke-width="3">%s</g>' % (shade(PAL['sky'], 0.2), ''.join(
        circle(x, y, r) for x, y, r in ((940, 356, 18), (980, 346, 24), (1024, 356, 16)))))


def _baker(p):
    wall(p, tint(PAL['sand'], 0.35), tint(PAL['sand'], 0.1))
    skirting(p, PAL['wood'])
    floorboards(p, tint(PAL['wood'], 0.25))
    # a brick oven with a warm glow
    x, w = 940, 360
    p.paint(path('M%s,%s L%s,150 Q%s,70 %s,150 L%s,%s Z' % (x, FLOOR, x, x + w / 2, x + w, x + w, FLOOR)),
            tint(PAL['tomato'], 0.25), drop=(14, 0))
    p.raw('<g fill="%s" opacity="0.6">%s</g>' % (shade(PAL['tomato'], 0.05), ''.join(
        rect(x + 10 + ((j % 2) * 30) + i * 60, 160 + j * 34, 44, 22, 4) for i in range(6) for j in range(11)
        if x + 10 + ((j % 2) * 30) + i * 60 + 44 < x + w)))
    p.paint(path('M%s,330 Q%s,230 %s,330 L%s,400 L%s,400 Z' % (x + 70, x + w / 2, x + w - 70, x + w - 70, x + 70)),
            mix(INK, PAL['tomato'], 0.25), drop=None)
    p.raw('<ellipse cx="%s" cy="380" rx="90" ry="24" fill="%s" opacity="0.8"/>' % (x + w / 2, PAL['orange']))
    # shelves of bread on the left
    for y in (180, 330):
        shelf(p, 30, y, 220)
        for i in range(3):
            p.paint(ellipse(80 + i * 62, y - 20, 28, 20), mix(PAL['orange'], PAL['wood'], 0.45), drop=(4, 4), lit=(2, 2))


def _farmer(p):
    sky(p)
    sun(p, 150, 110)
    cloud(p, 560, 100, 0.9)
    hills(p, tint(PAL['grass'], 0.35), 470)
    # a red barn at the right
    x, w, h = 880, 380, 260
    p.paint(rect(x, FLOOR - h, w, h, 6), PAL['tomato'], drop=(14, 0))
    p.paint(path('M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z' % (x - 20, FLOOR - h + 6, x + 60, FLOOR - h - 90,
                                                         x + w - 60, FLOOR - h - 90, x + w + 20, FLOOR - h + 6, x - 20, FLOOR - h + 6)),
            shade(PAL['tomato'], 0.2), drop=(0, 8))
    p.paint(rect(x + w / 2 - 80, FLOOR - 170, 160, 170, 4), '#FFFFFF', drop=None)
    p.ink('M%s,%s L%s,%s M%s,%s L%s,%s' % (x + w / 2 - 80, FLOOR - 170, x + w / 2 + 80, FLOOR,
                                           x + w / 2 + 80, FLOOR - 170, x + w / 2 - 80, FLOOR), 6)
    fence(p, 20, 700, FLOOR + 20)
    ground(p, PAL['grass'], FLOOR + 10)
    p.raw('<g fill="%s">%s</g>' % (shade(PAL['grass'], 0.12), ''.join(
        ellipse(x, y, 26, 6) for x, y in ((120, 640), (420, 700), (700, 620), (300, 600), (560, 740)))))


def _fireman(p):
    wall(p, tint(PAL['tomato'], 0.6), tint(PAL['tomato'], 0.52))
    skirting(p, shade(PAL['tomato'], 0.1))
    tiles(p, tint(PAL['stone'], 0.3), size=80)
    # the big station door with a truck's nose inside
    x, w = 860, 460
    p.paint(path('M%s,%s L%s,200 Q%s,90 %s,200 L%s,%s Z' % (x, FLOOR, x, x + w / 2, x + w, x + w, FLOOR)),
            mix(INK, PAL['tomato'], 0.35), drop=None)
    p.paint(rect(x + 40, 330, w - 80, 230, 20), PAL['tomato'], drop=(0, 8), lit=(0, 4))
    p.paint(rect(x + 70, 360, 150, 80, 10) + rect(x + w - 220, 360, 150, 80, 10), tint(PAL['sky'], 0.4), drop=None, sw=3.5)
    p.paint(circle(x + 120, 500, 26) + circle(x + w - 120, 500, 26), PAL['sun'], drop=(0, 4))
    # the sliding pole and the alarm bell on its bracket
    p.paint(rect(24, -10, 22, FLOOR - 6, 8), tint(PAL['stone'], 0.3), drop=(8, 0), lit=(4, 0))
    p.paint(ellipse(35, FLOOR - 10, 44, 12), shade(PAL['stone'], 0.1), drop=(0, 4))
    p.paint(rect(230, 60, 140, 16, 6), PAL['wood'], drop=(0, 4))
    p.paint(rect(294, 74, 12, 22, 4), shade(PAL['wood'], 0.2), drop=None, sw=3)
    p.paint(path('M260,160 Q260,96 300,96 Q340,96 340,160 L350,178 L250,178 Z'), PAL['sun'], drop=(8, 6), lit=(3, 3))
    p.paint(circle(300, 186, 10), shade(PAL['sun'], 0.2), drop=None, sw=3)


def _teacher(p):
    wall(p, tint(PAL['sun'], 0.7), tint(PAL['sun'], 0.62))
    skirting(p, PAL['wood'])
    floorboards(p, tint(PAL['wood'], 0.3))
    # the blackboard behind the teacher, with a sum drawn as dots
    p.paint(rect(860, 100, 470, 280, 10), PAL['wood'], drop=(0, 8))
    p.paint(rect(880, 120, 430, 240, 6), mix(PAL['teal'], INK, 0.45), drop=None)
    p.raw('<g fill="#FFFFFF" opacity="0.85">%s</g>' % ''.join(
        circle(940 + i * 34, 190, 10) for i in range(3)) + '')
    p.raw('<g fill="%s" opacity="0.85">%s</g>' % (PAL['sun'], ''.join(circle(1100 + i * 34, 190, 10) for i in range(2))))
    p.raw('<path d="M1070,170 L1070,210 M1050,190 L1090,190" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round"/>')
    clock(p, 140, 110)
    # a low bookcase between the objects
    x0, top = 300, 430
    p.paint(rect(x0, top, 210, FLOOR - top, 8), PAL['wood'], drop=(10, 0))
    for i, c in enumerate((PAL['tomato'], PAL['ocean'], PAL['grass'], PAL['plum'], PAL['orange'])):
        p.paint(rect(x0 + 18 + i * 36, top + 20 + i % 2 * 10, 28, 70 - i % 2 * 10, 3), c, drop=None, sw=3)
    p.paint(rect(x0, top + 90, 210, 12), shade(PAL['wood'], 0.15), drop=None, sw=3)


def _garbage(p):
    sky(p)
    cloud(p, 420, 120, 0.9)
    cloud(p, 1100, 80, 0.7)
    house(p, 760, FLOOR, 220, 230, tint(PAL['berry'], 0.55), PAL['plum'], door=PAL['ocean'])
    house(p, 1040, FLOOR, 260, 200, tint(PAL['sun'], 0.4), PAL['tomato'], door=PAL['teal'])
    house(p, -30, FLOOR, 230, 260, tint(PAL['teal'], 0.5), PAL['ocean'], door=PAL['wood'])
    ground(p, PAL['stone'])
    p.paint(rect(-10, FLOOR + 60, W + 20, H - FLOOR), mix(PAL['stone'], INK, 0.3), drop=None, sw=4)
    # recycling bins in three colours and shapes of lid
    for x, c in ((330, PAL['ocean']), (410, PAL['sun']), (490, PAL['grass'])):
        p.paint(rect(x - 32, FLOOR - 90, 64, 96, 8), c, drop=(8, 0))
        p.paint(rect(x - 38, FLOOR - 104, 76, 18, 6), shade(c, 0.15), drop=(0, 4))


def _gardener(p):
    sky(p)
    sun(p, 1180, 100)
    cloud(p, 380, 90, 0.8)
    hills(p, tint(PAL['grass'], 0.45), 480)
    fence(p, 240, 1363, FLOOR + 10)
    tree(p, 460, FLOOR + 6, 0.9)
    ground(p, PAL['grass'], FLOOR)
    # flower beds
    p.paint(rect(-10, FLOOR + 110, 780, 60, 20), PAL['wood'], drop=(0, 6))
    for i in range(12):
        flower_at(p, 30 + i * 62, FLOOR + 110, (PAL['berry'], PAL['sun'], PAL['tomato'], PAL['plum'])[i % 4])
    bush(p, 860, FLOOR + 30, s=1.4)


def _grocer(p):
    wall(p, tint(PAL['grass'], 0.65), tint(PAL['grass'], 0.58))
    skirting(p, PAL['wood'])
    tiles(p, PAL['cream'], size=70)
    # an awning over the shelves and crates of fruit
    p.raw('<g>%s</g>' % ''.join('<rect x="%s" y="0" width="60" height="70" fill="%s"/>' % (
        x, PAL['tomato'] if (x // 60) % 2 == 0 else '#FFF4D6') for x in range(0, W, 60)))
    p.paint(path('M-10,70 ' + ' '.join('Q%s,110 %s,70' % (x + 30, x + 60) for x in range(-10, W, 60)) + ' L%s,60 L-10,60 Z' % W),
            PAL['tomato'], drop=None, sw=4)
    for y in (220, 370):
        shelf(p, 880, y, 440)
        for i in range(7):
            c = (PAL['tomato'], PAL['sun'], PAL['grass'], PAL['orange'])[(i + y // 10) % 4]
            p.paint(circle(910 + i * 60, y - 22, 22), c, drop=(4, 4), lit=(2, 2))
    for i, c in enumerate((PAL['grass'], PAL['tomato'])):
        x = 296 + i * 116
        p.paint(rect(x, FLOOR - 90, 110, 90, 6), PAL['wood'], drop=(6, 0))
        p.paint(''.join(circle(x + 19 + k * 24, FLOOR - 96, 15) for k in range(4)), c, drop=(3, 3))


def _postman(p):
    sky(p)
    cloud(p, 320, 100, 0.8)
    cloud(p, 860, 70, 0.6)
    # the post office with a row of mailboxes
    x, w, h = 860, 440, 320
    p.paint(rect(x, FLOOR - h, w, h, 8), tint(PAL['sun'], 0.35), drop=(14, 0))
    p.paint(rect(x - 14, FLOOR - h - 26, w + 28, 36, 8), PAL['tomato'], drop=(0, 6))
    p.paint(rect(x + w / 2 - 60, FLOOR - h - 80, 120, 70, 8), PAL['cream'], drop=(0, 5))
    p.ink('M%s,%s L%s,%s L%s,%s' % (x + w / 2 - 56, FLOOR - h - 76, x + w / 2, FLOOR - h - 40, x + w / 2 + 56, FLOOR - h - 76), 4)
    for i in range(4):
        p.paint(rect(x + 30 + i * 100, FLOOR - h + 50, 80, 60, 6), PAL['ocean'], drop=(0, 5))
        p.paint(rect(x + 44 + i * 100, FLOOR - h + 66, 52, 10, 4), mix(INK, PAL['ocean'], 0.5), drop=None, sw=2.5)
    house(p, -20, FLOOR, 220, 230, tint(PAL['teal'], 0.5), PAL['plum'], door=PAL['sun'])
    tree(p, 280, FLOOR - 6)
    ground(p, PAL['grass'])
    p.paint(rect(-10, FLOOR + 70, W + 20, 90), PAL['sand'], drop=None, sw=4)


SCENES = {
    'policeofficer': _police, 'mechanic': _mechanic, 'doctor': _doctor, 'plumber': _plumber,
    'baker': _baker, 'farmer': _farmer, 'fireman': _fireman, 'teacher': _teacher,
    'garbagecollector': _garbage, 'gardner': _gardener, 'grocer': _grocer, 'postman': _postman,
}


def background_svg(key):
    p = Pic(W, H, sw=4.5)
    SCENES[key](p)
    vignette(p)
    return p.svg()

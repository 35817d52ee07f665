"""The tools the helpers hold, drawn with the kit's primitives.

Props held in a hand take the hand's position and draw in their own local frame
(origin in the grip, pointing up before rotation), so a pose change moves the tool with it.
"""

from kit import PAL, INK, circle, ellipse, rect, path, f, tint, shade, mix, star, GROUND


def _local(p, x, y, angle=0):
    p.open('transform="translate(%s,%s) rotate(%s)"' % (f(x), f(y), f(angle)))


def notepad(p, x, y, angle=-8):
    _local(p, x, y, angle)
    p.paint(rect(-30, -70, 60, 76, 6), PAL['ocean'], drop=(5, 5))
    p.paint(rect(-25, -62, 50, 64, 3), PAL['cream'], drop=(4, 4))
    p.ink('M-17,-44 L17,-44 M-17,-32 L17,-32 M-17,-20 L10,-20', 3, tint(PAL['ocean'], 0.3))
    for i in range(4):
        p.paint(rect(-20 + i * 12, -76, 6, 14, 3), PAL['stone'], drop=None, sw=2.5)
    p.close()


def pencil(p, x, y, angle=30):
    _local(p, x, y, angle)
    p.paint(path('M-7,-30 L0,-48 L7,-30 Z'), PAL['sand'], drop=None, sw=3.5)
    p.raw('<path d="M-2.5,-41 L0,-48 L2.5,-41 Z" fill="%s"/>' % INK)
    p.paint(rect(-7, -30, 14, 46, 2), PAL['sun'], drop=(4, 0), sw=3.5)
    p.paint(rect(-7, 16, 14, 7), PAL['stone'], drop=None, sw=3.5)
    p.paint(rect(-7, 23, 14, 9, 4), tint(PAL['berry'], 0.35), drop=None, sw=3.5)
    p.close()


def wrench(p, x, y, angle=20):
    _local(p, x, y, angle)
    head = ('M9,-4 A22,22 0 0 0 8,-44.5 L8,-30 L-8,-30 L-8,-44.5 A22,22 0 0 0 -9,-4 '
            'L-10,60 Q-10,72 0,72 Q10,72 10,60 Z')
    p.paint(path(head), PAL['stone'], drop=(6, 0), lit=(3, 0))
    p.paint(circle(0, 56, 5), shade(PAL['stone'], 0.3), drop=None, sw=3)
    p.close()


def syringe(p, x, y, angle=25):
    _local(p, x, y, angle)
    p.ink('M0,-62 L0,-92', 4, shade(PAL['stone'], 0.2))
    p.paint(rect(-6, -66, 12, 8, 2), PAL['stone'], drop=None, sw=3.5)
    p.paint(rect(-14, -60, 28, 56, 6), tint(PAL['sky'], 0.55), drop=(0, 0), lit=None)
    p.raw('<g fill="%s">%s</g>' % (tint(PAL['berry'], 0.2), rect(-11, -40, 22, 33, 4)))
    p.outline(rect(-14, -60, 28, 56, 6))
    p.ink('M-14,-48 L-4,-48 M-14,-36 L-4,-36 M-14,-24 L-4,-24', 3)
    p.paint(rect(-24, -6, 48, 10, 5), tint(PAL['sky'], 0.2), drop=(0, 3))
    p.paint(rect(-4, 4, 8, 22), PAL['stone'], drop=None, sw=3.5)
    p.paint(rect(-14, 24, 28, 9, 4), tint(PAL['sky'], 0.2), drop=(0, 3))
    p.close()


def stethoscope(p, tube):
    p.raw('<path d="M-34,214 C-44,260 -12,292 10,290 C30,288 36,262 34,214" fill="none" '
          'stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (INK, f(8 + 2 * p.sw)))
    p.raw('<path d="M-34,214 C-44,260 -12,292 10,290 C30,288 36,262 34,214" fill="none" '
          'stroke="%s" stroke-width="8" stroke-linecap="round"/>' % tube)
    p.line('M-4,290 L-4,306', tube, 8)
    p.paint(circle(-4, 314, 13), PAL['stone'], drop=(3, 3), lit=(2, 2))
    p.paint(circle(-4, 314, 6), tint(PAL['stone'], 0.4), drop=None, sw=3)


def plunger(p, x, y):
    p.paint(rect(x - 7, y - 96, 14, GROUND - 40 - (y - 96), 6), PAL['wood'], drop=(5, 0))
    p.paint(path('M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z' % (
        f(x - 34), GROUND, f(x - 34), GROUND - 44, f(x), GROUND - 46, f(x), GROUND - 46,
        f(x + 34), GROUND - 44, f(x + 34), GROUND)), PAL['tomato'], drop=(10, 0), lit=(4, 4))
    p.paint(rect(x - 38, GROUND - 8, 76, 10, 5), shade(PAL['tomato'], 0.1), drop=(0, 3))


def cupcake(p, x, y, frosting, liner):
    """A cupcake standing on y, 40 wide."""
    p.paint(path('M%s,%s L%s,%s L%s,%s L%s,%s Z' % (
        f(x - 20), y - 26, f(x + 20), y - 26, f(x + 14), y, f(x - 14), y)), liner, drop=(5, 0))
    p.ink('M%s,%s L%s,%s M%s,%s L%s,%s M%s,%s L%s,%s' % (
        f(x - 10), y - 24, f(x - 7), y - 2, f(x), y - 24, f(x), y - 2, f(x + 10), y - 24,
        f(x + 7), y - 2), 2.5, shade(liner, 0.3))
    p.paint(path('M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z' % (
        f(x - 24), y - 24, f(x - 24), y - 44, f(x - 6), y - 46, f(x), y - 62, f(x + 6), y - 46,
        f(x + 24), y - 44, f(x + 24), y - 24)), frosting, drop=(5, 4), lit=(3, 3))
    p.paint(circle(x + 2, y - 62, 7), PAL['tomato'], drop=(2, 2), sw=3.5)


def tray_of_cupcakes(p, y):
    for x, fr, ln in ((-50, tint(PAL['berry'], 0.45), PAL['sky']),
                      (0, PAL['cream'], tint(PAL['berry'], 0.25)),
                      (50, tint(PAL['grass'], 0.3), PAL['sun'])):
        cupcake(p, x, y - 4, fr, ln)
    p.paint(rect(-94, y - 6, 188, 14, 7), PAL['stone'], drop=(0, 5), lit=(0, 3))


def basket_of_vegetables(p, x, y):
    """A wicker basket whose rim is at y; the hands hold the rim at x +- 56."""
    # handle behind the produce
    p.raw('<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="%s" stroke-width="%s"/>' % (
        f(x - 42), y, f(x), y - 96, f(x + 42), y, INK, f(10 + 2 * p.sw)))
    p.raw('<path d="M%s,%s Q%s,%s %s,%s" fill="none" stroke="%s" stroke-width="10"/>' % (
        f(x - 42), y, f(x), y - 96, f(x + 42), y, PAL['wood']))
    # produce: cabbage, carrots, tomato
    p.paint(circle(x - 28, y - 10, 24), PAL['grass'], drop=(6, 5), lit=(3, 3))
    p.ink('M%s,%s Q%s,%s %s,%s' % (f(x - 36), y - 24, f(x - 26), y - 10, f(x - 32), y + 6), 3,
          shade(PAL['grass'], 0.35))
    for dx, ang in ((4, -14), (20, 8)):
        p.open('transform="translate(%s,%s) rotate(%s)"' % (f(x + dx), y - 2, ang))
        p.paint(path('M-3,-58 Q-12,-68 -14,-78 Q-4,-72 0,-64 Q2,-76 10,-80 Q8,-68 3,-58 Z'),
                PAL['grass'], drop=None, sw=3)
        p.paint(path('M-10,-56 Q0,-62 10,-56 L2,0 L-2,0 Z'), PAL['orange'], drop=(4, 0), sw=3.5)
        p.close()
    p.paint(circle(x + 38, y - 12, 20), PAL['tomato'], drop=(5, 5), lit=(3, 3))
    p.paint(path('M%s,%s l-6,-4 l8,-1 l3,-6 l3,6 l8,1 l-6,4 Z' % (f(x + 35), y - 30)),
            PAL['grass'], drop=None, sw=2.5)
    body = 'M%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z' % (
        f(x - 64), y, f(x + 64), y, f(x + 56), y + 56, f(x + 44), y + 60, f(x - 44), y + 60,
        f(x - 56), y + 56, f(x - 64), y)
    p.paint(path(body), PAL['wood'], drop=(8, 6))
    weave = shade(PAL['wood'], 0.3)
    p.ink('M%s,%s L%s,%s M%s,%s L%s,%s' % (f(x - 60), y + 20, f(x + 60), y + 20,
                                           f(x - 56), y + 40, f(x + 56), y + 40), 3, weave)
    p.ink(' '.join('M%s,%s L%s,%s' % (f(x + dx), y + 4, f(x + dx * 0.85), y + 56)
                   for dx in (-36, -12, 12, 36)), 3, weave)
    p.paint(rect(x - 68, y - 8, 136, 14, 7), tint(PAL['wood'], 0.15), drop=(0, 4))


def hose(p, nozzle_at, angle):
    hx, hy = nozzle_at
    d = ('M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s' % (
        f(hx - 30), f(hy + 12), f(hx - 90), f(hy + 40), f(-120), 360, f(-96), 404,
        f(-76), 432, f(-10), 424, f(60), 420))
    p.line(d, PAL['sand'], 20)
    p.raw('<path d="%s" fill="none" stroke="%s" stroke-width="5" stroke-dasharray="2 14" '
          'stroke-linecap="round"/>' % (d, shade(PAL['sand'], 0.2)))
    _local(p, hx, hy, angle)
    p.paint(rect(-34, -12, 40, 24, 8), PAL['tomato'], drop=(0, 5))
    p.paint(path('M6,-10 L44,-7 Q50,0 44,7 L6,10 Z'), PAL['sun'], drop=(0, 4), lit=(0, 2))
    p.paint(rect(44, -9, 8, 18, 3), shade(PAL['sun'], 0.2), drop=None, sw=3.5)
    # a puff of water drops so the tool reads as a hose and not a pipe
    p.raw('<g fill="%s">%s</g>' % (PAL['sky'], ''.join(
        circle(cx, cy, r) for cx, cy, r in ((66, -10, 6), (72, 6, 5), (84, -4, 7), (96, 8, 4)))))
    p.raw('<g fill="none" stroke="%s" stroke-width="2.5">%s</g>' % (shade(PAL['sky'], 0.3), ''.join(
        circle(cx, cy, r) for cx, cy, r in ((66, -10, 6), (72, 6, 5), (84, -4, 7), (96, 8, 4)))))
    p.close()


def book(p, x, y, cover, angle=-6):
    _local(p, x, y, angle)
    p.paint(rect(-34, -46, 66, 82, 6), cover, drop=(6, 5))
    p.paint(rect(28, -42, 8, 74, 3), PAL['cream'], drop=None, sw=3)
    p.paint(rect(-34, -46, 14, 82, 5), shade(cover, 0.1), drop=None, sw=3.5)
    p.raw('<g>')
    star(p, 4, -4, 15, PAL['sun'])
    p.raw('</g>')
    p.close()


def pointer(p, x, y, angle=20):
    _local(p, x, y, angle)
    p.paint(path('M-5,40 L-3,-96 Q0,-104 3,-96 L5,40 Q0,46 -5,40 Z'), PAL['wood'], drop=(3, 0))
    p.paint(circle(0, -98, 6), PAL['tomato'], drop=None, sw=3)
    p.close()


def wheelie_bin(p, x):
    """A wheelie bin standing on the ground, centred on x, about 120 wide."""
    g = GROUND
    p.paint(circle(x + 46, g - 14, 15), mix(INK, '#FFFFFF', 0.2), drop=None)
    p.paint(circle(x + 46, g - 14, 5), PAL['stone'], drop=None, sw=3)
    body = 'M%s,%s L%s,%s L%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z' % (
        f(x - 56), g - 156, f(x + 56), g - 156, f(x + 48), g - 12, f(x + 48), g - 4, f(x + 40),
        g - 4, f(x - 40), g - 4, f(x - 48), g - 4, f(x - 48), g - 12)
    p.paint(path(body), PAL['grass'], drop=(14, 4), lit=(5, 0))
    p.ink('M%s,%s L%s,%s M%s,%s L%s,%s' % (f(x - 22), g - 130, f(x - 20), g - 30,
                                           f(x + 22), g - 130, f(x + 20), g - 30), 4,
          shade(PAL['grass'], 0.3))
    p.paint(rect(x - 64, g - 172, 128, 22, 8), shade(PAL['grass'], 0.1), drop=(0, 5), lit=(0, 3))
    p.paint(rect(x - 20, g - 182, 40, 12, 6), shade(PAL['grass'], 0.25), drop=None)
    p.paint(circle(x - 40, g - 12, 8), mix(INK, '#FFFFFF', 0.2), drop=None, sw=3.5)


def watering_can(p, x, y):
    """Held by its top handle at (x, y); the spout points to the right."""
    _local(p, x, y)
    p.line('M-30,34 Q-22,-6 8,-2 Q30,2 30,34', PAL['ocean'], 9)
    p.line('M34,54 L84,20', PAL['ocean'], 13)
    p.paint(ellipse(88, 17, 10, 14, -34), shade(PAL['ocean'], 0.1), drop=None, sw=3.5)
    p.paint(path('M-40,34 Q0,24 40,34 L42,90 Q0,100 -42,90 Z'), PAL['ocean'], drop=(10, 5),
            lit=(4, 3))
    p.paint(ellipse(-2, 34, 40, 8), shade(PAL['ocean'], 0.15), drop=None)
    p.raw('<g fill="%s">%s</g>' % (PAL['sky'], ''.join(
        circle(cx, cy, r) for cx, cy, r in ((100, 30, 4.5), (108, 44, 4), (96, 48, 3.5)))))
    p.close()


def shopping_basket(p, x, y):
    """A shop basket carried by its handle at (x, y)."""
    _local(p, x, y)
    p.line('M-46,44 Q-46,-4 0,-4 Q46,-4 46,44', shade(PAL['tomato'], 0.1), 9)
    # a baguette, a banana, an apple and a pear: big shapes that read above the rim
    p.paint(path('M-14,40 L-26,-36 Q-18,-46 -8,-38 L4,40 Z'), tint(PAL['wood'], 0.3),
            drop=(5, 0), sw=3.5)
    p.ink('M-20,-24 L-12,-28 M-18,-8 L-10,-12 M-16,8 L-8,4', 3, shade(PAL['wood'], 0.1))
    p.paint(path('M2,42 Q-6,4 18,-18 Q28,-12 22,-4 Q10,16 20,42 Z'), PAL['sun'], drop=(5, 3),
            sw=3.5)
    p.paint(circle(34, 26, 18), PAL['tomato'], drop=(5, 5), lit=(3, 3))
    p.ink('M34,9 Q36,2 40,-1', 3.5)
    p.paint(path('M-40,40 Q-54,36 -50,20 Q-46,8 -40,4 Q-38,-6 -32,-6 Q-26,-6 -26,4 '
                 'Q-18,10 -16,24 Q-16,38 -30,40 Z'), PAL['grass'], drop=(5, 4), lit=(2, 2),
            sw=3.5)
    body = 'M-58,40 L58,40 L50,96 Q48,102 42,102 L-42,102 Q-48,102 -50,96 Z'
    p.paint(path(body), PAL['tomato'], drop=(8, 5))
    p.raw('<g fill="%s">%s</g>' % (shade(PAL['tomato'], 0.35), ''.join(
        rect(-40 + i * 18, 56, 10, 30, 4) for i in range(5))))
    p.paint(rect(-62, 34, 124, 12, 6), tint(PAL['tomato'], 0.15), drop=(0, 3))
    p.close()


def parcel(p, x, y, w=96, h=70):
    """A cardboard parcel whose bottom edge centre is at (x, y)."""
    p.paint(rect(x - w / 2, y - h, w, h, 6), tint(PAL['wood'], 0.25), drop=(10, 6), lit=(3, 3))
    p.paint(rect(x - 8, y - h, 16, h), tint(PAL['wood'], 0.55), drop=None, sw=3)
    p.paint(rect(x - w / 2, y - h / 2 - 7, w, 14), tint(PAL['wood'], 0.55), drop=None, sw=3)
    p.paint(rect(x + 14, y - h + 10, 24, 18, 2), PAL['cream'], drop=None, sw=3)
    p.raw('<g fill="%s">%s</g>' % (PAL['tomato'], rect(x + 28, y - h + 13, 7, 7)))


def satchel(p, strap, color):
    """A postbag hanging low on the figure's right (viewer's left), with letters showing."""
    p.line('M48,224 Q0,276 -66,346', strap, 11)
    p.paint(path('M-104,344 L-38,344 L-36,404 Q-36,412 -44,412 L-96,412 Q-104,412 -104,404 Z'),
            color, drop=(8, 5))
    for i, c in enumerate((PAL['cream'], tint(PAL['sky'], 0.5))):
        p.paint(rect(-96 + i * 24, 316 - i * 4, 36, 28, 2, rot=(-10 + i * 16, -78 + i * 24, 330)),
                c, drop=None, sw=3)
    p.paint(path('M-106,340 L-36,340 L-38,370 Q-70,382 -104,370 Z'), shade(color, 0.08),
            drop=(0, 4))
    p.paint(circle(-71, 368, 6), PAL['sun'], drop=None, sw=3)

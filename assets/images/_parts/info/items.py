"""The objects of each job that the info pages show as picture buttons.

Every object is drawn on a soft cream disc of one size, so a child sees at a glance which
things on the page can be tapped, and each object reads on any background. Objects draw in a
local frame centred on the disc (origin at the centre, about 130 units across).
"""

import math

from kit import PAL, INK, Pic, circle, ellipse, rect, path, f, tint, shade, mix, star
import props

SIZE = 180
C = SIZE / 2


def _disc(p):
    blur = p.uid()
    p.raw('<filter id="%s" x="-30%%" y="-30%%" width="160%%" height="160%%">'
          '<feGaussianBlur stdDeviation="4"/></filter>' % blur)
    p.raw('<circle cx="%s" cy="%s" r="78" fill="%s" opacity="0.35" filter="url(#%s)"/>'
          % (f(C + 2), f(C + 6), INK, blur))
    p.raw('<circle cx="%s" cy="%s" r="78" fill="%s" stroke="%s" stroke-width="4" '
          'stroke-opacity="0.55"/>' % (f(C), f(C), tint(PAL['cream'], 0.3), mix(PAL['sand'], INK, 0.25)))
    p.raw('<circle cx="%s" cy="%s" r="70" fill="none" stroke="%s" stroke-width="3" '
          'stroke-dasharray="3 9" stroke-linecap="round" opacity="0.6"/>' % (f(C), f(C), PAL['sand']))


def _at(p, x=0, y=0, angle=0, scale=1.0):
    p.open('transform="translate(%s,%s) rotate(%s) scale(%s)"' % (f(C + x), f(C + y), f(angle), f(scale)))


# ---------------------------------------------------------------- police officer

def badge(p):
    _at(p)
    shield = 'M0,-58 Q26,-44 50,-48 Q54,10 0,58 Q-54,10 -50,-48 Q-26,-44 0,-58 Z'
    p.paint(path(shield), PAL['sun'], drop=(8, 6), lit=(4, 4))
    p.paint(path('M0,-44 Q20,-34 38,-36 Q40,6 0,44 Q-40,6 -38,-36 Q-20,-34 0,-44 Z'),
            tint(PAL['sun'], 0.3), drop=None, sw=3)
    star(p, 0, -2, 26, PAL['ocean'])
    p.close()


def whistle(p):
    _at(p, 6, 6, -18)
    p.line('M-30,-20 Q-66,-64 -22,-66', tint(PAL['tomato'], 0.2), 7)
    p.paint(circle(-8, 8, 38), PAL['stone'], drop=(8, 6), lit=(4, 4))
    p.paint(rect(-10, -30, 70, 34, 8), PAL['stone'], drop=(0, 6), lit=(0, 3))
    p.paint(circle(-8, 8, 38), PAL['stone'], drop=(8, 6), lit=None, line=False)
    p.outline(path('M-44,0 A38,38 0 1 0 30,-4'))
    p.paint(rect(50, -32, 14, 38, 5), shade(PAL['stone'], 0.2), drop=None, sw=3.5)
    p.paint(circle(-8, 8, 12), shade(PAL['stone'], 0.35), drop=None, sw=3)
    p.paint(rect(-32, -36, 10, 12, 4), shade(PAL['stone'], 0.2), drop=None, sw=3)
    p.close()


def handcuffs(p):
    _at(p, 0, 4)
    steel = PAL['stone']
    for cx, ang in ((-30, -10), (30, 10)):
        p.raw('<g transform="rotate(%s %s 10)">' % (ang, cx))
        p.raw('<circle cx="%s" cy="10" r="30" fill="none" stroke="%s" stroke-width="%s"/>'
              % (cx, INK, f(16 + 2 * p.sw)))
        p.raw('<circle cx="%s" cy="10" r="30" fill="none" stroke="%s" stroke-width="16"/>'
              % (cx, steel))
        p.raw('<circle cx="%s" cy="10" r="30" fill="none" stroke="%s" stroke-width="4" '
              'stroke-dasharray="20 30" opacity="0.8"/>' % (cx, tint(steel, 0.6)))
        p.paint(rect(cx - 14, -34, 28, 20, 5), shade(steel, 0.15), drop=(0, 4))
        p.raw('</g>')
    p.line('M-14,-30 Q0,-44 14,-30', shade(steel, 0.1), 7)
    p.close()


# ---------------------------------------------------------------- mechanic

def wrench(p):
    _at(p, 0, 0, 40, 1.1)
    props.wrench(p, 0, -4, 0)
    p.close()


def tyre(p):
    _at(p)
    rubber = mix(INK, '#FFFFFF', 0.18)
    p.paint(circle(0, 0, 60), rubber, drop=(8, 6), lit=(3, 3))
    p.raw('<g fill="none" stroke="%s" stroke-width="4" opacity="0.7">%s</g>' % (
        mix(INK, '#FFFFFF', 0.35), ''.join(
            '<path d="M%s,%s L%s,%s"/>' % tuple(f(v) for v in (
                50 * _c(a), 50 * _s(a), 58 * _c(a + 8), 58 * _s(a + 8))) for a in range(0, 360, 20))))
    p.paint(circle(0, 0, 34), PAL['stone'], drop=(5, 4), lit=(2, 2))
    p.paint(circle(0, 0, 12), shade(PAL['stone'], 0.25), drop=None, sw=3.5)
    p.raw('<g fill="%s">%s</g>' % (shade(PAL['stone'], 0.35), ''.join(
        circle(22 * _c(a), 22 * _s(a), 4) for a in range(-90, 270, 72))))
    p.close()


def _c(deg):
    return math.cos(math.radians(deg))


def _s(deg):
    return math.sin(math.radians(deg))


def oil_can(p):
    _at(p, -6, 8)
    can = PAL['tomato']
    p.line('M-14,-30 L54,-62', shade(PAL['stone'], 0.1), 8)
    p.line('M-36,-34 Q-70,-34 -66,4 Q-62,30 -44,26', shade(can, 0.15), 9)
    p.paint(path('M-44,52 L-40,-20 Q0,-42 40,-20 L44,52 Q0,60 -44,52 Z'), can, drop=(10, 6),
            lit=(4, 3))
    p.paint(rect(-12, -48, 24, 14, 5), PAL['stone'], drop=None, sw=3.5)
    p.paint(path('M0,0 Q-14,18 0,30 Q14,18 0,0 Z'), PAL['sun'], drop=None, sw=3)
    p.close()


# ---------------------------------------------------------------- doctor

def stethoscope(p):
    _at(p, 4, -10)
    tube = PAL['plum']
    d = 'M-34,-52 C-44,-6 -12,26 10,24 C30,22 36,-4 34,-52'
    p.raw('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
          % (d, INK, f(9 + 2 * p.sw)))
    p.raw('<path d="%s" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>' % (d, tube))
    p.paint(circle(-34, -56, 7) + circle(34, -56, 7), PAL['stone'], drop=None, sw=3)
    p.line('M-2,24 Q-6,40 -22,46', tube, 9)
    p.paint(circle(-30, 52, 20), PAL['stone'], drop=(4, 4), lit=(2, 2))
    p.paint(circle(-30, 52, 9), tint(PAL['stone'], 0.45), drop=None, sw=3)
    p.close()


def thermometer(p):
    _at(p, 0, 0, 35)
    p.paint(rect(-13, -66, 26, 108, 13), tint(PAL['sky'], 0.6), drop=(5, 0), lit=(3, 0))
    p.paint(circle(0, 48, 20), PAL['tomato'], drop=(4, 4), lit=(2, 2))
    p.raw('<rect x="-5" y="-30" width="10" height="70" rx="5" fill="%s"/>' % PAL['tomato'])
    p.ink('M4,-52 L12,-52 M4,-40 L12,-40 M4,-28 L12,-28 M4,-16 L12,-16 M4,-4 L12,-4', 2.5,
          shade(PAL['sky'], 0.4))
    p.close()


def bandage(p):
    _at(p, 0, 0, -30)
    p.paint(rect(-66, -22, 132, 44, 22), PAL['sand'], drop=(0, 5), lit=(0, 3))
    p.paint(rect(-22, -16, 44, 32, 6), tint(PAL['sand'], 0.55), drop=None, sw=3)
    p.raw('<g fill="%s">%s</g>' % (shade(PAL['sand'], 0.2), ''.join(
        circle(x, y, 2.6) for x in (-50, -38, 38, 50) for y in (-8, 8))))
    p.close()


# ---------------------------------------------------------------- plumber

def plunger(p):
    _at(p, 0, 0, 24, 0.7)
    p.raw('<g transform="translate(0,%s)">' % f(-(props.GROUND - 103)))
    props.plunger(p, 0, props.GROUND - 110)
    p.raw('</g>')
    p.close()


def tap(p):
    _at(p, 4, -2)
    metal = PAL['stone']
    p.paint(rect(-62, -26, 40, 40, 8), metal, drop=(0, 6), lit=(0, 3))
    p.paint(path('M-26,-26 L24,-26 Q48,-26 48,0 L48,22 L26,22 L26,6 Q26,0 18,0 L-26,0 Z'),
            metal, drop=(5, 5), lit=(3, 3))
    p.paint(rect(-8, -52, 16, 28, 4), shade(metal, 0.15), drop=None, sw=3.5)
    p.paint(rect(-30, -62, 60, 14, 7), PAL['ocean'], drop=(0, 4), lit=(0, 2))
    p.paint(rect(22, 20, 30, 10, 4), shade(metal, 0.2), drop=None, sw=3)
    for y, r in ((44, 6), (62, 7)):
        p.paint(path('M37,%s Q%s,%s 37,%s Q%s,%s 37,%s Z' % (
            f(y - r * 1.8), f(37 + r), f(y + r * 0.4), f(y + r), f(37 - r), f(y + r * 0.4),
            f(y - r * 1.8))), PAL['sky'], drop=None, sw=3)
    p.close()


def pipe(p):
    _at(p, 0, 4)
    c = PAL['teal']
    p.paint(path('M-60,-46 L-6,-46 Q34,-46 34,-6 L34,58 L4,58 L4,-6 Q4,-16 -6,-16 L-60,-16 Z'),
            c, drop=(5, 5), lit=(3, 3))
    p.paint(rect(-68, -52, 18, 42, 5), shade(c, 0.12), drop=None, sw=3.5)
    p.paint(rect(-2, 48, 42, 18, 5), shade(c, 0.12), drop=None, sw=3.5)
    p.paint(rect(-6, -52, 20, 42, 4), tint(c, 0.25), drop=None, sw=3)
    p.close()


# ---------------------------------------------------------------- baker

def rolling_pin(p):
    _at(p, 0, 0, -28)
    wood = PAL['wood']
    p.paint(rect(-84, -9, 30, 18, 9) + rect(54, -9, 30, 18, 9), shade(wood, 0.1), drop=(0, 4))
    p.paint(rect(-56, -24, 112, 48, 22), tint(wood, 0.3), drop=(0, 7), lit=(0, 4))
    p.ink('M-40,-14 L-40,14 M40,-14 L40,14', 3, tint(wood, 0.1))
    p.close()


def whisk(p):
    _at(p, 0, 6, 30)
    p.raw('<g fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round">%s</g>' % (
        INK, f(5 + 2 * p.sw), ''.join('<path d="M0,0 C%s,-40 %s,-76 0,-76 C%s,-76 %s,-40 0,0"/>'
                                      % (w, w * 0.7, -w * 0.7, -w) for w in (14, 30))))
    p.raw('<g fill="none" stroke="%s" stroke-width="5" stroke-linecap="round">%s</g>' % (
        tint(PAL['stone'], 0.2), ''.join('<path d="M0,0 C%s,-40 %s,-76 0,-76 C%s,-76 %s,-40 0,0"/>'
                                         % (w, w * 0.7, -w * 0.7, -w) for w in (14, 30))))
    p.paint(rect(-9, -4, 18, 66, 9), PAL['berry'], drop=(5, 0), lit=(2, 0))
    p.paint(circle(0, 54, 4), shade(PAL['berry'], 0.3), drop=None, sw=2.5)
    p.close()


def bread(p):
    _at(p, 0, 6, -12)
    crust = mix(PAL['orange'], PAL['wood'], 0.45)
    p.paint(path('M-66,16 Q-72,-30 -30,-36 Q0,-44 30,-36 Q72,-30 66,16 Q60,34 0,34 '
                 'Q-60,34 -66,16 Z'), crust, drop=(6, 8), lit=(4, 5))
    p.raw('<g fill="none" stroke="%s" stroke-width="9" stroke-linecap="round">%s</g>' % (
        INK, ''.join('<path d="M%s,-28 q10,18 20,30"/>' % x for x in (-42, -14, 14))))
    p.raw('<g fill="none" stroke="%s" stroke-width="5" stroke-linecap="round">%s</g>' % (
        tint(PAL['sand'], 0.3), ''.join('<path d="M%s,-28 q10,18 20,30"/>' % x for x in (-42, -14, 14))))
    p.close()


# ---------------------------------------------------------------- farmer

def pitchfork(p):
    _at(p, 4, 8, 28, 0.88)
    steel = PAL['stone']
    p.paint(rect(-6, -20, 12, 92, 6), PAL['wood'], drop=(4, 0))
    p.paint(path('M-30,-30 Q-30,-14 0,-14 Q30,-14 30,-30 Z'), steel, drop=(0, 4))
    for x in (-26, 0, 26):
        p.paint(path('M%s,-28 L%s,-72 Q%s,-80 %s,-72 L%s,-28 Z' % (
            x - 4, x - 3, x, x + 3, x + 4)), steel, drop=None, sw=3.5)
    p.close()


def carrot(p):
    _at(p, 6, 14, 32, 0.86)
    p.paint(path('M-6,-58 Q-22,-80 -26,-92 Q-8,-84 -2,-70 Q0,-92 12,-96 Q12,-76 6,-58 Z'),
            PAL['grass'], drop=(3, 0), sw=3.5)
    p.paint(path('M-24,-58 Q0,-68 24,-58 Q20,0 2,62 Q0,66 -2,62 Q-20,0 -24,-58 Z'),
            PAL['orange'], drop=(7, 0), lit=(3, 2))
    p.ink('M-16,-34 L-6,-34 M6,-14 L16,-14 M-12,10 L-4,10 M4,32 L10,32', 3.5, shade(PAL['orange'], 0.3))
    p.close()


def egg(p):
    _at(p, 0, 0)
    # a nest of straw, so a lone egg reads as a farm egg and not a ball
    p.paint(ellipse(0, 40, 64, 22), PAL['sand'], drop=(0, 6), lit=(0, 3))
    p.raw('<g fill="none" stroke="%s" stroke-width="3" stroke-linecap="round">%s</g>' % (
        shade(PAL['sand'], 0.3), ''.join('<path d="M%s,%s q14,-8 28,0"/>' % (x, y)
                                         for x, y in ((-50, 40), (-18, 48), (14, 40), (-30, 30), (4, 30)))))
    p.paint(path('M0,-62 C34,-62 46,6 40,24 C34,44 -34,44 -40,24 C-46,6 -34,-62 0,-62 Z'),
            PAL['cream'], drop=(8, 6), lit=(4, 4))
    p.paint(ellipse(-14, -24, 6, 11, 20), '#FFFFFF', drop=None, line=False)
    p.close()


# ---------------------------------------------------------------- fireman

def helmet(p):
    _at(p, 0, 10)
    red = PAL['tomato']
    p.paint(path('M-72,24 Q-74,34 -60,34 L60,34 Q74,34 72,24 Q40,14 0,14 Q-40,14 -72,24 Z'),
            shade(red, 0.1), drop=(0, 5))
    p.paint(path('M-50,22 Q-52,-54 0,-56 Q52,-54 50,22 Z'), red, drop=(9, 6), lit=(4, 4))
    p.ink('M0,-54 L0,20', 5, shade(red, 0.25))
    p.paint(path('M-20,-34 L20,-34 L22,-4 Q0,10 -22,-4 Z'), PAL['sun'], drop=(0, 4), sw=3.5)
    star(p, 0, -16, 11, red)
    p.close()


def extinguisher(p):
    _at(p, -4, 8)
    red = PAL['tomato']
    p.line('M10,-54 Q40,-54 44,-20 Q46,20 30,40', mix(INK, '#FFFFFF', 0.2), 8)
    p.paint(rect(-30, -44, 60, 104, 24), red, drop=(10, 5), lit=(4, 3))
    p.paint(rect(-22, -6, 44, 30, 5), PAL['cream'], drop=None, sw=3)
    p.paint(path('M-10,4 Q-2,-4 0,10 Q8,2 8,14 Q8,20 0,20 Q-10,20 -10,4 Z'), PAL['orange'],
            drop=None, sw=2.5)
    p.paint(rect(-12, -62, 24, 20, 5), PAL['stone'], drop=None, sw=3.5)
    p.paint(path('M-10,-62 L-40,-72 L-40,-62 L-10,-54 Z'), shade(PAL['stone'], 0.1), drop=None, sw=3.5)
    p.paint(rect(4, -70, 30, 10, 4), PAL['stone'], drop=None, sw=3.5)
    p.close()


def ladder(p):
    _at(p, 0, 0, 18, 0.9)
    rail = PAL['tomato']
    p.paint(rect(-34, -72, 14, 144, 6) + rect(20, -72, 14, 144, 6), rail, drop=(4, 0), lit=(2, 0))
    p.paint(''.join(rect(-22, y, 44, 10, 3) for y in (-56, -26, 4, 34)), PAL['stone'], drop=(0, 3), sw=3.5)
    p.close()


# ---------------------------------------------------------------- teacher

def book(p):
    _at(p, 4, 6, 0, 1.35)
    props.book(p, 0, 0, PAL['ocean'], -8)
    p.close()


def pencil(p):
    _at(p, 0, 8, 40, 1.7)
    props.pencil(p, 0, 0, 0)
    p.close()


def ruler(p):
    _at(p, 0, 0, -35)
    p.paint(rect(-70, -18, 140, 36, 6), PAL['sun'], drop=(0, 5), lit=(0, 3))
    p.ink(' '.join('M%s,-18 L%s,%s' % (x, x, -2 if (x + 60) % 20 == 0 else -9)
                   for x in range(-60, 61, 10)), 3, shade(PAL['sun'], 0.45))
    p.close()


# ---------------------------------------------------------------- garbage collector

def wheelie_bin(p):
    _at(p, 0, -4, 0, 0.78)
    p.raw('<g transform="translate(0,%s)">' % f(-props.GROUND + 86))
    props.wheelie_bin(p, 0)
    p.raw('</g>')
    p.close()


def trash_bag(p):
    _at(p, 0, 8)
    bag = mix(PAL['plum'], INK, 0.25)
    p.paint(path('M-16,-40 Q-60,-20 -58,20 Q-56,56 0,56 Q56,56 58,20 Q60,-20 16,-40 Z'), bag,
            drop=(10, 6), lit=(5, 4))
    p.paint(path('M-16,-40 L-30,-66 Q-10,-54 0,-62 Q10,-54 30,-66 L16,-40 Z'), bag, drop=(3, 3))
    p.paint(rect(-18, -46, 36, 10, 5), PAL['sun'], drop=None, sw=3)
    p.ink('M-30,6 Q-24,30 -8,40 M22,-10 Q30,6 28,22', 3.5, tint(bag, 0.3))
    p.close()


def broom(p):
    _at(p, 4, -2, 32, 0.88)
    p.paint(rect(-6, -80, 12, 104, 6), PAL['wood'], drop=(4, 0))
    p.paint(rect(-24, 14, 48, 14, 5), PAL['tomato'], drop=(0, 4))
    p.paint(path('M-24,26 L24,26 L40,76 Q0,84 -40,76 Z'), PAL['sun'], drop=(6, 4), lit=(3, 2))
    p.ink('M-14,34 L-24,74 M0,34 L0,78 M14,34 L24,74', 3, shade(PAL['sun'], 0.35))
    p.close()


# ---------------------------------------------------------------- gardener

def watering_can(p):
    _at(p, -26, -26, 0, 0.95)
    props.watering_can(p, 0, 0)
    p.close()


def spade(p):
    _at(p, 0, 0, 28)
    p.paint(path('M-22,-78 L22,-78 L22,-66 L6,-66 L6,10 L-6,10 L-6,-66 L-22,-66 Z'),
            PAL['wood'], drop=(3, 0))
    p.paint(path('M-28,8 L28,8 L28,48 Q28,72 0,80 Q-28,72 -28,48 Z'), PAL['stone'],
            drop=(7, 5), lit=(3, 3))
    p.close()


def flower_pot(p):
    _at(p, 0, 4)
    p.line('M0,18 L0,-34', PAL['grass'], 8)
    p.paint(path('M0,-6 Q-30,-24 -40,-8 Q-22,6 0,-6 Z') + path('M0,4 Q30,-14 40,2 Q22,16 0,4 Z'),
            PAL['grass'], drop=(3, 3), sw=3.5)
    petals = ''.join(circle(x, y, 16) for x, y in ((0, -62), (20, -48), (12, -24), (-12, -24), (-20, -48)))
    p.paint(petals, PAL['berry'], drop=(3, 4), sw=4)
    p.paint(circle(0, -42, 11), PAL['sun'], drop=None, sw=3.5)
    p.paint(path('M-40,22 L40,22 L30,72 Q28,76 22,76 L-22,76 Q-28,76 -30,72 Z'), PAL['orange'],
            drop=(8, 4), lit=(3, 2))
    p.paint(rect(-46, 14, 92, 18, 6), shade(PAL['orange'], 0.08), drop=(0, 4))
    p.close()


# ---------------------------------------------------------------- grocer

def basket(p):
    _at(p, 0, 0, 0, 0.95)
    props.shopping_basket(p, 0, -30)
    p.close()


def scales(p):
    _at(p, 0, 10)
    p.paint(path('M-56,56 L56,56 L46,10 L-46,10 Z'), PAL['teal'], drop=(8, 5), lit=(3, 3))
    p.paint(circle(0, 32, 14), PAL['cream'], drop=None, sw=3)
    p.ink('M0,32 L8,24', 3)
    p.paint(rect(-6, -6, 12, 18, 3), PAL['stone'], drop=None, sw=3)
    p.paint(path('M-66,-8 L66,-8 Q60,-30 0,-30 Q-60,-30 -66,-8 Z'), PAL['stone'], drop=(0, 5))
    p.paint(circle(-18, -40, 16), PAL['tomato'], drop=(4, 4), lit=(2, 2))
    p.paint(circle(16, -40, 16), PAL['grass'], drop=(4, 4), lit=(2, 2))
    p.paint(circle(0, -60, 14), PAL['sun'], drop=(4, 4), lit=(2, 2))
    p.close()


def shopping_bag(p):
    _at(p, 0, 8)
    paper = tint(PAL['wood'], 0.35)
    p.line('M-26,-20 Q-26,-56 0,-56 Q26,-56 26,-20', shade(paper, 0.15), 8)
    p.paint(circle(-16, -34, 20), PAL['grass'], drop=(4, 4), sw=3.5)
    p.paint(path('M6,-20 L14,-66 Q22,-72 26,-62 L22,-20 Z'), PAL['sun'], drop=(3, 0), sw=3.5)
    p.paint(path('M-50,-24 L50,-24 L44,62 Q43,66 38,66 L-38,66 Q-43,66 -44,62 Z'), paper,
            drop=(9, 5), lit=(3, 3))
    p.ink('M-50,-24 L-40,-12 L-30,-24 L-20,-12 L-10,-24 L0,-12 L10,-24 L20,-12 L30,-24 L40,-12 L50,-24',
          3, shade(paper, 0.25))
    p.paint(circle(0, 24, 14), PAL['tomato'], drop=None, sw=3)
    p.close()


# ---------------------------------------------------------------- postman

def letter(p):
    _at(p, 0, 0, -10)
    p.paint(rect(-66, -42, 132, 84, 8), PAL['cream'], drop=(7, 6), lit=(3, 3))
    p.ink('M-62,-38 L0,8 L62,-38', 4.5)
    p.ink('M-62,38 L-16,-4 M62,38 L16,-4', 3.5, shade(PAL['cream'], 0.3))
    p.paint(rect(34, -34, 22, 26, 3), PAL['tomato'], drop=None, sw=3)
    p.close()


def parcel(p):
    _at(p, 0, 0, 0, 1.2)
    props.parcel(p, 0, 40, 100, 80)
    p.close()


def stamp(p):
    _at(p, 0, 0, 10)
    edge = ''.join('%s%s,%s' % ('M' if i == 0 else 'L', f(x), f(y)) for i, (x, y) in enumerate(_perforated(52, 62)))
    p.paint(path(edge + 'Z'), '#FFFFFF', drop=(5, 5))
    p.paint(rect(-40, -50, 80, 100, 4), PAL['sky'], drop=None, sw=3)
    p.paint(path('M-40,50 L-40,20 Q-20,0 0,16 Q20,-4 40,14 L40,50 Z'), PAL['grass'], drop=None, line=False)
    p.paint(circle(16, -22, 14), PAL['sun'], drop=None, sw=3)
    p.outline(rect(-40, -50, 80, 100, 4), 3)
    p.close()


def _perforated(hw, hh, n=7):
    """The outline of a stamp: straight sides with small bites, as a polyline."""
    out = []
    corners = ((-hw, -hh), (hw, -hh), (hw, hh), (-hw, hh))
    for i in range(4):
        (x0, y0), (x1, y1) = corners[i], corners[(i + 1) % 4]
        steps = n * 2
        for k in range(steps):
            t = k / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            if k % 2 == 1:
                # bite inwards
                nx, ny = (-(y1 - y0), x1 - x0)
                length = (nx * nx + ny * ny) ** 0.5
                x += nx / length * 6
                y += ny / length * 6
            out.append((x, y))
    return out


# ---------------------------------------------------------------- the fourth object of each job

def radio(p):
    _at(p, 0, 6, -8)
    body = mix(INK, '#FFFFFF', 0.3)
    p.paint(rect(18, -78, 12, 40, 6), body, drop=None, sw=3.5)
    p.paint(rect(-32, -44, 64, 108, 14), body, drop=(8, 5), lit=(3, 3))
    p.paint(rect(-22, -32, 44, 30, 6), tint(PAL['grass'], 0.4), drop=None, sw=3)
    p.raw('<g fill="%s">%s</g>' % (mix(INK, '#FFFFFF', 0.08), ''.join(
        rect(-20, y, 40, 5, 2.5) for y in (10, 22, 34))))
    p.paint(circle(-16, 52, 6), PAL['tomato'], drop=None, sw=2.5)
    p.paint(circle(4, 52, 6), PAL['sun'], drop=None, sw=2.5)
    p.close()


def screwdriver(p):
    _at(p, 0, 0, 38)
    p.paint(rect(-4, -76, 8, 70, 3), PAL['stone'], drop=(3, 0), sw=3.5)
    p.paint(rect(-8, -82, 16, 10, 2), shade(PAL['stone'], 0.1), drop=None, sw=3)
    p.paint(rect(-17, -10, 34, 84, 14), PAL['sun'], drop=(7, 0), lit=(3, 0))
    p.ink('M-6,6 L-6,58 M6,6 L6,58', 3.5, shade(PAL['sun'], 0.3))
    p.close()


def medicine(p):
    _at(p, 0, 6)
    p.paint(rect(-38, -30, 76, 92, 16), tint(PAL['orange'], 0.15), drop=(9, 5), lit=(4, 3))
    p.paint(rect(-28, -54, 56, 26, 6), '#FFFFFF', drop=(0, 5), sw=4)
    p.paint(rect(-30, 0, 60, 42, 6), PAL['cream'], drop=None, sw=3)
    p.paint(path('M-6,6 L6,6 L6,15 L15,15 L15,27 L6,27 L6,36 L-6,36 L-6,27 L-15,27 L-15,15 L-6,15 Z'),
            PAL['tomato'], drop=None, sw=2.5)
    p.close()


def toolbox(p):
    _at(p, 0, 12)
    red = PAL['tomato']
    p.line('M-26,-30 L-26,-50 L26,-50 L26,-30', PAL['stone'], 9)
    p.paint(rect(-68, -30, 136, 80, 10), red, drop=(10, 6), lit=(4, 3))
    p.paint(rect(-68, -30, 136, 24, 8), shade(red, 0.1), drop=None, sw=3.5)
    p.paint(rect(-12, -14, 24, 16, 4), PAL['sun'], drop=None, sw=3)
    p.close()


def cake(p):
    _at(p, 0, 14)
    p.paint(ellipse(0, 50, 72, 14), PAL['stone'], drop=(0, 4))
    p.paint(path('M-58,-6 L58,-6 L58,44 Q0,54 -58,44 Z'), tint(PAL['berry'], 0.5), drop=(10, 4), lit=(3, 0))
    p.paint(path('M-58,-6 Q-58,-28 0,-28 Q58,-28 58,-6 L58,10 Q48,20 40,8 Q28,22 16,8 Q4,22 -8,8 '
                 'Q-20,22 -32,8 Q-44,22 -58,10 Z'), PAL['cream'], drop=(0, 5), lit=(0, 2))
    for x in (-28, 0, 28):
        p.paint(rect(x - 5, -58, 10, 30, 3), PAL['sky'], drop=None, sw=3)
        p.paint(path('M%s,-62 Q%s,-72 %s,-80 Q%s,-72 %s,-62 Q%s,-58 %s,-62 Z' % (
            x - 5, x - 6, x, x + 6, x + 5, x, x - 5)), PAL['sun'], drop=None, sw=2.5)
    p.paint(circle(0, -34, 9), PAL['tomato'], drop=None, sw=3)
    p.close()


def tractor(p):
    _at(p, 0, 10)
    green = PAL['grass']
    p.paint(path('M-52,-70 L-6,-70 L-2,-10 L-60,-10 Z'), tint(PAL['sky'], 0.45), drop=None, sw=4)
    p.paint(rect(-66, -76, 70, 12, 5), shade(green, 0.1), drop=None, sw=3.5)
    p.paint(path('M-66,-14 L66,-14 Q72,-14 72,-6 L72,26 L-66,26 Z'), green, drop=(6, 6), lit=(3, 3))
    p.paint(rect(42, -40, 10, 28, 3), mix(INK, '#FFFFFF', 0.3), drop=None, sw=3)
    rubber = mix(INK, '#FFFFFF', 0.2)
    p.paint(circle(-36, 30, 34), rubber, drop=(5, 4))
    p.paint(circle(-36, 30, 15), PAL['sun'], drop=None, sw=3.5)
    p.paint(circle(46, 40, 22), rubber, drop=(4, 3))
    p.paint(circle(46, 40, 9), PAL['sun'], drop=None, sw=3)
    p.close()


def fire_hose(p):
    _at(p, -8, 10, 0, 0.9)
    hose = PAL['sand']
    for r in (52, 36, 20):
        p.raw('<circle cx="0" cy="0" r="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (r, INK, f(13 + 2 * p.sw)))
        p.raw('<circle cx="0" cy="0" r="%s" fill="none" stroke="%s" stroke-width="13"/>' % (r, hose))
    p.paint(circle(0, 0, 10), PAL['tomato'], drop=None, sw=3)
    p.line('M52,0 Q60,-30 40,-56', hose, 13)
    p.raw('<g transform="translate(40,-56) rotate(-60)">')
    p.paint(rect(-8, -10, 18, 20, 5), PAL['tomato'], drop=None, sw=3.5)
    p.paint(path('M8,-8 L38,-6 Q42,0 38,6 L8,8 Z'), PAL['sun'], drop=(0, 3), sw=3.5)
    p.raw('</g>')
    p.close()


def globe(p):
    _at(p, 0, 0)
    p.paint(rect(-36, 58, 72, 14, 6), PAL['wood'], drop=(0, 4))
    p.paint(rect(-6, 40, 12, 22, 3), shade(PAL['wood'], 0.1), drop=None, sw=3)
    p.raw('<path d="M-40,-48 A62,62 0 0 0 40,48" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
          % (INK, f(8 + 2 * p.sw)))
    p.raw('<path d="M-40,-48 A62,62 0 0 0 40,48" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round"/>'
          % PAL['stone'])
    p.paint(circle(0, -6, 48), PAL['ocean'], drop=(8, 6), lit=(4, 4))
    land = (path('M-30,-30 Q-10,-46 6,-36 Q16,-22 2,-14 Q-8,-2 -20,-8 Q-36,-14 -30,-30 Z')
            + path('M10,4 Q30,-4 36,10 Q30,32 14,34 Q4,22 10,4 Z'))
    p.paint(land, PAL['grass'], drop=None, sw=3)
    p.outline(circle(0, -6, 48), 4.5)
    p.close()


def garbage_truck(p):
    _at(p, 0, 4)
    green = PAL['teal']
    p.paint(rect(-72, -46, 96, 70, 10), green, drop=(8, 6), lit=(3, 3))
    p.ink('M-50,-36 L-50,14 M-26,-36 L-26,14 M-2,-36 L-2,14', 4, shade(green, 0.2))
    p.paint(path('M28,-24 L56,-24 Q72,-24 74,-4 L76,24 L28,24 Z'), PAL['sun'], drop=(5, 5), lit=(2, 2))
    p.paint(path('M36,-16 L54,-16 Q64,-16 66,-4 L36,-4 Z'), tint(PAL['sky'], 0.4), drop=None, sw=3)
    rubber = mix(INK, '#FFFFFF', 0.2)
    for x in (-46, 50):
        p.paint(circle(x, 30, 17), rubber, drop=None)
        p.paint(circle(x, 30, 7), PAL['stone'], drop=None, sw=3)
    p.close()


def rake(p):
    _at(p, 0, 0, -28)
    p.paint(rect(-5, -30, 10, 106, 5), PAL['wood'], drop=(4, 0))
    p.paint(rect(-46, -42, 92, 14, 5), PAL['stone'], drop=(0, 4))
    p.paint(''.join(rect(x - 3, -70, 6, 32, 3) for x in range(-40, 41, 16)), PAL['stone'], drop=None, sw=3)
    p.close()


def cash_register(p):
    _at(p, 0, 6)
    body = PAL['plum']
    p.paint(rect(-30, -66, 60, 28, 6), tint(PAL['grass'], 0.5), drop=None, sw=3.5)
    p.paint(rect(-6, -40, 12, 12, 2), shade(body, 0.1), drop=None, sw=3)
    p.paint(path('M-56,-30 L56,-30 L66,30 L-66,30 Z'), body, drop=(8, 5), lit=(3, 3))
    p.raw('<g fill="%s">%s</g>' % (tint(PAL['cream'], 0.1), ''.join(
        rect(-40 + i * 22, -20 + j * 16, 16, 10, 3) for i in range(4) for j in range(3))))
    p.paint(rect(-70, 30, 140, 30, 6), shade(body, 0.15), drop=(0, 5))
    p.paint(rect(-14, 40, 28, 8, 4), PAL['sun'], drop=None, sw=2.5)
    p.close()


def mailbox(p):
    _at(p, 0, 2)
    p.paint(rect(-8, 20, 16, 56, 4), PAL['wood'], drop=(4, 0))
    p.paint(path('M-48,24 L-48,-24 Q-48,-56 -10,-56 L10,-56 Q48,-56 48,-24 L48,24 Z'), PAL['ocean'],
            drop=(10, 6), lit=(4, 4))
    p.paint(rect(-28, -22, 56, 10, 5), mix(INK, PAL['ocean'], 0.5), drop=None, sw=3)
    p.paint(path('M48,-20 L48,-68 L78,-58 L48,-48'), PAL['tomato'], drop=None, sw=3.5)
    p.close()


PAGES = {
    'policeofficer': [
        ('info_badge', badge),
        ('info_whistle', whistle),
        ('info_handcuffs', handcuffs),
        ('info_radio', radio),
    ],
    'mechanic': [
        ('info_wrench', wrench),
        ('info_tyre', tyre),
        ('info_oil_can', oil_can),
        ('info_screwdriver', screwdriver),
    ],
    'doctor': [
        ('info_stethoscope', stethoscope),
        ('info_thermometer', thermometer),
        ('info_bandage', bandage),
        ('info_medicine', medicine),
    ],
    'plumber': [
        ('info_plunger', plunger),
        ('info_tap', tap),
        ('info_pipe', pipe),
        ('info_toolbox', toolbox),
    ],
    'baker': [
        ('info_rolling_pin', rolling_pin),
        ('info_whisk', whisk),
        ('info_bread', bread),
        ('info_cake', cake),
    ],
    'farmer': [
        ('info_pitchfork', pitchfork),
        ('info_carrot', carrot),
        ('info_egg', egg),
        ('info_tractor', tractor),
    ],
    'fireman': [
        ('info_helmet', helmet),
        ('info_extinguisher', extinguisher),
        ('info_ladder', ladder),
        ('info_fire_hose', fire_hose),
    ],
    'teacher': [
        ('info_book', book),
        ('info_pencil', pencil),
        ('info_ruler', ruler),
        ('info_globe', globe),
    ],
    'garbagecollector': [
        ('info_wheelie_bin', wheelie_bin),
        ('info_trash_bag', trash_bag),
        ('info_broom', broom),
        ('info_garbage_truck', garbage_truck),
    ],
    'gardner': [
        ('info_watering_can', watering_can),
        ('info_spade', spade),
        ('info_flower_pot', flower_pot),
        ('info_rake', rake),
    ],
    'grocer': [
        ('info_basket', basket),
        ('info_scales', scales),
        ('info_shopping_bag', shopping_bag),
        ('info_cash_register', cash_register),
    ],
    'postman': [
        ('info_letter', letter),
        ('info_parcel', parcel),
        ('info_stamp', stamp),
        ('info_mailbox', mailbox),
    ],
}


def item_svg(draw):
    p = Pic(SIZE, SIZE)
    _disc(p)
    draw(p)
    return p.svg()

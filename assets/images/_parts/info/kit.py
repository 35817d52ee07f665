"""The character kit every helper is drawn from: paint primitives, body, faces, hair and hats.

Every figure shares one skeleton, drawn around x = 0 with the feet on y = GROUND, so the
cast lines up in the picker strip and a head drawn for a thumbnail is the same head. Parts
are plain functions that append SVG to a Pic; the helpers' own clothes and props are built
from the same primitives in cast.py and props.py.
"""

import math

INK = '#3D2B3D'
PAL = {
    'sky': '#8FD3F4', 'grass': '#7BC96F', 'sun': '#FFD25A', 'tomato': '#F0624D',
    'orange': '#FF9F43', 'berry': '#D65DB1', 'plum': '#845EC2', 'ocean': '#2C73D2',
    'teal': '#00A6A6', 'cream': '#FFF4D6', 'sand': '#F3D9A4', 'wood': '#B9835A',
    'stone': '#A7A9AC', 'white': '#FFFFFF',
}
SKINS = ('#F9D7B5', '#E8B48A', '#C68642', '#8D5524')

HEIGHT = 440
GROUND = 424
HEAD_Y = 150          # centre of the head
HEAD_RX, HEAD_RY = 72, 68
SHOULDER = (52, 236)  # right shoulder joint; the left one is mirrored


def _rgb(c):
    return tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))


def mix(a, b, t):
    """Colour a moved the fraction t towards colour b."""
    pa, pb = _rgb(a), _rgb(b)
    return '#%02X%02X%02X' % tuple(round(x + (y - x) * t) for x, y in zip(pa, pb))


def tint(c, t=0.4):
    return mix(c, '#FFFFFF', t)


def shade(c, t=0.24):
    # Shadows lean towards the ink colour, which keeps them warm instead of muddy grey.
    return mix(c, INK, t)


def f(v):
    """Short number text, so the SVG stays readable."""
    return ('%.1f' % v).rstrip('0').rstrip('.')


def pts(*xy):
    return ' '.join(f(v) for v in xy)


class Pic:
    """One SVG document under construction; sw is the ink outline width in drawing units."""

    def __init__(self, width, height, sw=4.5):
        self.width, self.height, self.sw = width, height, sw
        self.items, self.ids = [], 0

    def uid(self):
        self.ids += 1
        return 'p%d' % self.ids

    def raw(self, text):
        self.items.append(text)

    def open(self, attrs):
        self.items.append('<g %s>' % attrs)

    def close(self):
        self.items.append('</g>')

    def paint(self, geom, color, drop=(6, 5), lit=None, line=True, sw=None):
        """Flat fill with one shadow tone (a crescent on the lower right, `drop` deep) and
        optionally one light tone (a crescent on the upper left, `lit` deep), then the ink line.

        geom is SVG shape markup without paint attributes; it may hold several shapes. The
        line is laid under the fill at twice the width, so overlapping shapes (the puffs of a
        chef's hat) read as one outlined silhouette."""
        if line:
            self.outline(geom, 2 * (sw or self.sw))
        if drop or lit:
            clip = self.uid()
            self.raw('<clipPath id="%s">%s</clipPath>' % (clip, geom))
            self.raw('<g clip-path="url(#%s)">' % clip)
            dx, dy = drop or (0, 0)
            self.raw('<g fill="%s">%s</g>' % (shade(color) if drop else color, geom))
            if lit:
                inner = self.uid()
                self.raw('<clipPath id="%s" transform="translate(%s,%s)">%s</clipPath>'
                         % (inner, f(-dx), f(-dy), geom))
                self.raw('<g fill="%s" transform="translate(%s,%s)">%s</g>'
                         % (tint(color, 0.45), f(-dx), f(-dy), geom))
                self.raw('<g clip-path="url(#%s)"><g fill="%s" transform="translate(%s,%s)">'
                         '%s</g></g>' % (inner, color, f(lit[0]), f(lit[1]), geom))
            else:
                self.raw('<g fill="%s" transform="translate(%s,%s)">%s</g>'
                         % (color, f(-dx), f(-dy), geom))
            self.raw('</g>')
        else:
            self.raw('<g fill="%s">%s</g>' % (color, geom))

    def outline(self, geom, sw=None):
        self.raw('<g fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" '
                 'stroke-linecap="round">%s</g>' % (INK, f(sw or self.sw), geom))

    def line(self, d, color, width, outline=True):
        """A thick rounded stroke (arms, straps, hoses) with an ink edge on both sides."""
        if outline:
            self.raw('<path d="%s" fill="none" stroke="%s" stroke-width="%s" '
                     'stroke-linecap="round" stroke-linejoin="round"/>'
                     % (d, INK, f(width + 2 * self.sw)))
        self.raw('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                 'stroke-linejoin="round"/>' % (d, color, f(width)))

    def ink(self, d, width=None, color=INK):
        self.raw('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                 'stroke-linejoin="round"/>' % (d, color, f(width or self.sw)))

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d">\n%s\n</svg>\n'
                % (self.width, self.height, self.width, self.height, '\n'.join(self.items)))


def circle(x, y, r):
    return '<circle cx="%s" cy="%s" r="%s"/>' % (f(x), f(y), f(r))


def ellipse(x, y, rx, ry, rot=0):
    t = ' transform="rotate(%s %s %s)"' % (f(rot), f(x), f(y)) if rot else ''
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (f(x), f(y), f(rx), f(ry), t)


def rect(x, y, w, h, r=0, rot=None):
    t = ' transform="rotate(%s %s %s)"' % tuple(f(v) for v in rot) if rot else ''
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"%s/>' % (
        f(x), f(y), f(w), f(h), f(r), t)


def path(d):
    return '<path d="%s"/>' % d


def mirror(points):
    return [(-x, y) for x, y in points]


# ---------------------------------------------------------------- ground and body

def contact_shadow(p, x0, x1):
    """A soft oval on the ground from x0 to x1, so the figure stands rather than floats."""
    blur = p.uid()
    p.raw('<filter id="%s" x="-20%%" y="-100%%" width="140%%" height="300%%">'
          '<feGaussianBlur stdDeviation="3"/></filter>' % blur)
    p.raw('<ellipse cx="%s" cy="%s" rx="%s" ry="9" fill="%s" opacity="0.28" filter="url(#%s)"/>'
          % (f((x0 + x1) / 2), GROUND + 1, f((x1 - x0) / 2), INK, blur))


def legs(p, trousers, shoes, boots=False, bare=None, cuff=None):
    """Two short legs and shoes. bare = skin colour for the part of the leg under a skirt."""
    leg = [rect(-35, 326, 31, 84, 12), rect(4, 326, 31, 84, 12)]
    if bare:
        p.paint(''.join(leg), bare, drop=(5, 0))
    else:
        p.paint(''.join(leg), trousers, drop=(6, 0))
    if cuff:
        p.paint(rect(-37, 384, 35, 14, 5) + rect(2, 384, 35, 14, 5), cuff, drop=(0, 4))
    if boots:
        geom = (path('M-44,424 Q-46,392 -34,384 L-4,384 L-4,424 Z')
                + path('M44,424 Q46,392 34,384 L4,384 L4,424 Z'))
        p.paint(geom, shoes, drop=(0, 5), lit=(0, 3))
    else:
        geom = (path('M-44,424 Q-45,402 -24,400 Q-3,400 -3,414 L-3,424 Z')
                + path('M44,424 Q45,402 24,400 Q3,400 3,414 L3,424 Z'))
        p.paint(geom, shoes, drop=(0, 5), lit=(0, 3))


TORSO = ('M-48,220 Q0,210 48,220 Q62,226 64,250 L68,330 Q68,344 54,344 '
         'L-54,344 Q-68,344 -68,330 L-64,250 Q-62,226 -48,220 Z')


def torso(p, color, geom=None):
    p.paint(path(geom or TORSO), color, drop=(12, 4))


def clipped(p, clip_geom, draw):
    """Runs draw() with everything it paints clipped to clip_geom (stripes on a jacket)."""
    cid = p.uid()
    p.raw('<clipPath id="%s">%s</clipPath><g clip-path="url(#%s)">' % (cid, clip_geom, cid))
    draw()
    p.raw('</g>')


ARM_POSES = {
    # shoulder -> elbow -> hand, for the figure's right-hand side (x > 0); mirrored for the left
    'down': [(52, 236), (68, 282), (66, 322)],
    'front_low': [(52, 236), (70, 290), (34, 306)],
    'front_chest': [(52, 236), (72, 282), (34, 268)],
    'tray': [(52, 236), (76, 292), (84, 266)],
    'up': [(52, 236), (88, 222), (96, 178)],
    'out': [(52, 236), (76, 276), (96, 300)],
    'out_low': [(52, 236), (72, 280), (90, 318)],
    'hose': [(52, 236), (74, 286), (52, 286)],
}


def arm_points(pose, side):
    """A named pose mirrored to the given side, or explicit points taken as they are."""
    if not isinstance(pose, str):
        return pose
    return ARM_POSES[pose] if side > 0 else mirror(ARM_POSES[pose])


def sleeve(p, pose, side, color, cuff=None):
    """Draws the sleeve and returns the hand position (the hand is drawn later, over props).

    pose is a name from ARM_POSES (mirrored for side -1) or explicit shoulder, elbow and hand
    points, whose shoulder then tells the side."""
    a, b, c = arm_points(pose, side)
    side = 1 if a[0] > 0 else -1
    d = 'M%s Q%s %s' % (pts(*a), pts(*b), pts(*c))
    p.line(d, color, 28)
    # a darker stroke along the underside gives the arm the same shadow as the body
    p.raw('<path d="%s" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round" '
          'transform="translate(%s,3)" opacity="0.9"/>' % (d, shade(color), f(5 * side)))
    if cuff:
        p.paint(circle(c[0], c[1], 16), cuff, drop=(3, 3))
    return c


def hand(p, at, skin, r=14):
    p.paint(circle(at[0], at[1], r), skin, drop=(4, 4))


# ---------------------------------------------------------------- head and face

def ears(p, skin):
    p.paint(circle(-70, 160, 14) + circle(70, 160, 14), skin, drop=(0, 4))
    p.ink('M-72,154 Q-78,160 -72,166 M72,154 Q78,160 72,166', 3, shade(skin, 0.35))


def head(p, skin):
    p.paint(ellipse(0, HEAD_Y, HEAD_RX, HEAD_RY), skin, drop=(10, 8))


def face(p, skin, smile='small', glasses=None, freckles=False, lashes=False):
    cheek = tint(PAL['tomato'], 0.35)
    p.raw('<g fill="%s" opacity="0.6">%s%s</g>' % (cheek, ellipse(-45, 182, 13, 8),
                                                  ellipse(45, 182, 13, 8)))
    for x in (-25, 25):
        p.raw('<g fill="%s">%s</g>' % (INK, ellipse(x, 161, 8.5, 9.5)))
        p.raw('<g fill="#FFFFFF">%s%s</g>' % (circle(x - 2.5, 157.5, 3.2), circle(x + 3, 165, 1.4)))
        if lashes:
            side = 1 if x > 0 else -1
            p.ink('M%s,%s q%s,-4 %s,-7' % (f(x + 7 * side), 156, f(4 * side), f(6 * side)), 3)
    if freckles:
        p.raw('<g fill="%s">%s</g>' % (shade(skin, 0.3), ''.join(
            circle(x, y, 1.8) for x, y in ((-48, 172), (-40, 176), (-52, 178),
                                           (48, 172), (40, 176), (52, 178)))))
    p.ink('M-4,176 Q0,179 4,176', 3.5, shade(skin, 0.4))
    if smile == 'open':
        p.paint(path('M-15,186 Q0,188 15,186 Q12,203 0,203 Q-12,203 -15,186 Z'),
                mix(PAL['tomato'], INK, 0.35), drop=None, sw=3.5)
        p.raw('<g fill="%s">%s</g>' % (tint(PAL['tomato'], 0.2), ellipse(0, 198, 7, 3.5)))
    else:
        p.ink('M-14,186 Q0,199 14,186', 4.5)
    if glasses:
        lenses = circle(-25, 161, 17) + circle(25, 161, 17)
        p.raw('<g fill="#FFFFFF" opacity="0.25">%s</g>' % lenses)
        p.raw('<g fill="none" stroke="%s" stroke-width="4">%s</g>' % (glasses, lenses))
        p.ink('M-9,158 Q0,152 9,158 M-42,158 L-66,152 M42,158 L66,152', 4, glasses)


def moustache(p, color):
    p.paint(path('M0,180 Q-10,172 -22,176 Q-32,180 -30,188 Q-20,184 -12,186 Q-4,188 0,184 '
                 'Q4,188 12,186 Q20,184 30,188 Q32,180 22,176 Q10,172 0,180 Z'), color, drop=(0, 3))


def beard(p, color):
    """A short beard round the jaw that leaves the smile free."""
    p.paint(path('M-70,164 Q-68,214 -36,222 Q0,232 36,222 Q68,214 70,164 Q64,204 44,207 '
                 'Q22,207 0,213 Q-22,207 -44,207 Q-64,204 -70,164 Z'), color,
            drop=(8, 6))


# ---------------------------------------------------------------- hair
# Each style is split into the part behind the head and the part in front of it; hats then
# cover the crown, so what reads is the silhouette at the sides.

HAIR_TOP = ('M-74,156 C-82,96 -50,76 0,76 C50,76 82,96 74,156 L64,150 C60,124 40,112 0,112 '
            'C-40,112 -60,124 -64,150 Z')


def hair_back(p, style, color):
    if style == 'long':
        p.paint(path('M-78,140 Q-90,200 -84,262 Q-60,274 -40,262 L-40,200 L40,200 L40,262 '
                     'Q60,274 84,262 Q90,200 78,140 Z'), color, drop=(8, 6))
    elif style == 'bob':
        p.paint(path('M-80,136 Q-92,190 -76,214 Q-60,224 -44,212 L44,212 Q60,224 76,214 '
                     'Q92,190 80,136 Z'), color, drop=(8, 6))
    elif style == 'ponytail':
        p.paint(path('M60,120 Q108,118 110,170 Q112,214 96,240 Q88,208 76,190 Q64,160 60,120 Z'),
                color, drop=(8, 6))
        p.paint(ellipse(68, 122, 12, 9, -30), PAL['berry'], drop=(0, 3))
    elif style == 'puffs':
        p.paint(circle(-78, 146, 34) + circle(78, 146, 34) + circle(-70, 186, 26)
                + circle(70, 186, 26), color, drop=(8, 6))
    elif style == 'bun':
        p.paint(circle(0, 72, 28), color, drop=(6, 5))


def hair_front(p, style, color, has_hat=True):
    if style == 'short':
        p.paint(path('M-73,158 C-80,96 -50,76 0,76 C50,76 80,96 73,158 L66,156 Q62,132 52,126 '
                     'Q20,128 0,120 Q-20,128 -52,126 Q-62,132 -66,156 Z'), color, drop=(0, 5))
    elif style in ('long', 'bob', 'ponytail', 'bun'):
        p.paint(path('M-76,168 C-84,96 -50,74 0,74 C50,74 84,96 76,168 L66,150 Q62,128 46,122 '
                     'Q30,136 6,128 Q-6,120 -14,126 Q-36,136 -52,124 Q-64,136 -66,150 Z'),
                color, drop=(0, 5), lit=(3, 3) if not has_hat else None)
    elif style == 'puffs':
        p.paint(path('M-74,150 C-82,96 -50,76 0,76 C50,76 82,96 74,150 Q60,126 40,124 '
                     'Q0,130 -40,124 Q-60,126 -74,150 Z'), color, drop=(0, 5))


def braids(p, color, tie):
    for side in (-1, 1):
        p.paint(''.join(ellipse(side * (66 + i * 2), 196 + i * 20, 13, 12) for i in range(4)),
                color, drop=(0, 4))
        p.paint(ellipse(side * 74, 270, 9, 6), tie, drop=(0, 2))
        p.paint(path('M%s,274 L%s,292 L%s,292 Z' % (f(side * 74), f(side * 66), f(side * 82))),
                color, drop=None, sw=3.5)


# ---------------------------------------------------------------- hats
# Each hat returns the y of its highest point, so a thumbnail can fit head and hat.

def baseball_cap(p, color, emblem=None):
    p.paint(path('M-76,130 C-78,58 78,58 76,130 Z'), color, drop=(10, 0), lit=(4, 4))
    p.ink('M0,74 L0,126 M-40,86 Q-30,104 -32,126 M40,86 Q30,104 32,126', 3, shade(color, 0.4))
    p.paint(circle(0, 70, 6), color, drop=None, sw=3.5)
    p.paint(path('M-84,130 Q0,108 84,130 Q80,148 0,146 Q-80,148 -84,130 Z'), shade(color, 0.12),
            drop=(0, 5))
    if emblem:
        emblem(0, 100)
    return 64


def peaked_cap(p, color, band, badge=None, checks=False):
    # sits a little higher than the other hats: its dark visor would otherwise crowd the eyes
    p.open('transform="translate(0,-6)"')
    p.paint(path('M-86,100 Q-80,74 0,70 Q80,74 86,100 Q84,112 70,116 L-70,116 Q-84,112 -86,100 Z'),
            color, drop=(0, 6), lit=(3, 3))
    p.paint(rect(-70, 110, 140, 22, 3), band, drop=(0, 4))
    if checks:
        cells = ''.join(rect(-70 + i * 14, 110 + (i % 2) * 11, 14, 11)
                        for i in range(10))
        p.raw('<g fill="%s">%s</g>' % (INK, cells))
        p.outline(rect(-70, 110, 140, 22, 3))
    p.paint(path('M-70,130 L70,130 Q66,150 0,152 Q-66,150 -70,130 Z'), mix(INK, '#FFFFFF', 0.15),
            drop=None, lit=None)
    p.raw('<path d="M-50,136 Q0,144 50,136" fill="none" stroke="#FFFFFF" stroke-width="4" '
          'stroke-linecap="round" opacity="0.35"/>')
    if badge:
        badge(0, 92)
    p.close()
    return 62


def toque(p, color):
    p.paint(circle(-44, 80, 32) + circle(44, 80, 32) + circle(0, 62, 40), color, drop=(8, 6),
            lit=(3, 3))
    p.paint(path('M-66,96 L66,96 L64,132 Q0,140 -64,132 Z'), color, drop=(8, 4))
    p.ink('M-32,104 L-32,132 M0,104 L0,134 M32,104 L32,132', 3, shade(color, 0.3))
    return 22


def straw_hat(p, color, band):
    p.paint(ellipse(0, 120, 120, 26), color, drop=(0, 8), lit=(0, 3))
    crown = 'M-60,124 L-54,74 Q0,58 54,74 L60,124 Q0,134 -60,124 Z'
    p.paint(path(crown), color, drop=(10, 0))
    p.paint(path('M-58,104 Q0,114 58,104 L60,122 Q0,134 -60,122 Z'), band, drop=(0, 4))
    weave = shade(color, 0.22)
    p.ink('M-90,116 Q-80,130 -66,136 M-100,122 Q-94,132 -84,138 M90,116 Q80,130 66,136 '
          'M100,122 Q94,132 84,138 M-30,70 L-34,100 M30,70 L34,100 M0,66 L0,104', 2.5, weave)
    return 62


def fire_helmet(p, color, shield):
    p.paint(path('M-106,130 Q-100,110 -76,112 L76,112 Q100,110 106,130 Q96,146 60,140 '
                 'L-60,140 Q-96,146 -106,130 Z'), shade(color, 0.1), drop=(0, 5))
    p.paint(path('M-72,128 C-76,52 76,52 72,128 Z'), color, drop=(10, 0), lit=(4, 4))
    p.paint(path('M-10,66 Q0,58 10,66 L12,126 L-12,126 Z'), shade(color, 0.1), drop=(4, 0))
    p.paint(path('M-26,124 L-30,86 Q0,72 30,86 L26,124 Q0,132 -26,124 Z'), shield, drop=(6, 4),
            lit=(2, 2))
    star(p, 0, 104, 11, tint(PAL['tomato'], 0.1))
    return 56


def sun_hat(p, color, band, flower):
    p.paint(path('M-112,128 Q-120,104 -80,104 L80,104 Q120,104 112,128 Q96,148 60,140 '
                 'Q0,136 -60,140 Q-96,148 -112,128 Z'), color, drop=(0, 7), lit=(0, 3))
    p.paint(path('M-60,122 C-62,56 62,56 60,122 Q0,132 -60,122 Z'), color, drop=(10, 0),
            lit=(4, 4))
    p.paint(path('M-60,104 Q0,114 60,104 L60,122 Q0,132 -60,122 Z'), band, drop=(0, 4))
    flower_at(p, 44, 104, flower)
    return 66


def flat_cap(p, color):
    p.paint(path('M-78,128 C-84,70 40,56 86,104 Q88,120 76,128 Z'), color, drop=(8, 0), lit=(4, 4))
    p.ink('M-40,80 Q-20,100 -24,126', 3, shade(color, 0.35))
    p.paint(path('M-80,126 Q0,112 82,126 Q78,142 0,142 Q-78,142 -80,126 Z'), shade(color, 0.12),
            drop=(0, 4))
    return 66


def head_mirror(p):
    p.paint(path('M-72,132 Q0,106 72,132 L72,142 Q0,118 -72,142 Z'), PAL['stone'], drop=(0, 3))
    p.paint(circle(-32, 112, 22), tint(PAL['sky'], 0.5), drop=(5, 5), lit=(2, 2))
    p.paint(circle(-32, 112, 6), shade(PAL['stone'], 0.2), drop=None, sw=3)


# ---------------------------------------------------------------- small shared shapes

def star(p, x, y, r, color, line=True):
    corners = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.48
        corners.append('%s,%s' % (f(x + rr * math.cos(a)), f(y + rr * math.sin(a))))
    p.paint('<polygon points="%s"/>' % ' '.join(corners), color, drop=None, line=line,
            sw=min(p.sw, 3.5))


def flower_at(p, x, y, color):
    petals = ''.join(circle(x + dx, y + dy, 8) for dx, dy in
                     ((0, -10), (9.5, -3), (6, 8), (-6, 8), (-9.5, -3)))
    p.paint(petals, color, drop=(0, 3), sw=3.5)
    p.paint(circle(x, y, 5.5), PAL['sun'], drop=None, sw=3)

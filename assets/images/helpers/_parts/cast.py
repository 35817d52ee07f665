"""The helpers: who they are (skin, hair, uniform, hat, tool) and how a figure or a
head-and-shoulders badge of one is assembled from the kit.

Drawing order is the same for every helper, so overlaps behave alike across the cast:
shadow, things standing behind, hair behind the head, legs, body and clothes, head and hat,
then arms, the tool, and the hands over the tool's grip.
"""

import os
import sys

import kit
from kit import PAL, SKINS, INK, circle, ellipse, rect, path, tint, shade, mix, star, clipped
import props

# The helper list (minigames/helpers.txt), through the one reader of it; this file is reached
# through links too, so the real path finds the tree.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), '..', '..', '..', '..', 'tools'))
from helper_list import HELPERS  # noqa: E402

KEYS = tuple(HELPERS)

HAIR = {'black': '#33252F', 'dark': '#4E3226', 'brown': '#7A4B2E', 'auburn': '#B5562E',
        'blonde': '#F2C14E', 'ginger': '#D27A3A'}
SHOE = mix(INK, '#FFFFFF', 0.15)
NAVY = mix(PAL['ocean'], INK, 0.4)


class Helper:
    """One member of the cast; subclasses fill in the hooks they need."""
    skin = SKINS[0]
    hair = ('short', HAIR['brown'])
    width, cx = 240, 120
    shadow = (-62, 62)
    badge = PAL['sky']        # disc colour behind the thumbnail's head
    has_hat = True
    face_opts = {}

    def behind(self, p):
        pass

    def legs(self, p):
        kit.legs(p, PAL['stone'], SHOE)

    def body(self, p):
        pass

    def head_extras(self, p):
        """Beard, braids and the like, drawn over the face and under the hat."""

    def hat(self, p):
        """Draws the hat and returns its top y (or the top of the hair for no hat)."""
        return 74

    def arms(self, p):
        pass


def draw_head(p, h):
    style, colour = h.hair
    kit.ears(p, h.skin)
    kit.head(p, h.skin)
    kit.face(p, h.skin, **h.face_opts)
    kit.hair_front(p, style, colour, h.has_hat)
    h.head_extras(p)
    return h.hat(p)


def figure_svg(key):
    h = CAST[key]
    p = kit.Pic(h.width, kit.HEIGHT)
    p.open('transform="translate(%d,0)"' % h.cx)
    kit.contact_shadow(p, *h.shadow)
    h.behind(p)
    kit.hair_back(p, *h.hair)
    h.legs(p)
    h.body(p)
    draw_head(p, h)
    h.arms(p)
    p.close()
    return p.svg()


def thumbnail_svg(key, size=130, ring=4.0):
    """A round badge of the helper's head, hat and shoulders, drawn with the figure's kit."""
    h = CAST[key]
    scale = 0.6
    # thicker kit lines, so that after scaling the outline is as heavy as the figure's
    p = kit.Pic(size, size, sw=3.6 / scale)
    r = size / 2
    clip = p.uid()
    p.raw('<clipPath id="%s"><circle cx="%s" cy="%s" r="%s"/></clipPath>'
          % (clip, r, r, kit.f(r - ring / 2)))
    # measure the hat on a scratch picture, then centre hat top to shoulders in the disc
    top = draw_head(kit.Pic(1, 1), h)
    mid = (top + 238) / 2
    p.raw('<g clip-path="url(#%s)">' % clip)
    p.raw('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (r, r, r, h.badge))
    p.raw('<circle cx="%s" cy="%s" r="%s" fill="%s" opacity="0.6"/>'
          % (r, kit.f(r + 34), kit.f(r * 0.85), tint(h.badge, 0.35)))
    p.open('transform="translate(%s,%s) scale(%s)"' % (kit.f(r), kit.f(r - mid * scale), scale))
    kit.hair_back(p, *h.hair)
    h.body(p)
    draw_head(p, h)
    p.close()
    p.raw('</g>')
    p.raw('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="%s"/>'
          % (r, r, kit.f(r - ring / 2), INK, ring))
    return p.svg()


# ---------------------------------------------------------------- shared clothing pieces

def bib_overalls(p, colour, buttons=PAL['sun'], pocket=True):
    """Overall bib and straps over whatever shirt the torso wears."""
    p.line('M-42,224 L-32,262 M42,224 L32,262', colour, 12)
    bib = 'M-40,256 L40,256 L44,322 L68,330 Q68,344 54,344 L-54,344 Q-68,344 -68,330 L-44,322 Z'
    p.paint(path(bib), colour, drop=(10, 4))
    if pocket:
        p.paint(rect(-20, 276, 40, 26, 5), shade(colour, 0.08), drop=(0, 3), sw=3.5)
    p.paint(circle(-32, 264, 6) + circle(32, 264, 6), buttons, drop=None, sw=3)


def vest_stripes(p, geom, colour, stripe):
    p.paint(path(geom), colour, drop=(10, 4))
    clipped(p, path(geom), lambda: p.raw('<g fill="%s">%s%s</g>' % (
        stripe, rect(-80, 286, 160, 12), rect(-80, 316, 160, 12))))
    p.outline(path(geom))


# ---------------------------------------------------------------- the cast

class PoliceOfficer(Helper):
    skin = SKINS[3]
    hair = ('bob', HAIR['black'])
    width, cx = 250, 132
    shadow = (-64, 60)
    badge = tint(PAL['ocean'], 0.45)
    face_opts = {'lashes': True}

    def legs(self, p):
        kit.legs(p, NAVY, SHOE)

    def body(self, p):
        kit.torso(p, NAVY)
        p.paint(path('M-26,218 L0,252 L26,218 Z'), tint(PAL['sky'], 0.35), drop=None)
        p.paint(path('M-6,230 L6,230 L8,270 L0,280 L-8,270 Z'), shade(NAVY, 0.2), drop=None,
                sw=3.5)
        p.ink('M-26,218 L-12,250 L0,252 M26,218 L12,250 L0,252', 3.5)
        p.paint(rect(-68, 314, 136, 14, 4), mix(INK, '#FFFFFF', 0.1), drop=None)
        p.paint(rect(-10, 312, 20, 18, 4), PAL['sun'], drop=None, sw=3.5)
        star(p, -30, 264, 14, PAL['sun'])

    def hat(self, p):
        return kit.peaked_cap(p, NAVY, '#FFFFFF', checks=True,
                              badge=lambda x, y: star(p, x, y, 14, PAL['sun']))

    def arms(self, p):
        left = kit.sleeve(p, [(-52, 236), (-82, 276), (-90, 290)], 1, NAVY)
        props.notepad(p, left[0] + 4, left[1] + 8, -6)
        kit.hand(p, left, self.skin)
        right = kit.sleeve(p, [(52, 236), (78, 284), (52, 304)], 1, NAVY)
        props.pencil(p, right[0] - 2, right[1] - 4, -50)
        kit.hand(p, right, self.skin)


class Mechanic(Helper):
    skin = SKINS[0]
    hair = ('short', HAIR['ginger'])
    width, cx = 236, 104
    shadow = (-60, 60)
    badge = tint(PAL['teal'], 0.5)
    face_opts = {'smile': 'open', 'freckles': True}

    def legs(self, p):
        kit.legs(p, PAL['teal'], mix(PAL['wood'], INK, 0.4), boots=True)

    def body(self, p):
        kit.torso(p, PAL['teal'])
        collar = path('M-30,216 L0,236 L-8,248 L-38,232 Z') + path('M30,216 L0,236 L8,248 L38,232 Z')
        p.paint(collar, shade(PAL['teal'], 0.1), drop=None, sw=3.5)
        p.ink('M0,238 L0,342', 3.5, shade(PAL['teal'], 0.4))
        p.paint(rect(14, 262, 32, 28, 5), shade(PAL['teal'], 0.08), drop=(0, 3), sw=3.5)
        p.paint(path('M20,262 Q22,246 30,252 Q36,244 40,262 Z'), PAL['tomato'], drop=None, sw=3)
        p.paint(ellipse(-30, 272, 16, 9), PAL['cream'], drop=None, sw=3)
        p.paint(rect(-68, 316, 136, 14, 4), shade(PAL['teal'], 0.3), drop=None)

    def hat(self, p):
        return kit.baseball_cap(p, PAL['orange'],
                                emblem=lambda x, y: p.paint(circle(x, y, 12), PAL['cream'],
                                                            drop=None, sw=3.5))

    def arms(self, p):
        left = kit.sleeve(p, 'down', -1, PAL['teal'])
        kit.hand(p, left, self.skin)
        right = kit.sleeve(p, 'up', 1, PAL['teal'])
        props.wrench(p, right[0] + 2, right[1] + 2, 16)
        kit.hand(p, right, self.skin)


class Doctor(Helper):
    skin = SKINS[1]
    hair = ('ponytail', HAIR['brown'])
    width, cx = 240, 104
    shadow = (-64, 64)
    badge = tint(PAL['teal'], 0.6)
    has_hat = False
    face_opts = {'lashes': True}
    COAT = tint(PAL['cream'], 0.35)

    def legs(self, p):
        kit.legs(p, tint(PAL['teal'], 0.3), mix(PAL['stone'], '#FFFFFF', 0.4))

    def body(self, p):
        coat = ('M-48,220 Q0,210 48,220 Q62,226 64,250 L74,366 Q74,376 64,376 L-64,376 '
                'Q-74,376 -74,366 L-64,250 Q-62,226 -48,220 Z')
        kit.torso(p, self.COAT, coat)
        p.paint(path('M-26,218 L0,266 L26,218 Z'), tint(PAL['teal'], 0.3), drop=None)
        p.ink('M-26,218 L-6,296 L0,296 L0,374 M26,218 L6,296 L0,296', 3.5)
        p.paint(rect(30, 306, 9, 22, 4), PAL['ocean'], drop=None, sw=3)
        p.paint(rect(-52, 318, 32, 26, 5) + rect(20, 318, 32, 26, 5), self.COAT, drop=(0, 3),
                sw=3.5)
        props.stethoscope(p, PAL['plum'])

    def hat(self, p):
        kit.head_mirror(p)
        return 74

    def arms(self, p):
        left = kit.sleeve(p, 'down', -1, self.COAT, cuff=None)
        kit.hand(p, left, self.skin)
        right = kit.sleeve(p, 'up', 1, self.COAT)
        props.syringe(p, right[0] + 2, right[1] + 4, 20)
        kit.hand(p, right, self.skin)


class Plumber(Helper):
    skin = SKINS[2]
    hair = ('short', HAIR['black'])
    width, cx = 250, 104
    shadow = (-64, 134)
    badge = tint(PAL['ocean'], 0.55)
    face_opts = {'smile': 'open'}

    def legs(self, p):
        kit.legs(p, PAL['ocean'], SHOE, cuff=shade(PAL['ocean'], 0.15))

    def body(self, p):
        kit.torso(p, PAL['orange'])
        bib_overalls(p, PAL['ocean'])
        p.ink('M-10,284 L-10,276 M0,284 L0,272 M10,284 L10,278', 4, PAL['stone'])

    def hat(self, p):
        def drop_mark(x, y):
            p.paint(path('M%s,%s C%s,%s %s,%s %s,%s A10,10 0 0 1 %s,%s C%s,%s %s,%s %s,%s Z' % (
                x, y - 16, x + 5, y - 8, x + 10, y - 2, x + 10, y + 3, x - 10, y + 3,
                x - 10, y - 2, x - 5, y - 8, x, y - 16)), PAL['sky'], drop=None, sw=3)
        return kit.baseball_cap(p, PAL['ocean'], emblem=drop_mark)

    def arms(self, p):
        left = kit.sleeve(p, 'down', -1, PAL['orange'])
        kit.hand(p, left, self.skin)
        right = kit.sleeve(p, [(52, 236), (80, 270), (96, 286)], 1, PAL['orange'])
        props.plunger(p, 100, 286)
        kit.hand(p, right, self.skin)


class Baker(Helper):
    skin = SKINS[3]
    hair = ('short', HAIR['black'])
    width, cx = 232, 116
    shadow = (-62, 62)
    badge = tint(PAL['berry'], 0.6)
    face_opts = {'smile': 'open'}
    JACKET = tint(PAL['cream'], 0.3)

    def legs(self, p):
        kit.legs(p, mix(PAL['stone'], INK, 0.3), SHOE)

    def body(self, p):
        kit.torso(p, self.JACKET)
        p.raw('<g fill="%s">%s</g>' % (shade(self.JACKET, 0.2), ''.join(
            circle(x, y, 5) for x in (-18, 18) for y in (268, 294, 320))))
        p.ink('M-44,236 Q-30,290 -40,342', 3, shade(self.JACKET, 0.25))
        p.paint(path('M-34,216 Q0,230 34,216 L14,246 Q0,252 -14,246 Z'), PAL['berry'], drop=(0, 4))
        p.paint(path('M-8,244 L8,244 L12,272 L-12,272 Z'), PAL['berry'], drop=(3, 0), sw=3.5)

    def head_extras(self, p):
        kit.moustache(p, HAIR['black'])

    def hat(self, p):
        return kit.toque(p, tint(PAL['cream'], 0.35))

    def arms(self, p):
        pose = [(52, 236), (84, 274), (88, 290)]
        left = kit.sleeve(p, pose, -1, self.JACKET)
        right = kit.sleeve(p, pose, 1, self.JACKET)
        props.tray_of_cupcakes(p, 292)
        kit.hand(p, left, self.skin)
        kit.hand(p, right, self.skin)


class Farmer(Helper):
    skin = SKINS[0]
    hair = ('none', HAIR['blonde'])
    width, cx = 260, 130
    shadow = (-70, 70)
    badge = tint(PAL['grass'], 0.5)
    face_opts = {'lashes': True, 'freckles': True}
    DENIM = mix(PAL['ocean'], PAL['sky'], 0.45)

    def legs(self, p):
        kit.legs(p, self.DENIM, shade(PAL['grass'], 0.15), boots=True)

    def body(self, p):
        kit.torso(p, PAL['tomato'])
        plaid = shade(PAL['tomato'], 0.3)
        clipped(p, path(kit.TORSO), lambda: p.raw(
            '<g stroke="%s" stroke-width="6" opacity="0.7">%s</g>' % (plaid, ''.join(
                '<path d="M%d,200 L%d,360"/>' % (x, x) for x in range(-60, 70, 24))
                + ''.join('<path d="M-80,%d L80,%d"/>' % (y, y) for y in range(232, 350, 24)))))
        p.outline(path(kit.TORSO))
        bib_overalls(p, self.DENIM, pocket=False)

    def head_extras(self, p):
        kit.braids(p, HAIR['blonde'], PAL['tomato'])
        p.paint(path('M-74,150 C-82,96 -50,78 0,78 C50,78 82,96 74,150 Q40,124 0,128 '
                     'Q-40,124 -74,150 Z'),
                HAIR['blonde'], drop=(0, 5))

    def hat(self, p):
        return kit.straw_hat(p, PAL['sand'], PAL['tomato'])

    def arms(self, p):
        pose = [(52, 236), (80, 282), (60, 302)]
        left = kit.sleeve(p, pose, -1, PAL['tomato'])
        right = kit.sleeve(p, pose, 1, PAL['tomato'])
        props.basket_of_vegetables(p, 0, 304)
        kit.hand(p, left, self.skin)
        kit.hand(p, right, self.skin)


class Fireman(Helper):
    skin = SKINS[1]
    hair = ('short', HAIR['brown'])
    width, cx = 306, 130
    shadow = (-112, 76)
    badge = tint(PAL['tomato'], 0.55)
    face_opts = {'smile': 'open'}

    def legs(self, p):
        kit.legs(p, PAL['tomato'], mix(INK, '#FFFFFF', 0.1), boots=True,
                 cuff=PAL['sun'])

    def body(self, p):
        geom = kit.TORSO
        p.paint(path(geom), PAL['tomato'], drop=(12, 4))
        clipped(p, path(geom), lambda: p.raw('<g fill="%s">%s</g>' % (
            PAL['sun'], rect(-80, 296, 160, 14))))
        p.outline(path(geom))
        p.paint(path('M-30,216 Q0,232 30,216 L22,236 Q0,246 -22,236 Z'), shade(PAL['tomato'], 0.2),
                drop=None, sw=3.5)
        p.raw('<g fill="%s">%s</g>' % (INK, ''.join(rect(-5, y, 10, 8, 2) for y in (256, 318))))

    def head_extras(self, p):
        kit.beard(p, HAIR['brown'])

    def hat(self, p):
        return kit.fire_helmet(p, PAL['tomato'], PAL['sun'])

    def arms(self, p):
        left = kit.sleeve(p, [(-52, 236), (-66, 292), (-4, 304)], 1, PAL['tomato'])
        right = kit.sleeve(p, [(52, 236), (82, 282), (50, 288)], 1, PAL['tomato'])
        props.hose(p, (70, 280), -22)
        kit.hand(p, left, self.skin)
        kit.hand(p, right, self.skin)


class Teacher(Helper):
    skin = SKINS[2]
    hair = ('bun', HAIR['dark'])
    width, cx = 262, 112
    shadow = (-64, 64)
    badge = tint(PAL['plum'], 0.55)
    has_hat = False
    face_opts = {'lashes': True, 'glasses': PAL['plum']}

    def legs(self, p):
        kit.legs(p, None, shade(PAL['plum'], 0.3), bare=self.skin)

    def body(self, p):
        skirt = 'M-62,320 L62,320 L80,372 Q80,380 72,380 L-72,380 Q-80,380 -80,372 Z'
        p.paint(path(skirt), PAL['plum'], drop=(10, 4))
        kit.torso(p, PAL['berry'], 'M-48,220 Q0,210 48,220 Q62,226 64,250 L66,330 Q66,338 58,338 '
                  'L-58,338 Q-66,338 -66,330 L-64,250 Q-62,226 -48,220 Z')
        p.paint(path('M-26,218 L0,262 L26,218 Z'), PAL['cream'], drop=None)
        p.ink('M-26,218 L-4,270 L-4,336 M26,218 L4,270 L4,336', 3.5)
        p.paint(path('M-26,218 L-4,226 L-14,238 Z') + path('M26,218 L4,226 L14,238 Z'),
                '#FFFFFF', drop=None, sw=3)

    def hat(self, p):
        return 44

    def arms(self, p):
        left = kit.sleeve(p, 'front_chest', -1, PAL['berry'])
        props.book(p, left[0] + 28, left[1] - 8, PAL['ocean'], angle=-4)
        kit.hand(p, left, self.skin)
        right = kit.sleeve(p, 'up', 1, PAL['berry'])
        props.pointer(p, right[0], right[1], 24)
        kit.hand(p, right, self.skin)


class GarbageCollector(Helper):
    skin = SKINS[3]
    hair = ('short', HAIR['black'])
    width, cx = 312, 124
    shadow = (-68, 180)
    badge = tint(PAL['orange'], 0.55)
    face_opts = {'smile': 'open'}
    SUIT = shade(PAL['grass'], 0.4)

    def behind(self, p):
        props.wheelie_bin(p, 116)

    def legs(self, p):
        kit.legs(p, self.SUIT, SHOE, boots=True)

    def body(self, p):
        kit.torso(p, self.SUIT)
        vest = ('M-44,222 L-22,222 L-12,262 L12,262 L22,222 L44,222 Q60,228 62,250 L66,330 '
                'Q66,340 54,340 L-54,340 Q-66,340 -66,330 L-62,250 Q-60,228 -44,222 Z')
        vest_stripes(p, vest, PAL['orange'], tint(PAL['sun'], 0.5))

    def hat(self, p):
        return kit.baseball_cap(p, self.SUIT)

    def arms(self, p):
        left = kit.sleeve(p, [(-52, 236), (-88, 220), (-94, 178)], 1, self.SUIT)
        kit.hand(p, left, self.skin, 15)
        right = kit.sleeve(p, [(52, 236), (70, 260), (82, 254)], 1, self.SUIT)
        kit.hand(p, right, self.skin)


class Gardener(Helper):
    skin = SKINS[2]
    hair = ('puffs', HAIR['black'])
    width, cx = 308, 130
    shadow = (-66, 150)
    badge = tint(PAL['grass'], 0.45)
    face_opts = {'lashes': True}
    HAT = tint(PAL['berry'], 0.4)

    def legs(self, p):
        kit.legs(p, PAL['grass'], PAL['berry'], boots=True)

    def body(self, p):
        kit.torso(p, PAL['sun'])
        bib_overalls(p, PAL['grass'], buttons=PAL['sun'])
        kit.flower_at(p, -2, 276, PAL['orange'])

    def hat(self, p):
        return kit.sun_hat(p, self.HAT, PAL['plum'], '#FFFFFF')

    def arms(self, p):
        left = kit.sleeve(p, 'down', -1, PAL['sun'])
        kit.hand(p, left, self.skin)
        right = kit.sleeve(p, [(52, 236), (80, 282), (62, 310)], 1, PAL['sun'])
        props.watering_can(p, 62, 312)
        kit.hand(p, right, self.skin)


class Grocer(Helper):
    skin = SKINS[1]
    hair = ('short', HAIR['dark'])
    width, cx = 260, 100
    shadow = (-62, 150)
    badge = tint(PAL['tomato'], 0.6)
    face_opts = {'smile': 'open'}
    SHIRT = tint(PAL['sky'], 0.3)

    def legs(self, p):
        kit.legs(p, shade(PAL['wood'], 0.35), SHOE)

    def body(self, p):
        kit.torso(p, self.SHIRT)
        apron = 'M-36,246 L36,246 L40,300 L60,388 Q0,398 -60,388 L-40,300 Z'
        p.paint(path(apron), PAL['cream'], drop=(8, 4))
        clipped(p, path(apron), lambda: p.raw('<g fill="%s">%s</g>' % (
            PAL['tomato'], ''.join(rect(x, 240, 12, 160) for x in range(-56, 60, 24)))))
        p.outline(path(apron))
        p.line('M-34,248 Q-30,226 -20,216 M34,248 Q30,226 20,216', PAL['tomato'], 6)
        p.line('M-62,300 L-40,300 M40,300 L62,300', PAL['cream'], 8)

    def head_extras(self, p):
        kit.moustache(p, HAIR['dark'])

    def hat(self, p):
        return kit.flat_cap(p, PAL['grass'])

    def arms(self, p):
        left = kit.sleeve(p, 'down', -1, self.SHIRT)
        kit.hand(p, left, self.skin)
        right = kit.sleeve(p, [(52, 236), (80, 280), (90, 316)], 1, self.SHIRT)
        props.shopping_basket(p, 92, 318)
        kit.hand(p, right, self.skin)


class Postman(Helper):
    skin = SKINS[0]
    hair = ('long', HAIR['auburn'])
    width, cx = 236, 116
    shadow = (-64, 64)
    badge = tint(PAL['sun'], 0.5)
    face_opts = {'lashes': True}

    def legs(self, p):
        kit.legs(p, PAL['ocean'], SHOE)

    def body(self, p):
        kit.torso(p, PAL['sun'])
        p.paint(path('M-34,216 Q0,234 34,216 L40,232 Q0,252 -40,232 Z'), PAL['ocean'], drop=None)
        p.ink('M0,244 L0,342', 3.5, shade(PAL['sun'], 0.35))
        props.satchel(p, shade(PAL['wood'], 0.2), PAL['wood'])

    def hat(self, p):
        def envelope(x, y):
            p.paint(rect(x - 14, y - 9, 28, 19, 2), PAL['sun'], drop=None, sw=3)
            p.ink('M%s,%s L%s,%s L%s,%s' % (x - 14, y - 9, x, y + 2, x + 14, y - 9), 3)
        return kit.peaked_cap(p, PAL['ocean'], PAL['sun'], badge=envelope)

    def arms(self, p):
        pose = [(52, 236), (80, 290), (52, 318)]
        left = kit.sleeve(p, pose, -1, PAL['sun'])
        right = kit.sleeve(p, pose, 1, PAL['sun'])
        props.parcel(p, 0, 336)
        kit.hand(p, left, self.skin)
        kit.hand(p, right, self.skin)


CAST = {
    'policeofficer': PoliceOfficer(), 'mechanic': Mechanic(), 'doctor': Doctor(),
    'plumber': Plumber(), 'baker': Baker(), 'farmer': Farmer(), 'fireman': Fireman(),
    'teacher': Teacher(), 'garbagecollector': GarbageCollector(), 'gardner': Gardener(),
    'grocer': Grocer(), 'postman': Postman(),
}

_missing = [key for key in KEYS if key not in CAST]
if _missing:
    sys.exit('cast.py: no figure for ' + ', '.join(_missing) +
             ' (a Helper subclass here and its line in CAST)')

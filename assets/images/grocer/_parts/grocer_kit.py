"""Shared drawing kit of the grocer pictures.

Every grocer family script imports this module, so the palette, the ink
outline and the drawings of the six grocery kinds live in one place: the belt
items and the keypad-screen pictures of a kind are the same drawing at two
sizes, and nothing is copied between files.
"""

INK = "#3D2B3D"

# One light and one shadow tone per base colour of the house palette.
TOMATO, TOMATO_LIGHT, TOMATO_DARK = "#F0624D", "#FF9C8C", "#C7473A"
SUN, SUN_LIGHT, SUN_DARK = "#FFD25A", "#FFE9A3", "#E3A92E"
PLUM, PLUM_LIGHT, PLUM_DARK = "#845EC2", "#B79BE6", "#5E3F96"
OCEAN, OCEAN_LIGHT, OCEAN_DARK = "#2C73D2", "#7FB0EE", "#1D4F99"
BERRY, BERRY_LIGHT, BERRY_DARK = "#D65DB1", "#F2A9DC", "#A93F88"
GRASS, GRASS_LIGHT, GRASS_DARK = "#7BC96F", "#B4E3A8", "#56A24B"
WOOD, WOOD_LIGHT, WOOD_DARK = "#B9835A", "#D9AA82", "#8C5E3C"
CREAM, CREAM_DARK = "#FFF4D6", "#EAD9AE"
SAND = "#F3D9A4"
STONE, STONE_LIGHT, STONE_DARK = "#A7A9AC", "#CFD1D3", "#7E8083"

# Stroke width of the ink outline at the size the belt shows an item.
LINE = 4


def svg_document(width, height, body, view_box=None, defs=""):
    """Wraps drawing code in an SVG document of the given pixel size."""
    view_box = view_box or f"0 0 {width} {height}"
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="{view_box}">\n<defs>{defs}</defs>\n{body}\n</svg>\n'
    )


def soft_shadow_filter(fid, blur):
    """A blur filter for contact shadows (feDropShadow renders nothing in librsvg)."""
    return (
        f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
        f'<feGaussianBlur stdDeviation="{blur}"/></filter>'
    )


def contact_shadow(cx, cy, rx, ry, fid="contact"):
    return (
        f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{INK}" '
        f'opacity="0.28" filter="url(#{fid})"/>'
    )


# --- the six grocery kinds --------------------------------------------------
# Each drawing is made in its own design box (width, height, floor y): the box
# is the size the belt shows it at, the floor is where its contact shadow sits.
# Shapes differ strongly between the kinds of one variation (round apple,
# long curved banana, clustered grapes; tall carton, short cup, flat wedge) and
# so do their lightness values, so colour is never the only cue.

def _apple():
    body = ("M48 30 C38 18 8 20 8 54 C8 80 26 97 40 95 C44 94 46 92 48 92 "
            "C50 92 52 94 56 95 C70 97 88 80 88 54 C88 20 58 18 48 30 Z")
    return f'''
<clipPath id="appleClip"><path d="{body}"/></clipPath>
<path d="{body}" fill="{TOMATO}"/>
<g clip-path="url(#appleClip)">
  <path d="M96 30 C80 60 70 84 40 100 L100 100 Z" fill="{TOMATO_DARK}"/>
  <ellipse cx="28" cy="48" rx="7" ry="13" transform="rotate(20 28 48)" fill="{TOMATO_LIGHT}"/>
</g>
<path d="{body}" fill="none" stroke="{INK}" stroke-width="{LINE}" stroke-linejoin="round"/>
<path d="M48 31 C48 22 50 15 55 9" fill="none" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>
<path d="M48 31 C48 22 50 15 55 9" fill="none" stroke="{WOOD}" stroke-width="4" stroke-linecap="round"/>
<path d="M55 20 C61 9 74 7 82 11 C77 22 64 26 55 20 Z" fill="{GRASS}" stroke="{INK}"
      stroke-width="3" stroke-linejoin="round"/>
<path d="M58 19 C65 15 71 13 77 12" fill="none" stroke="{GRASS_DARK}" stroke-width="2" stroke-linecap="round"/>
'''


def _banana():
    body = ("M9 20 C14 68 78 94 115 36 L120 25 C114 24 108 28 104 32 "
            "C80 54 42 50 21 15 Z")
    return f'''
<clipPath id="bananaClip"><path d="{body}"/></clipPath>
<path d="{body}" fill="{SUN}"/>
<g clip-path="url(#bananaClip)">
  <path d="M0 30 C20 80 84 96 124 34 L124 90 L0 90 Z" fill="{SUN_DARK}" transform="translate(0 -10)"/>
  <path d="M22 22 C44 52 80 56 104 38" fill="none" stroke="{SUN_LIGHT}" stroke-width="6" stroke-linecap="round"/>
</g>
<path d="{body}" fill="none" stroke="{INK}" stroke-width="{LINE}" stroke-linejoin="round"/>
<path d="M113 29 L121 16" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>
<path d="M113 29 L121 16" stroke="{WOOD_DARK}" stroke-width="4" stroke-linecap="round"/>
<circle cx="13" cy="20" r="4.5" fill="{INK}"/>
'''


def _grapes():
    # Drawn from the back rows to the front, so each grape overlaps the one behind.
    rows = [(34, [24, 42, 60, 78]), (51, [33, 51, 69]), (67, [42, 60]),
            (66, [24, 78]), (82, [33, 51, 69]), (97, [51])]
    grapes = []
    for y, xs in rows:
        for x in xs:
            grapes.append(
                f'<circle cx="{x}" cy="{y}" r="11" fill="{PLUM}" stroke="{INK}" stroke-width="3"/>'
                f'<path d="M{x + 4} {y + 9} A10 10 0 0 0 {x + 10} {y + 1}" fill="none" '
                f'stroke="{PLUM_DARK}" stroke-width="3" stroke-linecap="round"/>'
                f'<circle cx="{x - 4}" cy="{y - 4}" r="3.2" fill="{PLUM_LIGHT}"/>')
    return f'''
<path d="M50 25 C50 17 53 11 58 6" fill="none" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>
<path d="M50 25 C50 17 53 11 58 6" fill="none" stroke="{WOOD}" stroke-width="4" stroke-linecap="round"/>
<path d="M56 16 C64 4 80 4 88 10 C82 22 66 26 56 16 Z" fill="{GRASS}" stroke="{INK}"
      stroke-width="3" stroke-linejoin="round"/>
{''.join(grapes)}
'''


def _milk():
    return f'''
<path d="M60 44 L74 34 L74 112 L60 122 Z" fill="{OCEAN_DARK}" stroke="{INK}" stroke-width="{LINE}" stroke-linejoin="round"/>
<path d="M60 44 L74 34 L67 18 Z" fill="{OCEAN_LIGHT}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
<rect x="12" y="44" width="48" height="78" rx="3" fill="#FBF7EE"/>
<path d="M12 84 C22 78 30 90 40 84 C48 79 54 84 60 82 L60 119 Q60 122 57 122 L15 122 Q12 122 12 119 Z" fill="{OCEAN}"/>
<path d="M36 92 C36 92 28 102 28 107 A8 8 0 0 0 44 107 C44 102 36 92 36 92 Z" fill="#FBF7EE" stroke="{INK}" stroke-width="2.5"/>
<path d="M18 52 L18 74" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" opacity="0.9"/>
<rect x="12" y="44" width="48" height="78" rx="3" fill="none" stroke="{INK}" stroke-width="{LINE}"/>
<path d="M12 44 L20 20 L67 18 L60 44 Z" fill="{OCEAN_LIGHT}" stroke="{INK}" stroke-width="{LINE}" stroke-linejoin="round"/>
<rect x="18" y="9" width="50" height="11" rx="3" fill="{OCEAN}" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>
'''


def _yoghurt():
    cup = "M14 32 L74 32 L66 86 Q65 90 61 90 L27 90 Q23 90 22 86 Z"
    return f'''
<clipPath id="cupClip"><path d="{cup}"/></clipPath>
<path d="{cup}" fill="{CREAM}"/>
<g clip-path="url(#cupClip)">
  <rect x="0" y="46" width="88" height="30" fill="{BERRY}"/>
  <path d="M60 30 L80 30 L72 96 L54 96 Z" fill="{INK}" opacity="0.12"/>
</g>
<path d="M44 50 C52 50 56 56 54 63 C52 69 47 73 44 74 C41 73 36 69 34 63 C32 56 36 50 44 50 Z"
      fill="{TOMATO}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>
<path d="M38 50 L44 46 L50 50 L44 53 Z" fill="{GRASS}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>
<circle cx="40" cy="59" r="1.6" fill="{SUN_LIGHT}"/><circle cx="47" cy="58" r="1.6" fill="{SUN_LIGHT}"/>
<circle cx="44" cy="65" r="1.6" fill="{SUN_LIGHT}"/><circle cx="50" cy="64" r="1.6" fill="{SUN_LIGHT}"/>
<path d="{cup}" fill="none" stroke="{INK}" stroke-width="{LINE}" stroke-linejoin="round"/>
<rect x="7" y="22" width="74" height="13" rx="6" fill="{BERRY_LIGHT}" stroke="{INK}" stroke-width="{LINE}"/>
<path d="M78 26 C86 22 88 30 82 32" fill="{BERRY_LIGHT}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
<path d="M16 27 L40 27" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" opacity="0.8"/>
'''


def _cheese():
    # Mirrored so the tall end of the wedge is on the left: on the dairy belts a yoghurt pot
    # stands just to the right of two wedges, and the tall end is what makes a wedge countable.
    front = "M6 58 L92 16 L92 72 Q92 74 90 74 L8 74 Q6 74 6 72 Z"
    return f'''<g transform="translate(110 0) scale(-1 1)">
<path d="M92 16 L104 24 L104 70 Q104 73 101 73 L92 74 Z" fill="{SUN_DARK}" stroke="{INK}"
      stroke-width="{LINE}" stroke-linejoin="round"/>
<clipPath id="cheeseClip"><path d="{front}"/></clipPath>
<path d="{front}" fill="{SUN}"/>
<g clip-path="url(#cheeseClip)">
  <path d="M6 58 L92 16 L92 24 L6 66 Z" fill="{SUN_LIGHT}"/>
  <ellipse cx="70" cy="44" rx="8" ry="7" fill="{SUN_DARK}"/>
  <ellipse cx="48" cy="60" rx="6" ry="5" fill="{SUN_DARK}"/>
  <ellipse cx="78" cy="64" rx="5" ry="4.5" fill="{SUN_DARK}"/>
  <ellipse cx="26" cy="68" rx="5" ry="4" fill="{SUN_DARK}"/>
  <ellipse cx="62" cy="72" rx="7" ry="4" fill="{SUN_DARK}"/>
</g>
<path d="{front}" fill="none" stroke="{INK}" stroke-width="{LINE}" stroke-linejoin="round"/>
<circle cx="99" cy="44" r="3.5" fill="{WOOD}" opacity="0.7"/>
</g>
'''


# name: (drawing, box width, box height, floor y of the contact shadow, shadow rx)
KINDS = {
    "apple": (_apple, 96, 104, 98, 30),
    "banana": (_banana, 132, 86, 80, 44),
    "grapes": (_grapes, 104, 112, 106, 30),
    "milk": (_milk, 84, 130, 124, 32),
    "yoghurt": (_yoghurt, 88, 98, 92, 28),
    "cheese": (_cheese, 110, 84, 76, 44),
}


def item_svg(name, scale=1.0, with_shadow=True):
    """The picture of one grocery kind, drawn at `scale` times its belt size."""
    draw, width, height, floor, shadow_rx = KINDS[name]
    body = draw()
    defs = ""
    if with_shadow:
        defs = soft_shadow_filter("contact", 2.5)
        body = contact_shadow(width / 2, floor, shadow_rx, 5) + body
    out_w, out_h = round(width * scale), round(height * scale)
    return svg_document(out_w, out_h, body, view_box=f"0 0 {width} {height}", defs=defs)


def count_dots(count, cx, top, radius, pitch, fill, stroke_width=2):
    """Counting dots under a digit, laid out like a ten frame (rows of five).

    A child who cannot read the digit yet can still match the dots to the
    items counted on the belt.
    """
    dots = []
    rows = [min(count, 5), max(count - 5, 0)]
    for row, n in enumerate(rows):
        x0 = cx - (n - 1) * pitch / 2
        for i in range(n):
            dots.append(f'<circle cx="{x0 + i * pitch:.1f}" cy="{top + row * pitch:.1f}" r="{radius}" '
                        f'fill="{fill}" stroke="{INK}" stroke-width="{stroke_width}"/>')
    return "".join(dots)

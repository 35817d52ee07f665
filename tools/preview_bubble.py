#!/usr/bin/env python3
"""Compose a preview of the speech bubble in both of the corners the game uses.

The game builds the bubble from two pictures of the same size, both anchored at the same screen
corner, plus the helper's round thumbnail (a child of the lower picture) and a text label (a child
of the upper picture). For the bottom-left corner both pictures are flipped horizontally, for the
top-right corner vertically. This tool repeats that placement over the home-screen background
with a placeholder thumbnail and two lines of text, so the drawing can be checked against the
geometry without running the game.

    python3 tools/preview_bubble.py [-o OUT.png] [--text TEXT] [--helper KEY | --thumbnail PNG] [--boxes]

Without --thumbnail it uses the helper's built thumbnail from build/JobtownResources when there is
one, and a plain placeholder disc otherwise.

Needs rsvg-convert (librsvg) and ImageMagick's convert.
"""

import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMAGES = os.path.join(ROOT, "assets", "images")
BUILT = os.path.join(ROOT, "build", "JobtownResources", "images")
FONT = "/usr/share/fonts/opentype/cabin/Cabin-Bold.otf"
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"

SCREEN_W, SCREEN_H = 1363, 768
INK = "#3D2B3D"
TEXT_SIZE = 18
THUMB_SIZE = 130

# Placement the game uses, per corner: flips, which picture corner is the anchor, the
# normalised screen position of that anchor, and the normalised positions (from the picture's
# bottom-left, unaffected by the flip) of the thumbnail and the label centre.
CORNERS = {
    "bottom-left": dict(flop=True, flip=False, anchor=(0.0, 0.0), pos=(0.01, 0.01),
                        thumb=(0.12, 0.5), label=(0.61, 0.25)),
    "top-right": dict(flop=False, flip=True, anchor=(1.0, 1.0), pos=(0.99, 0.99),
                      thumb=(0.88, 0.5), label=(0.4, 0.65)),
}
LABEL_BOX = (0.75, 0.56)  # of the upper picture's size

DEFAULT_TEXT = "Would you like to help me decorate the cupcakes? Drag each topping onto a cupcake."


def run(*args):
    subprocess.run([str(a) for a in args], check=True)


def image_size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                         capture_output=True, text=True).stdout.split()
    return int(out[0]), int(out[1])


def render_svg(src, dst):
    run("rsvg-convert", src, "-o", dst)
    return dst


def find_picture(tmp, rel):
    """Render assets/images/<rel>.svg (or .jpg.svg) into tmp and return the PNG's path."""
    for suffix in (".svg", ".jpg.svg"):
        src = os.path.join(IMAGES, rel + suffix)
        if os.path.exists(src):
            return render_svg(src, os.path.join(tmp, rel.replace("/", "_") + ".png"))
    return None


def placeholder_thumbnail(tmp):
    path = os.path.join(tmp, "thumb.png")
    c = THUMB_SIZE / 2
    run(CONVERT, "-size", f"{THUMB_SIZE}x{THUMB_SIZE}", "xc:none",
        "-fill", "#D65DB1", "-stroke", INK, "-strokewidth", "4",
        "-draw", f"circle {c},{c} {c},4",
        "-fill", "#F9D7B5", "-stroke", INK, "-strokewidth", "3",
        "-draw", f"circle {c},{c + 8} {c},{c - 30}", path)
    return path


def label_picture(tmp, text, box_w, box_h, name):
    """The label: a box of the given size, text wrapped inside, aligned to its top-left."""
    path = os.path.join(tmp, name)
    run(CONVERT, "-background", "none", "-fill", INK, "-font", FONT,
        "-pointsize", TEXT_SIZE, "-size", f"{box_w}x{box_h}", "-gravity", "NorthWest",
        f"caption:{text}", path)
    return path


def to_image_coords(x, y, w, h, anchor):
    """Top-left pixel (ImageMagick, y down) of a w x h node at screen point (x, y) (y up)."""
    left = x - anchor[0] * w
    bottom = y - anchor[1] * h
    return round(left), round(SCREEN_H - bottom - h)


def compose(out, text, thumbnail, show_boxes):
    with tempfile.TemporaryDirectory() as tmp:
        below = find_picture(tmp, "common/dialog_bg_below")
        above = find_picture(tmp, "common/dialog_bg_above")
        if not below or not above:
            sys.exit("dialog_bg_below.svg / dialog_bg_above.svg not found under assets/images/common")
        bg = find_picture(tmp, "homescreen/home_screen_bg")
        thumb = thumbnail or placeholder_thumbnail(tmp)
        bw, bh = image_size(below)
        aw, ah = image_size(above)
        tw, th = image_size(thumb)
        box_w, box_h = round(LABEL_BOX[0] * aw), round(LABEL_BOX[1] * ah)
        label = label_picture(tmp, text, box_w, box_h, "label.png")

        cmd = [CONVERT]
        if bg:
            cmd += [bg, "-resize", f"{SCREEN_W}x{SCREEN_H}!"]
        else:
            cmd += ["-size", f"{SCREEN_W}x{SCREEN_H}", "xc:#8FD3F4"]
        for corner in CORNERS.values():
            flips = (["-flop"] if corner["flop"] else []) + (["-flip"] if corner["flip"] else [])
            sx, sy = corner["pos"][0] * SCREEN_W, corner["pos"][1] * SCREEN_H
            # screen position of each picture's bottom-left corner, y up
            bl_x = sx - corner["anchor"][0] * bw
            bl_y = sy - corner["anchor"][1] * bh
            lx, ly = to_image_coords(sx, sy, bw, bh, corner["anchor"])
            cmd += ["(", below, *flips, ")", "-geometry", f"+{lx}+{ly}", "-composite"]
            # thumbnail: child of the lower picture, centred at its normalised position
            tx = bl_x + corner["thumb"][0] * bw
            ty = bl_y + corner["thumb"][1] * bh
            gx, gy = to_image_coords(tx, ty, tw, th, (0.5, 0.5))
            cmd += [thumb, "-geometry", f"+{gx}+{gy}", "-composite"]
            ux, uy = to_image_coords(sx, sy, aw, ah, corner["anchor"])
            cmd += ["(", above, *flips, ")", "-geometry", f"+{ux}+{uy}", "-composite"]
            # label: child of the upper picture, box centred at its normalised position
            cx = bl_x + corner["label"][0] * aw
            cy = bl_y + corner["label"][1] * ah
            gx, gy = to_image_coords(cx, cy, box_w, box_h, (0.5, 0.5))
            if show_boxes:
                cmd += ["-fill", "none", "-stroke", "#F0624D", "-strokewidth", "1",
                        "-draw", f"rectangle {gx},{gy} {gx + box_w - 1},{gy + box_h - 1}"]
            cmd += [label, "-geometry", f"+{gx}+{gy}", "-composite"]
        cmd += ["-alpha", "off", out]
        run(*cmd)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("-o", "--output", default="/tmp/bubble_preview.png")
    ap.add_argument("--text", default=DEFAULT_TEXT)
    ap.add_argument("--thumbnail", help="a thumbnail PNG to use instead of the placeholder")
    ap.add_argument("--helper", default="baker", help="helper key whose built thumbnail to use")
    ap.add_argument("--boxes", action="store_true", help="outline the label's text box")
    args = ap.parse_args()
    thumbnail = args.thumbnail
    built = os.path.join(BUILT, "common", f"thumbnail_{args.helper}.png")
    if not thumbnail and os.path.exists(built):
        thumbnail = built
    compose(args.output, args.text, thumbnail, args.boxes)
    print(args.output)


if __name__ == "__main__":
    main()

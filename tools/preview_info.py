#!/usr/bin/env python3
"""Compose the info pages from the built pictures and json/iteminfo.json.

Places every picture where the info page puts it on the 1363 x 768 design screen:
the background centred; each object button centred on its normalised "pos"; the helper
figure (its box the picture's own size, anchored by its bottom-right corner at normalised
(0.95, 0.03)) with the picture drawn at 1.2 x from that same corner; the play button anchored
by its bottom-right corner at "HelpPos", normalised inside the figure's box; the back button
centred at (60, height - 60).

Writes OUTDIR/<key>.png and OUTDIR/all.png (a contact sheet), and prints every overlap between
objects, the figure, the play button and the back button, so a layout change can be checked
without looking at every picture.

    python3 tools/preview_info.py [--res BUILT_FOLDER] [-o OUTDIR] [--check] [KEY ...]

--check only checks (exit status 1 on a missing picture or sound, an overlap, or a page
missing from iteminfo.json) and writes no pictures.

BUILT_FOLDER defaults to build/JobtownResources (run tools/build_assets.py first).
Needs ImageMagick's convert and identify.
"""

import argparse
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
W, H = 1363, 768
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from helper_list import HELPERS as KEYS  # noqa: E402
FIGURE_AT = (0.95, 0.03)
FIGURE_SCALE = 1.2
BACK_CENTRE = (60, H - 60)
POINT = re.compile(r"^\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}$")


def point(text):
    """A point string as the page reads it; anything else is (0, 0)."""
    m = POINT.match(text or "")
    return (float(m.group(1)), float(m.group(2))) if m else (0.0, 0.0)


def size(path):
    if not os.path.exists(path):
        raise Missing(path)
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True,
                         text=True).stdout.split()
    return int(out[0]), int(out[1])


class Missing(Exception):
    """A picture the page names is not in the built folder."""


class Box:
    """A rectangle in screen points, y up from the bottom-left corner."""

    def __init__(self, name, x0, y0, x1, y1):
        self.name, self.x0, self.y0, self.x1, self.y1 = name, x0, y0, x1, y1

    def overlaps(self, other):
        return self.x0 < other.x1 and other.x0 < self.x1 and self.y0 < other.y1 and other.y0 < self.y1

    def outside_screen(self):
        return self.x0 < 0 or self.y0 < 0 or self.x1 > W or self.y1 > H


def layout(res, key, page):
    """Every picture of a page with its box; returns (draws, boxes)."""
    draws, boxes = [], []
    images = os.path.join(res, "images")
    bg = os.path.join(images, key, key + "_info_bg.png")
    draws.append((bg, 0, 0, 1.0))
    for item in page.get("Items", []):
        pic = os.path.join(images, key, item["name"] + ".png")
        w, h = size(pic)
        nx, ny = point(item["pos"])
        cx, cy = nx * W, ny * H
        box = Box(item["name"], cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2)
        draws.append((pic, box.x0, H - box.y1, 1.0))
        boxes.append(box)
    fig = os.path.join(images, "helpers", key + ".png")
    fw, fh = size(fig)
    right, bottom = FIGURE_AT[0] * W, FIGURE_AT[1] * H
    sw, sh = fw * FIGURE_SCALE, fh * FIGURE_SCALE
    draws.append((fig, right - sw, H - (bottom + sh), FIGURE_SCALE))
    # The figure as drawn; its body is narrower than the picture, so only overlaps with the
    # picture's middle 70 % count as covering the helper.
    inset = sw * 0.15
    boxes.append(Box("figure", right - sw + inset, bottom, right - inset, bottom + sh))
    help_pic = os.path.join(images, "common", "help_default.png")
    hw, hh = size(help_pic)
    hx, hy = point(page.get("HelpPos"))
    bx1, by0 = right - fw + hx * fw, bottom + hy * fh
    draws.append((help_pic, bx1 - hw, H - (by0 + hh), 1.0))
    play = Box("play", bx1 - hw, by0, bx1, by0 + hh)
    back_pic = os.path.join(images, "common", "back_normal.png")
    kw, kh = size(back_pic)
    draws.append((back_pic, BACK_CENTRE[0] - kw / 2, H - BACK_CENTRE[1] - kh / 2, 1.0))
    back = Box("back", BACK_CENTRE[0] - kw / 2, BACK_CENTRE[1] - kh / 2,
               BACK_CENTRE[0] + kw / 2, BACK_CENTRE[1] + kh / 2)
    return draws, boxes, play, back


def problems(boxes, play, back):
    found = []
    things = boxes + [back]
    for i, a in enumerate(things):
        if a.name != "figure" and a.outside_screen():
            found.append("%s is partly off the screen" % a.name)
        for b in things[i + 1:]:
            if a.overlaps(b):
                found.append("%s overlaps %s" % (a.name, b.name))
    for b in boxes:
        if b.name != "figure" and b.overlaps(play):
            found.append("%s overlaps the play button" % b.name)
    if play.outside_screen():
        found.append("the play button is partly off the screen")
    return found


def compose(draws, out):
    cmd = ["convert", "-size", "%dx%d" % (W, H), "xc:#888888"]
    for pic, x, y, scale in draws:
        cmd += ["(", pic]
        if scale != 1.0:
            cmd += ["-resize", "%d%%" % round(scale * 100)]
        cmd += [")", "-geometry", "%+d%+d" % (round(x), round(y)), "-composite"]
    subprocess.run(cmd + [out], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--res", default=os.path.join(ROOT, "build", "JobtownResources"))
    ap.add_argument("-o", "--out", default="/tmp/preview_info")
    ap.add_argument("--check", action="store_true",
                    help="only check the layout and the files (no pictures written)")
    ap.add_argument("keys", nargs="*")
    args = ap.parse_args()
    with open(os.path.join(args.res, "json", "iteminfo.json"), encoding="utf-8") as fh:
        pages = json.load(fh)
    os.makedirs(args.out, exist_ok=True)
    bad = 0
    keys = args.keys or KEYS
    for key in keys:
        if key not in pages:
            print("%s: no page in iteminfo.json" % key)
            bad += 1
            continue
        try:
            draws, boxes, play, back = layout(args.res, key, pages[key])
        except Missing as err:
            print("%s: missing %s" % (key, os.path.relpath(str(err), args.res)))
            bad += 1
            continue
        sounds = [os.path.join("sfx", key, item["name"] + ".mp3") for item in pages[key].get("Items", [])]
        sounds.append(os.path.join("sfx", key, "intro_with_hint.mp3"))
        silent = [s for s in sounds if not os.path.exists(os.path.join(args.res, s))]
        if silent:
            print("%s: missing %s" % (key, ", ".join(silent)))
            bad += 1
        if not args.check:
            compose(draws, os.path.join(args.out, key + ".png"))
        found = problems(boxes, play, back)
        bad += bool(found)
        print("%s: %s" % (key, "; ".join(found) if found else "ok"))
    made = [] if args.check else [os.path.join(args.out, k + ".png") for k in keys]
    made = [m for m in made if os.path.exists(m)]
    if len(made) > 1:
        subprocess.run(["montage"] + made + ["-tile", "3x", "-geometry", "681x384+4+4",
                                              os.path.join(args.out, "all.png")], check=True)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

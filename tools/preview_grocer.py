#!/usr/bin/env python3
"""Layout preview of the grocer game's pictures at the design resolution.

Renders every source under assets/images/grocer/ (plain SVGs and family
scripts) with rsvg-convert, then composes screenshots of the game's phases the
way the game places the pictures: normalised positions from the bottom-left
corner of the parent, anchors, pulse scales. The shared back button, speech
bubble, helper thumbnail and star are taken from assets/images/common/ when
they exist there, otherwise drawn as grey stand-ins.

    python3 tools/preview_grocer.py [--out DIR] [--guides]

Writes DIR/intro_<table>.png for every item table (the belt as the child first
sees it), DIR/answer_<table>.png (a key held down, its number on the screen
and every item of the asked kind at its largest pulse), DIR/end.png (belt
cleared, happy customer, stars), and DIR/tables.png, a sheet of all eight
tables. --guides outlines the speech bubble, the back button and each key's
touch area on top.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GROCER = os.path.join(ROOT, "assets", "images", "grocer")
COMMON = os.path.join(ROOT, "assets", "images", "common")
BUILT_COMMON = os.path.join(ROOT, "build", "JobtownResources", "images", "common")
FONT = "/usr/share/fonts/opentype/cabin/Cabin-Bold.otf"

W, H = 1363, 768

# The eight belt tables: (name, x %, y %) rows in creation order.
FRUIT = [
    [("apple", 62, 41), ("banana", 76, 41), ("grapes", 88, 42), ("banana", 92, 36),
     ("apple", 67, 35), ("apple", 74, 35), ("apple", 82, 36), ("banana", 57, 36)],
    [("banana", 62, 41), ("banana", 76, 41), ("grapes", 88, 42), ("banana", 92, 36),
     ("apple", 67, 35), ("apple", 74, 35), ("apple", 82, 36), ("banana", 57, 36)],
    [("grapes", 62, 41), ("apple", 75, 41), ("banana", 88, 42), ("grapes", 92, 36),
     ("apple", 67, 35), ("apple", 74, 35), ("apple", 82, 36), ("apple", 57, 36)],
    [("banana", 64, 41), ("apple", 75, 41), ("grapes", 86, 42), ("grapes", 92, 36),
     ("apple", 67, 35), ("grapes", 74, 35), ("apple", 82, 36), ("grapes", 57, 36)],
]
DAIRY = [
    [("cheese", 68, 39), ("milk", 60, 44), ("milk", 77, 45), ("cheese", 86, 39), ("milk", 95, 42),
     ("yoghurt", 71, 36), ("yoghurt", 89, 35), ("cheese", 81, 34), ("cheese", 60, 35)],
    [("yoghurt", 66, 40), ("milk", 59, 44), ("milk", 74, 46), ("milk", 85, 45), ("milk", 95, 43),
     ("yoghurt", 73, 36), ("yoghurt", 92, 35), ("cheese", 81, 34), ("cheese", 60, 33)],
    [("yoghurt", 62, 40), ("milk", 90, 47), ("yoghurt", 78, 40), ("cheese", 77, 33), ("yoghurt", 95, 36),
     ("cheese", 70, 39), ("yoghurt", 57, 35), ("yoghurt", 86, 35), ("cheese", 67, 33)],
    [("milk", 62, 47), ("milk", 90, 47), ("yoghurt", 78, 40), ("cheese", 77, 33), ("yoghurt", 95, 36),
     ("cheese", 70, 39), ("yoghurt", 57, 35), ("yoghurt", 86, 35), ("cheese", 67, 33)],
]
TABLES = {f"fruit{i + 1}": t for i, t in enumerate(FRUIT)}
TABLES.update({f"dairy{i + 1}": t for i, t in enumerate(DAIRY)})

INVITATION = "Would you like to help me count the items bought by this customer?"
CLOSING = "You dit it! That's a super happy customer"


def run(cmd):
    subprocess.run(cmd, check=True)


def render_all(png_dir):
    """Renders the grocer sources (and the shared corner pictures) into png_dir."""
    svg_dir = os.path.join(png_dir, "_svg")
    os.makedirs(svg_dir, exist_ok=True)
    sources = []
    for name in sorted(os.listdir(GROCER)):
        path = os.path.join(GROCER, name)
        if name.endswith(".family.py"):
            run([sys.executable, path, svg_dir])
        elif name.endswith(".svg"):
            shutil.copy(path, os.path.join(svg_dir, name))
    common_family = os.path.join(COMMON, "thumbnails.family.py")
    for name in ("back_normal.svg", "dialog_bg_below.svg", "dialog_bg_above.svg", "star1.svg"):
        if os.path.exists(os.path.join(COMMON, name)):
            shutil.copy(os.path.join(COMMON, name), os.path.join(svg_dir, "common_" + name))
    if os.path.exists(common_family):
        thumbs = os.path.join(png_dir, "_thumbs")
        if subprocess.run([sys.executable, common_family, thumbs]).returncode == 0:
            src = os.path.join(thumbs, "thumbnail_grocer.svg")
            if os.path.exists(src):
                shutil.copy(src, os.path.join(svg_dir, "common_thumbnail_grocer.svg"))
    for name in sorted(os.listdir(svg_dir)):
        base = name[:-4]
        if base.endswith(".jpg"):
            tmp = os.path.join(png_dir, base[:-4] + "_tmp.png")
            run(["rsvg-convert", os.path.join(svg_dir, name), "-o", tmp])
            run(["convert", tmp, "-quality", "90", os.path.join(png_dir, base)])
            os.remove(tmp)
        else:
            run(["rsvg-convert", os.path.join(svg_dir, name), "-o", os.path.join(png_dir, base + ".png")])
        sources.append(base)
    # A built common picture wins over our own render of its source.
    for name in ("back_normal", "dialog_bg_below", "dialog_bg_above", "star1"):
        built = os.path.join(BUILT_COMMON, name + ".png")
        if os.path.exists(built):
            shutil.copy(built, os.path.join(png_dir, "common_" + name + ".png"))
    return sources


# Pictures meant to run to their edges: the full-screen background and the
# counter, which continues past the screen's right edge. The customer's body
# runs off the bottom, which the counter covers.
EDGE_TO_EDGE = {"grocer_minigame_bg.jpg", "belt.png"}
OPEN_BOTTOM = {"customer_normal.png", "customer_happy.png"}
# Alpha a border pixel may have: the faint tail of a blurred contact shadow.
EDGE_ALPHA = 0.12


def check_edges(png_dir):
    """Warns about any picture whose drawing touches its border, i.e. was clipped."""
    clipped = []
    for name in sorted(os.listdir(png_dir)):
        if not name.endswith(".png") or name.startswith("common_") or name in EDGE_TO_EDGE:
            continue
        path = os.path.join(png_dir, name)
        w, h = size_of(path)
        crops = [f"{w}x1+0+0", f"1x{h}+0+0", f"1x{h}+{w - 1}+0"]
        if name not in OPEN_BOTTOM:
            crops.append(f"{w}x1+0+{h - 1}")
        for crop in crops:
            out = subprocess.run(["convert", path, "-alpha", "extract", "-crop", crop, "+repage",
                                  "-format", "%[fx:maxima]", "info:"],
                                 check=True, capture_output=True, text=True).stdout
            if float(out) > EDGE_ALPHA:
                clipped.append(name)
                break
    for name in clipped:
        print(f"drawing touches the edge (clipped?): {name}", file=sys.stderr)
    return clipped


def size_of(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                         capture_output=True, text=True).stdout
    w, h = out.split()
    return int(w), int(h)


class Screen:
    """Collects pictures placed like the engine does, then composes them."""

    def __init__(self, png_dir):
        self.png_dir = png_dir
        self.layers = []  # ImageMagick arguments, in drawing order

    def path(self, name):
        return os.path.join(self.png_dir, name)

    def place(self, name, x, y, anchor=(0.5, 0.5), scale=1.0, flip_x=False, flip_y=False):
        """Places picture `name` with its anchor at screen point (x, y), y up.

        Returns the placed box (left, bottom, width, height) in screen points,
        for children that position themselves inside it.
        """
        path = self.path(name)
        if not os.path.exists(path):
            print(f"missing picture: {name}", file=sys.stderr)
            return (x, y, 0, 0)
        w, h = size_of(path)
        sw, sh = w * scale, h * scale
        left = x - anchor[0] * sw
        bottom = y - anchor[1] * sh
        top = H - (bottom + sh)
        args = ["(", path]
        if scale != 1.0:
            args += ["-resize", f"{round(sw)}x{round(sh)}!"]
        if flip_x:
            args.append("-flop")
        if flip_y:
            args.append("-flip")
        args += [")", "-geometry", f"+{round(left)}+{round(top)}", "-composite"]
        self.layers += args
        return (left, bottom, w, h)

    def child(self, parent_box, name, nx, ny, **kw):
        left, bottom, w, h = parent_box
        return self.place(name, left + nx * w, bottom + ny * h, **kw)

    def stand_in(self, x, y, w, h, colour, anchor=(0.5, 0.5), circle=False):
        left, top = x - anchor[0] * w, H - (y - anchor[1] * h + h)
        shape = (f"circle {left + w / 2},{top + h / 2} {left + w / 2},{top}" if circle
                 else f"roundrectangle {left},{top} {left + w},{top + h} 16,16")
        self.layers += ["-fill", colour, "-stroke", "#3D2B3D", "-strokewidth", "3", "-draw", shape]
        return (left, H - top - h, w, h)

    def text(self, box, text):
        """The speech-bubble label: 75 % x 56 % of the bubble, centred at `box`'s point."""
        cx, cy, bw, bh = box
        tw, th = round(0.75 * bw), round(0.56 * bh)
        left, top = cx - tw / 2, H - (cy + th / 2)
        self.layers += ["(", "-size", f"{tw}x{th}", "-background", "none", "-fill", "#3D2B3D",
                        "-font", FONT, "-pointsize", "18", "-gravity", "NorthWest",
                        f"caption:{text}", ")", "+gravity",
                        "-geometry", f"+{round(left)}+{round(top)}", "-composite"]

    def outline(self, left, bottom, w, h, colour, circle=False):
        top = H - bottom - h
        shape = (f"circle {left + w / 2},{top + h / 2} {left + w / 2},{top}" if circle
                 else f"rectangle {left},{top} {left + w},{top + h}")
        self.layers += ["-fill", "none", "-stroke", colour, "-strokewidth", "2", "-draw", shape]

    def write(self, out):
        run(["convert", "-size", f"{W}x{H}", "xc:#888888"] + self.layers + [out])


def compose(png_dir, out, table, phase, guides):
    s = Screen(png_dir)
    s.place("grocer_minigame_bg.jpg", W * 0.5, H * 0.5)

    # The answer shot asks for the first kind; at the end the last kind stays on the screen.
    kinds = sorted({name for name, _, _ in table})
    asked = kinds[-1] if phase == "end" else kinds[0]
    answer = sum(1 for name, _, _ in table if name == asked)

    keypad = s.place("keypad.png", W * 0.21, H * 0.47)
    if phase in ("answer", "end"):
        s.child(keypad, f"display_{answer}.png", 0.75, 0.8)
    s.child(keypad, f"display_{asked}.png", 0.44, 0.795)
    key_boxes = []
    for k in range(1, 10):
        x = 0.25 + 0.25 * ((k - 1) % 3)
        y = 0.565 - 0.16 * ((k - 1) // 3)
        picture = f"keypad_pressed_{k}.png" if phase == "answer" and k == answer else f"keypad_{k}.png"
        key_boxes.append(s.child(keypad, picture, x, y))

    customer = s.place("customer_happy.png" if phase == "end" else "customer_normal.png", W * 0.76, H * 0.62)
    s.place("belt.png", W * 0.458, 0, anchor=(0, 0))
    if phase != "end":
        for name, px, py in table:
            pulse = 1.5 if phase == "answer" and name == asked else 1.0
            s.place(f"{name}.png", W * px * 0.01, H * py * 0.01, scale=pulse)

    if phase == "end":
        stars = random.Random(7)
        cl, cb, cw, ch = customer
        for _ in range(10):
            sx = cl + cw / 2 + stars.uniform(-cw / 2, cw / 2)
            sy = cb + ch / 2 + stars.uniform(-ch / 2, ch / 2)
            if os.path.exists(s.path("common_star1.png")):
                s.place("common_star1.png", sx, sy, scale=stars.uniform(0.2, 0.7))
            else:
                s.stand_in(sx, sy, 30, 30, "#FFFFFF", circle=True)

    # The shared frame: speech bubble top-right (flipped vertically), back button.
    bubble_w, bubble_h = 600, 200
    if os.path.exists(s.path("common_dialog_bg_below.png")):
        lower = s.place("common_dialog_bg_below.png", W * 0.99, H * 0.99, anchor=(1, 1), flip_y=True)
        bubble_w, bubble_h = lower[2], lower[3]
    else:
        lower = s.stand_in(W * 0.99, H * 0.99, bubble_w, bubble_h, "#FFF4D6", anchor=(1, 1))
    if os.path.exists(s.path("common_thumbnail_grocer.png")):
        s.child(lower, "common_thumbnail_grocer.png", 0.88, 0.5)
    else:
        left, bottom, w, h = lower
        s.stand_in(left + 0.88 * w, bottom + 0.5 * h, 130, 130, "#B9835A", circle=True)
    if os.path.exists(s.path("common_dialog_bg_above.png")):
        upper = s.place("common_dialog_bg_above.png", W * 0.99, H * 0.99, anchor=(1, 1), flip_y=True)
    else:
        upper = lower
    ul, ub, uw, uh = upper
    s.text((ul + 0.4 * uw, ub + 0.65 * uh, uw, uh), CLOSING if phase == "end" else INVITATION)
    if os.path.exists(s.path("common_back_normal.png")):
        s.place("common_back_normal.png", 60, H - 60)
    else:
        s.stand_in(60, H - 60, 90, 90, "#FFD25A", circle=True)

    if guides:
        s.outline(W * 0.99 - bubble_w, H * 0.99 - bubble_h, bubble_w, bubble_h, "#D65DB1")
        s.outline(15, H - 105, 90, 90, "#D65DB1", circle=True)
        for box in key_boxes:
            s.outline(*box, "#2C73D2")
        s.outline(*customer, "#845EC2")
    s.write(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="/tmp/preview_grocer")
    parser.add_argument("--guides", action="store_true")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as png_dir:
        render_all(png_dir)
        check_edges(png_dir)
        shots = []
        for name, table in TABLES.items():
            for phase in ("intro", "answer"):
                out = os.path.join(args.out, f"{phase}_{name}.png")
                compose(png_dir, out, table, phase, args.guides)
                if phase == "intro":
                    shots.append(out)
        compose(png_dir, os.path.join(args.out, "end.png"), TABLES["dairy1"], "end", args.guides)
        run(["montage", "-geometry", "682x384+4+4", "-tile", "2x"] + shots
            + [os.path.join(args.out, "tables.png")])
    print(f"wrote previews to {args.out}")


if __name__ == "__main__":
    main()

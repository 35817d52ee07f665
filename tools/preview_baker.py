#!/usr/bin/env python3
"""Compose the baker game's screens from its rendered pictures, without running the game.

Places every picture at the position, anchor and scale the game gives it on the 1363 x 768
design screen, for each phase and both flavour sets:

    frosting    the tray is in, the frosting plates wait at the right
    dragging    one cupcake frosted, a frosting held exactly over the next cupcake's centre
    topping     all frosted, topping cards in, one topping placed, one held over a cupcake
    end         the tray at the centre at 1.1 x, all done, a few stars, the closing line

Each phase is written twice: NAME.png as the child sees it and NAME_guides.png with the
layout drawn over it (accepted drop circles of 50 points around the plain cupcakes, the
10 %..90 % box a dragged item is kept in, the bubble's and back button's areas).

    python3 tools/preview_baker.py [-o OUTDIR]      (default /tmp/preview_baker)

Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert. The back button and the speech
bubble come from images/common/ when their sources exist; otherwise grey boxes of their size
stand in.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMAGES = os.path.join(ROOT, "assets", "images")
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
FONT = "/usr/share/fonts/opentype/cabin/Cabin-Bold.otf"
W, H = 1363, 768
DROP = 50           # points: how near a drop must land to a cupcake's centre
INVITATION = "Would you like to help me complete the decorations on these goodies?"
CLOSING = "Well done! Now these cupcakes are ready for delivery."
VARIATIONS = {
    "a": (["red", "yellow"], ["blue_bird", "green_bird"]),
    "b": (["pink", "cream"], ["kiwi", "strawberry"]),
}
PATTERN = [0, 1, 0, 1]


def run(cmd, **kw):
    subprocess.run(cmd, check=True, **kw)


def png_size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True,
                         text=True).stdout.split()
    return int(out[0]), int(out[1])


class Pictures:
    """Renders the sources this preview needs into a scratch folder, once."""

    def __init__(self, scratch):
        self.dir = scratch
        fam = os.path.join(scratch, "family")
        baker = os.path.join(IMAGES, "baker")
        run([sys.executable, os.path.join(baker, "baker.family.py"), fam], cwd=baker)
        sources = {f[:-4]: os.path.join(fam, f) for f in os.listdir(fam) if f.endswith(".svg")}
        for f in os.listdir(baker):
            if f.endswith(".svg") and not f.endswith(".jpg.svg"):
                sources[f[:-4]] = os.path.join(baker, f)
        self.paths = {}
        for name, src in sources.items():
            self.paths[name] = self._render(src, name)
        for name in ["back_normal", "dialog_bg_below", "dialog_bg_above", "star1"]:
            src = os.path.join(IMAGES, "common", name + ".svg")
            if os.path.exists(src):
                self.paths["common/" + name] = self._render(src, "common_" + name)
        thumbs = os.path.join(IMAGES, "common", "thumbnails.family.py")
        if os.path.exists(thumbs):
            tdir = os.path.join(scratch, "thumbs")
            try:
                run([sys.executable, thumbs, tdir], cwd=os.path.dirname(thumbs),
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                src = os.path.join(tdir, "thumbnail_baker.svg")
                if os.path.exists(src):
                    self.paths["common/thumbnail_baker"] = self._render(src, "thumbnail_baker")
            except subprocess.CalledProcessError:
                pass
        for name, size in [("common/back_normal", (100, 100)), ("common/dialog_bg_below", (600, 200)),
                           ("common/dialog_bg_above", (600, 200)), ("common/star1", (64, 64)),
                           ("common/thumbnail_baker", (130, 130))]:
            if name not in self.paths:   # stand-in of the expected size
                path = os.path.join(scratch, name.replace("/", "_") + "_standin.png")
                run([CONVERT, "-size", f"{size[0]}x{size[1]}", "xc:#9A9A9A80", path])
                self.paths[name] = path

    def _render(self, src, name):
        out = os.path.join(self.dir, name.replace("/", "_") + ".png")
        run(["rsvg-convert", src, "-o", out])
        return out

    def __getitem__(self, name):
        return self.paths[name]


class Node:
    """A sprite as the engine places it: position in the parent's content box (from its
    bottom-left corner), anchor, scale, optional horizontal flip."""

    def __init__(self, pics, picture, pos=(0, 0), anchor=(0.5, 0.5), scale=1.0, flop=False,
                 normalised=False, visible=True, size=None):
        self.picture = pics[picture] if picture else None
        self.size = size or (png_size(self.picture) if self.picture else (0, 0))
        self.pos, self.anchor, self.scale, self.flop = pos, anchor, scale, flop
        self.normalised, self.visible = normalised, visible
        self.children = []

    def add(self, child):
        self.children.append(child)
        return child

    def walk(self, to_world=lambda x, y: (x, y), parent_size=(W, H), world_scale=1.0):
        """Yields (node, world x of left edge, world y of bottom edge, total scale)."""
        px, py = self.pos
        if self.normalised:
            px, py = px * parent_size[0], py * parent_size[1]
        scale = world_scale * self.scale
        ox = px - self.anchor[0] * self.size[0] * self.scale
        oy = py - self.anchor[1] * self.size[1] * self.scale
        left, bottom = to_world(ox, oy)
        if self.visible:
            yield self, left, bottom, scale

        def child_to_world(x, y, ox=ox, oy=oy, s=self.scale):
            return to_world(ox + x * s, oy + y * s)
        for child in self.children:
            yield from child.walk(child_to_world, self.size, scale)


def visible_box(path):
    """(left, top, width, height) of the picture's non-transparent pixels, y down."""
    out = subprocess.run(["identify", "-format", "%@", path], check=True, capture_output=True,
                         text=True).stdout.strip()
    size, x, y = out.replace("+", " ").split()
    w, h = size.split("x")
    return int(x), int(y), int(w), int(h)


def world_centre(node, placed):
    for n, left, bottom, scale in placed:
        if n is node:
            return left + n.size[0] * scale / 2, bottom + n.size[1] * scale / 2
    raise KeyError


def compose(placed, out, extra=()):
    cmd = [CONVERT, "-size", f"{W}x{H}", "xc:#777777"]
    for node, left, bottom, scale in placed:
        if not node.picture:
            continue
        w, h = round(node.size[0] * scale), round(node.size[1] * scale)
        top = H - (bottom + node.size[1] * scale)
        cmd += ["(", node.picture]
        if node.flop:
            cmd += ["-flop"]
        if scale != 1.0:
            cmd += ["-resize", f"{w}x{h}!"]
        cmd += [")", "-geometry", f"+{round(left)}+{round(top)}", "-composite"]
    cmd += list(extra)
    cmd += [out]
    run(cmd)


def label(text, bubble_left, bubble_bottom):
    """The bubble's text as the game sets it: Cabin Bold 18, box 75 % x 56 % of the upper
    picture, centred at its normalised (0.61, 0.25), left and top aligned, wrapped."""
    bw, bh = 600, 200
    tw, th = int(bw * 0.75), int(bh * 0.56)
    cx, cy = bubble_left + 0.61 * bw, bubble_bottom + 0.25 * bh
    left, top = cx - tw / 2, H - (cy + th / 2)
    return ["(", "-background", "none", "-fill", "#3D2B3D", "-font", FONT, "-pointsize", "18",
            "-size", f"{tw}x{th}", "-gravity", "NorthWest", f"caption:{text}", ")",
            "-gravity", "NorthWest", "-geometry", f"+{round(left)}+{round(top)}", "-composite"]


class Scene:
    def __init__(self, pics, frostings, toppings):
        self.pics, self.frostings, self.toppings = pics, frostings, toppings
        self.bg = Node(pics, "baker_minigame_bg", (0.5, 0.5), normalised=True)
        self.tray = self.bg.add(Node(pics, "baker_minigame_tray", (0.435 * W, 0.52 * H)))
        self.models, self.plain = [], []
        tw, th = self.tray.size
        for i, k in enumerate(PATTERN):
            m = self.tray.add(Node(pics, f"{frostings[k]}_cupcake", ((15 + 24 * i) / 100 * tw, 0.72 * th)))
            m.add(Node(pics, f"{toppings[k]}_topping", (0.49, 0.52), normalised=True))
            self.models.append(m)
        for i, k in enumerate(PATTERN):
            p = self.tray.add(Node(pics, "unfinished_cupcake", ((15 + 24 * i) / 100, 0.28), normalised=True))
            p.add(Node(pics, f"{toppings[k]}_topping", (0.49, 0.52), normalised=True, visible=False))
            self.plain.append(p)
        self.top_nodes = []     # panels and held items, above the tray

    def frost(self, i):
        p = self.plain[i]
        p.picture = self.pics[f"{self.frostings[PATTERN[i]]}_cupcake"]

    def top(self, i):
        self.plain[i].children[0].visible = True

    def frosting_panels(self):
        for k, y in enumerate([0.65, 0.35]):
            panel = Node(self.pics, "frosting_base", (0.92, y), normalised=True)
            panel.add(Node(self.pics, f"{self.frostings[k]}_frosting", (0.5, 0.5), normalised=True))
            self.top_nodes.append(panel)

    def topping_panels(self):
        for k, y in enumerate([0.65, 0.35]):
            panel = Node(self.pics, f"{self.toppings[k]}_topping_white_bg", (0.92, y), normalised=True)
            panel.add(Node(self.pics, f"{self.toppings[k]}_topping", (0.5, 0.5), normalised=True))
            self.top_nodes.append(panel)

    def held(self, picture, world_xy):
        self.top_nodes.append(Node(self.pics, picture, world_xy))

    def placed(self):
        out = list(self.bg.walk())
        for n in self.top_nodes:
            out += list(n.walk())
        return out


def ui(pics, back=True):
    """Back button (centre (60, H - 60)) and the bubble in the bottom-left corner, flipped."""
    nodes = []
    if back:
        nodes.append(Node(pics, "common/back_normal", (60, H - 60)))
    below = Node(pics, "common/dialog_bg_below", (0.01 * W, 0.01 * H), anchor=(0, 0), flop=True)
    below.add(Node(pics, "common/thumbnail_baker", (0.12, 0.5), normalised=True))
    above = Node(pics, "common/dialog_bg_above", (0.01 * W, 0.01 * H), anchor=(0, 0), flop=True)
    nodes += [below, above]
    placed = []
    for n in nodes:
        placed += list(n.walk())
    return placed


def guides(scene, placed):
    """Drop circles, the drag box and the reserved corners, in screen pixels (y down)."""
    g = ["-fill", "none", "-strokewidth", "3"]
    for p in scene.plain:
        x, y = world_centre(p, placed)
        g += ["-stroke", "#E0004A", "-draw", f"circle {x:.0f},{H - y:.0f} {x + DROP:.0f},{H - y:.0f}",
              "-draw", f"circle {x:.0f},{H - y:.0f} {x + 3:.0f},{H - y:.0f}"]
    g += ["-stroke", "#0050E0", "-draw", f"rectangle {0.1 * W:.0f},{0.1 * H:.0f} {0.9 * W:.0f},{0.9 * H:.0f}"]
    g += ["-stroke", "#00A000", "-draw", f"rectangle {0.01 * W:.0f},{H - 0.01 * H - 200:.0f} "
                                         f"{0.01 * W + 600:.0f},{H - 0.01 * H:.0f}",
          "-draw", "rectangle 10,10 110,110"]
    return g


def stars(pics, tray_centre, tray_size, n=14, seed=3):
    """A still of the burst: stars within half the tray's size of its centre."""
    rnd = random.Random(seed)
    nodes = []
    for _ in range(n):
        x = tray_centre[0] + rnd.uniform(-0.5, 0.5) * tray_size[0]
        y = tray_centre[1] + rnd.uniform(-0.5, 0.5) * tray_size[1]
        s = max(0.1, 0.5 + rnd.uniform(-0.2, 0.2))
        nodes.append(Node(pics, "common/star1", (x, y), scale=s))
    placed = []
    for nd in nodes:
        placed += list(nd.walk())
    return placed


def build(pics, outdir):
    written = []
    for var, (frostings, toppings) in VARIATIONS.items():
        shots = {}

        s = Scene(pics, frostings, toppings)
        s.frosting_panels()
        shots["frosting"] = (s, INVITATION, True)

        s = Scene(pics, frostings, toppings)
        s.frosting_panels()
        s.frost(0)
        placed = s.placed()
        s.held(f"{frostings[PATTERN[1]]}_frosting", world_centre(s.plain[1], placed))
        shots["dragging"] = (s, INVITATION, True)

        s = Scene(pics, frostings, toppings)
        s.topping_panels()
        for i in range(4):
            s.frost(i)
        s.top(0)
        placed = s.placed()
        cx, cy = world_centre(s.plain[2], placed)
        s.held(f"{toppings[PATTERN[2]]}_topping", (cx + 30, cy + 20))   # a little off, still within 50
        shots["topping"] = (s, INVITATION, True)

        s = Scene(pics, frostings, toppings)
        for i in range(4):
            s.frost(i)
            s.top(i)
        s.tray.pos, s.tray.scale = (W / 2, H / 2), 1.1
        shots["end"] = (s, CLOSING, False)

        for name, (scene, text, back) in shots.items():
            placed = scene.placed()
            extra_nodes = []
            if name == "end":
                tray_w, tray_h = scene.tray.size
                extra_nodes = stars(pics, (W / 2, H / 2), (tray_w * 1.1, tray_h * 1.1))
            hud = ui(pics, back)
            all_nodes = placed + extra_nodes + hud
            text_args = label(text, 0.01 * W, 0.01 * H)
            clean = os.path.join(outdir, f"{var}_{name}.png")
            compose(all_nodes, clean, text_args)
            guided = os.path.join(outdir, f"{var}_{name}_guides.png")
            compose(all_nodes, guided, text_args + guides(scene, placed))
            written += [clean, guided]
    return written


def report(pics):
    """Numbers worth checking by eye, printed once."""
    s = Scene(pics, *VARIATIONS["a"])
    placed = s.placed()
    xs = [world_centre(p, placed) for p in s.plain]
    ms = [world_centre(m, placed) for m in s.models]
    cup = s.plain[0].size
    _, vtop, _, vh = visible_box(s.plain[0].picture)
    lowest = xs[0][1] - cup[1] / 2 + (cup[1] - vtop - vh)
    print(f"plain cupcake centres (world): {[(round(x), round(y)) for x, y in xs]}")
    print(f"model cupcake centres (world): {[(round(x), round(y)) for x, y in ms]}")
    gaps = [round(xs[i + 1][0] - xs[i][0]) for i in range(3)]
    print(f"neighbour spacing {gaps} points (must exceed {2 * DROP})")
    print(f"lowest drawn cupcake pixel above screen bottom: {round(lowest)} "
          f"(bubble top at {round(0.01 * H + 200)})")
    tl, tb, _ = next((l, b, sc) for n, l, b, sc in placed if n is s.tray)
    print(f"tray spans x {round(tl)}..{round(tl + s.tray.size[0])}, y {round(tb)}..{round(tb + s.tray.size[1])}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    ap.add_argument("-o", "--out", default="/tmp/preview_baker")
    args = ap.parse_args()
    for tool in ["rsvg-convert", "identify"]:
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (apt-get install librsvg2-bin imagemagick)")
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        pics = Pictures(scratch)
        report(pics)
        for path in build(pics, args.out):
            print(path)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Colour-safe play: how the game's pictures look to children with a colour-vision deficiency.

Two uses:

  colour_check.py sheet SHOT.png... [--out DIR]
      For each screenshot (from `jobtown --script ... shot FILE`), writes SHOT_colour.png into
      DIR (default: beside the shot): a 2 x 2 sheet of the shot as seen with normal colour
      vision, protanopia, deuteranopia and tritanopia.

  colour_check.py choices [--assets DIR] [--sheet FILE]
      For every set of pictures that a game asks a child to tell apart by colour (each helper's
      assets/images/<helper>/colour_choices.json), the key colour of each picture under each
      simulation, and for each pair the colour difference (CIE76 delta E in CIELAB) and the
      lightness difference. Prints the table; exits 1 when a pair becomes alike (delta E below
      MIN_DELTA_E, or lightness closer than MIN_DELTA_L and no shape cue recorded for the set).
      --sheet also writes the sets side by side under each simulation, for looking at.

The simulations are the full-severity matrices of Machado, Oliveira and Fernandes (2009),
applied in linear RGB, the standard choice for dichromacy. ImageMagick reads and writes the
pictures; the arithmetic is here, so the numbers do not depend on its version.
"""

from __future__ import annotations

import argparse
import itertools
import json
import math
import os
import subprocess
import sys
import tempfile
from pathlib import Path

SIMULATIONS: dict[str, tuple[tuple[float, float, float], ...] | None] = {
    "normal": None,
    "protanopia": ((0.152286, 1.052583, -0.204868),
                   (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968),
                     (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779),
                   (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}

# Below this the two colours read as one at a glance (delta E 76; about 2.3 is just noticeable).
MIN_DELTA_E = 20.0
# Choices should differ in lightness too, which survives every kind of colour blindness.
MIN_DELTA_L = 12.0

# The pictures a game asks a child to tell apart by colour are listed with its pictures, in
# assets/images/<helper>/colour_choices.json: a list of sets, each {"name": ..., "pictures": [built
# paths], "cue": false, or what else tells them apart (a shape or pattern; then lightness alone is
# not required)}. A helper without the file asks for no colour choice.
SOURCES = Path(__file__).resolve().parent.parent / "assets"
sys.path.insert(0, str(Path(__file__).resolve().parent))
from helper_list import HELPERS  # noqa: E402


def choice_sets(sources: Path = SOURCES) -> list[dict]:
    sets = []
    for key in HELPERS:
        path = sources / "images" / key / "colour_choices.json"
        if path.is_file():
            sets += [dict(s, game=key) for s in json.loads(path.read_text(encoding="utf-8"))]
    return sets


# --- pixels ----------------------------------------------------------------------------------

def read_rgba(path: Path) -> tuple[int, int, bytes]:
    size = subprocess.run(["identify", "-format", "%w %h", str(path) + "[0]"], check=True,
                          stdout=subprocess.PIPE).stdout.decode().split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", str(path) + "[0]", "-alpha", "on", "-depth", "8", "rgba:-"],
                         check=True, stdout=subprocess.PIPE).stdout
    return w, h, raw


def write_rgba(path: Path, w: int, h: int, raw: bytes) -> None:
    subprocess.run(["convert", "-size", f"{w}x{h}", "-depth", "8", "rgba:-", str(path)],
                   input=raw, check=True)


def _to_linear(c: float) -> float:
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def _to_srgb(c: float) -> float:
    c = min(1.0, max(0.0, c))
    return 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055


_LINEAR = [_to_linear(i / 255) for i in range(256)]


def simulate_rgb(rgb: tuple[int, int, int], kind: str) -> tuple[float, float, float]:
    """One sRGB colour (0-255) as seen with `kind`, in sRGB 0-1."""
    m = SIMULATIONS[kind]
    lin = [_LINEAR[v] for v in rgb]
    if m is None:
        return tuple(_to_srgb(v) for v in lin)  # type: ignore[return-value]
    return tuple(_to_srgb(sum(m[r][k] * lin[k] for k in range(3))) for r in range(3))  # type: ignore


def simulate_raw(raw: bytes, kind: str) -> bytes:
    """Every pixel of an RGBA buffer as seen with `kind` (alpha kept). Colours are cached."""
    if SIMULATIONS[kind] is None:
        return raw
    out = bytearray(raw)
    cache: dict[bytes, bytes] = {}
    for i in range(0, len(raw), 4):
        key = raw[i:i + 3]
        v = cache.get(key)
        if v is None:
            v = bytes(round(c * 255) for c in simulate_rgb((key[0], key[1], key[2]), kind))
            cache[key] = v
        out[i:i + 3] = v
    return bytes(out)


def lab(rgb01: tuple[float, float, float]) -> tuple[float, float, float]:
    r, g, b = (_to_linear(c) for c in rgb01)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116  # noqa: E731
    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def key_colour(raw: bytes) -> tuple[int, int, int]:
    """The colour a child sees the picture as: its most common colour once the dark outline
    and white highlights, which every picture shares, are left out; a colourful part (the paint
    tin of a grey gun) wins over a plain one when it covers at least a third as much. Sprinkles
    and small marks do not count."""
    bins: dict[tuple[int, int, int], list[int]] = {}
    for i in range(0, len(raw), 4):
        if raw[i + 3] < 250:
            continue
        r, g, b = raw[i], raw[i + 1], raw[i + 2]
        lum = 0.2126 * r + 0.7152 * g + 0.0722 * b
        if lum < 70 or (r > 245 and g > 245 and b > 245):
            continue
        acc = bins.setdefault((r // 24, g // 24, b // 24), [0, 0, 0, 0])
        acc[0] += r
        acc[1] += g
        acc[2] += b
        acc[3] += 1
    if not bins:
        return (0, 0, 0)
    mean = lambda a: (a[0] / a[3], a[1] / a[3], a[2] / a[3])  # noqa: E731
    colourful = lambda a: max(mean(a)) - min(mean(a)) > 60  # noqa: E731
    top = max(bins.values(), key=lambda a: a[3])
    bright = [a for a in bins.values() if colourful(a)]
    if not colourful(top) and bright:
        best = max(bright, key=lambda a: a[3])
        if best[3] >= top[3] / 3:
            top = best
    return tuple(round(v) for v in mean(top))  # type: ignore[return-value]


# --- the two uses ----------------------------------------------------------------------------

# A font for the sheets' labels from the asset build's Debian packages (ImageMagick's default
# font is often not installed).
_FONTS = ["/usr/share/fonts/opentype/cabin/Cabin-Bold.otf", "/usr/share/fonts/opentype/cabin/Cabin-SemiBold.otf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"]


def _label(path: Path, text: str) -> None:
    font = next((f for f in _FONTS if os.path.exists(f)), None)
    args = ["-font", font] if font else []
    subprocess.run(["convert", str(path), "-gravity", "north", "-background", "#FFF4D6", "-splice", "0x44",
                    *args, "-pointsize", "30", "-fill", "#3D2B3D", "-annotate", "+0+6", text, str(path)],
                   check=True)


def make_sheet(shot: Path, out: Path) -> Path:
    w, h, raw = read_rgba(shot)
    with tempfile.TemporaryDirectory() as tmp:
        tiles = []
        for kind in SIMULATIONS:
            tile = Path(tmp) / f"{kind}.png"
            write_rgba(tile, w, h, simulate_raw(raw, kind))
            _label(tile, kind)
            tiles.append(tile)
        subprocess.run(["convert", "(", str(tiles[0]), str(tiles[1]), "+append", ")",
                        "(", str(tiles[2]), str(tiles[3]), "+append", ")", "-append",
                        "-resize", "50%", str(out)], check=True)
    return out


def check_choices(assets: Path, sheet: Path | None) -> int:
    failures = 0
    rows = []
    for s in choice_sets():
        pics = [(p, read_rgba(assets / p)) for p in s["pictures"]]
        keys = {p: key_colour(raw) for p, (_, _, raw) in pics}
        print(f"\n{s['game']}: {s['name']}" + (" (shape cue)" if s["cue"] else ""))
        for kind in SIMULATIONS:
            labs = {p: lab(simulate_rgb(keys[p], kind)) for p in keys}
            worst = None
            for a, b in itertools.combinations(keys, 2):
                de = math.dist(labs[a], labs[b])
                dl = abs(labs[a][0] - labs[b][0])
                bad = de < MIN_DELTA_E or (dl < MIN_DELTA_L and not s["cue"])
                if worst is None or de < worst[0]:
                    worst = (de, dl, a, b, bad)
                if bad:
                    failures += 1
                    print(f"  {kind:13s} ALIKE {Path(a).stem} / {Path(b).stem}: dE {de:5.1f}  dL {dl:5.1f}")
            if worst and not worst[4]:
                print(f"  {kind:13s} ok    closest {Path(worst[2]).stem} / {Path(worst[3]).stem}: "
                      f"dE {worst[0]:5.1f}  dL {worst[1]:5.1f}")
        rows.append(pics)
    if sheet:
        write_choice_sheet(rows, sheet)
    print(f"\ncolour check: {failures} alike pair(s)" if failures else "\ncolour check: every choice stays apart")
    return 1 if failures else 0


def write_choice_sheet(rows: list, out: Path) -> None:
    """Each set in a row, once per simulation (columns), every picture scaled to 120 px high."""
    with tempfile.TemporaryDirectory() as tmp:
        columns = []
        for kind in SIMULATIONS:
            lines = []
            for r, pics in enumerate(rows):
                cells = []
                for c, (p, (w, h, raw)) in enumerate(pics):
                    cell = Path(tmp) / f"{kind}_{r}_{c}.png"
                    write_rgba(cell, w, h, simulate_raw(raw, kind))
                    subprocess.run(["convert", str(cell), "-resize", "x120", "-background", "#FFFFFF",
                                    "-gravity", "center", "-extent", "180x130", str(cell)], check=True)
                    cells.append(str(cell))
                line = Path(tmp) / f"{kind}_{r}.png"
                subprocess.run(["convert", *cells, "-background", "#FFFFFF", "-gravity", "center",
                                "+append", "-extent", "560x130", str(line)], check=True)
                lines.append(str(line))
            col = Path(tmp) / f"{kind}.png"
            subprocess.run(["convert", *lines, "-append", str(col)], check=True)
            _label(col, kind)
            columns.append(str(col))
        subprocess.run(["convert", *columns, "+append", str(out)], check=True)


def main() -> int:
    here = Path(__file__).resolve().parent
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = ap.add_subparsers(dest="use", required=True)
    sh = sub.add_parser("sheet", help="simulation sheets of screenshots")
    sh.add_argument("shots", nargs="+", type=Path)
    sh.add_argument("--out", type=Path)
    ch = sub.add_parser("choices", help="check the colour choice sets of the games")
    ch.add_argument("--assets", type=Path, default=here.parent / "build" / "JobtownResources")
    ch.add_argument("--sheet", type=Path)
    args = ap.parse_args()
    if args.use == "sheet":
        for shot in args.shots:
            out_dir = args.out or shot.parent
            os.makedirs(out_dir, exist_ok=True)
            print(make_sheet(shot, out_dir / (shot.stem + "_colour.png")))
        return 0
    return check_choices(args.assets, args.sheet)


if __name__ == "__main__":
    sys.exit(main())

"""The browser's copy of the asset folder: the same pictures, sounds and letters in fewer bytes.

Everything here is lossless for what the game shows: a PNG is recompressed (zopflipng: the same
pixels, alpha's hidden colours included), a JPEG has its entropy coding redone (jpegtran: the same
coefficients), and a font keeps only the letters the game can show (fontTools' subsetter: the
same outlines, hinting and kerning for those letters). A JPEG drawn from an SVG of ours goes as
the drawing itself, a PNG, where that is smaller: flat colours with sharp edges take fewer bytes
without loss than JPEG takes with it, and the picture is the drawing, not its JPEG copy. (It keeps
its name: the engine tells PNG from JPEG by the first bytes.) The desktop folder is never
written: each result goes to a cache keyed by the input's content and the tool's settings.
"""

from __future__ import annotations

import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

from .cache import default_cache_dir

# What a label in the game can show: printable ASCII, Latin-1's letters and the typographic
# punctuation a translated line would bring (quotes, dashes, ellipsis).
SHOWN_TEXT = ("".join(chr(c) for c in range(0x20, 0x7F)) + "".join(chr(c) for c in range(0xA0, 0x100))
              + "\u2018\u2019\u201C\u201D\u2013\u2014\u2026\u2022")

RECIPES = {
    ".png": ["zopflipng", "-q", "-y", "{src}", "{dst}"],  # -q: a few times faster, 5 % bigger
    ".jpg": ["jpegtran", "-optimize", "-progressive", "-copy", "none", "-outfile", "{dst}", "{src}"],
}
# For the few files the child waits for before the first screen: zopfli's full search, a few
# seconds a picture.
THOROUGH_PNG = ["zopflipng", "-y", "{src}", "{dst}"]
LAYOUT = "web-v1"
# A JPEG's drawing: rendered as the asset build renders it, on white as its JPEG is, then made
# as small as PNG goes. Used only when the JPEG made from that render is the shipped file, byte
# for byte: then the PNG is that picture before JPEG's loss.
DRAWN = "drawn-v1 rsvg-convert convert-flatten-white zopflipng"


def _key(src: Path, recipe: str) -> str:
    h = hashlib.sha256(recipe.encode())
    h.update(src.read_bytes())
    return h.hexdigest()


def _subset_font(src: Path, dst: Path) -> None:
    # pyftsubset (python3-fonttools) as a program: it runs on the Python it was installed for.
    subprocess.run(["pyftsubset", str(src), f"--output-file={dst}", "--text=" + SHOWN_TEXT, "--hinting",
                    "--layout-features=*", "--name-IDs=*", "--notdef-outline"], check=True, capture_output=True)


def _drawn_png(src: Path, drawing: Path, dst: Path, thorough: bool) -> bool:
    """Writes into `dst` the PNG of the drawing `src` (a JPEG) was made from; False when the
    drawing no longer makes that JPEG (then nothing is known about it)."""
    from . import images  # the asset build's own renderer, widening of backgrounds included

    with tempfile.TemporaryDirectory(prefix="jobtown-drawn-") as tmp:
        work = Path(tmp)
        out_rel = src.with_suffix(".png").name
        drawn = work / images.render_svg(drawing, work, out_rel, str(drawing)).file
        flat, again = work / "flat.png", work / "again.jpg"
        subprocess.run(["convert", str(drawn), "-background", "white", "-flatten", f"PNG24:{flat}"],
                       check=True, capture_output=True)
        subprocess.run(["convert", str(flat), "-quality", str(images.JPEG_QUALITY), str(again)], check=True,
                       capture_output=True)
        if again.read_bytes() != src.read_bytes():
            return False
        zopfli = ["zopflipng", "-y"] if thorough else ["zopflipng", "-q", "-y"]
        subprocess.run(zopfli + [str(flat), str(dst)], check=True, capture_output=True)
        return True


def _recipe(ext: str, thorough: bool) -> list[str]:
    return THOROUGH_PNG if ext == ".png" and thorough else RECIPES.get(ext, [])


def _make(src: Path, dst: Path, ext: str, drawing: Path | None, thorough: bool) -> None:
    if ext == ".ttf":
        _subset_font(src, dst)
        return
    cmd = [a.format(src=src, dst=dst) for a in _recipe(ext, thorough)]
    subprocess.run(cmd, check=True, capture_output=True)
    if drawing is not None:
        png = dst.with_name(dst.name + ".drawn.png")
        try:
            if _drawn_png(src, drawing, png, thorough) and png.stat().st_size < dst.stat().st_size:
                os.replace(png, dst)
        finally:
            png.unlink(missing_ok=True)


def lighter(src: Path, cache_root: Path | None = None, drawing: Path | None = None, thorough: bool = False) -> Path:
    """The lightest copy of `src` the engine decodes to the same look: a cached file, or `src`
    itself when no recipe applies or the result is not smaller. `drawing`: the SVG a JPEG was
    rendered from, if any; `thorough`: the slowest, smallest compression (for what the first screen
    waits for)."""
    ext = src.suffix.lower()
    recipe = "font " + SHOWN_TEXT if ext == ".ttf" else " ".join(_recipe(ext, thorough))
    if not recipe:
        return src
    if ext != ".jpg":
        drawing = None
    if drawing is not None:
        recipe += " | " + DRAWN + (" thorough" if thorough else "")
    root = (cache_root or default_cache_dir()) / LAYOUT
    key = _key(src, recipe)
    out = root / key[:2] / (key + ext)
    if not out.exists():
        out.parent.mkdir(parents=True, exist_ok=True)
        part = out.with_name(f"{out.name}.{os.getpid()}.part{ext}")
        try:
            _make(src, part, ext, drawing, thorough)
            if part.stat().st_size >= src.stat().st_size:
                shutil.copyfile(src, part)
            os.replace(part, out)
        finally:
            part.unlink(missing_ok=True)
    return out


def lighter_all(files: list[Path], jobs: int | None = None, drawings: dict[Path, Path] | None = None,
                thorough: set[Path] | None = None) -> dict[Path, Path]:
    """`lighter` for many files at once (the work is child processes: threads are enough);
    `drawings`: the SVG each JPEG was rendered from, where there is one; `thorough`: the files to
    compress the slow way."""
    drawings, thorough = drawings or {}, thorough or set()
    with concurrent.futures.ThreadPoolExecutor(jobs or os.cpu_count() or 2) as pool:
        return dict(zip(files, pool.map(lambda f: lighter(f, drawing=drawings.get(f), thorough=f in thorough), files)))

"""The browser's copy of the asset folder: the same pictures, sounds and letters in fewer bytes.

Everything here is lossless for what the game shows: a PNG is recompressed (zopflipng: the same
pixels, alpha's hidden colours included), a JPEG has its entropy coding redone (jpegtran: the same
coefficients), and a font keeps only the letters the game can show (fontTools' subsetter: the
same outlines, hinting and kerning for those letters). The desktop folder is never written:
each result goes to a cache keyed by the input's content and the tool's settings.
"""

from __future__ import annotations

import concurrent.futures
import hashlib
import os
import shutil
import subprocess
from pathlib import Path

from .cache import default_cache_dir

# What a label in the game can show: printable ASCII, Latin-1's letters and the typographic
# punctuation a translated line would bring (quotes, dashes, ellipsis).
SHOWN_TEXT = ("".join(chr(c) for c in range(0x20, 0x7F)) + "".join(chr(c) for c in range(0xA0, 0x100))
              + "\u2018\u2019\u201C\u201D\u2013\u2014\u2026\u2022")

RECIPES = {
    ".png": ["zopflipng", "-q", "-y", "{src}", "{dst}"],
    ".jpg": ["jpegtran", "-optimize", "-progressive", "-copy", "none", "-outfile", "{dst}", "{src}"],
}
LAYOUT = "web-v1"


def _key(src: Path, recipe: str) -> str:
    h = hashlib.sha256(recipe.encode())
    h.update(src.read_bytes())
    return h.hexdigest()


def _subset_font(src: Path, dst: Path) -> None:
    # pyftsubset (python3-fonttools) as a program: it runs on the Python it was installed for.
    subprocess.run(["pyftsubset", str(src), f"--output-file={dst}", "--text=" + SHOWN_TEXT, "--hinting",
                    "--layout-features=*", "--name-IDs=*", "--notdef-outline"], check=True, capture_output=True)


def _make(src: Path, dst: Path, ext: str) -> None:
    if ext == ".ttf":
        _subset_font(src, dst)
    else:
        cmd = [a.format(src=src, dst=dst) for a in RECIPES[ext]]
        subprocess.run(cmd, check=True, capture_output=True)


def lighter(src: Path, cache_root: Path | None = None) -> Path:
    """The lightest copy of `src` the engine decodes to the same look: a cached file, or `src`
    itself when no recipe applies or the result is not smaller."""
    ext = src.suffix.lower()
    recipe = "font " + SHOWN_TEXT if ext == ".ttf" else " ".join(RECIPES.get(ext, []))
    if not recipe:
        return src
    root = (cache_root or default_cache_dir()) / LAYOUT
    key = _key(src, recipe)
    out = root / key[:2] / (key + ext)
    if not out.exists():
        out.parent.mkdir(parents=True, exist_ok=True)
        part = out.with_name(f"{out.name}.{os.getpid()}.part{ext}")
        try:
            _make(src, part, ext)
            if part.stat().st_size >= src.stat().st_size:
                shutil.copyfile(src, part)
            os.replace(part, out)
        finally:
            part.unlink(missing_ok=True)
    return out


def lighter_all(files: list[Path], jobs: int | None = None) -> dict[Path, Path]:
    """`lighter` for many files at once (the work is child processes: threads are enough)."""
    with concurrent.futures.ThreadPoolExecutor(jobs or os.cpu_count() or 2) as pool:
        return dict(zip(files, pool.map(lighter, files)))

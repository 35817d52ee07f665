"""Pictures: SVG sources (plain or made by a family script) rendered to PNG or JPEG."""

from __future__ import annotations

import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from .common import BuildError, Job, Output, file_hash, is_ingredient, make_key, module_hash, rel, run, tool_stamp

JPEG_QUALITY = 90
# Backgrounds ("*_bg") are drawn for the design size; the view is as wide as the screen's shape
# makes it (2560 x 1080 shows 1820 points), so their sides are continued to this width.
DESIGN_W, DESIGN_H = 1363, 768
WIDE_W = 1823
_ROOT = re.compile(r"<svg\b[^>]*>", re.S)
_TOOLS = ("rsvg-convert", "convert")


def _tools_key() -> list[str]:
    return [tool_stamp(t) for t in _TOOLS] + [module_hash(__file__)]


def output_name(svg_rel: str) -> str:
    """'x/name.svg' -> 'x/name.png'; 'x/name.jpg.svg' -> 'x/name.jpg'."""
    base = svg_rel[: -len(".svg")]
    return base if base.endswith(".jpg") else base + ".png"


def _is_fully_transparent(png: Path) -> bool:
    # The largest alpha value in the picture; a PNG without alpha extracts as opaque.
    out = run(["convert", str(png), "-alpha", "extract", "-format", "%[fx:maxima]", "info:"])
    try:
        return float(out.decode().strip() or "0") == 0.0
    except ValueError as err:
        raise BuildError(f"could not read the alpha of {png.name}: {out!r}") from err


def widen_background(text: str) -> str | None:
    """A background drawn at the design size, continued to WIDE_W at both sides by mirroring its
    outer strips, so that the sky, floors and walls run on with no seam; None for any other
    picture. The picture's own middle is unchanged and stays centred."""
    root = _ROOT.search(text)
    if not root:
        return None
    tag = root.group(0)
    size = lambda name: re.search(rf'\s{name}="([0-9.]+)(px)?"', tag)  # noqa: E731
    w, h, box = size("width"), size("height"), re.search(r'viewBox="([^"]*)"', tag)
    if not (w and h and float(w.group(1)) == DESIGN_W and float(h.group(1)) == DESIGN_H):
        return None
    if box and [float(v) for v in box.group(1).replace(",", " ").split()] != [0, 0, DESIGN_W, DESIGN_H]:
        return None
    m = (WIDE_W - DESIGN_W) / 2
    end = text.rindex("</svg>")
    inner = text[root.end():end]
    ns = ' xmlns:xlink="http://www.w3.org/1999/xlink"' if "xmlns:xlink" not in tag else ""
    new_tag = tag.replace(w.group(0), f' width="{WIDE_W}"').replace(
        box.group(0) if box else "<svg", f'viewBox="{-m} 0 {WIDE_W} {DESIGN_H}"' if box else
        f'<svg viewBox="{-m} 0 {WIDE_W} {DESIGN_H}"').replace("<svg", "<svg" + ns, 1)
    return (f'{new_tag}<g id="jt-wide-scene">{inner}</g>'
            f'<clipPath id="jt-wide-left"><rect x="{-m}" y="0" width="{m}" height="{DESIGN_H}"/></clipPath>'
            f'<clipPath id="jt-wide-right"><rect x="{DESIGN_W}" y="0" width="{m}" height="{DESIGN_H}"/></clipPath>'
            f'<g clip-path="url(#jt-wide-left)"><use xlink:href="#jt-wide-scene" transform="matrix(-1 0 0 1 0 0)"/></g>'
            f'<g clip-path="url(#jt-wide-right)"><use xlink:href="#jt-wide-scene" '
            f'transform="matrix(-1 0 0 1 {2 * DESIGN_W} 0)"/></g></svg>\n')


def render_svg(svg: Path, work: Path, out_rel: str, shown_as: str) -> Output:
    """Renders one SVG at its own size (a background widened first); fails on a picture with
    nothing visible in it."""
    stem = out_rel.replace("/", "__")
    png = work / (stem + ".render.png")
    if Path(out_rel).stem.endswith("_bg"):
        wide = widen_background(svg.read_text(encoding="utf-8"))
        if wide is not None:
            svg = work / (stem + ".wide.svg")
            svg.write_text(wide, encoding="utf-8")
    run(["rsvg-convert", "-o", str(png), str(svg)])
    if _is_fully_transparent(png):
        raise BuildError(f"{shown_as} renders fully transparent (nothing visible: check the shapes, "
                         "filters such as feDropShadow, and the width/height)")
    if out_rel.endswith(".jpg"):
        jpg = work / (stem + ".jpg")
        run(["convert", str(png), "-background", "white", "-flatten", "-quality", str(JPEG_QUALITY),
             str(jpg)])
        png.unlink()
        return Output(out_rel, "image", jpg.name)
    final = work / (stem + ".png")
    png.rename(final)
    return Output(out_rel, "image", final.name)


def _plain_job(assets: Path, svg: Path) -> Job:
    src = rel(svg, assets)
    out_rel = output_name(src)
    key = make_key("svg", file_hash(svg), _tools_key())
    return Job(src, "image", key, lambda work: [render_svg(svg, work, out_rel, src)], [out_rel])


# Families that draw something for every helper read the helper list: it is an input of each.
HELPER_LIST = Path(__file__).resolve().parent.parent.parent / "minigames" / "helpers.txt"


def _family_inputs(script: Path) -> list[Path]:
    folder = script.parent
    inputs = sorted(folder.glob("*.tmpl"))
    parts = folder / "_parts"
    if parts.is_dir():
        inputs += sorted(p for p in parts.rglob("*") if p.is_file())
    return inputs


def _run_family(assets: Path, script: Path, work: Path, jobs: int) -> list[Output]:
    src = rel(script, assets)
    out_dir_rel = rel(script.parent, assets)  # images/<dir>
    with tempfile.TemporaryDirectory(prefix="family-", dir=work) as tmp:
        made = Path(tmp) / "svg"
        made.mkdir()
        proc = subprocess.run([sys.executable, script.name, str(made)], cwd=script.parent,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        if proc.returncode != 0:
            tail = proc.stderr.decode(errors="replace").strip().splitlines()[-10:]
            raise BuildError(f"the family script failed (exit {proc.returncode}): " + " | ".join(tail))
        svgs = sorted(p for p in made.rglob("*.svg") if p.is_file())
        if not svgs:
            raise BuildError("the family script wrote no .svg file into its output folder")

        def one(svg: Path) -> Output:
            out_rel = out_dir_rel + "/" + output_name(rel(svg, made))
            return render_svg(svg, work, out_rel, f"{src} -> {rel(svg, made)}")

        # Rendering is all child processes, so threads beyond the outer pool cost little.
        with ThreadPoolExecutor(max_workers=max(1, min(jobs, len(svgs)))) as pool:
            return list(pool.map(one, svgs))


def _family_job(assets: Path, script: Path, jobs: int) -> Job:
    src = rel(script, assets)
    inputs = [(rel(p, assets), file_hash(p)) for p in _family_inputs(script)]
    if HELPER_LIST.is_file():
        inputs.append(("minigames/helpers.txt", file_hash(HELPER_LIST)))
    key = make_key("family", file_hash(script), inputs, tool_stamp("python3"), _tools_key())
    return Job(src, "image", key, lambda work: _run_family(assets, script, work, jobs))


def discover(assets: Path, jobs: int) -> list[Job]:
    root = assets / "images"
    if not root.is_dir():
        return []
    found: list[Job] = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        folder = Path(dirpath)
        for name in sorted(filenames):
            path = folder / name
            relpath = rel(path, assets)
            if is_ingredient(relpath):
                continue
            if name.endswith(".family.py"):
                found.append(_family_job(assets, path, jobs))
            elif name.endswith(".svg"):
                found.append(_plain_job(assets, path))
    return found

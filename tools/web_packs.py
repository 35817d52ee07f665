#!/usr/bin/env python3
"""Splits the built asset folder into packs for the browser, so that the first screen does not wait
for every game's pictures and sounds: a start pack (the splash and the home screen only), a common
pack (the picker, the helpers' portraits, what every game's screens share, the speech bubble's
font), the tune, and one pack per helper (its game and its info page). The page fetches the
common pack and the tune once the home screen shows, then the helpers. Each file goes in its
lightest form that looks and sounds the same (tools/assetlib/web.py); the desktop folder is only
read.

    python3 tools/web_packs.py ASSETS SITE

writes into SITE, for each pack P, pack-P.data and pack-P.js (emscripten's file packager: the
script mounts the files under /JobtownResources when it runs), then packs.json (the packs, their
sizes, the packs that follow home, the helpers in rotation order) and sw.js (the service worker, from SITE/sw.template.js,
with the list of the site's files and a version made of their contents, so that a new build
replaces the whole cached site at once and never mixes two builds), and FILE.gz beside each file
that gzip makes at least a tenth smaller.
"""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetlib import web  # noqa: E402

from helper_list import HELPERS  # noqa: E402  (tools/ is this script's folder)

# Fonts that only one helper's screens use travel with that helper.
FONTS_OF = {
    "fonts/Arial Rounded Bold.ttf": "doctor",
    "fonts/KGPrimaryPenmanship2.ttf": "doctor",
    "fonts/Comic Sans MS.ttf": "teacher",
}
# What the splash and the home screen show and say, before the child's first tap there. (None of
# it is a voice line a family can record: the list of voice lines, voice_report.tsv, comes with
# the common pack, and the family's voice packs are read again once it has arrived. The desktop's
# window icon, app_icon.png, goes there too: the page has icons of its own.)
START = ("images/homescreen/", "images/common/kestrelapps.png", "images/common/settings_btn.png",
         "sfx/common/kestrelapps.mp3", "sfx/common/jobtown_title.mp3", "sfx/common/button_click.mp3")
# The home screen's tune: it starts once it has arrived.
TUNE = ("sfx/common/bg_music.mp3",)
# Fetched once the home screen shows, in this order, before the helpers; the child's taps wait
# for the first (every screen past home needs it).
AFTER_HOME = ["common", "tune"]
# What the asset build writes about itself; the game never reads it. (voice_report.tsv is
# shipped: the Voices page lists the lines from it.)
NOT_SHIPPED = {"manifest.json", "manifest.tsv"}
# The site's own files, cached by the service worker beside the packs.
SITE_FILES = ["index.html", "page.js", "start.svg", "play.svg", "turn.svg", "icon.svg", "manifest.webmanifest",
              "icon-192.png", "icon-512.png", "jobtown.js", "jobtown.wasm"]
# Of those, what the page fetches only once home shows (the tab's icon, the install manifest and
# its icons, the turn picture's tablet unless the page is upright before).
HOME_LATER = {"icon.svg", "turn.svg", "manifest.webmanifest", "icon-192.png", "icon-512.png"}
PACKAGER = "/usr/share/emscripten/tools/file_packager.py"
SOURCES = Path(__file__).resolve().parent.parent / "assets"


def pack_of(rel):
    """The pack a file of the asset folder belongs to ("start", "common", "tune" or a helper)."""
    parts = rel.split("/")
    if len(parts) > 2 and parts[0] in ("images", "sfx") and parts[1] in HELPERS:
        return parts[1]
    if rel in FONTS_OF:
        return FONTS_OF[rel]
    if rel in TUNE:
        return "tune"
    if any(rel == s or (s.endswith("/") and rel.startswith(s)) for s in START):
        return "start"
    return "common"


def split(assets):
    """Pack name -> sorted relative paths of its files (the asset build's own dot files and
    reports left out)."""
    packs = {name: [] for name in ["start"] + AFTER_HOME + HELPERS}
    for root, _, files in os.walk(assets):
        for f in files:
            rel = os.path.relpath(os.path.join(root, f), assets).replace(os.sep, "/")
            if rel not in NOT_SHIPPED and not f.startswith("."):
                packs[pack_of(rel)].append(rel)
    return {name: sorted(files) for name, files in packs.items()}


def lighten(assets, packs, stage):
    """Links each file's lightest copy into `stage` under its own name; returns its bytes before
    and after."""
    files = [Path(assets, rel) for names in packs.values() for rel in names]
    # The repository's drawings of the asset folder's pictures ("x/y.jpg" from "x/y.jpg.svg").
    drawings = {f: d for f in files if (d := Path(SOURCES, os.path.relpath(f, assets) + ".svg")).is_file()}
    # What the child waits for before the first screen is worth zopfli's full search.
    first = {Path(assets, rel) for rel in packs["start"]}
    light = web.lighter_all(files, drawings=drawings, thorough=first)
    before = after = 0
    for src, out in light.items():
        dst = Path(stage, os.path.relpath(src, assets))
        dst.parent.mkdir(parents=True, exist_ok=True)
        try:
            os.link(out, dst)
        except OSError:
            shutil.copyfile(out, dst)
        before += src.stat().st_size
        after += out.stat().st_size
    return before, after


def write_pack(assets, site, name, files):
    # The packager takes src@dst pairs; none of our names holds an '@' that would need escaping.
    args = [sys.executable, PACKAGER, f"pack-{name}.data", "--preload"]
    args += [f"{os.path.join(assets, rel)}@/JobtownResources/{rel}" for rel in files]
    args += [f"--js-output=pack-{name}.js", "--no-node"]
    run = subprocess.run(args, cwd=site, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"web_packs: packing {name} failed:\n{run.stderr}")
    return os.path.getsize(os.path.join(site, f"pack-{name}.data"))


def digest(site, names):
    h = hashlib.sha256()
    for n in sorted(names):
        h.update(n.encode())
        with open(os.path.join(site, n), "rb") as f:
            h.update(hashlib.sha256(f.read()).digest())
    return h.hexdigest()[:16]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    assets, site = (os.path.abspath(a) for a in sys.argv[1:])
    if not os.path.isdir(os.path.join(assets, "images")):
        sys.exit(f"web_packs: {assets} is no asset folder")
    os.makedirs(site, exist_ok=True)
    packs = split(assets)
    with tempfile.TemporaryDirectory(prefix="jobtown-web-") as stage:
        before, after = lighten(assets, packs, stage)
        sizes = {name: write_pack(stage, site, name, files) for name, files in packs.items()}
    index = {
        "start": "start",
        "afterHome": AFTER_HOME,
        "helpers": HELPERS,
        "packs": {name: {"files": len(packs[name]), "bytes": sizes[name]} for name in packs},
    }
    with open(os.path.join(site, "packs.json"), "w") as out:
        json.dump(index, out, indent=1)
        out.write("\n")

    first = [f for f in SITE_FILES if os.path.exists(os.path.join(site, f))]
    first += ["pack-start.js", "pack-start.data", "packs.json"]
    cached = first + [f"pack-{n}.{ext}" for n in packs if n != "start" for ext in ("js", "data")]
    with open(os.path.join(site, "sw.template.js")) as f:
        worker = f.read()
    worker = worker.replace("__VERSION__", digest(site, cached))
    worker = worker.replace("__START__", json.dumps(["./"] + first))
    worker = worker.replace("__FILES__", json.dumps(["./"] + cached))
    tmp = os.path.join(site, "sw.js.part")
    with open(tmp, "w") as out:
        out.write(worker)
    shutil.move(tmp, os.path.join(site, "sw.js"))
    # Gzipped copies for a server that sends them (platform/web/serve.py does), where gzip
    # saves at least a tenth: the program and its scripts, not the packs of PNG and MP3.
    for name in cached:
        path = os.path.join(site, name)
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            raw = f.read()
        packed = gzip.compress(raw, 9, mtime=0)
        if len(packed) < 0.9 * len(raw):
            with open(path + ".gz.part", "wb") as out:
                out.write(packed)
            shutil.move(path + ".gz.part", path + ".gz")
        elif os.path.exists(path + ".gz"):
            os.remove(path + ".gz")
    total = sum(sizes.values())
    print(f"web packs: start {sizes['start'] / 1e6:.2f} MB, all {total / 1e6:.2f} MB in {len(packs)} packs"
          f" (files {before / 1e6:.2f} MB, lightened to {after / 1e6:.2f} MB)")
    # What a first visit fetches before home, from a host that compresses only .js and .wasm (the
    # wire bench measures it; the goal is at most 1 MB).
    home = [f for f in first if f not in HOME_LATER]
    wire = sum(os.path.getsize(os.path.join(site, f + (".gz" if f.endswith((".js", ".wasm")) and
                                                      os.path.exists(os.path.join(site, f + ".gz")) else "")))
               for f in home)
    print(f"web: {wire / 1e6:.3f} MB before home ({', '.join(home)})")


if __name__ == "__main__":
    main()

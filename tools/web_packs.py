#!/usr/bin/env python3
"""Splits the built asset folder into packs for the browser, so that the first screen does not wait
for every game's pictures and sounds: a start pack (splash, home, picker and what all screens
share) and one pack per helper (its game and its info page). The desktop folder is only read.

    python3 tools/web_packs.py ASSETS SITE

writes into SITE, for each pack P, pack-P.data and pack-P.js (emscripten's file packager: the
script mounts the files under /JobtownResources when it runs), then packs.json (the packs, their
sizes, the helpers in rotation order) and sw.js (the service worker, from SITE/sw.template.js,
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

from helper_list import HELPERS  # noqa: E402  (tools/ is this script's folder)

# Fonts that only one helper's screens use travel with that helper.
FONTS_OF = {
    "fonts/Arial Rounded Bold.ttf": "doctor",
    "fonts/KGPrimaryPenmanship2.ttf": "doctor",
    "fonts/Comic Sans MS.ttf": "teacher",
}
# What the asset build writes about itself; the game never reads it.
NOT_SHIPPED = {"manifest.json", "manifest.tsv", "voice_report.tsv"}
# The site's own files, cached by the service worker beside the packs.
SITE_FILES = ["index.html", "page.js", "start.svg", "manifest.webmanifest", "icon-192.png",
              "icon-512.png", "jobtown.js", "jobtown.wasm"]
PACKAGER = "/usr/share/emscripten/tools/file_packager.py"


def pack_of(rel):
    """The pack a file of the asset folder belongs to ("start" or a helper key)."""
    parts = rel.split("/")
    if len(parts) > 2 and parts[0] in ("images", "sfx") and parts[1] in HELPERS:
        return parts[1]
    return FONTS_OF.get(rel, "start")


def split(assets):
    """Pack name -> sorted relative paths of its files."""
    packs = {name: [] for name in ["start"] + HELPERS}
    for root, _, files in os.walk(assets):
        for f in files:
            rel = os.path.relpath(os.path.join(root, f), assets).replace(os.sep, "/")
            if rel not in NOT_SHIPPED:
                packs[pack_of(rel)].append(rel)
    return {name: sorted(files) for name, files in packs.items()}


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
    sizes = {name: write_pack(assets, site, name, files) for name, files in packs.items()}
    index = {
        "start": "start",
        "helpers": HELPERS,
        "packs": {name: {"files": len(packs[name]), "bytes": sizes[name]} for name in packs},
    }
    with open(os.path.join(site, "packs.json"), "w") as out:
        json.dump(index, out, indent=1)
        out.write("\n")

    cached = [f for f in SITE_FILES if os.path.exists(os.path.join(site, f))]
    cached += [f"pack-{n}.{ext}" for n in packs for ext in ("js", "data")] + ["packs.json"]
    with open(os.path.join(site, "sw.template.js")) as f:
        worker = f.read()
    worker = worker.replace("__VERSION__", digest(site, cached))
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
    print(f"web packs: start {sizes['start'] / 1e6:.2f} MB, all {total / 1e6:.2f} MB in {len(packs)} packs")


if __name__ == "__main__":
    main()

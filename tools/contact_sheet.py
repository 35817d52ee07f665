#!/usr/bin/env python3
"""Every game on a narrow and a wide screen, side by side in one picture, to look at.

Plays each of the twelve games twice (both variations) at each size with its end-to-end
strategy (tests/e2e/test_screens.py, which also runs the layout check) and takes one screenshot
per play at the child's first move; then puts them in a grid with ImageMagick's montage: one row
per game, one column per size and play, each labelled.

    tools/contact_sheet.py build/jobtown OUT.png [--sizes 1024x768,2340x1080] [--shots DIR]

--shots keeps the single screenshots in DIR (default: a temporary folder). A layout problem the
check finds is printed; the sheet is made all the same, so that it can be looked at.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCREENS = os.path.join(HERE, "..", "tests", "e2e", "test_screens.py")
sys.path.insert(0, HERE)
from helper_list import HELPERS  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("program")
    ap.add_argument("out")
    ap.add_argument("--sizes", default="1024x768,2340x1080")
    ap.add_argument("--shots")
    ap.add_argument("--height", type=int, default=220, help="height of one picture in the sheet (pixels)")
    args = ap.parse_args()
    if not shutil.which("montage"):
        sys.exit("contact_sheet: ImageMagick's montage is missing (tools/setup.sh installs it)")
    sizes = args.sizes.split(",")
    shots = args.shots or tempfile.mkdtemp(prefix="jobtown_sheet_")
    os.makedirs(shots, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    # The sizes side by side: each run is a program at a time.
    runs = [subprocess.Popen([sys.executable, SCREENS, args.program, size, "--shots", shots], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True) for size in sizes]
    for size, run in zip(sizes, runs):
        out, _ = run.communicate()
        problems = [line for line in out.splitlines() if line.startswith("FAIL")]
        print(f"{size}: {'ok' if run.returncode == 0 else f'{len(problems)} problems'}")
        for line in problems:
            print("  " + line)

    tiles = []
    for helper in HELPERS:
        for size in sizes:
            for play in (1, 2):
                path = os.path.join(shots, f"{helper}_{size}_{play}.png")
                if os.path.exists(path):
                    tiles += ["-label", f"{helper} {size} play {play}", path]
                else:
                    tiles += ["-label", f"{helper} {size} play {play}: no picture", "xc:gray"]
    # The game's own font labels the pictures (ImageMagick's default font may not be installed).
    font = os.path.join(os.path.dirname(os.path.abspath(args.program)), "JobtownResources", "fonts",
                        "Trebuchet MS Bold.ttf")
    fonts = ["-font", font] if os.path.exists(font) else []
    subprocess.run(["montage", *fonts, *tiles, "-tile", f"{2 * len(sizes)}x", "-geometry", f"x{args.height}+4+4",
                    "-pointsize", "14", "-background", "white", args.out], check=True)
    print(f"contact sheet: {args.out} (pictures in {shots})")


if __name__ == "__main__":
    main()

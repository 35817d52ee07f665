#!/usr/bin/env python3
"""The browser build on a slow tablet: Debian's Chromium (headless, WebGL through SwiftShader) with
its CPU slowed 4x by DevTools' CPU throttling, the rotation played from Play to the end of every
game by the end-to-end strategies (the child who knows the answers), as bench/play_all.py plays
the desktop build.

Per game: its animation frames (from one requestAnimationFrame to the next) — the median, the
longest and how many took over 33 ms, all of them and those without one of the driver's reads of
the page in them (reading the scene tree costs the page's main thread what a child does not) —
and the memory of all of Chromium's processes (the sum of their PSS, so shared pages count once)
once the game is over. The first line gives the same memory at home before Play.

Usage:
  platform/web/build.sh                                  # prints the site's folder
  bench/tablet_browser.py [--site build-web/web] [--slowdown 4] [--games 12] [--page 1280x800]

Needs the npm packages of tests/web (tools/setup.sh installs them) and the desktop build's asset
folder (the strategies read the voice report's lengths from it).
"""

import argparse
import json
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, HERE)

from jobtown_driver import Jobtown  # noqa: E402
from play_all import HELPERS, PLAY, running_game  # noqa: E402
import strategies  # noqa: E402


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(ppid, []).append(int(entry))
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def pss_mib(pid):
    """The PSS of a process and all its descendants (Chromium's browser, GPU, renderer...)."""
    total = 0
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        break
        except OSError:
            pass
    return total / 1024


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--site", default=os.path.join(ROOT, "build-web", "web"))
    ap.add_argument("--assets", default=os.path.join(ROOT, "build", "JobtownResources"))
    ap.add_argument("--slowdown", type=float, default=4)
    ap.add_argument("--games", type=int, default=12)
    ap.add_argument("--page", default="1280x800", help="the page's size in CSS pixels (a tablet's)")
    a = ap.parse_args()
    os.environ.update(JOBTOWN_SITE=a.site, JOBTOWN_CPU_SLOWDOWN=str(a.slowdown), JOBTOWN_PAGE=a.page)
    modules = [strategies.load(h) for h in HELPERS]
    by_type = {m.GAME_TYPE: m for m in modules}
    bridge = os.path.join(HERE, "browser_script.mjs")
    with Jobtown(bridge, assets=a.assets, timeout=600) as jt:
        frames_file = os.path.join(jt.dir, "frames.json")

        def take_frames():
            jt.command(f"frames {frames_file}")
            with open(frames_file) as f:
                return json.load(f)

        jt.wait(2)
        print(f"CPU slowed {a.slowdown:g}x, page {a.page}; at home: Chromium's processes {pss_mib(jt.proc.pid):.0f} MiB PSS",
              flush=True)
        jt.tap(*PLAY)
        take_frames()
        worst = []
        for i in range(a.games):
            game = jt.wait_until(lambda j: running_game(j, by_type), timeout=60, step=0.25)
            try:
                game.play(jt, mistakes=False)
            except (AssertionError, StopIteration, RuntimeError) as e:
                print(f"    ({game.HELPER}: the strategy gave up: {type(e).__name__} {e}; back home and on)", flush=True)
                jt.key_back()
                jt.wait(2)
                jt.tap(*PLAY)
            frames = take_frames()
            jt.wait(1)
            mem = pss_mib(jt.proc.pid)
            ms = [f["ms"] for f in frames]
            own = [f["ms"] for f in frames if not f["driverRead"]]
            if not ms:
                print(f"{i + 1:3d} {game.HELPER:17s} no frames", flush=True)
                continue
            worst.append((game.HELPER, max(ms), max(own) if own else 0.0))
            print(f"{i + 1:3d} {game.HELPER:17s} frames {len(ms):5d}  median {statistics.median(ms):5.1f} ms"
                  f"  longest {max(ms):6.1f} ms  over 33 ms: {sum(1 for m in ms if m > 33):3d}"
                  f"  | without the driver's reads: {len(own):5d} frames, longest {max(own) if own else 0:6.1f} ms,"
                  f" over 33 ms: {sum(1 for m in own if m > 33):3d}  | Chromium {mem:4.0f} MiB PSS", flush=True)
        if worst:
            print(f"all games: longest frame {max(w[1] for w in worst):.1f} ms, "
                  f"{max(w[2] for w in worst):.1f} ms without the driver's reads")
        jt.quit()


if __name__ == "__main__":
    main()

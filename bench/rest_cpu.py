#!/usr/bin/env python3
"""CPU of the real program while the child does nothing, screen by screen, in a real window
under Xvfb: the home screen, and each game opened with --game and left alone once its
introduction is over (the fireman's fire burns on; the others stand still).

Usage: bench/rest_cpu.py [--program build/jobtown] [--settle 14] [--window 10] [GAME ...]
The figure is utime + stime of the process (all threads, the mixer's too) over the window, in
percent of one core.
"""

import argparse
import os
import subprocess
import tempfile
import sys
import time

from peers import ROOT, SCREEN, ticks

sys.path.insert(0, os.path.join(ROOT, "tools"))
from helper_list import HELPERS as GAMES  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "jobtown"))
    ap.add_argument("--settle", type=float, default=14.0)
    ap.add_argument("--window", type=float, default=10.0)
    ap.add_argument("games", nargs="*")
    a = ap.parse_args()
    screens = [None] + (a.games or GAMES)
    display = next(f":{n}" for n in range(200, 250) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    hz = os.sysconf("SC_CLK_TCK")
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"):
                break
            time.sleep(0.05)
        with tempfile.TemporaryDirectory() as d:
            env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
            env.pop("SDL_RENDER_DRIVER", None)
            for game in screens:
                store = os.path.join(d, "store.json")
                if os.path.exists(store):
                    os.remove(store)
                cmd = [a.program, "--store", store, "--seed", "1"] + (["--game", game] if game else [])
                p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(a.settle)
                t0 = ticks(p.pid)
                time.sleep(a.window)
                t1 = ticks(p.pid)
                p.terminate()
                p.wait()
                print(f"{game or 'home screen':17s} {(t1 - t0) / hz / a.window * 100:5.2f} % of a core", flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()

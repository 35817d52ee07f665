#!/usr/bin/env python3
"""CPU of the real program while the child does nothing, screen by screen, in a real window
under Xvfb: the home screen, and each game opened with --game and left alone once its
introduction is over (the fireman's fire burns on; the others stand still).

Usage: bench/rest_cpu.py [--program build/jobtown] [--settle 14] [--window 10] [GAME ...]
The figure is the CPU time of the process (all threads, the mixer's too; from the scheduler's
per-thread counts) over the window, in percent of one core. The games remind a child who does nothing (the instruction said again and,
from the second time, a hand showing the move, every 15 s or so), and a window of 10 s or more
catches one: so the median of the window's one-second slices is given too, which is rest between
the reminders (a reminder lasts a few seconds of the window).
"""

import argparse
import os
import statistics
import subprocess
import tempfile
import sys
import time

from peers import ROOT, SCREEN

sys.path.insert(0, os.path.join(ROOT, "tools"))
from helper_list import HELPERS as GAMES  # noqa: E402


def cpu_seconds(pid):
    """CPU time of all the process's threads, to the nanosecond (the tick counts of /proc/PID/stat
    are hundredths of a second: too coarse for a slice of a second of a resting program)."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total / 1e9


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
                samples = [(time.monotonic(), cpu_seconds(p.pid))]
                end = samples[0][0] + a.window
                while samples[-1][0] < end:
                    time.sleep(max(0.0, min(1.0, end - time.monotonic())))
                    samples.append((time.monotonic(), cpu_seconds(p.pid)))
                p.terminate()
                p.wait()
                (w0, t0), (w1, t1) = samples[0], samples[-1]
                slices = [(b[1] - a_[1]) / (b[0] - a_[0]) * 100 for a_, b in zip(samples, samples[1:]) if b[0] > a_[0]]
                print(f"{game or 'home screen':17s} {(t1 - t0) / (w1 - w0) * 100:5.2f} % of a core"
                      f"  (median second {statistics.median(slices):5.2f} %, busiest {max(slices):5.2f} %)", flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()

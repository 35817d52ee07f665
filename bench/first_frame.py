#!/usr/bin/env python3
"""Start-up to the first frame, drawn and finished, against a bare SDL program, headless.

Jobtown runs `--script - --draw-every-frame` with one command, `wait` of one frame: its `ok 1`
line comes once the splash's first frame is drawn, read back and presented. The bare program
(bench/bare_sdl.cpp) opens the same window, draws the splash's picture over it, reads a pixel
back, presents and says so. Both are timed from just before the process is started to that
line; the runs are interleaved so that the machine's load hits every side alike.

Usage: bench/first_frame.py [--runs 15] [--build build] [--before OLD_BUILD]
With --before, an older build folder (its jobtown and JobtownResources) runs in the same
rounds, so both builds' ratios to the bare program come from one run.
"""

import argparse
import os
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def timed(cmd, env, stdin=None):
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True, env=env)
    if stdin:
        p.stdin.write(stdin)
        p.stdin.flush()
    line = p.stdout.readline()
    t1 = time.perf_counter()
    if stdin:
        p.stdin.write("quit\n")
        p.stdin.close()
    p.wait()
    if not line:
        raise SystemExit(f"first_frame: {cmd[0]} printed nothing")
    return t1 - t0, line.split()[-1]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--before", help="an older build folder, measured in the same rounds")
    a = ap.parse_args()
    jobtown = os.path.join(a.build, "jobtown")
    bare = os.path.join(a.build, "bench", "jt_bare_sdl")
    picture = os.path.join(a.build, "JobtownResources", "images", "common", "kestrelapps.png")
    base = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    base.pop("SDL_RENDER_DRIVER", None)
    gl = dict(base, SDL_RENDER_DRIVER="opengl")
    # SDL's software renderer on the window's own surface: without the hint SDL presents through
    # an OpenGL texture, which loads Mesa all the same.
    sw = dict(base, SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0")
    with tempfile.TemporaryDirectory() as d:
        store = os.path.join(d, "store.json")
        game = [jobtown, "--script", "-", "--draw-every-frame", "--store", store, "--seed", "1"]
        sides = {
            "jobtown, its own choice": (game, base, "wait 0.0167\n"),
            "jobtown, OpenGL": (game, gl, "wait 0.0167\n"),
            "bare SDL, SDL's default": ([bare, picture], base, None),
            "bare SDL, software": ([bare, picture], sw, None),
        }
        if a.before:
            old = [os.path.join(a.before, "jobtown")] + game[1:]
            sides["jobtown before, its own choice"] = (old, base, "wait 0.0167\n")
            sides["jobtown before, OpenGL"] = (old, gl, "wait 0.0167\n")
        times = {k: [] for k in sides}
        names = {}
        for _ in range(a.runs):
            for k, (cmd, env, stdin) in sides.items():
                if k.startswith("jobtown") and os.path.exists(store):
                    os.remove(store)
                t, name = timed(cmd, env, stdin)
                times[k].append(t)
                if k.startswith("bare"):
                    names[k] = name
    med = {k: statistics.median(v) for k, v in times.items()}
    for k, v in times.items():
        label = f"{k} ({names[k]})" if k in names else k
        print(f"{label:38s} median {med[k]:.3f} s  min {min(v):.3f} s")
    ref = med["bare SDL, SDL's default"]
    for who in ["jobtown", "jobtown before"] if a.before else ["jobtown"]:
        print(f"{who} ÷ bare SDL (each with its default renderer): {med[who + ', its own choice'] / ref:.2f}; "
              f"on OpenGL both: {med[who + ', OpenGL'] / ref:.2f}; "
              f"on software both: {med[who + ', its own choice'] / med['bare SDL, software']:.2f}")


if __name__ == "__main__":
    main()

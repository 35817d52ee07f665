#!/usr/bin/env python3
"""Memory over a long session: a few hundred games in one process, with the resident set size
(RSS) after each, on both of SDL's renderers.

    python3 bench/soak.py [PROGRAM] [--games N] [--renderers software,opengl] [--csv FILE]

Each game is what a child does on Play: tap Play, watch the game open and start talking, tap
about the play field for a while, then the game's back button home. One frame is drawn per game
(`shot`), so the renderer's textures are really made. RSS is read from /proc/PID/status once
the game has been closed and its scene freed. Printed per renderer: RSS after the first
rotation of twelve games, at the end, and the growth per game over the games after the first
rotation (a least-squares slope), which is what a long session costs.
"""
import argparse
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from jobtown_driver import Jobtown  # noqa: E402

WIDTH, HEIGHT = 1363, 768


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def slope(xs, ys):
    n = len(xs)
    if n < 2:
        return 0.0
    mx, my = sum(xs) / n, sum(ys) / n
    den = sum((x - mx) ** 2 for x in xs)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / den if den else 0.0


def soak(program, games, renderer, seed):
    os.environ["SDL_RENDER_DRIVER"] = renderer
    rng = random.Random(seed)
    rss = []
    with tempfile.TemporaryDirectory() as d:
        with Jobtown(program, seed=seed, timeout=120) as jt:
            jt.wait(3.0)  # splash, then the home screen
            start = rss_mb(jt.proc.pid)
            for _ in range(games):
                jt.tap(0.65 * WIDTH, 0.12 * HEIGHT)
                jt.wait(2.0)
                for _ in range(20):
                    x, y = rng.uniform(100, WIDTH - 100), rng.uniform(80, HEIGHT - 160)
                    if rng.random() < 0.5:
                        jt.tap(x, y)
                    else:
                        jt.drag(x, y, rng.uniform(100, WIDTH - 100), rng.uniform(80, HEIGHT - 160), 0.2)
                    jt.wait(0.1)
                jt.shot(os.path.join(d, "frame.png"))
                jt.tap(60, HEIGHT - 60)  # the game's back button
                jt.wait(1.0)
                # A game that ended by itself has gone on to the next one: back to home as well.
                for _ in range(3):
                    if jt.tree().depth == 1:
                        break
                    jt.key_back()
                    jt.wait(1.0)
                rss.append(rss_mb(jt.proc.pid))
            jt.quit()
    return start, rss


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program", nargs="?",
                    default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "jobtown"))
    ap.add_argument("--games", type=int, default=300)
    ap.add_argument("--renderers", default="software,opengl")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--csv")
    a = ap.parse_args()
    os.environ.setdefault("SDL_VIDEODRIVER", "offscreen")
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    rows = []
    for renderer in a.renderers.split(","):
        start, rss = soak(a.program, a.games, renderer, a.seed)
        first = min(12, len(rss))
        xs = list(range(first, len(rss)))
        per_game = slope(xs, rss[first:]) if len(xs) > 1 else 0.0
        print(f"{renderer:8s} {a.games} games: RSS {start:.0f} MB at home, {rss[first - 1]:.0f} MB after "
              f"{first} games, {rss[-1]:.0f} MB at the end, max {max(rss):.0f} MB; "
              f"growth after the first rotation {per_game * 1024:.0f} kB a game")
        rows += [(renderer, i + 1, r) for i, r in enumerate(rss)]
    if a.csv:
        with open(a.csv, "w") as f:
            f.write("renderer,game,rss_mb\n")
            for r in rows:
                f.write(f"{r[0]},{r[1]},{r[2]:.1f}\n")


if __name__ == "__main__":
    main()

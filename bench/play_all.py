#!/usr/bin/env python3
"""Plays the rotation in one process, game after game, as a child who knows the answers, and
prints per game: its frame times (with --draw-every-frame every frame is drawn and finished
before the next one starts) and the program's resident memory once it is over.

Usage:
  bench/play_all.py [--program build/jobtown] [--games N (default: one rotation)] [--renderer software|opengl]
                    [--draw-every-frame] [--every N] [--seed 1]
  taskset -c 0,1 bench/play_all.py --draw-every-frame     # two cores, as on a small tablet

A game's frames run from the end of the one before (its fade out, this game's fade in and
set-up) to its own end; "start" is the longest of its first 2 s. Memory is VmRSS from
/proc/PID/status --settle seconds (default 1) after the game is over; with --every N only every Nth game prints a line (for
long runs), and the last line gives the growth per game after the first rotation.

"all threads" is the CPU time of every thread of the program (a software rasteriser's among
them) over the game's frames, per frame: unlike a frame's wall time it hardly moves with what
else the machine runs. At the end, where the resident memory lies: each shared library, the
program, its heap and its other anonymous memory (/proc/PID/smaps).
"""

import argparse
import json
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from jobtown_driver import Jobtown  # noqa: E402
from peers import rss_mib  # noqa: E402
import strategies  # noqa: E402

sys.path.insert(0, os.path.join(ROOT, "tools"))
from helper_list import HELPERS  # noqa: E402
PLAY = (886, 92)  # the home screen's Play button


def process_cpu_seconds(pid):
    """User and system time of every thread of a process so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def resident_by_mapping(pid, top=8):
    """The largest resident shares of a process by what is mapped: file names, [heap], [anon]."""
    sizes = {}
    name = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if "-" in head[0] and len(head) >= 5 and not head[0].endswith(":"):
                name = os.path.basename(head[5]) if len(head) > 5 else "[anon]"
            elif head[0] == "Rss:":
                sizes[name] = sizes.get(name, 0) + int(head[1])
    return sorted(sizes.items(), key=lambda kv: -kv[1])[:top]


def running_game(jt, by_type):
    # The strategies start reading the play field at once, as they do after `--game`: wait for
    # the fade into the game to be over.
    tree = jt.tree()
    if tree.transition:
        return None
    for n in tree.walk():
        if n.type in by_type:
            return by_type[n.type]
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "jobtown"))
    ap.add_argument("--games", type=int, default=len(HELPERS))
    ap.add_argument("--renderer", choices=["software", "opengl"], default=None)
    ap.add_argument("--draw-every-frame", action="store_true")
    ap.add_argument("--every", type=int, default=1)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--settle", type=float, default=1.0,
                    help="game seconds after a game's end before its memory is read")
    ap.add_argument("--keep-sounds", action="store_true",
                    help="never send `forget sounds` (for a build that does not know it)")
    a = ap.parse_args()
    if a.renderer:
        os.environ["SDL_RENDER_DRIVER"] = a.renderer
    modules = [strategies.load(h) for h in HELPERS]
    by_type = {m.GAME_TYPE: m for m in modules}
    args = ["--draw-every-frame"] if a.draw_every_frame else []
    with Jobtown(a.program, seed=a.seed, args=args, timeout=300) as jt:
        frames_file = os.path.join(jt.dir, "frames.json")

        def take_frames():
            jt.command(f"frames {frames_file}")
            with open(frames_file) as f:
                return json.load(f)

        jt.wait(3)
        print(f"home screen: RSS {rss_mib(jt.proc.pid):.1f} MiB", flush=True)
        jt.tap(*PLAY)
        take_frames()
        cpu_before = process_cpu_seconds(jt.proc.pid)
        rows = []
        first_rotation_rss = None
        for i in range(a.games):
            game = jt.wait_until(lambda j: running_game(j, by_type), timeout=30, step=0.1)
            try:
                game.play(jt, mistakes=False)
            except (AssertionError, StopIteration, RuntimeError) as e:
                # A strategy that loses its way: back home and Play again, which goes on with
                # the next game of the rotation; the run is not lost.
                print(f"    ({game.HELPER}: the strategy gave up: {type(e).__name__} {e}; back home and on)", flush=True)
                jt.key_back()
                jt.wait(2)
                jt.tap(*PLAY)
            frames = take_frames()
            cpu_now = process_cpu_seconds(jt.proc.pid)
            cpu_all = (cpu_now - cpu_before) * 1000 / max(1, len(frames))
            cpu_before = cpu_now
            # The record of what was heard is the script's own bookkeeping (the real program
            # keeps none): dropped after each game, so it does not count as the game's memory.
            if not a.keep_sounds:
                jt.command("forget sounds")
            # Read once the game is over and done with: half a second after a scene change the
            # pictures no screen shows go and the memory is trimmed.
            jt.wait(a.settle)
            rss = rss_mib(jt.proc.pid)
            if i == len(HELPERS) - 1:
                first_rotation_rss = rss
            line = f"{i + 1:3d} {game.HELPER:17s} RSS {rss:6.1f} MiB  peak {rss_mib(jt.proc.pid, 'VmHWM'):6.1f} MiB"
            if a.draw_every_frame and frames:
                t0 = frames[0]["time"]
                ms = [f["updateMs"] + f["drawMs"] for f in frames]
                cpu = [f.get("cpuMs", 0.0) for f in frames]
                start = [f["updateMs"] + f["drawMs"] for f in frames if f["time"] - t0 < 2.0]
                worst = max(range(len(ms)), key=ms.__getitem__)
                line += (f"  frames {len(ms):5d}  median {statistics.median(ms):5.1f} ms  longest {ms[worst]:5.1f} ms"
                         f" (at {frames[worst]['time'] - t0:5.2f} s)  start {max(start):5.1f} ms"
                         f"  over 33 ms: {sum(1 for m in ms if m > 33)}"
                         f"  | main thread CPU: median {statistics.median(cpu):4.1f} ms, longest {max(cpu):5.1f} ms"
                         f" (at {frames[max(range(len(cpu)), key=cpu.__getitem__)]['time'] - t0:5.2f} s)"
                         f" | all threads {cpu_all:5.1f} ms a frame")
                rows.append((game.HELPER, statistics.median(ms), ms[worst], sum(1 for m in ms if m > 33), len(ms),
                             cpu_all))
            if (i + 1) % a.every == 0 or i + 1 == a.games:
                print(line, flush=True)
        if rows:
            print(f"all games: worst median {max(r[1] for r in rows):.1f} ms, longest frame {max(r[2] for r in rows):.1f} ms, "
                  f"{sum(r[3] for r in rows)} of {sum(r[4] for r in rows)} frames over 33 ms, "
                  f"all threads {min(r[5] for r in rows):.1f}-{max(r[5] for r in rows):.1f} ms a frame")
        print("resident at the end: " + ", ".join(f"{name} {kib / 1024:.1f}" for name, kib in resident_by_mapping(jt.proc.pid))
              + " MiB")
        if first_rotation_rss is not None and a.games > len(HELPERS):
            per = (rss - first_rotation_rss) / (a.games - len(HELPERS))
            print(f"after {len(HELPERS)} games {first_rotation_rss:.1f} MiB, after {a.games} {rss:.1f} MiB: "
                  f"{per * 1024:+.0f} KiB a game")
        jt.quit()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""A child let loose on one game: thousands of random taps, drags, extra fingers, back keys and
trips to the background, then the back key must bring the home screen back.

    python3 tests/reliability/random_input.py PROGRAM HELPER [--events N] [--seed S]
                                              [--assets DIR] [--keep FILE]

The program starts with `--game HELPER` (the home screen below, the game on top) and follows
wherever the input leads: out of the game to the home screen, into the picker, an info page or
the next game of Play. Half the touches go to the middle of something on screen (a picture, a
button), taken from the scene tree now and then, half anywhere; fingers 0 to 2 go down, move and
lift in any order, some of them never lifted before the next one starts.

Fails on a crash or a non-zero exit (the sanitizer build exits non-zero on a report or a leak),
on any sanitizer or "jobtown: warning:" line, on a command that gets no answer (a hang), and
when the back key, pressed again and again, does not reach the home screen. The same seed
makes the same choices from the same screens, and every command sent is kept in a script file
(--keep, or named on failure) that replays it with `jobtown --script FILE`. (A sound's end
follows the mixer's real clock, not the game's, so a run can part from another one where the
game waits for a voice to finish.)
"""
import argparse
import json
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from jobtown_driver import Jobtown, Tree  # noqa: E402

WIDTH, HEIGHT = 1363, 768
FINGERS = 3
REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: ")


class Child:
    """Chooses what the next finger does, from the scene as last seen."""

    def __init__(self, rng):
        self.rng = rng
        self.targets = []
        self.down = {}  # finger id -> (x, y)

    def look(self, tree):
        self.targets = [n.center for n in tree.walk()
                        if n.shown and n.box[2] > 4 and n.box[3] > 4 and n.box[2] * n.box[3] < WIDTH * HEIGHT * 0.5]

    def point(self):
        if self.targets and self.rng.random() < 0.5:
            x, y = self.rng.choice(self.targets)
            return x + self.rng.uniform(-8, 8), y + self.rng.uniform(-8, 8)
        # Mostly on screen, sometimes just past its edges.
        return self.rng.uniform(-20, WIDTH + 20), self.rng.uniform(-20, HEIGHT + 20)

    def next(self):
        r = self.rng.random()
        x, y = self.point()
        if r < 0.30:
            return [f"tap {x:.1f} {y:.1f}"]
        if r < 0.42:
            x2, y2 = self.point()
            return [f"drag {x:.1f} {y:.1f} {x2:.1f} {y2:.1f} {self.rng.choice([0, 0.05, 0.2, 0.5]):.2f}"]
        if r < 0.72:
            return [self.finger(x, y)]
        if r < 0.94:
            return [f"wait {self.rng.choice([0, 1, 1, 2, 5, 12, 30]) / 60:.4f}"]
        if r < 0.985:
            return ["key back"]
        return ["background", f"wait {self.rng.uniform(0, 0.5):.3f}", "foreground"]

    def finger(self, x, y):
        finger = self.rng.randrange(FINGERS)
        id_text = "" if finger == 0 and self.rng.random() < 0.5 else f" {finger}"  # both spellings
        if finger not in self.down or self.rng.random() < 0.05:  # a lost end now and then
            self.down[finger] = (x, y)
            return f"down {x:.1f} {y:.1f}{id_text}"
        if self.rng.random() < 0.6:
            px, py = self.down[finger]
            nx = px + self.rng.uniform(-60, 60)
            ny = py + self.rng.uniform(-60, 60)
            self.down[finger] = (nx, ny)
            return f"move {nx:.1f} {ny:.1f}{id_text}"
        del self.down[finger]
        return f"up {x:.1f} {y:.1f}{id_text}"

    def lift_all(self):
        out = [f"up {x:.1f} {y:.1f} {f}" for f, (x, y) in sorted(self.down.items())]
        self.down.clear()
        return out


def run(program, helper, events, seed, assets, keep):
    rng = random.Random(f"{helper}:{seed}")
    sent = []
    with Jobtown(program, game=helper, seed=seed, assets=assets, timeout=120) as jt:
        def send(line):
            sent.append(line)
            jt.command(line)

        def failure(why):
            path = keep or os.path.join(tempfile.gettempdir(), f"jobtown_random_{helper}_{seed}.txt")
            # The scene trees were written to a folder that goes with the run.
            tree_file = os.path.join(tempfile.gettempdir(), f"jobtown_random_{helper}_{seed}_tree.json")
            with open(path, "w") as f:
                f.write("\n".join(f"tree {tree_file}" if l.startswith("tree ") else l for l in sent) + "\n")
            tail = "\n".join(jt.stderr().splitlines()[-60:])
            return AssertionError(f"{helper} seed {seed}: {why}\nreplay: jobtown --script {path} "
                                  f"--game {helper} --seed {seed}\n{tail}")

        def tree():
            path = os.path.join(jt.dir, "tree.json")
            send(f"tree {path}")
            with open(path) as f:
                return Tree(json.load(f))

        try:
            child = Child(rng)
            send("wait 1.0")
            home_seen = 0
            for n in range(events):
                if n % 25 == 0:
                    t = tree()
                    child.look(t)
                    # Long on the home screen: into Play, so the games get the taps.
                    home_seen = home_seen + 1 if t.depth == 1 else 0
                    if home_seen >= 3:
                        send(f"tap {0.65 * WIDTH:.1f} {0.12 * HEIGHT:.1f}")
                        send("wait 1.0")
                        home_seen = 0
                for line in child.next():
                    if line == "key back":
                        # On the home screen the back key ends the program: look first.
                        t = tree()
                        child.look(t)
                        if t.depth == 1:
                            continue
                    send(line)
            for line in child.lift_all():
                send(line)
            # The back key, pressed again and again, comes home and stays there. (On the home
            # screen it would end the program, so it is not pressed there.)
            send("wait 1.0")
            for _ in range(8):
                t = tree()
                if t.depth == 1 and not t.transition:
                    break
                send("key back")
                send("wait 1.0")
            t = tree()
            if t.depth != 1 or t.find(type="JTHomeScreen") is None:
                raise failure(f"the back key did not reach the home screen (depth {t.depth}, "
                              f"top {[c.type for c in t.children]})")
        except AssertionError as e:
            if "seed" in str(e):
                raise
            raise failure(str(e)) from None
        status = jt.quit()
        lines = jt.stderr().splitlines()
        reports = [l for l in lines if any(r in l for r in REPORTS) or l.startswith("jobtown: warning:")]
        if status != 0 or reports:
            raise failure(f"exit status {status}; " + "; ".join(reports[:5]))
        if keep:
            with open(keep, "w") as f:
                f.write("\n".join(sent) + "\n")
    return len(sent)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("program")
    p.add_argument("helper")
    p.add_argument("--events", type=int, default=3000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--assets")
    p.add_argument("--keep")
    a = p.parse_args()
    n = run(a.program, a.helper, a.events, a.seed, a.assets, a.keep)
    print(f"{a.helper}: {n} commands, back reached home, no report")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Every game played to its end on one screen size, twice (so both variations, where a game has
two), by its strategy, with the layout check on every move (layout_check.py): every touch target,
draggable item and button inside the visible area, every finger on the screen.

    python3 tests/e2e/test_screens.py PROGRAM WIDTHxHEIGHT [--shots DIR] [--only HELPER,...]

With --shots each play leaves DIR/<helper>_<W>x<H>_<play>.png, taken at the child's first move
(tools/contact_sheet.py puts them side by side).
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from layout_check import ScreenJobtown  # noqa: E402
import strategies  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from helper_list import HELPERS  # noqa: E402


class ShotAtFirstMove(ScreenJobtown):
    """Takes one screenshot at the first finger put down: the play field at rest, nothing held."""

    def __init__(self, program, *, shot=None, **kw):
        super().__init__(program, **kw)
        self._shot_path = shot

    def _first_move(self):
        if self._shot_path:
            path, self._shot_path = self._shot_path, None
            self.shot(path)

    def tap(self, x, y):
        self._first_move()
        super().tap(x, y)

    def down(self, x, y):
        self._first_move()
        super().down(x, y)

    def drag(self, x1, y1, x2, y2, seconds=0.3):
        self._first_move()
        super().drag(x1, y1, x2, y2, seconds)


def play_twice(program, helper, window, shots):
    module = strategies.load(helper)
    failures = []
    with tempfile.TemporaryDirectory() as d:
        store = os.path.join(d, "store.json")
        variations = []
        for n in range(2):
            what = f"{helper} at {window}, play {n + 1}"
            shot = os.path.join(shots, f"{helper}_{window}_{n + 1}.png") if shots else None
            with ShotAtFirstMove(program, game=helper, seed=3 + n, store=store, window=window,
                                 in_play=getattr(module, "in_play", None), shot=shot) as jt:
                try:
                    p = module.play(jt, mistakes=True)
                    variations.append(p.notes.get("variation"))
                    depth = jt.tree().depth
                    if depth != 1:
                        failures.append(f"{what}: not back home after the end (depth {depth})")
                except AssertionError as e:
                    failures.append(f"{what}: could not be played to its end: {e}")
                failures += [f"{what}: {problem}" for problem in jt.problems]
                failures += [f"{what}: {w}" for w in jt.warnings()]
    return failures


def main():
    program, window = sys.argv[1], sys.argv[2]
    shots = sys.argv[sys.argv.index("--shots") + 1] if "--shots" in sys.argv else None
    helpers = HELPERS
    if "--only" in sys.argv:
        helpers = sys.argv[sys.argv.index("--only") + 1].split(",")
    failures = []
    for helper in helpers:
        f = play_twice(program, helper, window, shots)
        print(f"{helper} at {window}: {'ok' if not f else f'{len(f)} problems'}", flush=True)
        failures += f
    for f in failures:
        print("FAIL", f)
    if failures:
        sys.exit(1)
    print(f"screens {window}: ok")


if __name__ == "__main__":
    main()

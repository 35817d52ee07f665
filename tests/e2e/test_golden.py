"""Golden frames: a few key screens of the real program compared with pictures of how they
should look, so that what a scene tree cannot show (a blank label, a missing picture, a wrong
blend) fails a test.

Each screen is reached by a short script on a fixed seed and a fresh store, drawn by SDL's
software renderer (the same on every machine), shot, and compared by jt_frame_compare (see tests/e2e/frame_compare.cpp for the tolerance: at half size, a channel may
be off by 24/255 on at most 0.1 % of the pixels, and the mean difference must stay under 1/255).

    test_golden.py JOBTOWN FRAME_COMPARE            compare (a mismatch leaves a diff picture)
    test_golden.py JOBTOWN FRAME_COMPARE --update   write the golden frames again, after a change
                                                    of the game's look that is meant
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import Jobtown  # noqa: E402

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")


def home(jt):
    jt.wait(4)  # the splash, then the home screen at rest


def learn(jt):
    home(jt)
    jt.tap(477, 92)  # Learn
    jt.wait(3)  # the strip of helpers after its glide


def baker(jt):
    jt.wait(3)  # the baker's counter with the cupcakes and the speech bubble


def teacher(jt):
    jt.wait(3)  # the first worksheet, its words drawn as text


SCREENS = [("home", None, home), ("learn", None, learn), ("baker", "baker", baker), ("teacher", "teacher", teacher)]


def main():
    program, compare = sys.argv[1], sys.argv[2]
    update = "--update" in sys.argv[3:]
    os.environ["SDL_RENDER_DRIVER"] = "software"
    out = tempfile.mkdtemp(prefix="jobtown_golden_")
    failed = []
    for name, game, reach in SCREENS:
        shot = os.path.join(out, name + ".png")
        with Jobtown(program, game=game, seed=11) as jt:
            reach(jt)
            jt.shot(shot)
            assert not jt.warnings(), (name, jt.warnings())
        golden = os.path.join(GOLDEN, name + ".png")
        cmd = [compare, shot, golden] + (["--update"] if update else ["--diff", os.path.join(out, name + ".diff.png")])
        if subprocess.run(cmd).returncode != 0:
            failed.append(name)
    assert not failed, f"screens unlike their golden frames: {failed} (shots and diffs in {out})"
    shutil.rmtree(out, ignore_errors=True)  # kept only when a screen differs, for looking at
    print("golden: all screens match" if not update else f"golden: written to {GOLDEN}")


if __name__ == "__main__":
    main()

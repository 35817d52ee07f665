#!/usr/bin/env python3
"""The garbage collector played from its start to its end on a fresh store, twice: the first play
lays out set 1 and introduces the bins before touch opens, the second lays out set 2 with no
hint, and the invitation is cut when the first piece is picked up. A drop on a wrong bin and a
drop on the pavement on the way; what was heard and kept is checked.

    python3 tests/e2e/test_garbagecollector.py PROGRAM [--shots DIR]

With --shots (or $GARBAGECOLLECTOR_SHOTS) the phases are saved as screenshots into DIR.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import FRAME, near, play_series  # noqa: E402
from strategies import garbagecollector as gc  # noqa: E402

SFX = "sfx/garbagecollector/"
# The stars start when the sixth piece has been swallowed.
SWALLOW_WINDOW = gc.SWALLOW + 2 * FRAME
CLOSINGS = {"Spot On! Garbage Gone!": SFX + "game_completed1.mp3",
            "The pavement looks so clean!": SFX + "game_completed2.mp3"}

EXPECTED = [
    {"variation": "set1", "pieces": gc.SET1, "hint": True, "stored": True},
    {"variation": "set2", "pieces": gc.SET2, "hint": False, "stored": False},
]


def between(calls, start, end):
    return [c for c in calls if start - 1e-6 <= c["time"] <= end + 1e-6]


def check_play(n, p, sounds, store, expect, warnings):
    what = f"play {n + 1}"
    assert p.notes["variation"] == expect["variation"] and p.notes["pieces"] == expect["pieces"], (what, p.notes)

    intro = sounds.plays(SFX + "game_intro.mp3")
    hints = sounds.plays(SFX + "game_hint.mp3")
    assert len(intro) == 1, (what, intro)
    assert len(hints) == (1 if expect["hint"] else 0) and p.notes["hint"] == expect["hint"], (what, hints)
    first_move = p.moves[0]
    if hints:
        # The whole invitation, then the hint; no move before touch opened.
        assert 0.5 <= hints[0]["time"] - intro[0]["time"] < 5.0, (what, intro, hints)
        cut = sounds.ended_at(intro[0])
        assert cut is None or cut >= hints[0]["time"] - 1e-6, ("the invitation was cut", what, intro, cut)
        assert first_move.time > hints[0]["time"] + gc.HINT_OPENS, (what, first_move, hints)
    else:
        # The invitation runs until the first piece is picked up, and is cut there.
        cut = sounds.ended_at(intro[0])
        pickups = sounds.plays(SFX + "pickup.mp3")
        assert cut is not None and abs(cut - pickups[0]["time"]) < 1e-6, (what, cut, pickups[0])

    # Every pick-up pops and names the piece's kind: at once, or after a praise that still
    # speaks (heard whole); the next pick-up's name takes over from one still waiting.
    pickups = sounds.plays(SFX + "pickup.mp3")
    assert len(pickups) == len(p.moves), (what, pickups, p.moves)
    for i, move in enumerate(p.moves):
        kind = gc.KIND_OF[move.detail["item"]]
        named = [c for c in sounds.plays(SFX + f"{kind}.mp3", until=move.time + 3.0) if c["time"] > move.time - 0.6]
        praising = [c for c in sounds.plays(since=move.time - 2.5, until=move.time) if "/encouragement_" in c["file"]]
        assert named or praising, (what, move, "kind not named")

    praise = [c for c in sounds.plays() if "/encouragement_" in c["file"]]
    errors = [c for c in sounds.plays() if "/error_" in c["file"]]
    returns = sounds.plays(SFX + "return.mp3")

    # A right drop sounds its bin; praise follows the second and fourth only.
    rights = p.of("right")
    assert len(rights) == 6, (what, rights)
    for i, move in enumerate(rights):
        kind = gc.KIND_OF[move.detail["item"]]
        assert len(near(sounds.plays(SFX + f"drop_{kind}.mp3"), move.time)) == 1, (what, move)
    # At once, or after the name still speaking (heard whole).
    praised = [rights[1], rights[3]]
    for c in praise:
        assert any(0 <= c["time"] - m.time <= 2.5 for m in praised), (what, c, praised)
    assert len(praise) == 2 and praise[0]["file"] != praise[1]["file"], ("the two praises take turns", what, praise)

    # Each miss, on a wrong bin or on the pavement, floats home with a correction.
    misses = p.of("wrong") + p.of("away")
    assert len(misses) == 2, (what, p.moves)
    # The correction at once, or after the kind's name still speaking; a right move before it
    # is said drops it.
    for move in misses:
        assert len(near(returns, move.time)) == 1, (what, move)
    for c in errors:
        assert any(0 <= c["time"] - m.time <= 1.0 for m in misses), (what, c, misses)
    # (A child quicker than the name of the piece in hand may hear none: the name is heard
    # whole, the next pick-up's name takes over, and the right drop after drops the correction.)
    assert len(errors) <= 2 and len(returns) == 2, (what, errors, returns)

    # The end: stars as the sixth piece goes in, the closing line 2 s later, heard to its end.
    last = rights[-1]
    stars = sounds.plays(SFX + "stars.mp3")
    assert len(stars) == 1 and 0 <= stars[0]["time"] - last.time <= SWALLOW_WINDOW, (what, stars, last)
    tree = p.notes["end_tree"]
    label = tree.find(type="Label", where=lambda n: n.text in CLOSINGS)
    assert label is not None, (what, "no closing line in the bubble")
    closing = sounds.plays(CLOSINGS[label.text])
    # Two seconds on, or once the answer still speaking is over.
    assert len(closing) == 1 and -0.05 < closing[0]["time"] - stars[0]["time"] - 2.0 < 2.5, (what, closing, stars)
    cut = sounds.ended_at(closing[0])
    assert cut is None or cut - closing[0]["time"] >= 1.5, ("closing line cut short", what, closing, cut)
    assert tree.find(type="ParticleEmitter") is not None, what
    assert not gc.Board(tree).pieces, (what, "pieces left")

    assert store.get("GarbageCollectorPreviousVaration") is expect["stored"], (what, store)
    assert store.get("garbagecollector_HintPlayed") is True, (what, store)
    assert not warnings, (what, warnings)


def main():
    for r in play_series(sys.argv[1], "garbagecollector", gc.play, [21 + n for n in range(len(EXPECTED))]):
        check_play(r.n, r.play, r.sounds, r.store, EXPECTED[r.n], r.warnings)
        print(f"garbagecollector play {r.n + 1} ({r.play.notes['variation']}): {len(r.play.moves)} moves, ok")
    print("garbagecollector: ok")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The gardener played from its start to its end on a fresh store, twice: the first play lays
out the butterfly, the second the stag. A piece dropped on another piece's place and one dropped
on the grass spring back on the way; what was heard and kept is checked.

    python3 tests/e2e/test_gardner.py PROGRAM [--shots DIR]

With --shots (or $GARDNER_SHOTS) the phases are saved as screenshots into DIR.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import FRAME, play_series  # noqa: E402
from strategies import gardner  # noqa: E402

SFX = "sfx/gardner/"
# The placing chime and the return sound start 0.1 s after the finger lifts; praise 0.5 s later.
STEP = 0.1
NEAR = 2 * FRAME

EXPECTED = [
    # Praise follows a right drop that leaves an even number of places empty.
    {"design": "butterfly", "pieces": 7, "praised": [0, 2, 4], "stored": True},
    {"design": "stag", "pieces": 10, "praised": [1, 3, 5, 7], "stored": False},
]


def at(calls, t):
    return [c for c in calls if abs(c["time"] - t) <= NEAR]


def check_play(n, p, sounds, store, expect, warnings):
    what = f"play {n + 1}"
    assert p.notes["design"] == expect["design"], (what, p.notes)
    assert p.notes["pieces"] == expect["pieces"], (what, p.notes)

    # The leaves spread out, then the invitation; the first pick-up cuts the invitation.
    leaves = sounds.plays(SFX + "leaves_spreadout.mp3")
    intro = sounds.plays(SFX + "game_intro.mp3")
    assert len(leaves) == 1 and len(intro) == 1, (what, leaves, intro)
    assert abs(intro[0]["time"] - leaves[0]["time"] - 0.5) < NEAR, (what, leaves, intro)
    first_pickup = sounds.first(SFX + "pickup.mp3")
    cut = sounds.ended_at(intro[0])
    assert cut is not None and abs(cut - first_pickup["time"]) <= NEAR, ("intro not cut", what, cut, first_pickup)

    rights, wrongs, aways = p.of("right"), p.of("wrong"), p.of("away")
    assert len(rights) == expect["pieces"] and len(wrongs) == 1 and len(aways) == 1, (what, p.moves)
    assert len(sounds.plays(SFX + "pickup.mp3")) == len(p.moves), what

    places = sounds.plays(SFX + "placement.mp3")
    returns = sounds.plays(SFX + "return.mp3")
    praise = [c for c in sounds.plays() if "/encouragement_" in c["file"]]
    for i, move in enumerate(rights):
        assert len(at(places, move.time + STEP)) == 1, (what, i, move, places)
    # Praise is heard whole, so one may follow another a little later, or give way to the next.
    praised_moves = [m for i, m in enumerate(rights) if i in expect["praised"]]
    for c in praise:
        assert any(-NEAR <= c["time"] - m.time - STEP - 0.5 <= 4.0 for m in praised_moves), (what, c)
    assert len(places) == len(rights) and 1 <= len(praise) <= len(expect["praised"]), (what, places, praise)
    assert len(praise) < 2 or praise[0]["file"] != praise[1]["file"], ("the praises rotate", what, praise)
    for move in wrongs + aways:
        assert len(at(returns, move.time + STEP)) == 1, (what, move, returns)
    assert len(returns) == 2, (what, returns)
    # A piece let go on the picture at a place of another shape hears what to look at.
    errors = [c for c in sounds.plays() if "/error_" in c["file"]]
    assert 1 <= len(errors) <= len(wrongs), ("a correction for a wrong place", what, errors)
    for c in errors:
        assert any(0 <= c["time"] - m.time <= 4.0 for m in wrongs), (what, c, wrongs)

    # The end: stars as the last place fills, then the closing line heard to its end.
    last = rights[-1]
    stars = sounds.plays(SFX + "stars.mp3")
    assert len(stars) == 1 and abs(stars[0]["time"] - last.time - STEP - 0.5) <= NEAR, (what, stars, last)
    closing = sounds.plays(SFX + "game_completed.mp3")
    assert len(closing) == 1, (what, closing)
    assert closing[0]["time"] - stars[0]["time"] >= 1.8 - NEAR, (what, closing, stars)
    ended = sounds.ended_at(closing[0])
    assert ended is None or ended - closing[0]["time"] >= 1.2, ("closing line cut short", what, closing, ended)

    # The end picture: the canvas in the middle, every place shown, stars on it.
    tree = p.notes["end_tree"]
    board = gardner.Board(tree)
    assert all(pl.shown for pl in board.places if pl.type == "Sprite"), what
    assert board.canvas.find(type="ParticleEmitter") is not None, what
    shadow = tree.one(picture="canvas_shadow.png")
    assert abs(shadow.world[0] - 0.53 * 1363) < 1 and abs(shadow.world[1] - 0.53 * 768) < 1, (what, shadow.world)
    assert tree.find(where=lambda n: n.text == "Now that's a work of art!") is not None, what

    assert store.get("GardnerPreviousVaration") is expect["stored"], (what, store)
    assert not warnings, (what, warnings)


def main():
    for r in play_series(sys.argv[1], "gardner", gardner.play, [21 + n for n in range(len(EXPECTED))]):
        check_play(r.n, r.play, r.sounds, r.store, EXPECTED[r.n], r.warnings)
        print(f"gardner play {r.n + 1} ({r.play.notes['design']}): {len(r.play.moves)} moves, ok")
    print("gardner: ok")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The farmer played from its start to its end on a fresh store, twice: the first play sorts
fruit (nine pieces), the second vegetables (eleven). A drop on a wrong crate and one on the open
meadow on the way; what was heard and kept is checked.

    python3 tests/e2e/test_farmer.py PROGRAM [--shots DIR]

With --shots (or $FARMER_SHOTS) the phases are saved as screenshots into DIR.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import NEAR, near, play_series  # noqa: E402
from strategies import farmer  # noqa: E402

SFX = "sfx/farmer/"
# An answer follows one still speaking, heard whole: it may come this long after its move.
FOLLOW = 4.0
# A sound "follows" a drop when it starts in the frame the finger lifts (or the next).

EXPECTED = [
    {"variation": "fruit", "kinds": ["apple", "banana", "grapes"], "pieces": 9, "praise_left": (6, 3),
     "stored": True},
    {"variation": "vegetables", "kinds": ["broccoli", "peppers", "tomatoes"], "pieces": 11,
     "praise_left": (9, 6, 3), "stored": False},
]


def check_play(n, p, sounds, store, expect, warnings):
    what = f"play {n + 1}"
    for key in ("variation", "kinds", "pieces"):
        assert p.notes[key] == expect[key], (what, key, p.notes)

    assert len(sounds.plays(SFX + "items_drop.mp3")) == 1, what
    intro = sounds.plays(SFX + "game_intro.mp3")
    assert len(intro) == 1, (what, intro)
    drop = sounds.first(SFX + "items_drop.mp3")
    assert abs(intro[0]["time"] - drop["time"] - 0.5) < 0.05, (what, drop, intro)

    rights = p.of("right")
    assert len(rights) == expect["pieces"], (what, rights)
    deposits = sounds.plays(SFX + "deposit.mp3")
    assert len(deposits) == len(rights), (what, deposits)
    for move in rights:
        assert len(near(deposits, move.time)) == 1, (what, move)

    # Praise as 9, 6 and 3 pieces are left, never after the last one; the two lines rotate.
    # Praise is heard whole, so one may follow another a little later, or give way to the next.
    praise = [c for c in sounds.plays() if "encouragement_" in c["file"]]
    praised_moves = [m for i, m in enumerate(rights) if expect["pieces"] - 1 - i in expect["praise_left"]]
    assert near(praise, praised_moves[0].time), (what, praise)
    for c in praise:
        assert any(-NEAR <= c["time"] - m.time <= FOLLOW for m in praised_moves), (what, c, praised_moves)
    assert 1 <= len(praise) <= len(expect["praise_left"]), (what, praise)
    assert len(praise) < 2 or praise[0]["file"] != praise[1]["file"], (what, praise)

    # Each miss: the return sound 0.1 s after the finger lifts, then "Look!" half a second later.
    misses = p.of("wrong") + p.of("away")
    assert len(misses) == 2, (what, p.moves)
    returns = sounds.plays(SFX + "item_return.mp3")
    # The two corrections take turns.
    errors = [c for c in sounds.plays() if c["file"] in (SFX + "error_1.mp3", SFX + "error_2.mp3")]
    for move in misses:
        assert len(near(returns, move.time, 0.1)) == 1, (what, move, returns)
    # After the return sound, or after the answer still speaking; a right move first drops it.
    for c in errors:
        assert any(0.6 - NEAR <= c["time"] - m.time <= 0.6 + FOLLOW for m in misses), (what, c, misses)
    assert len(returns) == 2 and 1 <= len(errors) <= 2, (what, returns, errors)

    # The end: the fanfare with the last piece, then the closing line heard to its end.
    last = rights[-1]
    assert len(near(sounds.plays(SFX + "end_sound.mp3"), last.time)) == 1, (what, last)
    closing = sounds.plays(SFX + "game_completed.mp3")
    assert len(closing) == 1, (what, closing)
    # A second after the last piece, or once the last praise is over: never over it.
    assert 1.0 - 0.05 < closing[0]["time"] - last.time < 1.0 + 3.0, (what, closing, last)
    cut = sounds.ended_at(closing[0])
    assert cut is None or cut - closing[0]["time"] >= 1.9, ("closing line cut short", what, closing, cut)

    tree = p.notes["end_tree"]
    crates = tree.find_all(picture="crate_back.png")
    assert len(crates) == 3 and all(c.find(type="ParticleEmitter") is not None for c in crates), what
    label = tree.find(type="Label", where=lambda l: "job well done" in l.text)
    assert label is not None, what

    assert store.get("FarmerPreviousVaration") is expect["stored"], (what, store)
    assert not warnings, (what, warnings)


def main():
    for r in play_series(sys.argv[1], "farmer", farmer.play, [21 + n for n in range(len(EXPECTED))]):
        check_play(r.n, r.play, r.sounds, r.store, EXPECTED[r.n], r.warnings)
        print(f"farmer play {r.n + 1} ({r.play.notes['variation']}): {len(r.play.moves)} moves, ok")
    print("farmer: ok")


if __name__ == "__main__":
    main()

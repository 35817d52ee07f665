#!/usr/bin/env python3
"""The baker played from its start to its end on a fresh store, twice: the first play uses the
red and yellow frostings with the birds and hears the hint, the second the pink and cream ones
with kiwi and strawberry and no hint. Wrong drops on the way; what was heard and kept is checked.

    python3 tests/e2e/test_baker.py PROGRAM [--shots DIR]

With --shots (or $BAKER_SHOTS) the phases are saved as screenshots into DIR.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import NEAR, near, play_series  # noqa: E402
from strategies import baker  # noqa: E402

SFX = "sfx/baker/"
# An answer follows one still speaking, heard whole: it may come this long after its move.
FOLLOW = 4.0
# A sound "follows" a drop when it starts in the frame the finger lifts (or the next).

EXPECTED = [
    {"frostings": ["red", "yellow"], "toppings": ["blue_bird", "green_bird"], "hint": 1, "stored": True},
    {"frostings": ["cream", "pink"], "toppings": ["kiwi", "strawberry"], "hint": 0, "stored": False},
]


def check_play(n, p, sounds, store, expect, warnings):
    what = f"play {n + 1}"
    assert p.notes["frostings"] == expect["frostings"], (what, p.notes)
    assert p.notes["toppings"] == expect["toppings"], (what, p.notes)

    # The introduction once, then the hint only while it has never been followed.
    intro = sounds.plays(SFX + "game_intro.mp3")
    assert len(intro) == 1, (what, intro)
    hints = sounds.plays(SFX + "game_hint.mp3")
    assert len(hints) == expect["hint"], (what, hints)
    frost = sounds.first(SFX + "frosting_start.mp3")
    wait_after_intro = 8.0 if expect["hint"] else 4.1
    assert abs(frost["time"] - intro[0]["time"] - wait_after_intro) < 0.1, (what, intro, frost)
    if hints:
        assert abs(hints[0]["time"] - intro[0]["time"] - 4.0) < 0.1, (what, hints)

    praise = [c for c in sounds.plays() if "encouragement_" in c["file"]]
    errors = [c for c in sounds.plays() if "/error_" in c["file"]]
    returns = sounds.plays(SFX + "item_return.mp3")
    places = sounds.plays(SFX + "frosting_place.mp3")

    # Praise after the first and third right drop of each phase, and at no other time: at once, or
    # after the answer still speaking (praise is heard whole, so one may follow another).
    praised_moves = []
    for phase in ("frosting", "topping"):
        rights = p.of("right", phase=phase)
        assert len(rights) == 4, (what, phase, rights)
        praised_moves += [rights[0], rights[2]]
        # Every right drop but the last topping sounds the place chime.
        for i, move in enumerate(rights):
            chimes = near(places, move.time)
            last = phase == "topping" and i == 3
            assert len(chimes) == (0 if last else 1), (what, phase, i, chimes)
    assert 2 <= len(praise) <= 4, (what, praise)
    for c in praise:
        assert any(-NEAR <= c["time"] - m.time <= FOLLOW for m in praised_moves), (what, c, praised_moves)
    assert len({c["file"] for c in praise[:3]}) == len(praise[:3]), ("the three praises rotate", what, praise)

    # A drop near a cupcake that needs something else hears a correction (at once, or after the
    # answer still speaking, unless a right drop came first) and floats home; a drop far from
    # every cupcake only floats home.
    wrongs, aways = p.of("wrong"), p.of("away")
    assert len(wrongs) == 3 and len(aways) == 2, (what, p.moves)
    for move in wrongs:
        assert len(near(returns, move.time)) == 1, (what, move, returns)
    for move in aways:
        assert len(near(returns, move.time)) == 1, (what, move, returns)
    for c in errors:
        assert any(-NEAR <= c["time"] - m.time <= FOLLOW for m in wrongs), (what, c, wrongs)
    assert 1 <= len(errors) <= len(wrongs) and len(returns) == len(wrongs) + len(aways), (what, errors, returns)

    # The end: the fanfare as the last topping lands, then the closing line heard to its end.
    last = p.of("right", phase="topping")[-1]
    assert len(near(sounds.plays(SFX + "end_sound.mp3"), last.time)) == 1, (what, last)
    closing = sounds.plays(SFX + "game_completed.mp3")
    assert len(closing) == 1, (what, closing)
    assert closing[0]["time"] > last.time + 0.25, (what, closing, last)
    cut = sounds.ended_at(closing[0])
    assert cut is None or cut - closing[0]["time"] >= 3.2, ("closing line cut short", what, closing, cut)
    # The topping voice opens the topping phase with the cards sliding in, or as soon as the
    # praise that may still be speaking is over (a child who already picks a topping cuts it).
    four = p.of("right", phase="frosting")[-1]
    topping = sounds.plays(SFX + "topping_start.mp3", since=four.time - NEAR, until=four.time + 2.5 + FOLLOW)
    first_topping = p.of("right", phase="topping")[0]
    assert len(topping) == 1 or first_topping.time - four.time < 2.5 + FOLLOW, (what, four, topping)
    assert len(sounds.plays(SFX + "ingredient_appear.mp3")) == 2, what

    # The end picture: the tray in the centre, grown, with the star burst on it.
    tree = p.notes["end_tree"]
    tray = tree.one(picture="baker_minigame_tray.png")
    assert abs(tray["scale"] - 1.1) < 1e-3, (what, tray["scale"])
    assert tray.find(type="ParticleEmitter") is not None, what
    assert all(c.children[0].shown for c in baker.Board(tree).plain), what

    assert store.get("BakerPreviousVaration") is expect["stored"], (what, store)
    assert store.get("baker_HintPlayed") is True, (what, store)
    assert not warnings, (what, warnings)


def main():
    for r in play_series(sys.argv[1], "baker", baker.play, [11 + n for n in range(len(EXPECTED))]):
        check_play(r.n, r.play, r.sounds, r.store, EXPECTED[r.n], r.warnings)
        print(f"baker play {r.n + 1} ({r.play.notes['variation']}): {len(r.play.moves)} moves, ok")
    print("baker: ok")


if __name__ == "__main__":
    main()

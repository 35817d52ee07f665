#!/usr/bin/env python3
"""The mechanic played from its start to its end on a fresh store, twice with different seeds
(the cars' colours and wheels are shuffled per game). On the first car a wrong wheel dropped on
the wheel place, the right wheel dropped far from the car and a wrong gun dragged away are
answered and sent back; what was heard and kept is checked.

    python3 tests/e2e/test_mechanic.py PROGRAM [--shots DIR]

With --shots (or $MECHANIC_SHOTS) the phases are saved as screenshots into DIR.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import near, play_series  # noqa: E402
from strategies import mechanic  # noqa: E402

SFX = "sfx/mechanic/"


def check_play(n, p, sounds, store, warnings):
    what = f"play {n + 1}"
    cars = p.notes["cars"]
    assert len(cars) == 2, (what, cars)
    assert cars[0]["colour"] != cars[1]["colour"] and cars[0]["wheel"] != cars[1]["wheel"], (what, cars)

    intro = sounds.plays(SFX + "game_intro.mp3")
    hint = sounds.plays(SFX + "wheel_hint.mp3")
    # The wheel hint again for the second car.
    assert len(intro) == 1 and len(hint) == 2, (what, intro, hint)
    # The wheel hint follows the whole invitation.
    assert abs(hint[0]["time"] - intro[0]["time"] - p.notes["intro_length"]) < 0.05, (what, intro, hint)

    rights, wrong, away, wrong_gun = p.of("right"), p.of("wrong"), p.of("away"), p.of("wrong_gun")
    assert len(rights) == 2 and len(wrong) == 1 and len(away) == 1 and len(wrong_gun) == 1, (what, p.moves)
    returns = sounds.plays(SFX + "item_return.mp3")
    incorrect = sounds.plays(SFX + "incorrect.mp3")
    errors = sounds.plays(SFX + "error_1.mp3")
    assert len(returns) == 3 and len(incorrect) == 2 and len(errors) == 1, (what, returns, incorrect, errors)
    for move in wrong + away:
        assert near(returns, move.time, 0.1), (what, move, returns)
    assert near(incorrect, wrong[0].time, 0.6), (what, incorrect)
    assert near(errors, away[0].time, 0.6), (what, errors)

    placed = sounds.plays(SFX + "wheel_placement.mp3")
    assert len(placed) == 2 and all(near(placed, m.time, 0.1) for m in rights), (what, placed)
    praise = sounds.plays(SFX + "encouragement_1.mp3") + sounds.plays(SFX + "encouragement_2.mp3")
    assert len(praise) == 2 and all(near(praise, m.time, 0.6) for m in rights), (what, praise)
    # The paint hint only after the first car's wheel, 2 s after the drop or when the praise is
    # over, never over it.
    paint_hint = sounds.plays(SFX + "paint_hint.mp3")
    assert len(paint_hint) == 1 and 2.0 - 0.05 <= paint_hint[0]["time"] - rights[0].time <= 2.0 + 3.0, \
        (what, paint_hint)

    sprays = sounds.plays(SFX + "spray.mp3")
    assert sprays and all(c["loop"] for c in sprays), (what, sprays)
    assert all(sounds.ended_at(c) is not None for c in sprays), ("spray left running", what)
    painted = p.of("painted")
    assert len(painted) == 2, (what, painted)
    exits = sounds.plays(SFX + "car_exit.mp3")
    assert len(exits) == 2 and len(sounds.plays(SFX + "next_car.mp3")) == 1, (what, exits)
    end = sounds.plays(SFX + "end_sound.mp3")
    closing = sounds.plays(SFX + "game_completed.mp3")
    assert len(end) == 1 and near(end, exits[1]["time"], 2.0), (what, end, exits)
    assert len(closing) == 1 and near(closing, exits[1]["time"], 3.0), (what, closing)
    cut = sounds.ended_at(closing[0])
    assert cut is None or cut - closing[0]["time"] >= 2.5, ("closing line cut short", what, closing, cut)

    tree = p.notes["end_tree"]
    assert "My customers are gonna be so delighted" in tree.find(type="Label").text, what
    assert not tree.find_all(type="Sprite", picture="_spray_gun.png"), what
    # The mechanic keeps nothing in the store.
    assert not [k for k in store if "echanic" in k], (what, store)
    assert not warnings, (what, warnings)


def main():
    def lengths(jt, p):
        p.notes["intro_length"] = jt.length(SFX + "game_intro.mp3")

    for r in play_series(sys.argv[1], "mechanic", mechanic.play, (5, 12), while_open=lengths):
        check_play(r.n, r.play, r.sounds, r.store, r.warnings)
        print(f"mechanic play {r.n + 1} ({r.play.notes['cars']}): {len(r.play.moves)} moves, ok")
    print("mechanic: ok")


if __name__ == "__main__":
    main()

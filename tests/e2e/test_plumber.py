#!/usr/bin/env python3
"""The plumber played from its start to its end on a fresh store, twice: the first play uses
layout B (pipework2, the tee turned), the second layout A. A piece dropped on the gap of another
kind and one dropped on the bare wall spring back on the way; what was heard and kept is checked.

    python3 tests/e2e/test_plumber.py PROGRAM [--shots DIR]

With --shots (or $PLUMBER_SHOTS) the phases are saved as screenshots into DIR.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import near, play_series  # noqa: E402
from strategies import plumber  # noqa: E402

SFX = "sfx/plumber/"
EXPECTED = [
    {"layout": "pipework2", "tee_turn": -90, "stored": True},
    {"layout": "pipework1", "tee_turn": 0, "stored": False},
]


def check_play(n, p, sounds, store, expect, warnings):
    what = f"play {n + 1}"
    assert p.notes["layout"] == expect["layout"], (what, p.notes)
    assert p.notes["kinds"] == ["c", "l", "s", "t"], (what, p.notes)
    assert abs(p.notes["turns"]["t"] - expect["tee_turn"]) < 1e-3, (what, p.notes["turns"])

    start = sounds.plays(SFX + "start_sound.mp3")
    intro = sounds.plays(SFX + "game_intro.mp3")
    assert len(start) == 1 and len(intro) == 1, (what, start, intro)
    assert abs(intro[0]["time"] - start[0]["time"] - 0.5) < 0.05, (what, start, intro)
    # The first pick cuts the introduction.
    first = p.moves[0]
    cut = sounds.ended_at(intro[0])
    assert cut is not None and cut < first.time, (what, cut, first)

    rights, wrongs, aways = p.of("right"), p.of("wrong"), p.of("away")
    assert len(rights) == 4 and len(wrongs) == 1 and len(aways) == 1, (what, p.moves)
    assert len(sounds.plays(SFX + "pickup.mp3")) == 6, what

    fits = sounds.plays(SFX + "fit_pipe.mp3")
    returns = sounds.plays(SFX + "return.mp3")
    errors = sounds.plays(SFX + "error_1.mp3")
    praise = sounds.plays(SFX + "encouragement_1.mp3")
    assert len(fits) == 4 and len(returns) == 2 and len(errors) == 2, (what, fits, returns, errors)
    for move in rights:
        assert len(near(fits, move.time, 0.1)) == 1, (what, move, fits)
    for move in wrongs + aways:
        assert len(near(returns, move.time, 0.1)) == 1, (what, move, returns)
        assert len(near(errors, move.time, 0.6)) == 1, (what, move, errors)
    # Praise once, after the second fit; the fourth goes straight to the end.
    assert len(praise) == 1 and near(praise, rights[1].time, 0.6), (what, praise, rights)

    last = rights[-1].time
    water = sounds.plays(SFX + "water_flow.mp3")
    closing = sounds.plays(SFX + "game_completed.mp3")
    assert len(water) == 1 and near(water, last, 0.6), (what, water)
    assert len(closing) == 1 and near(closing, last, 1.6), (what, closing)
    cut = sounds.ended_at(closing[0])
    assert cut is None or cut - closing[0]["time"] >= 1.9, ("closing line cut short", what, closing, cut)

    tree = p.notes["end_tree"]
    board = plumber.Board(tree)
    assert sorted(board.fitted) == ["c", "l", "s", "t"] and not board.pieces, (what, board.fitted)
    assert abs(board.fitted["t"]["rotation"] - expect["tee_turn"]) < 1e-3, what
    tap = tree.one(type="Sprite", picture="tap.png")
    stream = [c for c in tap.children if c.picture.startswith("water_")]
    assert len(stream) == 1 and stream[0].picture.startswith("water_on_"), (what, stream)
    assert "You fixed the pipes" in tree.find(type="Label").text, what

    assert store.get("PlumberPreviousVaration") is expect["stored"], (what, store)
    assert not warnings, (what, warnings)


def main():
    for r in play_series(sys.argv[1], "plumber", plumber.play, [21 + n for n in range(len(EXPECTED))]):
        check_play(r.n, r.play, r.sounds, r.store, EXPECTED[r.n], r.warnings)
        print(f"plumber play {r.n + 1} ({r.play.notes['layout']}): {len(r.play.moves)} moves, ok")
    print("plumber: ok")


if __name__ == "__main__":
    main()

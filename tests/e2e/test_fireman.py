#!/usr/bin/env python3
"""The fireman played from its start to its end on a fresh store, twice: the first play hears the
hint and watches the demonstration, the second starts at once. In each, the jet is first held on a
window that is not burning (nothing goes out), then every fire is put out; what was heard and
kept is checked.

    python3 tests/e2e/test_fireman.py PROGRAM [--shots DIR]

With --shots (or $FIREMAN_SHOTS) the phases are saved as screenshots into DIR.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import play_series  # noqa: E402
from strategies import fireman  # noqa: E402

SFX = "sfx/fireman/"


def check_play(n, p, sounds, store, first, warnings):
    what = f"play {n + 1}"
    intro = sounds.plays(SFX + "game_intro.mp3")
    assert len(intro) == 1, (what, intro)
    hints = sounds.plays(SFX + "game_hint.mp3")
    assert len(hints) == (1 if first else 0), (what, hints)
    if first:
        # The whole invitation, then the hint over the demonstration.
        assert abs(hints[0]["time"] - intro[0]["time"] - p.notes["intro_length"]) < 0.05, (what, intro, hints)

    # Five different windows burn, one after another; each goes out once, with smoke and praise.
    order = p.notes["order"]
    assert len(order) == 5 and len(set(order)) == 5, (what, order)
    assert len(sounds.plays(SFX + "fire.mp3")) == 5, what
    outs = sounds.plays(SFX + "fire_out.mp3")
    assert len(outs) == 5, (what, outs)
    praise = [c for c in sounds.plays() if "fireman/encouragement_" in c["file"]]
    assert len(praise) == 5, (what, praise)
    # As the smoke rises, or once the praise of the fire before is over (heard whole).
    for out, said in zip(outs, praise):
        assert -0.05 < said["time"] - out["time"] - 0.5 < 3.0, ("praise as the smoke rises", what, out, said)
    # The wrong aim put nothing out: the first fire went out only after the right aim.
    wrong, right = p.of("wrong")[0], p.of("right")[0]
    assert outs[0]["time"] >= right.time - 1e-3 and right.time > wrong.time, (what, outs[0], p.moves)
    # No crackle outlives its window, and the hose stops at the end.
    for play_ in sounds.plays(SFX + "fire.mp3"):
        assert sounds.ended_at(play_) is not None, (what, play_)
    hose = sounds.plays(SFX + "water_hose.mp3")
    assert len(hose) == 1 and sounds.ended_at(hose[0]) is not None, (what, hose)

    # The end: cheering, five firefighters, then the closing line heard whole.
    assert len(sounds.plays(SFX + "crowd_cheering.mp3")) == 1, what
    tree = p.notes["end_tree"]
    fighters = [w for w in tree.walk() if w.picture and "character_000" in w.picture]
    assert len(fighters) == 5, (what, fighters)
    label = [t for t in tree.walk() if t.text]
    assert any(t.text == "Great work lieutenant! You saved the day." for t in label), (what, label)
    closing = sounds.plays(SFX + "game_completed.mp3")
    assert len(closing) == 1, (what, closing)
    cut = sounds.ended_at(closing[0])
    assert cut is None or cut - closing[0]["time"] >= 2.4, ("closing line cut short", what, closing, cut)

    assert store.get("fireman_HintPlayed") is True, (what, store)
    assert not warnings, (what, warnings)


def main():
    def lengths(jt, p):
        p.notes["intro_length"] = jt.length(SFX + "game_intro.mp3")

    for r in play_series(sys.argv[1], "fireman", fireman.play, (5, 6), while_open=lengths,
                         play_args=lambda n: {"run": str(n + 1)}):
        check_play(r.n, r.play, r.sounds, r.store, r.n == 0, r.warnings)
        print(f"fireman play {r.n + 1}: fires in windows {r.play.notes['order']}, ok")
    print("fireman: ok")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The grocer played twice in one run of the program on a fresh store: first straight from
`--game grocer` (dairy, learn mode: back to the home screen), then from the home screen's Play
button (fruit, play mode). A wrong key on the way in each; what was asked, heard and kept is
checked, the let's-count lines included, which go on from one game to the next: 1, 2, 3, 1, ...

    python3 tests/e2e/test_grocer.py PROGRAM [--shots DIR]

With --shots (or $GROCER_SHOTS) the phases are saved as screenshots into DIR.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import FRAME, Jobtown, Sounds, shots_folder  # noqa: E402
from strategies import game_layer, grocer  # noqa: E402

SFX = "sfx/grocer/"
NEAR = 2 * FRAME


def between(calls, start, end):
    return [c for c in calls if start - 1e-6 <= c["time"] < end - 1e-6]


def open_grocer_from_home(jt):
    """Presses Play until the rotation hands out the grocer, backing out of any other game."""
    for _ in range(14):
        jt.tap_node(jt.tree().one(type="Button", picture="play_default.png"))
        jt.wait(0.3)
        tree = jt.tree()
        if game_layer(tree, grocer.GAME_TYPE):
            return
        back = tree.find(type="Button", picture="back_normal.png", shown=True)
        assert back is not None, ("a game without its back button", tree.children)
        jt.tap_node(back)
        jt.wait(0.3)
    raise AssertionError("the rotation never handed out the grocer")


def check_play(what, p, sounds, expect_variation):
    kinds = sorted(p.notes["kinds"])
    assert p.notes["variation"] == expect_variation, (what, p.notes)
    # Kinds are asked in alphabetical order, each until it is counted right: the first twice
    # (after its wrong key), the rest once.
    asked = p.notes["asked"]
    assert asked == kinds, (what, asked, kinds)
    rights, wrongs = p.of("right"), p.of("wrong")
    assert [m.detail["item"] for m in rights] == kinds, (what, rights)
    assert len(wrongs) == 1 and wrongs[0].detail["item"] == kinds[0], (what, wrongs)
    for m in rights:
        assert m.detail["key"] == p.notes["counts"][m.detail["item"]], (what, m, p.notes["counts"])

    # A key says its number after the key sound; a wrong one then the wrong-key sound and a
    # correction, and no let's-count line until the same kind is answered again.
    wrong, retry = wrongs[0], rights[0]
    heard = [c["file"] for c in between(sounds.plays(), wrong.time, retry.time)]
    assert heard[:3] == [SFX + "key_press.mp3", SFX + f"key_{wrong.detail['key']}.mp3", SFX + "incorrect_key.mp3"], \
        (what, heard)
    assert heard[3].startswith(SFX + "error_") and len(heard) == 4, (what, heard)
    assert not [f for f in heard if "lets_count_" in f], (what, heard)
    key_press = sounds.plays(SFX + "key_press.mp3", since=wrong.time)[0]
    assert abs(key_press["time"] - wrong.time - 0.1) <= NEAR, (what, key_press, wrong)

    # A right key: the narrator counts the items aloud, one word a pulse, 1.2 s after the press
    # (as soon as the key's number has been said), then praises after the last number.
    for m in rights:
        k = m.detail["key"]
        notes = sounds.plays(SFX + f"count_{k}.mp3", since=m.time, until=m.time + 1.5)
        assert len(notes) == 1 and -NEAR <= notes[0]["time"] - m.time - 1.2 <= 0.15, (what, m, notes)
        praise = [c for c in sounds.plays(since=m.time, until=m.time + 1.2 + 0.7 * k + 0.5)
                  if "/encouragement_" in c["file"]]
        assert len(praise) == 1 and praise[0]["time"] >= notes[0]["time"] + 0.7 * (k - 1) + 0.3, (what, m, praise)

    # Mid-pulse: items of the counted kind grow on the belt, others do not.
    first = kinds[0]
    items = grocer.Register(p.notes["pulse_tree"]).items
    assert any(n["scale"] > 1.01 for n in items if n.name == first), (what, [n["scale"] for n in items])
    assert all(abs(n["scale"] - 1) < 1e-3 for n in items if n.name != first), what

    # The belt leaves to the right, then the customer cheers with stars and the closing text.
    before = grocer.Register(p.notes["pulse_tree"]).items
    moving = grocer.Register(p.notes["belt_tree"]).items
    assert [n.name for n in moving] == [n.name for n in before], (what, moving, before)
    shift = {round(m.world[0] - b.world[0]) for m, b in zip(moving, before)}
    assert len(shift) == 1 and shift.pop() > 50, ("the items move together to the right", what, shift)
    end = p.notes["end_tree"]
    assert not grocer.Register(end).items, (what, "the belt is not empty")
    customer = end.one(picture="customer_happy.png")
    assert customer.find(type="ParticleEmitter") is not None, what
    assert end.find(where=lambda n: n.text == "You dit it! That's a super happy customer") is not None, what
    last = rights[-1]
    assert len(sounds.plays(SFX + "moving_belt.mp3", since=last.time)) == 1, what
    assert len(sounds.plays(SFX + "all_done.mp3", since=last.time)) == 1, what

    # The closing line is heard to its end (2.75 s), not cut when the game goes.
    closing = sounds.plays(SFX + "game_completed.mp3", since=last.time)
    assert len(closing) == 1, (what, closing)
    cut = sounds.ended_at(closing[0])
    assert cut is None or cut - closing[0]["time"] >= 2.6, ("closing line cut short", what, closing, cut)


def main():
    program = sys.argv[1]
    shots = shots_folder("grocer")
    with tempfile.TemporaryDirectory() as d:
        store = os.path.join(d, "store.json")
        with Jobtown(program, game="grocer", seed=5, store=store) as jt:
            first = grocer.play(jt, mistakes=True, shots=shots)
            t1 = jt.time
            assert jt.tree().depth == 1, "learn mode goes back to the home screen"
            kept1 = jt.store()
            jt.wait(0.5)
            open_grocer_from_home(jt)
            second = grocer.play(jt, mistakes=True, shots=shots)
            sounds, kept2, warnings = jt.sounds(), jt.store(), jt.warnings()

        check_play("game 1", first, Sounds(between(sounds, 0, t1)), "dairy")
        check_play("game 2", second, Sounds(between(sounds, t1, 1e9)), "fruit")
        assert kept1.get("GrocerPreviousVaration") is True, kept1
        assert kept2.get("GrocerPreviousVaration") is False, kept2
        assert kept2.get("ShouldContinueToNextGame") is True, kept2

        # One let's-count line per kind asked, taking turns across both games of the run.
        lets = [c["file"][len(SFX):] for c in sounds.plays() if "/lets_count_" in c["file"]]
        assert lets == [f"lets_count_{n}.mp3" for n in (1, 2, 3, 1, 2, 3)], lets
        # The introduction once a game, the kind's name once per ask.
        assert len(sounds.plays(SFX + "game_intro.mp3")) == 2
        assert not warnings, warnings
        for p in (first, second):
            print(f"grocer {p.notes['variation']}: asked {p.notes['asked']} counts {p.notes['counts']}, ok")
    print("grocer: ok")


if __name__ == "__main__":
    main()

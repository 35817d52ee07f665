#!/usr/bin/env python3
"""The police officer played from its start to its end on a fresh store, twice in a row: the
first play hears the hint, the second goes straight from the introduction to the first page.
Wrong choices on the way (another option, the page label, a tap on another option); what was
asked, heard and kept is checked.

    python3 tests/e2e/test_policeofficer.py PROGRAM [--shots DIR]

With --shots (or $POLICEOFFICER_SHOTS) the phases are saved as screenshots into DIR.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import NEAR, near, play_series  # noqa: E402
from strategies import policeofficer  # noqa: E402

SFX = "sfx/policeofficer/"


def check_play(n, p, sounds, store, hint, warnings):
    what = f"play {n + 1}"
    intro = sounds.plays(SFX + "game_intro.mp3")
    assert len(intro) == 1, (what, intro)
    hints = sounds.plays(SFX + "game_hint.mp3")
    assert len(hints) == (1 if hint else 0), (what, hints)
    # The hint waits for the whole invitation, the first page's line for the whole hint.
    intro_ends = intro[0]["time"] + p.notes["lengths"]["intro"] + 0.1
    if hint:
        assert abs(hints[0]["time"] - intro_ends) <= NEAR, (what, intro, hints)

    # Each page's line says what the criminal had: the first when the page opens, the others
    # after the page-turn cue.
    turns = sounds.plays(SFX + "next_feature.mp3")
    assert len(turns) == 4, (what, turns)
    for i, description in enumerate(p.notes["criminal"]):
        line = sounds.plays(SFX + policeofficer.SOUND_OF[description])
        assert line, (what, description)
        if i == 0:
            first = hints[0]["time"] + p.notes["lengths"]["hint"] if hint else intro_ends
            assert abs(line[0]["time"] - first) <= NEAR, (what, line, intro)
        else:
            assert abs(line[0]["time"] - turns[i - 1]["time"] - 0.5) <= NEAR, (what, i, line, turns)

    # A wrong choice buzzes at once and is gently corrected half a second later; the page stays.
    wrongs = p.of("wrong")
    buzz = sounds.plays(SFX + "wrong_selection.mp3")
    errors = sounds.plays(SFX + "error_1.mp3")
    assert len(wrongs) == 3 and len(buzz) == 3 and len(errors) == 3, (what, wrongs, buzz, errors)
    for move in wrongs:
        assert len(near(buzz, move.time + 0.1)) == 1, (what, move, buzz)
        assert len(near(errors, move.time + 0.6)) == 1, (what, move, errors)

    # Every right choice places its part; praise after the second and fourth only.
    rights = p.of("right")
    assert [m.detail["page"] for m in rights] == policeofficer.PAGES, (what, rights)
    places = sounds.plays(SFX + "feature_place.mp3")
    praise = sounds.plays(SFX + "encouragement_1.mp3")
    assert len(places) == 5, (what, places)
    for i, move in enumerate(rights):
        assert len(near(places, move.time)) == 1, (what, i, move, places)
        assert len(near(praise, move.time + 0.5)) == (1 if i in (1, 3) else 0), (what, i, move, praise)
    assert len(praise) == 2, (what, praise)
    assert len(sounds.plays(SFX + "pickup.mp3")) == 8, what

    # The end: caught 0.5 s after the fifth part, the closing line 2 s later, heard to its end.
    fifth = rights[-1].time
    captured = sounds.plays(SFX + "captured.mp3")
    assert len(captured) == 1 and abs(captured[0]["time"] - fifth - 0.5) <= NEAR, (what, captured, fifth)
    closing = sounds.plays(SFX + "game_completed.mp3")
    assert len(closing) == 1 and abs(closing[0]["time"] - fifth - 2.5) <= NEAR, (what, closing, fifth)
    cut = sounds.ended_at(closing[0])
    assert cut is None or cut - closing[0]["time"] >= 2.5, ("closing line cut short", what, closing, cut)

    tree = p.notes["end_tree"]
    body = tree.one(type="Sprite", picture="criminal_body.png")
    face = body.one(type="Sprite", picture="face.png")
    parts = {c.picture for c in face.children if c.shown}
    wanted = {policeofficer.PICTURE_OF[d] for d in p.notes["criminal"]}
    assert parts == wanted, ("the face in the cell is the criminal's", what, parts, wanted)
    assert tree.find(picture="paperpad.png") is None and tree.find(picture="poster.png") is None, what
    assert tree.find(picture="middle_bars.png") is not None, what
    assert tree.find(type="ParticleEmitter") is not None, what
    assert policeofficer.bubble_text(tree) == "You dit it chief! You helped us catch him.", what

    assert store.get("policeofficer_HintPlayed") is True, (what, store)
    assert not warnings, (what, warnings)


def main():
    def lengths(jt, p):
        p.notes["lengths"] = {"intro": jt.length(SFX + "game_intro.mp3"), "hint": jt.length(SFX + "game_hint.mp3")}

    criminals = []
    for r in play_series(sys.argv[1], "policeofficer", policeofficer.play, (21, 22), shots_once=True,
                         while_open=lengths):
        check_play(r.n, r.play, r.sounds, r.store, hint=(r.n == 0), warnings=r.warnings)
        criminals.append(r.play.notes["criminal"])
        print(f"policeofficer play {r.n + 1}: {', '.join(r.play.notes['criminal'])}: {len(r.play.moves)} moves, ok")
    assert criminals[0] != criminals[1], ("two seeds draw two criminals", criminals)
    print("policeofficer: ok")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The teacher played from its start to its end on a fresh store: two worksheets, the first with
one wrong mark made during the invitation and then put right. What was heard and kept is checked.

    python3 tests/e2e/test_teacher.py PROGRAM [--shots DIR]

With --shots (or $TEACHER_SHOTS) the phases are saved as screenshots into DIR.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import NEAR, near, play_series  # noqa: E402
from strategies import teacher  # noqa: E402

SFX = "sfx/teacher/"
WORDS = {"apple", "butterfly", "cake", "dog", "grapes", "hat", "kite", "monkey", "pencil", "sun", "tree", "umbrella"}


def check_play(p, sounds, store, warnings):
    sheets = p.notes["sheets"]
    assert len(sheets) == 2, sheets
    words = sheets[0]["words"] + sheets[1]["words"]
    assert len(set(words)) == 8 and set(words) <= WORDS, words
    for s in sheets:
        assert s["wrong"] in (1, 2), s
        firsts = {w[0].upper() for w in s["words"]}
        for w, letter in zip(s["words"], s["letters"]):
            assert letter == w[0].upper() or letter not in firsts, ("a wrong letter starts no word", s)

    # The sheet slides in with its sound, then the invitation, which the first mark cuts.
    assert len(sounds.plays(SFX + "new_sheet.mp3")) == 1, "only the first sheet slides in"
    intro = sounds.plays(SFX + "game_intro.mp3")
    assert len(intro) == 1, intro
    first = p.moves[0]
    cut = sounds.ended_at(intro[0])
    assert cut is not None and abs(cut - first.time) <= NEAR, ("the first mark cuts the invitation", intro, cut, first)

    # Every mark clicks with its own sound.
    for m in p.moves:
        assert len(near(sounds.plays(SFX + m.mark + ".mp3"), m.time)) == 1, m
    assert len(sounds.plays(SFX + "tick.mp3")) + len(sounds.plays(SFX + "cross.mp3")) == len(p.moves)

    # The wrong marking is judged half a second after the fourth mark, once.
    fourth = p.moves[3]
    incomplete = sounds.plays(SFX + "sheet_incomplete.mp3")
    assert len(incomplete) == 1 and abs(incomplete[0]["time"] - fourth.time - 0.5) <= NEAR, (incomplete, fourth)
    errors = [c for c in sounds.plays() if "/error_" in c["file"]]
    assert len(errors) == 1 and abs(errors[0]["time"] - incomplete[0]["time"]) <= NEAR, errors

    # Each right sheet: circles on its wrong rows 0.6 s apart, then praise 0.5 s after the last.
    fix = p.of("fix")[0]
    second_last = p.moves[-1]
    praise = [c for c in sounds.plays() if "encouragement_" in c["file"]]
    assert len(praise) == 2 and praise[0]["file"] != praise[1]["file"], praise
    circles = sounds.plays(SFX + "sheet_marked.mp3")
    assert len(circles) == sheets[0]["wrong"] + sheets[1]["wrong"], circles
    for done, s, heard in ((fix, sheets[0], praise[0]), (second_last, sheets[1], praise[1])):
        check = done.time + 0.5
        assert abs(heard["time"] - (check + 0.6 * s["wrong"] + 0.5)) <= NEAR, (heard, done, s)
        mine = [c for c in circles if check - NEAR <= c["time"] <= check + 1.2]
        assert [round(c["time"] - check, 1) for c in mine] == [0.6 * i for i in range(s["wrong"])], (mine, check)

    # The end: the fanfare as the second sheet is gone, the closing line 2 s later, heard whole.
    end = sounds.plays(SFX + "all_done.mp3")
    assert len(end) == 1, end
    assert abs(end[0]["time"] - (second_last.time + 0.5 + 0.6 * sheets[1]["wrong"] + 2.0)) <= NEAR, end
    closing = sounds.plays(SFX + "game_completed.mp3")
    assert len(closing) == 1 and abs(closing[0]["time"] - end[0]["time"] - 2.0) <= NEAR, closing
    cut = sounds.ended_at(closing[0])
    assert cut is None or cut - closing[0]["time"] >= 1.8, ("closing line cut short", closing, cut)
    assert not [c for c in sounds.plays() if "hint" in c["file"]], "the teacher has no hint"

    tree = p.notes["end_tree"]
    end_bg = tree.one(picture="teacher_minigame_end_bg.jpg")
    assert end_bg.find(type="ParticleEmitter") is not None
    assert tree.find(type="AnswerSheet") is None
    assert "teacher_HintPlayed" not in store, store
    assert not warnings, warnings


def main():
    for r in play_series(sys.argv[1], "teacher", teacher.play, (5,)):
        check_play(r.play, r.sounds, r.store, r.warnings)
        print(f"teacher: {len(r.play.moves)} marks on sheets {r.play.notes['sheets']}, ok")
    print("teacher: ok")


if __name__ == "__main__":
    main()

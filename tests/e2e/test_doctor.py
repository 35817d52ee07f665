#!/usr/bin/env python3
"""The doctor played from its start to its end on a fresh store, with two seeds: two patients, a wrong syringe
near the patient and one far away, the right one let go far away, a plunger pushed the wrong way
and lifted halfway. What was heard and kept is checked.

    python3 tests/e2e/test_doctor.py PROGRAM [--shots DIR]

With --shots (or $DOCTOR_SHOTS) the phases are saved as screenshots into DIR.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import after, near, play_series  # noqa: E402
from strategies import doctor  # noqa: E402

SFX = "sfx/doctor/"
LETTERS = set("ABDEFGHMNQRT")


def check_play(p, sounds, store, warnings):
    letters, options = p.notes["letters"], p.notes["options"]
    assert len(letters) == 2 and letters[0] != letters[1], letters
    assert all(set(o) <= LETTERS and len(o) == 3 for o in options), options
    # The second patient's letter was one of the first patient's other options (the next two).
    assert letters[1] in options[0], (letters, options)

    intro = sounds.plays(SFX + "game_intro.mp3")
    assert len(intro) == 1 and abs(intro[0]["time"] - 1.0) < 0.2, intro
    assert len(sounds.plays(SFX + "item_entry_1.mp3")) == 2, "one entry sound per tray and patient"

    # Each pick-up says the pick-up pop and then the syringe's letter, in lower-case files.
    picks = sounds.plays(SFX + "pickup.mp3")
    assert len(picks) == 4, picks
    for move in p.moves:
        if move.kind in ("wrong", "away", "right"):
            # At once, or after a praise that still speaks (heard whole).
            said = after(sounds.plays(SFX + move.detail["item"].lower() + ".mp3"), move.time, -0.5, 3.0)
            assert said, ("letter not said", move)

    # A wrong syringe near the patient: return, then error_2; far away: return, then error_1.
    for move, error in ((p.of("wrong")[0], "error_2.mp3"), (p.of("away")[0], "error_1.mp3")):
        assert after(sounds.plays(SFX + "return.mp3"), move.time, 0.1, 0.15), (move, "no return")
        assert after(sounds.plays(SFX + error), move.time, 0.6, 0.65), (move, error)
    assert len(sounds.plays(SFX + "return.mp3")) == 2

    # The right syringe counts even far away.
    rights = p.of("right")
    assert len(rights) == 2
    for move in rights:
        assert near(sounds.plays(SFX + "correct_syringe.mp3"), move.time), move

    # The plunger hisses while pushed (again after the halfway lift), pops at the end; praise
    # after each patient, the two praises different.
    assert len(sounds.plays(SFX + "syringe_sound.mp3")) >= 3
    pops = sounds.plays(SFX + "pop.mp3")
    praise = [c for c in sounds.plays() if "/encouragement_" in c["file"]]
    assert len(pops) == 2 and len(praise) == 2 and praise[0]["file"] != praise[1]["file"], (pops, praise)
    # "Next patient" two seconds after the pop, or once the praise is over; a child who already
    # takes the next syringe by then has no need of it.
    nxt = sounds.plays(SFX + "next_patient.mp3")
    picked = [m.time for m in p.moves if m.kind in ("wrong", "away", "right") and m.time > pops[0]["time"]]
    praise_end = praise[0]["time"] + p.notes.get("praise_length", 2.5) if praise else pops[0]["time"]
    assert len(nxt) == 1 or (picked and picked[0] < max(pops[0]["time"] + 2.0, praise_end) + 0.5), (nxt, pops)
    assert not nxt or -0.1 < nxt[0]["time"] - pops[0]["time"] - 2.0 < 3.0, (nxt, pops)

    # The end: fanfare a second after the last pop, the closing line whole.
    end = sounds.plays(SFX + "end_sound.mp3")
    assert len(end) == 1 and abs(end[0]["time"] - pops[1]["time"] - 1.0) < 0.1, (end, pops)
    closing = sounds.plays(SFX + "game_completed.mp3")
    # A second after the fanfare, or once the last praise is over: never over it.
    assert len(closing) == 1 and 1.0 - 0.1 < closing[0]["time"] - end[0]["time"] < 1.0 + 3.0, closing
    cut = sounds.ended_at(closing[0])
    assert cut is None or cut - closing[0]["time"] >= 4.0, ("closing line cut short", closing, cut)

    tree = p.notes["end_tree"]
    assert tree.find(type="ParticleEmitter") is not None
    assert not tree.find(picture="doctor_minigame_bg.jpg") and not tree.find(picture="window_bg.png")
    seated = tree.find_all(type="Sprite", where=lambda n: n.picture.startswith("patient_")
                           and n.picture.count("_") == 1)
    shown = sorted(c.text for s in seated for c in s.children if c.type == "Label")
    assert shown == sorted(letters), (shown, letters)
    assert "Great work little doctor!" in " ".join(n.text for n in tree.find_all(type="Label"))

    assert not any(k.lower().startswith("doctor") for k in store), store
    assert not warnings, warnings


def main():
    # Two seeds: other patients, letters and tray orders, each on a fresh store.
    for r in play_series(sys.argv[1], "doctor", doctor.play, (5, 12), one_store=False, shots_once=True):
        check_play(r.play, r.sounds, r.store, r.warnings)
        print(f"doctor seed {r.seed}: {len(r.play.moves)} moves, letters {r.play.notes['letters']}, ok")
    print("doctor: ok")


if __name__ == "__main__":
    main()

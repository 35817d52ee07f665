"""The doctor: give each of two patients the syringe whose tag matches the letter they wear,
then push the big syringe's plunger to the right until the medicine is gone.

What a child sees and the strategy reads from the tree: the patient in the surgery window
(patient_<n>_sitting.png) with a capital letter (a Label) on the chest; three trays at the left,
each holding small_syringe_<colour>.png whose name is its letter and behind it a tag with the
small letter. After the right syringe, the patient holds out an arm (patient_<n>_hand.png) and
the big syringe with its plunger (big_syringe_handle.png) points at the arm.

Wrong moves on the way (mistakes=True): for the first patient, a wrong syringe dropped on the
patient (near) and one dropped far away; for the second, the right syringe is let go far from
the patient (it counts all the same), and the plunger is pushed to the left first (nothing moves)
and lifted halfway.
"""

import os

from . import Playthrough, wait_for_game, wait_for_game_end

HELPER = "doctor"
GAME_TYPE = "DoctorMiniGame"

# Inside the drag box, far (> 200 points) from the dot on the patient.
AWAY = (560, 140)
SFX = "sfx/doctor/"


def _shot(jt, play, shots, phase):
    if shots:
        play.shots[phase] = jt.shot(os.path.join(shots, f"doctor_{phase}.png"))


def patient_letter(tree):
    sitting = tree.find(type="Sprite", picture="_sitting.png")
    assert sitting is not None, "no patient in the window"
    labels = [c for c in sitting.children if c.type == "Label"]
    assert len(labels) == 1, sitting.children
    return labels[0].text


def syringes(tree):
    """Letter (capital, as its name) -> the syringe on its tray."""
    found = tree.find_all(type="Sprite", where=lambda n: n.picture.startswith("small_syringe_"))
    return {s.name: s for s in found}


def dot(tree):
    return tree.find(type="Sprite", picture="small_dot.png")


def trays_in_place(tree):
    trays = tree.find_all(type="Sprite", picture="tray.png")
    return len(trays) == 3 and all(abs(t.box[0] - 0.13 * tree.box[2]) < 1 for t in trays)


def push_plunger(jt, distance, step=20, direction=1):
    plunger = jt.tree().one(type="Sprite", picture="big_syringe_handle.png")
    x, y = plunger.center
    jt.down(x, y)
    moved = 0
    while moved < distance:
        moved += step
        jt.move(x + direction * moved, y)
        jt.wait(1 / 60)
    jt.up(x + direction * moved, y)
    return jt.time


def play(jt, mistakes=True, shots=None):
    """Plays one doctor game from its start to its end. `shots`: a folder for screenshots of
    the phases (trays in, injection, the waiting room with its stars)."""
    p = Playthrough(HELPER)
    wait_for_game(jt, GAME_TYPE)
    jt.wait_until(lambda j: trays_in_place(j.tree()), timeout=5, step=0.1)
    _shot(jt, p, shots, "1_choosing")
    p.notes["letters"] = []
    p.notes["options"] = []

    for n in range(2):
        tree = jt.tree()
        letter = patient_letter(tree)
        options = syringes(tree)
        p.notes["letters"].append(letter)
        p.notes["options"].append(sorted(options))
        assert letter in options and len(options) == 3, (letter, options)
        assert options[letter].tag == 1, options[letter]
        # The tags say the small letters.
        for name, s in options.items():
            tag_labels = [c for t in s.children for c in t.children if c.type == "Label"]
            assert [lb.text for lb in tag_labels] == [name.lower()], (name, tag_labels)

        if mistakes and n == 0:
            wrong = sorted(x for x in options if x != letter)
            home = options[wrong[0]].center
            jt.drag_node(options[wrong[0]], dot(tree).world)
            p.add("wrong", jt.time, item=wrong[0], near=True)
            # Snapped home at once; the correction is let finish before the next pick-up,
            # which would cut it.
            jt.wait(1 / 60)
            back = syringes(jt.tree())[wrong[0]].center
            assert abs(back[0] - home[0]) < 1 and abs(back[1] - home[1]) < 1, ("not home", back, home)
            jt.wait(1.2)
            jt.drag_node(syringes(jt.tree())[wrong[1]], AWAY)
            p.add("away", jt.time, item=wrong[1], near=False)
            jt.wait(1.2)

        target = AWAY if (mistakes and n == 1) else dot(jt.tree()).world
        jt.drag_node(syringes(jt.tree())[letter], target)
        p.add("right", jt.time, item=letter, patient=n)
        jt.wait(0.1)
        tree = jt.tree()
        assert tree.find(picture="big_syringe_handle.png"), "no big syringe after the right one"
        assert not tree.find(picture="tray.png"), "trays still there"
        if n == 0:
            _shot(jt, p, shots, "2_injection")

        if mistakes and n == 1:
            before = jt.tree().one(picture="med_middle.png").box[2]
            push_plunger(jt, 100, direction=-1)
            assert jt.tree().one(picture="med_middle.png").box[2] == before, "a push to the left counted"
            push_plunger(jt, 100)
            p.add("halfway", jt.time)
            jt.wait(0.1)
        push_plunger(jt, 400)
        p.add("injected", jt.time, patient=n)
        if n == 0:
            # The next patient comes a second later, and its trays slide in.
            jt.wait_until(lambda j: trays_in_place(j.tree()), timeout=5, step=0.1)

    jt.wait(1.2)
    _shot(jt, p, shots, "3_end_stars")
    p.notes["end_tree"] = jt.tree()
    wait_for_game_end(jt, GAME_TYPE)
    return p


def in_play(tree):
    """The surgery window with its patient, the trays and syringes, the big syringe."""
    return tree.find_all(shown=True, where=lambda n: n.picture in (
        "window_bg.png", "tray.png", "small_dot.png", "big_syringe_handle.png") or
        n.picture.startswith("small_syringe_") or n.picture.endswith("_sitting.png"))

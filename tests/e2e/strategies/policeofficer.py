"""The police officer: listen to what the criminal had and pick that part from the pad's page.

What a child sees and the strategy reads from the tree: the paper pad on the left showing one
page at a time (a Sprite named "Hair", "Eyes", "Nose", "Mouth" or "Ear"); on it the label
picture (<part>_label.png) and three option pictures; the speech bubble saying "The criminal had
..." (and the voice saying the same). Letting an option go anywhere chooses it; the strategy
drags it onto the poster as a child would. The bubble's words name the right picture (table
below); the strategy checks that the tree agrees (the right option carries tag 1).

Wrong moves on the way (mistakes=True): on the Hair page another option, then the page label;
on the Nose page another option let go where it was picked up (a tap).
"""

import os

from . import Playthrough, wait_for_game, wait_for_game_end

HELPER = "policeofficer"
GAME_TYPE = "PoliceOfficerMiniGame"
PAGES = ["Hair", "Eyes", "Nose", "Mouth", "Ear"]
SENTENCE = "The criminal had "

# What the bubble says -> the picture to pick.
PICTURE_OF = {
    "black hair": "black_hair.png", "golden hair": "blonde_hair.png", "brown hair": "brown_hair.png",
    "blue eyes": "blue_eyes.png", "green eyes": "green_eyes.png", "brown eyes": "brown_eyes.png",
    "a round nose": "round_nose.png", "a long nose": "long_nose.png", "a wide nose": "broad_nose.png",
    "a smiling mouth": "smiling_mouth.png", "his tongue sticking out": "tongue_out_mouth.png",
    "a tooth sticking out": "tooth_out_mouth.png",
    "long ears": "long_ears.png", "round ears": "round_ears.png", "hairy ears": "hairy_ears.png",
}
# The sound file that says each description.
SOUND_OF = {
    "black hair": "black_hair.mp3", "golden hair": "golden_hair.mp3", "brown hair": "brown_hair.mp3",
    "blue eyes": "blue_eyes.mp3", "green eyes": "green_eyes.mp3", "brown eyes": "brown_eyes.mp3",
    "a round nose": "round_nose.mp3", "a long nose": "long_nose.mp3", "a wide nose": "wide_nose.mp3",
    "a smiling mouth": "smiling.mp3", "his tongue sticking out": "tongue_out.mp3",
    "a tooth sticking out": "tooth_out.mp3",
    "long ears": "long_ears.mp3", "round ears": "round_ears.mp3", "hairy ears": "hairy_ears.mp3",
}


def bubble_text(tree):
    label = tree.find(type="Label", where=lambda n: n.text.startswith(SENTENCE) or n.text.startswith("Would")
                      or n.text.startswith("You dit"))
    return label.text if label else ""


def open_page(tree, name):
    """The page named `name` when it is on show and the bubble asks for its part, else None."""
    page = tree.find(type="Sprite", name=name, shown=True)
    if page is None or not bubble_text(tree).startswith(SENTENCE):
        return None
    return page


def _shot(jt, play, shots, phase):
    if shots:
        play.shots[phase] = jt.shot(os.path.join(shots, f"policeofficer_{phase}.png"))


def play(jt, mistakes=True, shots=None):
    """Plays one game from its start to its end. `shots`: a folder for screenshots of the phases
    (introduction, first page, a few parts placed, the criminal in the cell)."""
    p = Playthrough(HELPER)
    wait_for_game(jt, GAME_TYPE)
    jt.wait(0.2)
    _shot(jt, p, shots, "1_intro")
    p.notes["criminal"] = []
    p.notes["opened"] = []
    for index, name in enumerate(PAGES):
        page = jt.wait_until(lambda j: open_page(j.tree(), name), timeout=15, step=0.05)
        p.notes["opened"].append(jt.time)
        tree = jt.tree()
        description = bubble_text(tree)[len(SENTENCE):]
        p.notes["criminal"].append(description)
        want = PICTURE_OF[description]
        options = [c for c in page.children if not c.picture.endswith("_label.png")]
        label = next(c for c in page.children if c.picture.endswith("_label.png"))
        right = next(c for c in options if c.picture == want)
        assert right.tag == 1, ("the bubble names the option the game takes", description, options)
        poster = tree.one(type="Sprite", picture="poster.png")
        if index == 1 and shots:
            _shot(jt, p, shots, "2_eyes_page")
        # Let the option's line be heard before reaching for it.
        jt.wait(0.8)
        if mistakes and name == "Hair":
            other = next(c for c in options if c.picture != want)
            jt.drag_node(other, poster)
            p.add("wrong", jt.time, page=name, item=other.picture)
            jt.wait(1.0)
            jt.drag_node(label, poster)
            p.add("wrong", jt.time, page=name, item=label.picture)
            jt.wait(1.0)
        if mistakes and name == "Nose":
            other = next(c for c in options if c.picture != want)
            jt.tap_node(other)
            p.add("wrong", jt.time, page=name, item=other.picture)
            jt.wait(1.0)
        right = next(c for c in open_page(jt.tree(), name).children if c.picture == want)
        jt.drag_node(right, poster)
        p.add("right", jt.time, page=name, item=want, description=description)
        if name == "Mouth":
            jt.wait(0.2)
            _shot(jt, p, shots, "3_four_parts")
    # The end: the criminal behind bars, stars bursting.
    jt.wait(1.5)
    _shot(jt, p, shots, "4_caught")
    p.notes["end_tree"] = jt.tree()
    wait_for_game_end(jt, GAME_TYPE)
    return p


def in_play(tree):
    """The pad's page on show with its label and options, the pad's clip, and the poster."""
    pages = [p for p in tree.find_all(type="Sprite", shown=True) if p.name in PAGES]
    return tree.find_all(shown=True, where=lambda n: n.picture in ("poster.png", "clip.png")) + pages + \
        [c for p in pages for c in p.children if c.shown]

"""The garbage collector: drag each piece of rubbish into its bin (food, paper, plastic).

What a child sees and the strategy reads from the tree: three bins standing in a row
(food_bin.png, paper_bin.png, plastic_bin.png) and six pieces lying on the pavement below them,
children of one nearly invisible layer. The child knows which bin each piece belongs in from the
piece itself (a banana peel is food); the strategy knows the same from the piece's picture.

Wrong moves on the way (mistakes=True): a piece dropped right on a bin of another kind, and a
piece dropped on the pavement far from every bin. Both send the piece home with a correction.
"""

import os

from . import Playthrough, wait_for_game, wait_for_game_end

HELPER = "garbagecollector"
GAME_TYPE = "GarbageCollectorMiniGame"

KIND_OF = {
    "paper.png": "paper", "toothbrush.png": "plastic", "bananapeel.png": "food",
    "plasticbottle.png": "plastic", "newspaper.png": "paper", "drumstick.png": "food",
    "plasticbag.png": "plastic", "magazines.png": "paper", "spray.png": "plastic",
    "pizza.png": "food", "box.png": "paper", "apple.png": "food",
}
SET1 = ["paper.png", "toothbrush.png", "bananapeel.png", "plasticbottle.png", "newspaper.png", "drumstick.png"]
SET2 = ["plasticbag.png", "magazines.png", "spray.png", "pizza.png", "box.png", "apple.png"]

# Game seconds a missed piece takes to float home; touch is closed until it is there.
RETURN = 0.1
# A right drop: 0.15 s of swallowing, then 0.1 s before the praise.
SWALLOW = 0.15
# The first-play hint opens touch this long after it starts.
HINT_OPENS = 8.7
# On the pavement, far from every bin and inside the drag box.
AWAY = (681, 120)


class Board:
    """The play field as the tree shows it now."""

    def __init__(self, tree):
        self.tree = tree
        self.bins = {k: tree.one(type="Sprite", picture=f"{k}_bin.png") for k in ("food", "paper", "plastic")}
        self.pieces = [n for n in tree.find_all(type="Sprite") if n.picture in KIND_OF]

    def piece(self, picture):
        found = [n for n in self.pieces if n.picture == picture]
        return found[0] if found else None

    def pictures(self):
        return [n.picture for n in self.pieces]


def _shot(jt, play, shots, phase):
    if shots:
        play.shots[phase] = jt.shot(os.path.join(shots, f"{play.notes.get('variation', HELPER)}_{phase}.png"))


def play(jt, mistakes=True, shots=None):
    """Plays one game from its start to its end. `shots`: a folder for screenshots of the phases
    (the bins at the start, a piece on its way, after the first piece, the end with its stars)."""
    p = Playthrough(HELPER)
    wait_for_game(jt, GAME_TYPE)
    jt.wait(0.15)
    board = Board(jt.tree())
    p.notes["pieces"] = board.pictures()
    p.notes["variation"] = "set1" if board.pictures() == SET1 else "set2"
    _shot(jt, p, shots, "1_start")

    # The first game ever introduces the bins once the invitation is over, and only then
    # listens; later ones listen at once.
    first = not jt.store().get("garbagecollector_HintPlayed", False)
    jt.wait(0.6)
    hint = first and jt.wait_until(lambda j: j.sounds().first("sfx/garbagecollector/game_hint.mp3"), timeout=8,
                                   step=0.1)
    p.notes["hint"] = bool(hint)
    if hint:
        jt.wait(max(0.0, hint["time"] + HINT_OPENS + 0.05 - jt.time))

    def drag(picture, to, kind):
        b = Board(jt.tree())
        piece = b.piece(picture)
        assert piece is not None, ("no such piece", picture, b.pictures())
        home = piece.center
        target = b.bins[to].center if isinstance(to, str) else to
        jt.drag_node(piece, target)
        move = p.add(kind, jt.time, item=picture, bin=to if isinstance(to, str) else None)
        if kind == "right":
            jt.wait(SWALLOW + 0.2)
            assert Board(jt.tree()).piece(picture) is None, ("not swallowed", picture)
        else:
            jt.wait(RETURN + 0.1)
            back = Board(jt.tree()).piece(picture).center
            assert abs(back[0] - home[0]) < 1 and abs(back[1] - home[1]) < 1, ("not home", picture, back, home)
        return move

    order = list(board.pictures())
    if mistakes:
        first = order[0]
        wrong_bin = next(k for k in ("food", "paper", "plastic") if k != KIND_OF[first])
        drag(first, wrong_bin, "wrong")
        drag(order[1], AWAY, "away")
    for n, picture in enumerate(order):
        if n == 0 and shots:
            # The first right drop by hand, to see the piece held over its bin before the lift.
            b = Board(jt.tree())
            piece, target = b.piece(picture), b.bins[KIND_OF[picture]].center
            jt.down(*piece.center)
            jt.move((piece.center[0] + target[0]) / 2, (piece.center[1] + target[1]) / 2)
            jt.move(*target)
            jt.wait(0.05)
            _shot(jt, p, shots, "2_over_its_bin")
            jt.up(*target)
            p.add("right", jt.time, item=picture, bin=KIND_OF[picture])
            jt.wait(SWALLOW + 0.2)
            assert Board(jt.tree()).piece(picture) is None, ("not swallowed", picture)
        else:
            drag(picture, KIND_OF[picture], "right")
        if n == 0:
            _shot(jt, p, shots, "3_one_in")

    # Stars burst over the pavement while the closing line waits its two seconds.
    jt.wait(1.0)
    _shot(jt, p, shots, "4_end_stars")
    p.notes["end_tree"] = jt.tree()
    wait_for_game_end(jt, GAME_TYPE)
    return p


def in_play(tree):
    """The bins and the rubbish on the pavement."""
    return tree.find_all(shown=True, where=lambda n: n.picture in KIND_OF or n.picture in (
        "food_bin.png", "paper_bin.png", "plastic_bin.png"))

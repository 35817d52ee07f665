"""The farmer: drag every loose piece of produce into the crate whose heap shows the same kind.

What a child sees and the strategy reads from the tree: three crates (crate_back.png), each with
a heap picture <kind>_bunch.png (apple, banana, grapes; or peppers, broccoli, tomatoes) and the
front slats; loose pieces <kind>.png lying below. A sorted piece shrinks to nothing inside its
crate, so only pieces with a visible box are still to sort.

Wrong moves on the way (mistakes=True): the first piece onto a crate of another kind, and a
piece dropped on the open meadow far from every crate; both fly back home.
"""

import os

from . import Playthrough, wait_for_game, wait_for_game_end

HELPER = "farmer"
GAME_TYPE = "FarmerMiniGame"

# The heap each loose picture belongs to.
SIGN_OF = {
    "apple.png": "apple_bunch.png",
    "banana.png": "banana_bunch.png",
    "grapes.png": "grapes_bunch.png",
    "pepper.png": "peppers_bunch.png",
    "broccoli.png": "broccoli_bunch.png",
    "tomato.png": "tomatoes_bunch.png",
}
# Game seconds a missed piece takes to fly home; touch is closed until it is there.
RETURN = 0.1
# Open meadow, far from every crate and inside the drag box.
AWAY = (1000, 120)


class Board:
    """The play field as the tree shows it now."""

    def __init__(self, tree):
        self.tree = tree
        self.signs = {n.picture: n for n in tree.find_all(picture="_bunch.png")}
        assert len(self.signs) == 3, self.signs
        self.loose = [n for n in tree.walk() if n.picture in SIGN_OF and n.box[2] > 1]

    def kinds(self):
        return sorted(p[: -len("_bunch.png")] for p in self.signs)


def _shot(jt, play, shots, phase):
    if shots:
        play.shots[phase] = jt.shot(os.path.join(shots, f"farmer_{play.notes.get('variation')}_{phase}.png"))


def play(jt, mistakes=True, shots=None):
    """Plays one farmer game from its start to its end. `shots`: a folder for screenshots of the
    phases (pieces dropping in, half sorted, the end with its stars)."""
    p = Playthrough(HELPER)
    wait_for_game(jt, GAME_TYPE)
    jt.wait(0.2)
    board = Board(jt.tree())
    p.notes["variation"] = "fruit" if "apple_bunch.png" in board.signs else "vegetables"
    p.notes["kinds"] = board.kinds()
    _shot(jt, p, shots, "1_dropping_in")
    # Let every piece land (at most 0.4 s of delay and a 0.5 s fall).
    jt.wait(0.8)
    p.notes["pieces"] = len(Board(jt.tree()).loose)

    def drag(piece, to, kind):
        home = piece.center
        jt.drag_node(piece, to)
        p.add(kind, jt.time, item=piece.picture)
        jt.wait(RETURN + 0.15)
        if kind != "right":
            back = [n for n in Board(jt.tree()).loose if n.picture == piece.picture]
            assert any(abs(n.center[0] - home[0]) < 1 and abs(n.center[1] - home[1]) < 1 for n in back), (
                "not home", piece.picture, home)
            # The miss's sounds take 0.6 s; let them finish before the next move.
            jt.wait(0.5)

    if mistakes:
        first = Board(jt.tree()).loose[0]
        wrong_sign = next(s for name, s in board.signs.items() if name != SIGN_OF[first.picture])
        drag(first, wrong_sign.center, "wrong")
        drag(Board(jt.tree()).loose[0], AWAY, "away")

    total = len(Board(jt.tree()).loose)
    for i in range(total):
        b = Board(jt.tree())
        assert len(b.loose) == total - i, ("a piece was not sorted", total - i, b.loose)
        piece = b.loose[0]
        drag(piece, b.signs[SIGN_OF[piece.picture]].center, "right")
        if i == total // 2:
            _shot(jt, p, shots, "2_half_sorted")

    jt.wait(0.6)
    _shot(jt, p, shots, "3_end_stars")
    p.notes["end_tree"] = jt.tree()
    wait_for_game_end(jt, GAME_TYPE)
    return p


def in_play(tree):
    """The crates and every piece still to sort."""
    return tree.find_all(shown=True, where=lambda n: n.picture == "crate_back.png" or (
        n.picture in SIGN_OF and n.box[2] > 1))

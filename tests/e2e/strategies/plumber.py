"""The plumber: drag each new pipe piece from the right edge onto the gap of the same kind.

What a child sees and the strategy reads from the tree: the wall with its pipework, four gaps
drawn as dashed outlines (<t>_pipe_outline.png, named by their kind letter t), four new pieces
at the right edge (<t>_pipe_new.png, named the same way). A fitted gap shows <t>_pipe.png.

Wrong moves on the way (mistakes=True): the first piece dropped right on the gap of another
kind, and a piece dropped on the bare wall far from every gap. Both spring back home.
"""

import os

from . import Playthrough, wait_for_game, wait_for_game_end

HELPER = "plumber"
GAME_TYPE = "PlumberMiniGame"

# Game seconds a missed piece takes to spring home (touch is closed until it is there).
RETURN = 0.5
# The bare wall between the gaps, inside the drag box, far from every gap of both layouts.
AWAY = (760, 560)


class Board:
    def __init__(self, tree):
        self.tree = tree
        self.outlines = {n.name: n for n in tree.find_all(type="Sprite", picture="_pipe_outline.png")}
        self.pieces = {n.name: n for n in tree.find_all(type="Sprite", picture="_pipe_new.png")}
        self.fitted = {n.name: n for n in tree.find_all(type="Sprite", where=lambda n: n.picture in
                                                        {f"{k}_pipe.png" for k in "clst"})}
        self.pipework = tree.find(type="Sprite", picture="pipework1.png") or tree.find(type="Sprite",
                                                                                        picture="pipework2.png")


def _shot(jt, play, shots, phase):
    if shots:
        play.shots[phase] = jt.shot(os.path.join(shots, f"plumber_{play.notes.get('layout', '')}_{phase}.png"))


def play(jt, mistakes=True, shots=None):
    """Plays one plumber game from its start to its end. `shots`: a folder for screenshots of the
    phases (the wall at the start, half the pieces in, the water running)."""
    p = Playthrough(HELPER)
    wait_for_game(jt, GAME_TYPE)
    jt.wait_until(lambda j: len(Board(j.tree()).pieces) == 4, timeout=5, step=0.1)
    board = Board(jt.tree())
    p.notes["layout"] = board.pipework.picture[: -len(".png")]
    p.notes["kinds"] = sorted(board.outlines)
    p.notes["turns"] = {k: (o["rotation"]) for k, o in board.outlines.items()}
    # Let the introduction begin before the first pick, so the pick is heard cutting it.
    jt.wait_until(lambda j: j.sounds().first("sfx/plumber/game_intro.mp3"), timeout=5, step=0.1)
    jt.wait(0.3)
    _shot(jt, p, shots, "1_start")

    def drag(kind, to, what):
        b = Board(jt.tree())
        piece = b.pieces[kind]
        home = piece.center
        jt.drag_node(piece, to)
        p.add(what, jt.time, item=kind)
        if what == "right":
            jt.wait(0.7)
            assert kind in Board(jt.tree()).fitted, ("not fitted", kind)
        else:
            jt.wait(RETURN + 0.1)
            back = Board(jt.tree()).pieces[kind].center
            assert abs(back[0] - home[0]) < 1 and abs(back[1] - home[1]) < 1, ("not home", kind, back, home)
            # The correction's half second is over before the next move.
            jt.wait(0.2)

    order = sorted(board.pieces)
    for i, kind in enumerate(order):
        if mistakes and i == 0:
            other = next(k for k in order if k != kind)
            drag(kind, Board(jt.tree()).outlines[other], "wrong")
        if mistakes and i == 1:
            drag(kind, AWAY, "away")
        drag(kind, Board(jt.tree()).outlines[kind], "right")
        if i == 1:
            _shot(jt, p, shots, "2_half_fitted")

    # The water starts and runs; the closing line follows a second after the last fit.
    jt.wait(0.6)
    _shot(jt, p, shots, "3_water")
    p.notes["end_tree"] = jt.tree()
    wait_for_game_end(jt, GAME_TYPE, timeout=10)
    return p


def in_play(tree):
    """The gaps' outlines and the new pieces."""
    return tree.find_all(shown=True, where=lambda n: n.picture.endswith(("_pipe_outline.png", "_pipe_new.png")))

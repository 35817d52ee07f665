"""The gardener: drag each loose piece of a design onto its place in the canvas's outline.

What a child sees and the strategy reads from the tree: the canvas (canvas.jpg) holding the
outline (stag_outline.png or butterfly_outline.png) and one hidden place per piece, named like the
piece ("leg", "left_ear", ...); the loose pieces lie on the game layer with the same names. A
piece fits any hidden place of its own name, so the four stag legs are interchangeable.

Wrong moves on the way (mistakes=True): the first piece dropped on the place of a piece of
another name (a left wing on the right wing's place, the face on the body's place), and a piece
dropped on the grass far from every place. Both spring back with the return sound.
"""

import os

from . import Playthrough, wait_for_game, wait_for_game_end

HELPER = "gardner"
GAME_TYPE = "GardnerMiniGame"

# Game seconds a missed piece takes to spring home; touch is closed until it is there.
RETURN = 0.2
# On the grass under the canvas, far from every place and inside the drag box.
AWAY = (760, 90)
# Pairs for the wrong move: (piece, the place of another name it is dropped on).
WRONG = {"butterfly": ("left_upper", "right_upper"), "stag": ("face", "body")}


def _inside(box, p):
    x, y, w, h = box
    return x <= p[0] <= x + w and y <= p[1] <= y + h


class Board:
    """The play field as the tree shows it now."""

    def __init__(self, tree):
        self.tree = tree
        self.layer = tree.one(type=GAME_TYPE)
        self.canvas = tree.one(type="Sprite", picture="canvas.jpg")
        outline = self.canvas.children[0]
        assert outline.picture.endswith("_outline.png"), outline
        self.design = outline.picture[: -len("_outline.png")]
        self.places = [c for c in self.canvas.children[1:] if c.type == "Sprite"]
        # Loose pieces in the order the game tries them: the order they were added.
        self.loose = [c for c in self.layer.children if c.name and c.shown]

    def free_place(self, name):
        return next((p for p in self.places if p.name == name and not p.shown), None)

    def place(self, name):
        return next(p for p in self.places if p.name == name)

    def grip(self, piece):
        """A point on `piece` that no piece tried before it covers (the game takes the first hit)."""
        i = next(k for k, c in enumerate(self.loose) if c is piece)
        earlier = [c.box for c in self.loose[:i]]
        x, y, w, h = piece.box
        cx, cy = piece.world
        # Nearest the anchor first, so the piece's own picture is under the finger.
        points = sorted(((x + w * fx / 8, y + h * fy / 8) for fx in range(1, 8) for fy in range(1, 8)),
                        key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2)
        for p in points:
            if not any(_inside(b, p) for b in earlier):
                return p
        raise AssertionError(("no free grip on", piece))


def _shot(jt, play, shots, phase):
    if shots:
        play.shots[phase] = jt.shot(os.path.join(shots, f"{play.notes.get('design', 'gardner')}_{phase}.png"))


def play(jt, mistakes=True, shots=None):
    """Plays one gardener game from its start to its end. `shots`: a folder for screenshots of
    the phases (pieces fanned out, half placed, the end with its stars)."""
    p = Playthrough(HELPER)
    wait_for_game(jt, GAME_TYPE)
    # A child listens to the question before reaching for a piece.
    jt.wait_until(lambda j: j.sounds().first("sfx/gardner/game_intro.mp3"), timeout=5, step=0.1)
    jt.wait(0.3)
    board = Board(jt.tree())
    p.notes["design"] = board.design
    p.notes["pieces"] = len(board.loose)
    _shot(jt, p, shots, "1_fanned_out")

    def drag(name, to, kind):
        b = Board(jt.tree())
        piece = next(c for c in b.loose if c.name == name)
        home, grip = piece.world, b.grip(piece)
        # Where the finger must lift so the piece's centre lands on `to`.
        lift = (to[0] + grip[0] - home[0], to[1] + grip[1] - home[1])
        jt.drag(grip[0], grip[1], lift[0], lift[1])
        p.add(kind, jt.time, piece=name)
        if kind == "right":
            jt.wait(0.05)
            after = Board(jt.tree())
            assert all(c.name != name or c.world != home for c in after.loose), ("not placed", name)
            return
        jt.wait(RETURN + 0.1)
        back = [c for c in Board(jt.tree()).loose
                if c.name == name and abs(c.world[0] - home[0]) < 1 and abs(c.world[1] - home[1]) < 1]
        assert len(back) == 1, ("not home", name, home)
        back = back[0]
        assert abs(back["rotation"] - piece["rotation"]) < 1e-3, ("tilt not restored", name, back, piece)

    if mistakes:
        piece, other = WRONG[board.design]
        drag(piece, board.place(other).world, "wrong")
        drag(piece, AWAY, "away")

    total = len(board.loose)
    for n in range(total):
        b = Board(jt.tree())
        piece = b.loose[0]
        place = b.free_place(piece.name)
        assert place is not None, ("no free place for", piece)
        drag(piece.name, place.world, "right")
        if n == total // 2:
            _shot(jt, p, shots, "2_half_placed")

    # The last chime (0.6 s), a pause and the canvas's move to the middle (0.8 s), then the
    # stars gather for a moment.
    jt.wait(1.8)
    _shot(jt, p, shots, "3_end_stars")
    p.notes["end_tree"] = jt.tree()
    wait_for_game_end(jt, GAME_TYPE)
    return p


def in_play(tree):
    """The canvas with its outline and the loose pieces."""
    layer = tree.find(type=GAME_TYPE)
    if layer is None or not tree.find(picture="canvas.jpg"):
        return []
    return [tree.one(picture="canvas.jpg")] + [c for c in layer.children if c.name and c.shown]

"""The baker: frost the plain cupcakes like the models above them, then top them the same way.

What a child sees and the strategy reads from the tree: the tray (baker_minigame_tray.png) with
two rows of cupcakes, the models on top (each with its topping as a child), the plain ones below;
two frosting plates at the right edge holding <name>_frosting.png, later two cards holding
<name>_topping.png. A model <name>_cupcake.png asks for <name>_frosting.png, its child
<name>_topping.png for that topping.

Wrong moves on the way (mistakes=True): in the frosting phase the other frosting onto the
first cupcake, a frosting dropped far from every cupcake, and a frosting dropped on a cupcake
that is already frosted; in the topping phase the other topping onto a cupcake and a topping
dropped far away.
"""

import os

from . import Playthrough, wait_for_game, wait_for_game_end

HELPER = "baker"
GAME_TYPE = "BakerMiniGame"

# Game seconds a missed item takes to float home; touch is closed until it is there.
RETURN = 0.1
# Somewhere on the table, far from every cupcake and inside the drag box.
AWAY = (650, 660)


def _stem(picture, suffix):
    assert picture.endswith(suffix), (picture, suffix)
    return picture[: -len(suffix)]


class Board:
    """The play field as the tree shows it now."""

    def __init__(self, tree):
        self.tree = tree
        self.tray = tree.one(type="Sprite", picture="baker_minigame_tray.png")
        cakes = [c for c in self.tray.children if c.picture.endswith("_cupcake.png")]
        mid = self.tray.center[1]
        self.models = sorted((c for c in cakes if c.world[1] > mid), key=lambda c: c.world[0])
        self.plain = sorted((c for c in cakes if c.world[1] < mid), key=lambda c: c.world[0])
        assert len(self.models) == 4 and len(self.plain) == 4, (self.models, self.plain)

    def frosting_needed(self, column):
        return _stem(self.models[column].picture, "_cupcake.png")

    def topping_needed(self, column):
        return _stem(self.models[column].children[0].picture, "_topping.png")

    def frostings(self):
        """Frosting name -> the option on its plate."""
        return {_stem(n.picture, "_frosting.png"): n for n in self.tree.find_all(picture="_frosting.png")}

    def toppings(self):
        """Topping name -> the option on its card (not the ones on cupcakes)."""
        cards = self.tree.find_all(picture="_topping_white_bg.png")
        return {_stem(c.children[0].picture, "_topping.png"): c.children[0] for c in cards}

    def is_frosted(self, column, name):
        return self.plain[column].picture == f"{name}_cupcake.png"

    def has_topping(self, column):
        return self.plain[column].children[0].shown


def _shot(jt, play, shots, phase):
    if shots:
        play.shots[phase] = jt.shot(os.path.join(shots, f"{play.notes.get('variation', 'baker')}_{phase}.png"))


def play(jt, mistakes=True, shots=None):
    """Plays one baker game from its start to its end. `shots`: a folder for screenshots of the
    phases (tray arriving, one cupcake frosted, topping phase, the end with its stars)."""
    p = Playthrough(HELPER)
    wait_for_game(jt, GAME_TYPE)
    jt.wait(0.15)
    board = Board(jt.tree())
    p.notes["variation"] = "red_yellow" if "red" in {board.frosting_needed(i) for i in range(4)} else "pink_cream"
    _shot(jt, p, shots, "1_tray_arriving")

    # The plates pulse when the frosting voice has been said: then the game listens.
    jt.wait_until(lambda j: j.sounds().first("sfx/baker/frosting_start.mp3"), timeout=15)
    # Half a second on, the plates pulse for 0.3 s; a child takes one once it is still.
    jt.wait(0.85)
    board = Board(jt.tree())
    p.notes["frostings"] = sorted(board.frostings())
    p.notes["columns"] = [board.frosting_needed(i) for i in range(4)]

    def drag_frosting(name, to, kind, column=None):
        b = Board(jt.tree())
        option = b.frostings()[name]
        home = option.center
        jt.drag_node(option, to.world if hasattr(to, "world") else to)
        p.add(kind, jt.time, phase="frosting", item=name, column=column)
        if kind != "right":
            jt.wait(RETURN + 0.1)
            back = Board(jt.tree()).frostings()[name].center
            assert abs(back[0] - home[0]) < 1 and abs(back[1] - home[1]) < 1, ("not home", name, back, home)
        else:
            jt.wait(0.25)
            assert Board(jt.tree()).is_frosted(column, name), ("not frosted", column, name)

    for column in range(4):
        need = board.frosting_needed(column)
        other = next(n for n in board.frostings() if n != need)
        if mistakes and column == 0:
            drag_frosting(other, board.plain[0], "wrong", column)
        drag_frosting(need, Board(jt.tree()).plain[column], "right", column)
        if column == 0:
            _shot(jt, p, shots, "2_one_frosted")
            if mistakes:
                drag_frosting(need, AWAY, "away")
                # The first cupcake is frosted now: it takes nothing more.
                drag_frosting(other, Board(jt.tree()).plain[0], "wrong", 0)

    # Topping cards slide in from the right; let them arrive before reaching for them.
    jt.wait(0.8)
    board = Board(jt.tree())
    p.notes["toppings"] = sorted(board.toppings())
    _shot(jt, p, shots, "3_topping_phase")

    def drag_topping(name, to, kind, column=None):
        b = Board(jt.tree())
        option = b.toppings()[name]
        home = option.center
        jt.drag_node(option, to.world if hasattr(to, "world") else to)
        p.add(kind, jt.time, phase="topping", item=name, column=column)
        if kind == "right":
            return
        jt.wait(RETURN + 0.1)
        back = Board(jt.tree()).toppings()[name].center
        assert abs(back[0] - home[0]) < 1 and abs(back[1] - home[1]) < 1, ("not home", name, back, home)

    for column in range(4):
        need = board.topping_needed(column)
        other = next(n for n in board.toppings() if n != need)
        if mistakes and column == 1:
            drag_topping(other, Board(jt.tree()).plain[1], "wrong", 1)
            drag_topping(other, AWAY, "away")
        drag_topping(need, Board(jt.tree()).plain[column], "right", column)
        if column < 3:
            jt.wait(0.25)
            assert Board(jt.tree()).has_topping(column), ("no topping", column, need)

    # The tray moves to the centre and sparkles (the stars gather for a second).
    jt.wait(1.0)
    _shot(jt, p, shots, "4_end_stars")
    p.notes["end_tree"] = jt.tree()
    wait_for_game_end(jt, GAME_TYPE)
    return p


def in_play(tree):
    """What the child must reach now: the cupcakes, the frostings and toppings on offer, their
    plates and cards."""
    return [n for n in tree.find_all(shown=True) if n.picture.endswith(
        ("_cupcake.png", "_frosting.png", "_topping_white_bg.png", "_topping.png")) or "plate" in n.picture]

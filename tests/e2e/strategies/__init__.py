"""How a child who knows the answers plays each game, one module per helper.

A strategy is `strategies/<helper>.py` (the helper key: baker.py, grocer.py, ...) defining::

    HELPER = "baker"          # the key given to --game
    GAME_TYPE = "BakerMiniGame"

    def play(jt, mistakes=True) -> Playthrough
    def in_play(tree) -> [Node]   # optional: what the child must reach or see now (the items,
                                  # targets and the field they lie on), for the layout check
                                  # (layout_check.py, test_screens.py)

`play` gets a running driver (jobtown_driver.Jobtown started with game=HELPER), waits for the
game to open its play field, plays every move a child who knows the answers would (with a few
wrong ones when `mistakes` is true), waits for the game's scene to go, and returns a Playthrough:
the moves it made, each stamped with the game time at which the finger lifted, so a test can
match them with what was heard at that moment. Everything a strategy knows of the game comes
from the tree (pictures, tags, positions) and the sounds, as a child sees and hears it.

Shared pieces for strategies:

    Move(kind, time, **detail)   kind: "right", "wrong" (near a target that needs something
                                 else), "away" (far from every target), or a game's own word
    Playthrough(helper)          .moves, .add(kind, time, **detail), .of(kind) -> [Move],
                                 .notes (dict: whatever the strategy saw, e.g. the variation),
                                 .shots (phase -> screenshot path, when asked for)
    game_layer(tree, type) -> the game's layer Node or None
    wait_for_game(jt, type)      until the game's layer is in the running scene
    wait_for_game_end(jt, type)  until it is gone (learn mode pops back to the home screen)
    load(helper) -> the strategy module
"""

import importlib


class Move:
    def __init__(self, kind, time, **detail):
        self.kind = kind
        self.time = time
        self.detail = detail

    def __repr__(self):
        return f"<{self.kind} at {self.time:.3f} {self.detail}>"


class Playthrough:
    def __init__(self, helper):
        self.helper = helper
        self.moves = []
        self.notes = {}
        self.shots = {}

    def add(self, kind, time, **detail):
        m = Move(kind, time, **detail)
        self.moves.append(m)
        return m

    def of(self, kind, **detail):
        return [m for m in self.moves if m.kind == kind and all(m.detail.get(k) == v for k, v in detail.items())]


def game_layer(tree, type):
    return tree.find(type=type)


def wait_for_game(jt, type, timeout=10):
    return jt.wait_until(lambda j: game_layer(j.tree(), type), timeout=timeout, step=0.1)


def wait_for_game_end(jt, type, timeout=30):
    return jt.wait_until(lambda j: game_layer(j.tree(), type) is None, timeout=timeout, step=0.25)


def load(helper):
    return importlib.import_module(f"{__name__}.{helper}")

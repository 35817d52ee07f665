"""The grocer: count each kind of shopping on the belt and press its number on the keypad.

What a child sees and the strategy reads from the tree: the register (keypad.png) with its nine
keys (MenuItemImage, tag = the key's number) and its little screen, which shows the kind being
asked (display_<kind>.png, node name = the kind) and, once a key is pressed, its number
(display_<n>.png); the belt items (<kind>.png, node name = the kind) on the belt. The strategy
listens as a child does: it waits until the kind's name has been said before it counts.

Wrong key on the way (mistakes=True): on the first kind of the game, the number one too high;
the same kind must then be asked again.
"""

import os

from . import Playthrough, game_layer, wait_for_game

HELPER = "grocer"
GAME_TYPE = "GrocerMiniGame"
SFX = "sfx/grocer/"
KINDS = {"apple", "banana", "grapes", "cheese", "milk", "yoghurt"}

# Game seconds from a key press: the number is said (1.1 s), then a wrong key's correction has
# started and the keys are on again (1.7 s); after a right one the items are counted aloud, and
# the next kind comes when the count and half a second of praise are over.
JUDGED = 1.1
WRONG_DONE = 1.7 + 0.1
# After the last right key, from the belt's sound: the belt moves, and has gone 1.5 s on.
BELT_MOVING = 0.2
BELT_GONE = 1.5


# A script run settles the sound loader before every frame, so a line is heard on the same frame
# however busy the machine is: the game is played on its own clock alone.
def paced_wait(jt, seconds):
    jt.wait(seconds)


def paced_wait_until(jt, predicate, timeout=20, step=0.1):
    waited = 0.0
    while True:
        value = predicate(jt)
        if value:
            return value
        assert waited < timeout, f"still waiting after {timeout} game seconds (time {jt.time:.2f})"
        paced_wait(jt, step)
        waited += step


class Register:
    """The keypad, its screen and the belt as the tree shows them now."""

    def __init__(self, tree):
        self.tree = tree
        self.layer = game_layer(tree, GAME_TYPE)
        assert self.layer is not None, "no grocer game on screen"
        self.keypad = self.layer.one(type="Sprite", picture="grocer/keypad.png")
        self.keys = {n.tag: n for n in self.keypad.find_all(type="MenuItemImage")}
        assert sorted(self.keys) == list(range(1, 10)), self.keys
        screen = [c for c in self.keypad.children if c.type == "Sprite"]
        self.item_display = next(c for c in screen if c.name in KINDS or c.picture == "milk.png")
        self.number_display = next(c for c in screen if c is not self.item_display)
        belt = [n for n in self.layer.children if n.type == "Node" and any(c.name in KINDS for c in n.children)]
        self.items = belt[0].children if belt else []

    @property
    def asked(self):
        """The kind on the screen, or None while the screen shows none."""
        d = self.item_display
        return d.name if d.shown and d.picture == f"display_{d.name}.png" else None

    @property
    def number(self):
        """The number on the screen, or None."""
        d = self.number_display
        if not d.shown:
            return None
        return int(d.picture[len("display_"):-len(".png")])

    def count(self, kind):
        return sum(1 for n in self.items if n.name == kind and n.shown)

    def kinds(self):
        return sorted({n.name for n in self.items})


def _shot(jt, p, shots, phase):
    if shots:
        p.shots[phase] = jt.shot(os.path.join(shots, f"{p.notes.get('variation', 'grocer')}_{phase}.png"))


def play(jt, mistakes=True, shots=None):
    """Plays one grocer game from its start to its end. `shots`: a folder for screenshots of the
    phases (the keypad with a kind on its screen, a right answer mid-pulse, the belt leaving,
    the happy customer)."""
    p = Playthrough(HELPER)
    wait_for_game(jt, GAME_TYPE)
    paced_wait(jt, 0.15)
    reg = Register(jt.tree())
    kinds = reg.kinds()
    p.notes["kinds"] = kinds
    p.notes["variation"] = "dairy" if "milk" in kinds else "fruit"
    p.notes["counts"] = {k: reg.count(k) for k in kinds}
    p.notes["asked"] = []
    since = jt.time

    while True:
        reg = Register(jt.tree())
        kind = reg.asked
        assert kind is not None, "the screen shows no kind"
        p.notes["asked"].append(kind)
        # Listen first: the let's-count line, then the kind's name (after the introduction for
        # the first kind).
        paced_wait_until(jt, lambda j: j.sounds().plays(SFX + kind + ".mp3", since=since), timeout=15, step=0.1)
        paced_wait(jt, 0.3)
        if len(p.notes["asked"]) == 1:
            _shot(jt, p, shots, "1_keypad_asks")
        reg = Register(jt.tree())
        count = reg.count(kind)
        last = len(reg.kinds()) == len(p.notes["asked"])

        if mistakes and len(p.notes["asked"]) == 1:
            wrong = count + 1
            jt.tap_node(reg.keys[wrong])
            p.add("wrong", jt.time, item=kind, key=wrong)
            paced_wait(jt, WRONG_DONE)
            again = Register(jt.tree())
            assert again.asked == kind, ("a wrong key changed the kind", kind, again.asked)
            assert again.number == wrong, ("the wrong number left the screen", wrong, again.number)
            reg = again

        jt.tap_node(reg.keys[count])
        p.add("right", jt.time, item=kind, key=count)
        since = jt.time
        if len(p.notes["asked"]) == 1:
            paced_wait(jt, JUDGED + 0.7 * min(count - 1, 1) + 0.07)
            _shot(jt, p, shots, "2_right_mid_pulse")
            p.notes["pulse_tree"] = jt.tree()
        if last:
            break
        paced_wait_until(jt, lambda j: Register(j.tree()).asked not in (None, kind), timeout=10, step=0.1)

    press = p.moves[-1].time
    belt = paced_wait_until(jt, lambda j: j.sounds().plays(SFX + "moving_belt.mp3", since=press), timeout=10,
                            step=0.1)[0]["time"]
    paced_wait(jt, max(0.0, belt + BELT_MOVING - jt.time))
    _shot(jt, p, shots, "3_belt_leaving")
    p.notes["belt_tree"] = jt.tree()
    paced_wait(jt, max(0.0, belt + BELT_GONE + 0.5 - jt.time))
    _shot(jt, p, shots, "4_happy_customer")
    p.notes["end_tree"] = jt.tree()
    paced_wait_until(jt, lambda j: game_layer(j.tree(), GAME_TYPE) is None, timeout=30, step=0.25)
    return p


def in_play(tree):
    """The keypad and its keys, and the shopping on the belt that is to be counted."""
    layer = game_layer(tree, GAME_TYPE)
    if layer is None or not layer.find(picture="grocer/keypad.png"):
        return []
    r = Register(tree)
    return [r.keypad] + list(r.keys.values()) + [n for n in r.items if n.shown]

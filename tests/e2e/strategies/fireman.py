"""The fireman: drive the truck and turn its ladder so the jet lands on the burning window.

What a child sees and the strategy reads from the tree: nine windows (window.png, or
window_fire_N.png while burning) on the building; the truck (Firetruck) with its ladder
(firetruck_crane.png) and the jet (straight_water_N.png), whose landing point is the jet's
invisible ColorLayer child. A finger put down on the truck drives it with its sideways movement
and turns the ladder like a dial around the ladder's pivot, so the strategy puts its finger on the
truck at the pivot's height, moves it up or down to raise or lower the ladder and sideways to
drive, and looks again after every step until the jet lands on the window.

A wrong move on the way (mistakes=True): before the first fire is put out, the jet is held on a
window that is not burning for two checks; nothing goes out.
"""

import os

from . import Playthrough, wait_for_game, wait_for_game_end

HELPER = "fireman"
GAME_TYPE = "FiremanMiniGame"
SFX = "sfx/fireman/"
# How close the strategy aims; the game accepts less than 40 points at its once-a-second check.
AIM = 12
# The finger's distance left of the ladder's pivot: far enough that a sideways step barely turns
# the ladder, near enough to stay on the truck.
REACH = 220


def burning(tree):
    return [w for w in tree.find_all(type="Window") if "window_fire_" in w.picture and "down" not in w.picture]


def ended(tree):
    return tree.find(picture="01character_0001.png") or tree.find(picture="01character_0002.png")


def windows(tree):
    return tree.find_all(type="Window")


def drop_point(tree):
    return tree.one(type="Firetruck").find(type="ColorLayer").center


def pivot(tree):
    return tree.one(type="Firetruck").one(picture="firetruck_crane.png").world


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def aim(jt, target, steps=80):
    """Drags on the truck until the jet lands within AIM of `target` (a point); True if it did."""
    tree = jt.tree()
    px, py = pivot(tree)
    finger = [px - REACH, py + 4]
    jt.down(*finger)
    jt.wait(2 / 60)
    ok = False
    for _ in range(steps):
        tree = jt.tree()
        dx, dy = (t - d for t, d in zip(target, drop_point(tree)))
        if abs(dx) < AIM and abs(dy) < AIM:
            ok = True
            break
        # Up raises the ladder (about two points of jet height per point of finger); sideways drives.
        finger[0] += clamp(dx, -40, 40)
        finger[1] += clamp(dy / 2, -20, 20)
        jt.move(*finger)
        # The truck takes 0.2 s to follow a sideways step.
        jt.wait(0.25)
    jt.up(*finger)
    jt.wait(2 / 60)
    return ok


def _shot(jt, play, shots, phase):
    if shots:
        play.shots[phase] = jt.shot(os.path.join(shots, f"fireman_{play.notes['run']}_{phase}.png"))


def play(jt, mistakes=True, shots=None, run="1"):
    """Plays one fireman game from its start to its end; returns the moves with their times."""
    p = Playthrough(HELPER)
    p.notes["run"] = run
    wait_for_game(jt, GAME_TYPE)
    jt.wait(0.7)
    _shot(jt, p, shots, "1_first_fire")
    # On a first play the demonstration (after the whole invitation) runs before anything can be
    # put out: wait for its end.
    first = not jt.store().get("fireman_HintPlayed", False)
    jt.wait(0.5)
    hint = first and jt.wait_until(lambda j: j.sounds().first(SFX + "game_hint.mp3"), timeout=6, step=0.1)
    p.notes["hint"] = hint is not None
    if hint:
        jt.wait_until(lambda j: j.time > hint["time"] + 4.1, timeout=6, step=0.1)

    order = []
    for fire in range(5):
        # A jet swept across the building on its way may catch the next fire at a check: the
        # last one may go out before it is aimed at.
        jt.wait_until(lambda j: burning(j.tree()) or ended(j.tree()), timeout=4, step=0.1)
        if not burning(jt.tree()):
            break
        window = burning(jt.tree())[0]
        order.append(window.tag)
        if mistakes and fire == 0:
            other = next(w for w in windows(jt.tree()) if w.tag != window.tag and "fire" not in w.picture)
            assert aim(jt, other.center), "could not aim at the quiet window"
            p.add("wrong", jt.time, window=other.tag)
            jt.wait(2.2)
            assert burning(jt.tree()), "a fire went out with the jet elsewhere"
        outs = len(jt.sounds().plays(SFX + "fire_out.mp3"))
        # The fire may go out as the jet sweeps onto its window, before the aim has settled.
        started = jt.time
        assert aim(jt, burning(jt.tree())[0].center), ("could not aim", fire)
        p.add("right", started, window=window.tag)
        jt.wait_until(lambda j: len(j.sounds().plays(SFX + "fire_out.mp3")) > outs, timeout=3, step=0.1)
        # The dying flames take over the window's picture from the next frame on.
        jt.wait(0.2)
        if fire == 0:
            jt.wait(0.8)
            _shot(jt, p, shots, "2_first_put_out")
    p.notes["order"] = order

    jt.wait_until(lambda j: ended(j.tree()), timeout=4, step=0.1)
    jt.wait(0.8)
    _shot(jt, p, shots, "3_end_cheering")
    p.notes["end_tree"] = jt.tree()
    wait_for_game_end(jt, GAME_TYPE, timeout=15)
    return p


def in_play(tree):
    """The nine windows (the truck may stand half off the screen: its middle stays on it)."""
    return windows(tree)

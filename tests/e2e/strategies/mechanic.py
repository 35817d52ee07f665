"""The mechanic: fit the wheel that matches the car's back wheel, then spray the car its colour.

What a child sees and the strategy reads from the tree: a car (<colour>_car.png under its grey
coat) raised on carjack.png, its back wheel wheel_option<n>.png and an empty front wheel place
(the same picture, hidden, tagged n); three wheel tiles (wheel_option_bg.png) each holding a
wheel tagged by its number. Once the wheel is on, three spray guns (<colour>_spray_gun.png,
named by their colour) wait on color_option_bg.png tiles; the car's colour is its picture's.

Wrong moves on the way (mistakes=True), first car only: a wrong wheel dropped on the wheel place,
the right wheel dropped far from the car, and a wrong gun dragged more than 300 points away.
"""

import os

from . import Playthrough, wait_for_game, wait_for_game_end

HELPER = "mechanic"
GAME_TYPE = "MechanicMiniGame"
FRAME = 1.0 / 60
# Bare floor, inside the drag box, far from the car's wheel place (near the right edge).
AWAY_FROM_RIGHT, AWAY_Y = 213, 120


def away(tree):
    return (tree.box[2] - AWAY_FROM_RIGHT, AWAY_Y)


def current_car(tree):
    cars = tree.find_all(type="Sprite", where=lambda n: n.picture.endswith("_car.png"))
    return cars[-1] if cars else None


def colour_of(car):
    return car.picture[: -len("_car.png")]


def front_place(car):
    wheels = [c for c in car.children if c.picture.startswith("wheel_option") and c.tag > 0]
    return next((w for w in wheels if not w["visible"]), None) or wheels[-1]


def wheel_options(tree):
    return [t.children[0] for t in tree.find_all(type="Sprite", picture="wheel_option_bg.png") if t.children]


def guns(tree):
    return {n.name: n for n in tree.find_all(type="Sprite", picture="_spray_gun.png")}


def _shot(jt, play, shots, phase):
    if shots:
        play.shots[phase] = jt.shot(os.path.join(shots, f"mechanic_{phase}.png"))


def spray(jt, gun, car, max_passes=4):
    """Holds the gun and sweeps it over the car in rows until the car is done (the gun jumps
    home) or `max_passes` sweeps are over. Returns the number of move events sent."""
    x0, y0, w, h = car.box
    gx, gy = gun.center
    jt.down(gx, gy)
    jt.wait(FRAME)
    moves = 0
    for _ in range(max_passes):
        rows = [y0 + 30 + i * (h - 60) / 4 for i in range(5)]
        for r, y in enumerate(rows):
            xs = [x0 + 20 + k * (w - 40) / 16 for k in range(17)]
            if r % 2:
                xs.reverse()
            for x in xs:
                jt.move(x, y)
                jt.wait(FRAME)
                moves += 1
        if current_car(jt.tree()) and not guns(jt.tree()):
            break
    jt.up(x0 + w / 2, y0 + h / 2)
    return moves


def play(jt, mistakes=True, shots=None):
    """Plays one mechanic game from its start to its end. `shots`: a folder for screenshots of
    the phases (the car on the jack, the paint stage, the car half sprayed, the end)."""
    p = Playthrough(HELPER)
    wait_for_game(jt, GAME_TYPE)
    p.notes["cars"] = []
    for n in range(2):
        jt.wait_until(lambda j: len(wheel_options(j.tree())) == 3 and current_car(j.tree()), timeout=8, step=0.1)
        tree = jt.tree()
        car = current_car(tree)
        place = front_place(car)
        want = place.tag
        p.notes["cars"].append({"colour": colour_of(car), "wheel": want})
        if n == 0:
            jt.wait_until(lambda j: j.sounds().first("sfx/mechanic/wheel_hint.mp3"), timeout=5, step=0.1)
            jt.wait(0.1)
            _shot(jt, p, shots, "1_wheel_stage")

        if mistakes and n == 0:
            wrong = next(w for w in wheel_options(tree) if w.tag != want)
            jt.drag_node(wrong, place)
            p.add("wrong", jt.time, item=wrong.tag)
            jt.wait(1.2)
            right = next(w for w in wheel_options(jt.tree()) if w.tag == want)
            jt.drag_node(right, away(jt.tree()))
            p.add("away", jt.time, item=want)
            jt.wait(1.2)

        right = next(w for w in wheel_options(jt.tree()) if w.tag == want)
        jt.drag_node(right, front_place(current_car(jt.tree())))
        p.add("right", jt.time, item=want)
        jt.wait_until(lambda j: len(guns(j.tree())) == 3, timeout=3, step=0.1)
        # Lets the placing sound and the praise be heard (a pick cuts them) and, on the first
        # car, the paint hint that follows the praise.
        if n == 0:
            jt.wait_until(lambda j: j.sounds().first("sfx/mechanic/paint_hint.mp3"), timeout=6, step=0.1)
            jt.wait(0.6)
        else:
            jt.wait(1.2)
        if n == 0:
            _shot(jt, p, shots, "2_paint_stage")

        colour = colour_of(current_car(jt.tree()))
        if mistakes and n == 0:
            wrong_gun = next(g for name, g in guns(jt.tree()).items() if name != colour)
            gx, gy = wrong_gun.center
            jt.down(gx, gy)
            jt.wait(FRAME)
            for k in range(1, 9):
                jt.move(gx, gy + 45 * k)
                jt.wait(FRAME)
            jt.up(gx, gy + 360)
            p.add("wrong_gun", jt.time, item=wrong_gun.name)
            jt.wait(1.2)

        gun = guns(jt.tree())[colour]
        moves = spray(jt, gun, current_car(jt.tree()))
        p.add("painted", jt.time, item=colour, moves=moves)
        jt.wait(0.6)
        if n == 0:
            _shot(jt, p, shots, "3_driving_off")
            # The car takes 4 s to drive off before the next one stands there.
            jt.wait(3.6)
    jt.wait(0.5)
    _shot(jt, p, shots, "4_end")
    p.notes["end_tree"] = jt.tree()
    wait_for_game_end(jt, GAME_TYPE, timeout=15)
    return p


def in_play(tree):
    """The car, the wheels on offer and the spray guns."""
    car = current_car(tree)
    return ([car] if car and car.shown else []) + [n for n in wheel_options(tree) if n.shown] + \
        [g for g in guns(tree).values() if g.shown]

"""The postman: drag each numbered parcel to the mailbox with the same number, two streets.

What a child sees and the strategy reads from the tree: the street (postman_minigame_bg.png)
with three mailboxes (mailbox_back.png, tag = the house number, -1 once it has its parcel), each
showing its number plate (number_<n>.png) on its front; three parcels on the road
(package1/2/3.png, tag = their number) carrying the same plates. A delivered parcel lies inside
its mailbox. At the end the van (mail_truck1.png) drives off over the end picture.

Wrong moves on the way (mistakes=True): on the first street, the first parcel onto a mailbox
with another number, then the same parcel dropped in the middle of the street far from every
mailbox; on the second street a delivered parcel picked out of its mailbox and dropped on
another one (it goes back in).
"""

import os

from . import Playthrough, wait_for_game, wait_for_game_end

HELPER = "postman"
GAME_TYPE = "PostmanMiniGame"
SFX = "sfx/postman/"

# Game seconds: a parcel hops home in 0.1 s; a delivery has said its number 1.1 s after the
# release; a new street is in 1.3 s after the third delivery, its parcels up 0.8 s later.
RETURN = 0.1
DELIVERED = 1.1
NEXT_STREET = 1.0 + 0.3 + 0.8
# The last delivery is looked at before the end starts, 1 s after it.
LAST_LOOK = 0.8
# In the sky between the mailboxes and the road: far from every mailbox, inside the drag box.
AWAY = (540, 330)


def _number(node):
    """The number on a parcel's or a mailbox front's plate (its child number_<n>.png)."""
    plate = next((c for c in node.children if c.picture.startswith("number_")), None)
    return int(plate.picture[len("number_"):-len(".png")]) if plate else None


def _street_on_show(tree):
    """The street the game is playing: the one nearest the middle of the screen. On a wide screen
    the neighbouring streets' houses show at both edges, so more than one is partly visible."""
    width = tree.box[2]
    streets = [s for s in tree.find_all(type="Sprite", picture="postman_minigame_bg.png")
               if 0 < s.center[0] < width]
    return min(streets, key=lambda s: abs(s.center[0] - width / 2)) if streets else None


def away(street):
    """In the middle of the street between its first two mailboxes, off every mailbox's picture."""
    a, b = street.mailboxes[0], street.mailboxes[1]
    return ((a.world[0] + b.world[0]) / 2, AWAY[1])


class Street:
    """The street on screen now: its mailboxes and the parcels still on the road."""

    def __init__(self, tree):
        self.tree = tree
        self.street = _street_on_show(tree)
        assert self.street is not None, "no street on the screen"
        self.mailboxes = sorted(self.street.find_all(picture="mailbox_back.png"), key=lambda m: m.world[0])
        assert len(self.mailboxes) == 3, self.mailboxes
        self.road = [p for p in tree.find_all(type="Sprite", where=lambda n: n.picture.startswith("package"))
                     if not p.parent.picture == "mailbox_back.png"]

    def number_of(self, mailbox):
        return _number(mailbox.one(picture="mailbox_front.png"))

    def mailbox_for(self, number):
        return next(m for m in self.mailboxes if self.number_of(m) == number)

    def inside(self, mailbox):
        return [c for c in mailbox.children if c.picture.startswith("package")]


def _shot(jt, p, shots, phase):
    if shots:
        p.shots[phase] = jt.shot(os.path.join(shots, f"postman_{phase}.png"))


def play(jt, mistakes=True, shots=None):
    """Plays one postman game from its start to its end. `shots`: a folder for screenshots of
    the phases (first street, a parcel sliding in, second street, the street's silhouette
    fading, the van driving off)."""
    p = Playthrough(HELPER)
    wait_for_game(jt, GAME_TYPE)
    jt.wait(0.9)
    p.notes["streets"] = []
    _shot(jt, p, shots, "1_first_street")

    for s in range(2):
        st = Street(jt.tree())
        numbers = [st.number_of(m) for m in st.mailboxes]
        parcels = sorted(_number(x) for x in st.road)
        p.notes["streets"].append({"mailboxes": numbers, "parcels": parcels})
        order = sorted(st.road, key=lambda x: x.world[0])
        for i, parcel in enumerate(order):
            n = _number(parcel)
            home = parcel.center
            if mistakes and s == 0 and i == 0:
                other = next(m for m in Street(jt.tree()).mailboxes if Street(jt.tree()).number_of(m) != n)
                jt.drag_node(parcel, other.world)
                p.add("wrong", jt.time, item=n, mailbox=st.number_of(other))
                jt.wait(RETURN + 0.1)
                back = next(x for x in Street(jt.tree()).road if _number(x) == n)
                assert abs(back.center[0] - home[0]) < 1 and abs(back.center[1] - home[1]) < 1, (back, home)
                jt.drag_node(back, away(Street(jt.tree())))
                p.add("away", jt.time, item=n)
                jt.wait(RETURN + 0.1)
            now = Street(jt.tree())
            parcel = next(x for x in now.road if _number(x) == n)
            target = now.mailbox_for(n)
            jt.drag_node(parcel, target.world)
            p.add("right", jt.time, item=n, street=s)
            if s == 0 and i == 0:
                jt.wait(0.15)
                _shot(jt, p, shots, "2_sliding_in")
                jt.wait(DELIVERED - 0.15)
            elif s == 1 and i == 2:
                # The last number is being said; at 1 s the end takes the street away.
                jt.wait(LAST_LOOK)
            else:
                jt.wait(DELIVERED)
            after = Street(jt.tree())
            box = after.mailbox_for(n)
            assert box.tag == -1 and len(after.inside(box)) == 1, ("not delivered", n, box)
            if mistakes and s == 1 and i == 0:
                # The delivered parcel is done: a drag from it to another mailbox takes nothing.
                inside = after.inside(box)[0]
                spot = inside.center
                other = next(m for m in after.mailboxes if m.world != box.world)
                jt.drag_node(inside, other.world)
                p.add("again", jt.time, item=n)
                jt.wait(RETURN + 0.1)
                again = Street(jt.tree()).mailbox_for(n)
                back = Street(jt.tree()).inside(again)[0]
                assert abs(back.center[0] - spot[0]) < 1 and abs(back.center[1] - spot[1]) < 1, (back, spot)
        if s == 0:
            jt.wait(NEXT_STREET - DELIVERED + 0.1)
            _shot(jt, p, shots, "3_second_street")

    # 1 s after the last delivery the street fades from a silhouette; then the van drives off.
    jt.wait(1.0 - LAST_LOOK + 0.5)
    _shot(jt, p, shots, "4_silhouette_fading")
    jt.wait(1.5)
    _shot(jt, p, shots, "5_van_drives_off")
    p.notes["end_tree"] = jt.tree()
    wait_for_game_end(jt, GAME_TYPE, timeout=10)
    return p


def in_play(tree):
    """The mailboxes of the street on the screen and the parcels on its road."""
    if _street_on_show(tree) is None:
        return []
    street = Street(tree)
    return street.mailboxes + [p for p in street.road if p.shown]

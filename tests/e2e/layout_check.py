"""The layout check: what a child must reach lies inside the visible area of the screen.

`ScreenJobtown` is the driver (jobtown_driver.Jobtown) with a check on every move a strategy
makes: each point a finger goes down, moves or lifts at lies on the screen, and at that moment,
on the scene the strategy last looked at, every touch target, draggable item and button lies
whole inside it. What is in play comes from three places:

- the nodes the strategy itself takes or aims at (`tap_node`, `drag_node` and its target);
- every shown `Button` of the scene (the back button, a keypad's keys, ...);
- the strategy's own `in_play(tree)`, when its module has one: the game's items and targets as
  a child sees them at that moment (every piece still to sort, every crate, ...).

The visible area is the running scene's box (the screen's width in points by 768). A box may
stick out by at most `SLACK` points (a rounding, an outline's antialiasing). What the game puts
in play must not lie under the back button either, which is drawn over the play field: no more
than `UNDER_BUTTON` of a node's box (a corner of a big sheet may pass under it). (The
speech bubble's box is mostly its shadow and margin, and lies over the field by design: it is
left to the eye.)

    with ScreenJobtown(program, game="baker", window="1024x768", in_play=baker.in_play) as jt:
        baker.play(jt)
    jt.problems      # ["tap at (1030, 40) off the 1024 x 768 screen", "<Sprite plate.png> ...", ...]
"""

from jobtown_driver import Jobtown, Node

SLACK = 1.0
UNDER_BUTTON = 0.1


class ScreenJobtown(Jobtown):
    def __init__(self, program, *, in_play=None, **kw):
        super().__init__(program, **kw)
        self.in_play = in_play
        self.problems = []
        self._last = None
        self._seen = set()

    # --- what the strategy looks at -----------------------------------------------------------

    def tree(self):
        t = super().tree()
        self._last = t
        return t

    def _screen(self):
        if self._last is None or not self._last.data["children"]:
            return None
        x, y, w, h = self._last.box
        return (x, y, x + w, y + h) if w > 0 and h > 0 else None

    def _report(self, what):
        if what not in self._seen:
            self._seen.add(what)
            self.problems.append(what)

    def _check_point(self, kind, x, y):
        s = self._screen()
        if s and not (s[0] <= x <= s[2] and s[1] <= y <= s[3]):
            self._report(f"{kind} at ({x:.0f}, {y:.0f}) off the {s[2]:.0f} x {s[3]:.0f} screen")

    def _check_node(self, node, why):
        s = self._screen()
        if not s or not node.shown:
            return
        x, y, w, h = node.box
        if w <= 0 or h <= 0:
            return
        out = max(s[0] - x, s[1] - y, x + w - s[2], y + h - s[3])
        if out > SLACK:
            name = node.picture or node.text or node.type
            self._report(f"{why} {name} (tag {node.tag}) at {tuple(round(v) for v in node.box)} "
                         f"out of the {s[2]:.0f} x {s[3]:.0f} screen by {out:.0f}")

    def _check_uncovered(self, node, covers):
        x, y, w, h = node.box
        for what, c in covers:
            cx, cy, cw, ch = c.box
            over_x = min(x + w, cx + cw) - max(x, cx)
            over_y = min(y + h, cy + ch) - max(y, cy)
            if over_x > SLACK and over_y > SLACK and over_x * over_y > UNDER_BUTTON * w * h:
                name = node.picture or node.text or node.type
                self._report(f"in play {name} (tag {node.tag}) at {tuple(round(v) for v in node.box)} "
                             f"under the {what} by {over_x:.0f} x {over_y:.0f}")

    def _check_scene(self):
        """Everything in play on the scene last looked at."""
        t = self._last
        if t is None:
            return
        buttons = t.find_all(type="Button", shown=True)
        for b in buttons:
            self._check_node(b, "button")
        if self.in_play:
            covers = [("back button", b) for b in buttons if "back_" in b.picture]
            for n in self.in_play(t):
                self._check_node(n, "in play")
                if n.shown and n.box[2] > 0 and n.box[3] > 0:
                    self._check_uncovered(n, covers)

    # --- what the strategy does ----------------------------------------------------------------

    def tap(self, x, y):
        self._check_point("tap", x, y)
        self._check_scene()
        super().tap(x, y)

    def down(self, x, y):
        self._check_point("finger down", x, y)
        self._check_scene()
        super().down(x, y)

    def move(self, x, y):
        self._check_point("finger move", x, y)
        super().move(x, y)

    def up(self, x, y):
        self._check_point("finger up", x, y)
        super().up(x, y)

    def drag(self, x1, y1, x2, y2, seconds=0.3):
        self._check_point("drag from", x1, y1)
        self._check_point("drag to", x2, y2)
        self._check_scene()
        super().drag(x1, y1, x2, y2, seconds)

    def tap_node(self, node):
        self._check_node(node, "tapped")
        super().tap_node(node)

    def drag_node(self, node, to, seconds=0.3):
        self._check_node(node, "dragged")
        if isinstance(to, Node):
            self._check_node(to, "drop target")
        super().drag_node(node, to, seconds)

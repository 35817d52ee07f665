"""The teacher: mark two worksheets, a tick where the box shows the first letter of the pictured
word and a cross where it does not.

What a child sees and the strategy reads from the tree: the sheet (teacher_minigame_sheet.png)
with four rows (QuestionAnswer), each holding the picture <word>.png, the letter box box.png
with the letter as its label, and two toggles (MenuItemToggle) showing tick_*.png and
cross_*.png. The sheet is checked half a second after its last row gets a mark.

Wrong moves on the way (mistakes=True): on the first sheet, during the invitation, the first row
gets the wrong mark; the other rows are marked right, so the check finds that one row and wobbles
it; the child then moves that mark to the other button.
"""

import os

from . import Playthrough, wait_for_game, wait_for_game_end

HELPER = "teacher"
GAME_TYPE = "TeacherMiniGame"

# The sheet is judged this long after the mark that completes it.
CHECK = 0.5


class Row:
    def __init__(self, node):
        self.node = node
        self.word = next(c.picture[:-4] for c in node.children if c.type == "Sprite" and c.picture != "box.png")
        box = next(c for c in node.children if c.picture == "box.png")
        self.letter = box.children[0].text
        toggles = node.find_all(type="MenuItemToggle")
        self.tick, self.cross = toggles
        self.right = self.word[0] == self.letter.lower()

    def mark(self, node):
        return node.find(picture="_selected.png", shown=True) is not None and \
            node.find(picture="_unselected.png", shown=True) is None


def rows(tree):
    sheet = tree.find(type="AnswerSheet")
    return [Row(n) for n in sheet.find_all(type="QuestionAnswer")] if sheet else []


def _shot(jt, play, shots, phase):
    if shots:
        play.shots[phase] = jt.shot(os.path.join(shots, f"teacher_{phase}.png"))


def _mark(jt, p, row, tick, kind, sheet):
    jt.tap_node(row.tick if tick else row.cross)
    m = p.add(kind, jt.time, sheet=sheet, word=row.word, letter=row.letter)
    m.mark = "tick" if tick else "cross"


def play(jt, mistakes=True, shots=None):
    """Plays one teacher game from its start to its end. `shots`: a folder for screenshots of the
    phases (sheet on the desk, the wobble, the circles, the end)."""
    p = Playthrough(HELPER)
    wait_for_game(jt, GAME_TYPE)
    # The sheet has slid in (0.3 s); the invitation is still being said.
    jt.wait_until(lambda j: rows(j.tree()), timeout=5, step=0.1)
    jt.wait(0.9)
    _shot(jt, p, shots, "1_sheet")
    sheets = []
    for n in range(2):
        rs = rows(jt.tree())
        assert len(rs) == 4, rs
        words = [r.word for r in rs]
        sheets.append({"words": words, "letters": [r.letter for r in rs], "wrong": sum(not r.right for r in rs)})
        if n > 0:
            assert words != sheets[0]["words"], ("a new sheet", words)
        if mistakes and n == 0:
            _mark(jt, p, rs[0], not rs[0].right, "wrong", n)
            for r in rs[1:]:
                jt.wait(0.1)
                _mark(jt, p, r, r.right, "right", n)
            jt.wait(CHECK + 0.2)
            _shot(jt, p, shots, "2_wobble")
            jt.wait(0.3)
            _mark(jt, p, rows(jt.tree())[0], rs[0].right, "fix", n)
        else:
            for r in rs:
                _mark(jt, p, r, r.right, "right", n)
                jt.wait(0.1)
        last = p.moves[-1].time
        # The circles take 0.6 s each; then praise, a second, and half a second of flight.
        jt.wait(CHECK + 0.15)
        _shot(jt, p, shots, f"{3 + n}_circles")
        done = last + CHECK + 0.6 * sheets[-1]["wrong"] + 0.5 + 1.0 + 0.5
        jt.wait_until(lambda j: j.time > done + 0.1, timeout=5, step=0.1)
    p.notes["sheets"] = sheets
    jt.wait(0.5)
    _shot(jt, p, shots, "5_end")
    p.notes["end_tree"] = jt.tree()
    wait_for_game_end(jt, GAME_TYPE)
    return p


def in_play(tree):
    """The sheet with its rows and their tick and cross."""
    return tree.find_all(shown=True, where=lambda n: n.picture in ("teacher_minigame_sheet.png", "box.png") or
                         n.type == "MenuItemToggle")

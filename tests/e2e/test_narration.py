#!/usr/bin/env python3
"""What a child hears, over every game: one voice at a time, and every line heard whole.

The children cannot read, so the spoken lines are the whole interface. For each game, on a
fresh store and in learn mode:

  (a) a child who waits 16 s after the game opens hears every line to its end, and never two at
      once;
  (b) played to its end with the strategy's wrong moves, no two voice lines sound together for
      more than 0.05 s;
  (c) every line that answers a move (praise, correction, a name or number said on a move) is
      heard whole.

And once in play mode: the "Jobtown!" title stops when the first game's invitation starts.

A voice line is a file of kind "voice" in the built folder's voice_report.tsv, or a mix whose
recipe (assets/sfx/**/*.mix) has a voice part. A play lasts its file's length unless it is
stopped or its file is dropped from the cache earlier; then it was cut.

    python3 tests/e2e/test_narration.py PROGRAM [--report] [--only HELPER,...]

--report prints the figures of every game and does not fail.
"""
import argparse
import concurrent.futures
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import FRAME, Jobtown, sound_lengths  # noqa: E402
import strategies  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from helper_list import HELPERS  # noqa: E402
TITLE = "sfx/common/jobtown_title.mp3"
WAIT = 16.0
# Two lines may touch for a frame where one hands over to the next.
TOUCH = 0.05
# A play counts as whole when it ran to within this of its length.
WHOLE = 0.02
# A line answers a move when it is praise, a correction, or a name or number said for it, and
# starts within this long after the finger lifts (some games answer after a short sound).
ANSWER = 1.2
# The child's next move begins this long before the finger lifts (a drag's length and more).
NEXT_TOUCH = 0.6
ANSWER_FILE = re.compile(r"/(encouragement_\d+|error_\d+|number_\d+|key_\d+|[a-z]|food|paper|plastic)\.mp3$")


def voice_lengths(resources):
    report = sound_lengths(resources)
    lengths = {path: length for path, (length, kind, _) in report.items() if kind == "voice"}
    # Mixes that carry the narrator's voice (over a jingle, or words placed in time) count too.
    for recipe in glob.glob(os.path.join(ROOT, "assets", "sfx", "**", "*.mix"), recursive=True):
        with open(recipe) as f:
            if not any(line.split()[:1] == ["voice"] for line in f):
                continue
        rel = os.path.relpath(recipe, os.path.join(ROOT, "assets"))[: -len(".mix")] + ".mp3"
        if rel in report:
            lengths[rel] = report[rel][0]
    return lengths


class Line:
    def __init__(self, play, length, end, cut):
        self.file = play["file"]
        self.start = play["time"]
        self.length = length
        self.end = end
        self.cut = cut

    @property
    def heard(self):
        return self.end - self.start

    def __repr__(self):
        return f"{self.file.split('sfx/')[-1]}@{self.start:.2f} ({self.heard:.2f}/{self.length:.2f})"


def voice_lines(sounds, lengths, until):
    out = []
    for play in sounds.plays():
        length = lengths.get(play["file"])
        if length is None or play["time"] > until:
            continue
        natural = play["time"] + length
        cut_at = sounds.ended_at(play)
        if cut_at is not None and cut_at < natural - WHOLE:
            out.append(Line(play, length, cut_at, True))
        else:
            out.append(Line(play, length, natural, False))
    return out


def overlaps(lines, until=None):
    """Every pair of lines sounding together, with how long."""
    out = []
    for i, a in enumerate(lines):
        for b in lines[i + 1:]:
            end = min(a.end, b.end, until if until is not None else 1e9)
            both = end - max(a.start, b.start)
            if both > 1e-6:
                out.append((both, a, b))
    return out


def strategy(helper):
    return strategies.load(helper)


def bubble_text(tree):
    """The text in the speech bubble (the label on the upper bubble picture), or None."""
    above = tree.find(picture="dialog_bg_above.png")
    label = above and above.find(where=lambda n: n is not above and n.get("text"))
    return label.text if label else None


def words_of(s):
    return re.sub(r"[^a-z0-9' ]", " ", s.lower()).split()


def same_words(a, b):
    return words_of(a) == words_of(b)


def lines_in_turn(text, lines):
    """Whether `text` is the words of one or more of `lines`, one after the other (an instruction
    of several lines, "Find this letter:" and the letter)."""
    rest, known = words_of(text), [words_of(w) for w in lines if words_of(w)]

    def split(i):
        return i == len(rest) or any(rest[i:i + len(w)] == w and split(i + len(w)) for w in known)

    return bool(rest) and split(0)


def waiting_child(program, helper, lengths):
    """(a): opens the game on a fresh store and waits."""
    s = strategy(helper)
    with Jobtown(program, game=helper, seed=11) as jt:
        strategies.wait_for_game(jt, s.GAME_TYPE)
        opened = jt.time
        jt.wait(0.1)
        invitation = bubble_text(jt.tree())
        jt.wait(WAIT - 0.1)
        until = jt.time
        lines = voice_lines(jt.sounds(), lengths, until)
    # A line still speaking when the child stops listening was not cut.
    cut = [l for l in lines if l.cut and l.file != TITLE]
    both = [o for o in overlaps(lines, until) if o[0] > FRAME]
    return {"opened": opened, "lines": lines, "cut": cut, "overlaps": both, "invitation": invitation}


def playing_child(program, helper, lengths):
    """(b) and (c): plays the game to its end, with wrong moves."""
    s = strategy(helper)
    with Jobtown(program, game=helper, seed=11) as jt:
        # The bubble as last seen while the game was on (its closing line), and every text it
        # showed, with when it was first seen.
        seen = {"shown": {}}
        tree = jt.tree

        def watching_tree():
            t = tree()
            if t.find(type=s.GAME_TYPE):
                seen["closing"] = bubble_text(t)
                if seen["closing"]:
                    seen["shown"].setdefault(seen["closing"], jt.time)
            return t
        jt.tree = watching_tree
        p = s.play(jt, mistakes=True)
        until = jt.time
        sounds = jt.sounds()
        lines = voice_lines(sounds, lengths, until)
    moves = sorted(m.time for m in p.moves)
    answers = [l for l in lines if ANSWER_FILE.search(l.file)
               and any(-FRAME / 2 <= l.start - t <= ANSWER for t in moves)]
    # The child acting again (another move, or a pick-up) may cut what answered the move before;
    # nothing else may.
    picks = [c["time"] for c in sounds.plays() if c["file"].endswith(("/pickup.mp3", "/key_press.mp3"))]

    def child_acted(line):
        return any(line.start < t and t - NEXT_TOUCH <= line.end + FRAME for t in moves) or \
            any(line.start < t <= line.end + FRAME for t in picks)

    cut = [l for l in answers if l.cut and not child_acted(l)]
    closings = [l.file for l in lines if re.search(r"/game_completed\d?\.mp3$", l.file)]
    return {"lines": lines, "overlaps": overlaps(lines, until), "answers": answers, "cut_answers": cut,
            "closing_text": seen.get("closing"), "closing_file": closings[-1] if closings else None,
            "shown": seen["shown"], "played": [l.file for l in lines]}


def title_in_play_mode(program, lengths):
    """The title from the home screen stops when the first game's invitation starts."""
    with Jobtown(program, seed=11) as jt:
        jt.wait(2.3)  # the splash, then the home screen says the title
        home = jt.tree()
        play = home.find(picture="play_default.png")
        assert play is not None, "no Play button on the home screen"
        jt.tap_node(play)
        jt.wait(12)
        lines = voice_lines(jt.sounds(), lengths, jt.time)
    titles = [l for l in lines if l.file == TITLE]
    others = [l for l in lines if l.file != TITLE]
    return {"titles": titles, "overlaps": [o for o in overlaps(lines) if TITLE in (o[1].file, o[2].file)],
            "first": others[:1]}


def total(pairs):
    return sum(o[0] for o in pairs)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--report", action="store_true")
    ap.add_argument("--only", default="")
    args = ap.parse_args()
    resources = os.environ.get("JOBTOWN_ASSETS") or os.path.join(os.path.dirname(os.path.abspath(args.program)),
                                                                 "JobtownResources")
    lengths = voice_lengths(resources)
    words = {path: w for path, (_, _, w) in sound_lengths(resources).items()}
    assert TITLE in lengths, "the title mix is not among the voice lines"
    helpers = [h for h in args.only.split(",") if h] or HELPERS

    jobs = max(1, min(6, (os.cpu_count() or 2) // 2))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        waits = {h: pool.submit(waiting_child, args.program, h, lengths) for h in helpers}
        plays = {h: pool.submit(playing_child, args.program, h, lengths) for h in helpers}
        title = pool.submit(title_in_play_mode, args.program, lengths)
        waits = {h: f.result() for h, f in waits.items()}
        plays = {h: f.result() for h, f in plays.items()}
        title = title.result()

    failures = []
    print(f"{'game':17} {'(a) cut':>8} {'(a) both s':>10} {'(b) both s':>10} {'worst s':>8} "
          f"{'(c) answers cut':>15}")
    for h in helpers:
        a, b = waits[h], plays[h]
        worst = max((o[0] for o in b["overlaps"]), default=0.0)
        print(f"{h:17} {len(a['cut']):>8} {total(a['overlaps']):>10.2f} {total(b['overlaps']):>10.2f} "
              f"{worst:>8.2f} {len(b['cut_answers']):>7} of {len(b['answers']):<4}")
        if args.report:
            for l in a["cut"]:
                print(f"    (a) cut: {l}")
            for o in a["overlaps"]:
                print(f"    (a) {o[0]:.2f} s: {o[1]} with {o[2]}")
            for o in b["overlaps"]:
                if o[0] > TOUCH:
                    print(f"    (b) {o[0]:.2f} s: {o[1]} with {o[2]}")
            for l in b["cut_answers"]:
                print(f"    (c) cut: {l}")
            print(f"    bubble: {a['invitation']!r} ... {b['closing_text']!r} ({b['closing_file']})")
        if a["cut"]:
            failures.append(f"{h} (a): a waiting child hears lines cut: {a['cut']}")
        if a["overlaps"]:
            failures.append(f"{h} (a): two lines at once: {a['overlaps']}")
        long = [o for o in b["overlaps"] if o[0] > TOUCH]
        if long:
            failures.append(f"{h} (b): two lines together for more than {TOUCH} s: {long}")
        if b["cut_answers"]:
            failures.append(f"{h} (c): a line answering a move was cut: {b['cut_answers']}")
        # What the bubble shows is what the narrator says: the invitation and the closing line.
        intro = f"sfx/{h}/game_intro.mp3"
        if not same_words(a["invitation"] or "", words.get(intro, "")):
            failures.append(f"{h}: the bubble shows {a['invitation']!r}, the invitation says {words.get(intro)!r}")
        if not b["closing_file"] or not same_words(b["closing_text"] or "", words.get(b["closing_file"], "")):
            failures.append(f"{h}: the bubble's closing line {b['closing_text']!r} is not what "
                            f"{b['closing_file']} says ({words.get(b['closing_file'])!r})")
        # Every text the bubble showed is a line of this helper's voice script that was said (or
        # the lines of one instruction in turn).
        said = {f: words.get(f, "") for f in b["played"] if f.startswith(f"sfx/{h}/")}
        for text in sorted(b["shown"]):
            if not lines_in_turn(text, said.values()):
                failures.append(f"{h}: the bubble showed {text!r}, which no line said in the game says")
    print(f"{'all':17} {sum(len(waits[h]['cut']) for h in helpers):>8} "
          f"{sum(total(waits[h]['overlaps']) for h in helpers):>10.2f} "
          f"{sum(total(plays[h]['overlaps']) for h in helpers):>10.2f}")
    print(f"play mode: title {title['titles']}, first line {title['first']}, "
          f"overlapping the title {total(title['overlaps']):.2f} s")
    if not title["titles"]:
        failures.append("play mode: the home screen said no title")
    if total(title["overlaps"]) > TOUCH:
        failures.append(f"play mode: the title talks over the game: {title['overlaps']}")

    if args.report:
        return 0
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

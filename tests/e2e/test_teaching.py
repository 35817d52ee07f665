#!/usr/bin/env python3
"""Every game teaches its task to a child who cannot read: by voice, again when it is missed, and
by a showing hand. Each case plays the real program as a child did when the fault was seen.

  task      a child who waits hears what to do (not only the invitation, a yes/no question)
  waiting   a child who does nothing is reminded, then shown the move by the hand, which also
            shows it between two spoken reminders with a soft call: no voice more often than the
            reminders' spacing, and never more than 8 s with no sound at all
  quick     an instruction a quick touch cut is said again while it is still the task
  answers   no correction speaks over, or after, a right move
  ending    the thumbnail in the end sequence says nothing and does not hold the game back

    python3 tests/e2e/test_teaching.py PROGRAM [--only NAME,...] [--shots DIR]

--shots saves a screenshot of the showing hand in the baker, the postman, the grocer and the doctor
(whose item carries a letter tag outside its own box).
"""
import argparse
import concurrent.futures
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import FRAME, Jobtown  # noqa: E402
from test_narration import voice_lengths, voice_lines  # noqa: E402
import strategies  # noqa: E402

HAND = "showing_hand.png"
CUE = "sfx/common/show_cue.mp3"
# What tells the child what to do, by file name.
TASK = re.compile(r"/(task\w*|game_hint|game_rule|rule_\w+|\w+_hint|\w+_start|lets_count_\d|find_letter|push|press)"
                  r"\.mp3$")


def heard_whole(lines, file_or_pattern, since=0.0):
    match = (file_or_pattern.search if hasattr(file_or_pattern, "search")
             else lambda f: f.endswith(file_or_pattern))
    return [l for l in lines if match(l.file) and not l.cut and l.start >= since - FRAME]


def run(program, lengths, game, steps, seed=None, until=20.0, store=None):
    """Starts `game`, sends the script lines, waits to `until` s; the voice lines heard."""
    with Jobtown(program, game=game, seed=seed, store=store) as jt:
        for line in steps:
            word, *args = line.split()
            {"wait": jt.wait, "tap": jt.tap, "drag": jt.drag}[word](*map(float, args))
        if jt.time < until:
            jt.wait(until - jt.time)
        return voice_lines(jt.sounds(), lengths, jt.time), jt


# --- the task is said --------------------------------------------------------------------------

def case_task(program, lengths):
    # A child who waits 12 s hears a task line in every game that only said its invitation.
    for game in ("doctor", "farmer", "gardner", "plumber", "postman", "grocer"):
        lines, _ = run(program, lengths, game, [], until=12)
        assert heard_whole(lines, TASK), (game, "no task line heard", lines)
    # The doctor names the patient's letter; the grocer says to press the number.
    lines, _ = run(program, lengths, "doctor", [], until=12)
    assert heard_whole(lines, "/doctor/find_letter.mp3"), lines
    assert any(re.search(r"/doctor/[a-z]\.mp3$", l.file) and not l.cut for l in lines), ("letter never named", lines)
    lines, _ = run(program, lengths, "grocer", [], until=14)
    assert heard_whole(lines, "/grocer/press.mp3"), lines


def case_second_play(program, lengths):
    # On a second play the fireman and the garbage collector, whose hints play once, still say
    # the task.
    with tempfile.TemporaryDirectory() as folder:
        for game in ("fireman", "garbagecollector"):
            store = os.path.join(folder, f"{game}.json")
            with Jobtown(program, game=game, store=store) as jt:
                jt.wait(16)
                jt.key_back()
                jt.wait(1)
            lines, _ = run(program, lengths, game, [], until=10, store=store)
            assert not heard_whole(lines, "/game_hint.mp3"), (game, "the hint is for the first play", lines)
            assert heard_whole(lines, "/task.mp3"), (game, lines)


# --- the child who waits -----------------------------------------------------------------------

def case_waiting(program, lengths):
    with Jobtown(program, game="baker") as jt:
        hands, shown = 0, False
        while jt.time < 60:
            jt.wait(0.25)
            seen = jt.tree().find(picture=HAND, shown=True) is not None
            hands += seen and not shown
            shown = seen
        sounds = jt.sounds()
        lines = voice_lines(sounds, lengths, jt.time)
        until = jt.time
    tasks = [l for l in lines if l.file.endswith("/frosting_start.mp3")]
    # Nothing at all sounds for at most 8 s once the game has spoken: between two spaced
    # reminders the hand's soft call fills the quiet.
    spans = []
    for play in sounds.plays():
        cut = sounds.ended_at(play)
        end = play["time"] + play.get("length", 0.0)
        spans.append((play["time"], end if cut is None else min(cut, end)))
    last, quiet = lines[0].end, 0.0
    for start, end in sorted(spans):
        if end > last:
            quiet = max(quiet, start - last)
            last = end
    quiet = max(quiet, until - last)
    assert quiet <= 8.0, ("a long silence while the child waits", quiet)
    cues = [p["time"] for p in sounds.plays(CUE)]
    starts = [l.start for l in tasks]
    between = [[c for c in cues if a < c < b] for a, b in zip(starts[2:], starts[3:])]
    assert all(len(c) == 1 for c in between), ("one call of the hand between two spaced reminders", starts, cues)
    assert len(tasks) >= 4, ("the task is said again while the child waits", tasks)
    assert hands >= 2, ("the hand shows the move from the second reminder on", hands)
    ends = sorted((l.start, l.end) for l in lines)
    last, gaps = ends[0][1], []
    for start, end in ends[1:]:
        gaps.append(start - last)
        last = max(last, end)
    gaps.append(until - last)
    assert max(gaps) <= 15.0, ("a long silence while the child waits", max(gaps), lines)
    # Reminders space out: after the second, never closer than 15 s from start to start.
    starts = [l.start for l in tasks]
    assert all(b - a >= 15.0 - FRAME for a, b in zip(starts[2:], starts[3:])), starts


def case_touch_stops_hand(program, lengths):
    with Jobtown(program, game="postman") as jt:
        jt.wait_until(lambda j: j.tree().find(picture=HAND, shown=True), timeout=40, step=0.25)
        jt.tap(680, 700)  # anywhere: no move
        jt.wait(FRAME)
        assert jt.tree().find(picture=HAND, shown=True) is None, "the hand stops at a touch"


# --- the quick child ---------------------------------------------------------------------------

def case_quick(program, lengths):
    # The mechanic: a wheel taken before the invitation; the wheel hint is heard in 20 s.
    lines, _ = run(program, lengths, "mechanic", ["wait 0.3", "drag 979 112 700 400 0.3"])
    assert heard_whole(lines, "/mechanic/wheel_hint.mp3"), lines
    # The teacher: a first mark before the rule; the rule is heard.
    lines, _ = run(program, lengths, "teacher", ["wait 0.5", "tap 395 489"])
    assert heard_whole(lines, "/teacher/rule_tick.mp3") and heard_whole(lines, "/teacher/rule_cross.mp3"), lines
    # The grocer: a key during the invitation; the kind to count is named.
    lines, _ = run(program, lengths, "grocer", ["wait 2", "tap 171 406"])
    named = [l for l in lines if re.search(r"/grocer/(apple|banana|grapes|milk|yoghurt|cheese)\.mp3$", l.file)]
    assert any(not l.cut for l in named), ("the kind was never named", lines)


def case_police_page(program, lengths):
    # A pick in the first 0.6 s of a page: its sentence is said whole afterwards.
    steps = ["wait 9", "tap 467 271", "wait 0.55", "tap 467 411"]
    lines, _ = run(program, lengths, "policeofficer", steps, seed=5, until=20)
    sentences = [l for l in lines if re.search(r"/policeofficer/(?!game_|error|encouragement)\w+\.mp3$", l.file)]
    # The first tap finished the hair page; the second, a wrong eyes pick 0.05 s into the page,
    # came before the eyes sentence. "Listen again" is followed by that sentence, heard whole.
    errors = [l for l in lines if l.file.endswith("/error_1.mp3") and not l.cut]
    assert errors, lines
    following = [l for l in sentences if abs(l.start - errors[0].end) < 0.1 and not l.cut]
    assert following and "eyes" in following[0].file, ("the page's sentence lost", lines)


def case_police_thumbnail(program, lengths):
    # The thumbnail tapped during the first-play hint says the hint, which is then heard.
    lines, _ = run(program, lengths, "policeofficer", ["wait 5.32", "tap 85.6 107.7"], until=20)
    after = [l for l in lines if l.start > 5.3]
    assert after and after[0].file.endswith("/game_hint.mp3"), ("the thumbnail said", after[:1])
    assert heard_whole(lines, "/policeofficer/game_hint.mp3"), lines


# --- answers -----------------------------------------------------------------------------------

def speaking_after(lines, pattern, t):
    return [l for l in lines if re.search(pattern, l.file) and l.end > t + 0.1 and l.start < t + 3]


def case_answers(program, lengths):
    # The farmer: a wrong piece, then the right one 0.15 s later: no correction after it.
    steps = ["wait 4", "drag 95 284 681 542 0.3", "wait 0.15", "drag 300 215 681 542 0.2"]
    lines, _ = run(program, lengths, "farmer", steps, seed=4, until=8)
    assert not speaking_after(lines, r"/error_\d\.mp3$", 4.65), lines
    # The plumber: the correction of a miss does not run over the fit that follows.
    steps = ["wait 3.5", "drag 1145 269 842 316 0.3", "wait 1.2", "drag 1145 269 364 600 0.4"]
    lines, _ = run(program, lengths, "plumber", steps, seed=4, until=9)
    assert not speaking_after(lines, r"/error_\d\.mp3$", 5.4), lines


# --- the end sequence --------------------------------------------------------------------------

def leave_time(program, lengths, helper, tap_thumbnail, seed):
    s = strategies.load(helper)
    with Jobtown(program, game=helper, seed=seed) as jt:
        tree = jt.tree
        state = {"tapped": False, "closing": None}

        def watching():
            t = tree()
            if tap_thumbnail and not state["tapped"] and state["closing"] is None:
                closing = [c for c in jt.sounds().plays() if re.search(r"/game_completed\d?\.mp3$", c["file"])]
                if closing:
                    thumb = t.find(picture=f"thumbnail_{helper}.png")
                    if thumb is not None:
                        state["tapped"] = True
                        jt.tap_node(thumb)
            return t
        jt.tree = watching
        s.play(jt, mistakes=False)
        gone = jt.time
        lines = voice_lines(jt.sounds(), lengths, gone)
    closing = [l for l in lines if re.search(r"/game_completed\d?\.mp3$", l.file)]
    return gone, closing, lines


def case_ending(program, lengths):
    for helper, seed in (("garbagecollector", 7), ("mechanic", 7)):
        plain, _, _ = leave_time(program, lengths, helper, False, seed)
        tapped, closing, lines = leave_time(program, lengths, helper, True, seed)
        assert closing, (helper, lines)
        late = [l for l in lines if l.start > closing[0].start + FRAME and TASK.search(l.file)]
        assert not late, ("the thumbnail said an instruction after the closing line", helper, late)
        assert tapped - plain < 1.0, ("the thumbnail held the end back", helper, plain, tapped)


# --- screenshots of the showing hand -----------------------------------------------------------

def shots(program, folder):
    os.makedirs(folder, exist_ok=True)
    out = []
    for helper in ("baker", "postman", "grocer", "doctor"):
        with Jobtown(program, game=helper) as jt:
            jt.wait_until(lambda j: j.tree().find(picture=HAND, shown=True), timeout=45, step=0.1)
            jt.wait(0.9)
            out.append(jt.shot(os.path.join(folder, f"hand_{helper}.png")))
    return out


CASES = {
    "task": case_task,
    "second_play": case_second_play,
    "waiting": case_waiting,
    "touch_stops_hand": case_touch_stops_hand,
    "quick": case_quick,
    "police_page": case_police_page,
    "police_thumbnail": case_police_thumbnail,
    "answers": case_answers,
    "ending": case_ending,
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--only", default="")
    ap.add_argument("--shots", default="")
    args = ap.parse_args()
    resources = os.path.join(os.path.dirname(os.path.abspath(args.program)), "JobtownResources")
    lengths = voice_lengths(resources)
    if args.shots:
        for path in shots(args.program, args.shots):
            print(path)
        return
    names = args.only.split(",") if args.only else list(CASES)
    failed = []
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        futures = {name: pool.submit(CASES[name], args.program, lengths) for name in names}
        for name, f in futures.items():
            try:
                f.result()
                print(f"ok   {name}")
            except AssertionError as e:
                failed.append(name)
                print(f"FAIL {name}: {str(e)[:1500]}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

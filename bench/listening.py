#!/usr/bin/env python3
"""What a child who cannot read is told, game by game: a listening benchmark of the real program.

Every game is played three ways on a fresh store (learn mode, `--game`), through the program's
script runner, and what was heard is read back from its sound record:

  patient  knows the answers and waits for every line to end before each move;
  busy     plays at once, with the strategy's wrong moves (about one in three);
  lost     does nothing for 60 s.

Per game it prints:

  task s      seconds from the game's opening until a task line (what to do: a hint, a rule, a
              phase's cue, a page's sentence) has been heard whole, for the lost child ("-": never)
  silence s   the longest stretch with no sound at all (no voice, no effect, no music) while the
              lost child waits (after the first line)
  no voice s  the longest stretch with no voice while the lost child waits (after the first line)
  reminders   task lines said again, and showing hands seen, by the lost child in 60 s (the
              hands with a spoken reminder and those with the hand's soft call between two)
  lost        task lines cut before their end and never heard whole afterwards, over the
              patient and the busy child, where the child's next move was not a right one (a
              child who went on to do the task right did not need it)
  overlap s   seconds of two voices at once, over all three
  late corr.  corrections heard after a right move (still speaking over it, or starting after
              it before the next wrong move), over the patient and the busy child

    python3 bench/listening.py [--program build/jobtown] [--only HELPER,...] [--jobs N]

Not a test: it asserts nothing, and its figures are game time, the same on any machine.
"""
import argparse
import concurrent.futures
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from jobtown_driver import FRAME, Jobtown  # noqa: E402
import strategies  # noqa: E402
from test_narration import HELPERS, overlaps, voice_lengths, voice_lines  # noqa: E402

WAIT = 60.0
HAND = "showing_hand.png"
# What tells the child what to do (not the invitation, a yes/no question).
TASK = re.compile(r"/(task\w*|game_hint|game_rule|rule_\w+|\w+_hint|\w+_start|lets_count_\d|find_letter|push)\.mp3$"
                  r"|/policeofficer/(?!game_|encouragement|error|intro|info)\w+\.mp3$"
                  r"|/garbagecollector/game_hint\.mp3$")
INSTRUCTION = re.compile(TASK.pattern + r"|/game_intro\.mp3$")
CORRECTION = re.compile(r"/error_\d+\.mp3$")


class PatientJobtown(Jobtown):
    """Before each touch, waits (up to 20 s) until no voice line is sounding."""

    lengths = {}

    def _quiet(self):
        now = self.time
        for line in voice_lines(self.sounds(), self.lengths, now):
            if line.start <= now + 1e-6 < line.end:
                return False
        return True

    def command(self, line):
        if line.split()[:1] in (["tap"], ["down"], ["drag"]):
            waited = 0.0
            while waited < 20 and not self._quiet():
                super().command("wait 0.25")
                self.time += 0.25
                waited += 0.25
        return super().command(line)


def sounding(sounds, until):
    """Every stretch of time a sound plays, of any kind: (start, end) pairs. A play ends at its
    length (a loop runs on), or where it is stopped, paused or its file dropped; a resume goes on
    with what was left of it."""
    spans, playing, left, files = [], {}, {}, {}
    for c in sounds:
        op, t, i = c["op"], c["time"], c["id"]
        if t > until:
            break
        if op == "play" and i >= 0:
            files[i] = (c["file"], c.get("loop", False))
            left[i] = c.get("length", 0.0)
            playing[i] = t
        elif op == "resume" and i in files and i not in playing:
            playing[i] = t
        ended = [i] if op in ("stop", "pause") and i in playing else []
        if op == "uncache":
            ended = [j for j in playing if files[j][0] == c["file"]]
        for j in ended:
            start = playing.pop(j)
            loop = files[j][1]
            end = t if loop else min(t, start + left[j])
            spans.append((start, end))
            left[j] = left[j] if loop else max(0.0, left[j] - (end - start))
    for j, start in playing.items():
        spans.append((start, until if files[j][1] else min(until, start + left[j])))
    return spans


def longest_gap(spans, since, until):
    """The longest stretch in [since, until] that no span covers."""
    gap, last = 0.0, since
    for start, end in sorted(spans):
        if end <= last:
            continue
        gap = max(gap, start - last)
        last = max(last, end)
    return max(gap, until - last)


def heard_whole(lines, pattern):
    return [l for l in lines if pattern.search(l.file) and not l.cut]


def missed(kind):
    return kind.startswith(("wrong", "away"))


def lost_instructions(lines, moves):
    lost = set()
    for l in lines:
        if not l.cut or not TASK.search(l.file):
            continue
        following = [m for m in moves if m.time >= l.end - FRAME]
        if following and not missed(following[0].kind):
            continue
        if not any(m.file == l.file and not m.cut and m.start >= l.start for m in lines):
            lost.add(l.file)
    return lost


def late_corrections(lines, moves):
    rights = sorted(m.time for m in moves if not missed(m.kind))
    wrongs = sorted(m.time for m in moves if missed(m.kind))
    late = 0
    for c in lines:
        if not CORRECTION.search(c.file):
            continue
        for t in rights:
            nxt = min([w for w in wrongs if w > t] + [1e9])
            over = c.start < t - FRAME and c.end > t + 0.1
            after = t + FRAME < c.start < nxt
            # A correction that started after a wrong move that came after this right move belongs
            # to that wrong move.
            if over or (after and not any(t < w <= c.start for w in wrongs)):
                late += 1
                break
    return late


def lost_child(program, helper, lengths):
    s = strategies.load(helper)
    hands, shown = 0, False
    with Jobtown(program, game=helper, seed=11) as jt:
        strategies.wait_for_game(jt, s.GAME_TYPE)
        opened = jt.time
        while jt.time < opened + WAIT:
            jt.wait(0.5)
            seen = jt.tree().find(picture=HAND, shown=True) is not None
            hands += seen and not shown
            shown = seen
        sounds = jt.sounds()
        lines = voice_lines(sounds, lengths, jt.time)
        until = jt.time
    lines = [l for l in lines if l.start >= opened - FRAME]
    tasks = heard_whole(lines, TASK)
    task_at = tasks[0].end - opened if tasks else None
    said = {}
    reminders = 0
    previous_end, previous_instruction = -1e9, False
    for l in sorted(lines, key=lambda x: x.start):
        instruction = bool(INSTRUCTION.search(l.file))
        if instruction:
            said[l.file] = said.get(l.file, 0) + 1
            # A line chained straight after another instruction is part of the same reminder (a
            # reminder may open with a name).
            reminders += said[l.file] > 1 and (l.start - previous_end > 0.2 or not previous_instruction)
        previous_end, previous_instruction = l.end, instruction
    # Both from the end of the first line the game says.
    first = min(lines, key=lambda x: x.start) if lines else None
    since = first.end if first else until
    voiceless = longest_gap([(l.start, l.end) for l in lines], since, until)
    silence = longest_gap([sp for sp in sounding(sounds, until) if sp[1] > opened], since, until)
    return {"task": task_at, "silence": silence, "voiceless": voiceless, "reminders": reminders, "hands": hands,
            "overlap": sum(o[0] for o in overlaps(lines, until) if o[0] > FRAME)}


def playing_child(program, helper, lengths, patient):
    s = strategies.load(helper)
    cls = PatientJobtown if patient else Jobtown
    cls.lengths = lengths
    with cls(program, game=helper, seed=11) as jt:
        p = s.play(jt, mistakes=not patient)
        until = jt.time
        lines = voice_lines(jt.sounds(), lengths, until)
    return {"lost": lost_instructions(lines, p.moves), "late": late_corrections(lines, p.moves),
            "overlap": sum(o[0] for o in overlaps(lines, until) if o[0] > FRAME)}


def run(program, helper, lengths):
    lost = lost_child(program, helper, lengths)
    patient = playing_child(program, helper, lengths, True)
    busy = playing_child(program, helper, lengths, False)
    return {"task": lost["task"], "silence": lost["silence"], "voiceless": lost["voiceless"],
            "reminders": lost["reminders"],
            "hands": lost["hands"], "lost": len(patient["lost"]) + len(busy["lost"]),
            "lost_files": sorted(patient["lost"] | busy["lost"]),
            "overlap": lost["overlap"] + patient["overlap"] + busy["overlap"],
            "late": patient["late"] + busy["late"]}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "jobtown"))
    ap.add_argument("--only", default="")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--verbose", action="store_true", help="also name the lost instructions")
    args = ap.parse_args()
    helpers = args.only.split(",") if args.only else HELPERS
    resources = os.path.join(os.path.dirname(os.path.abspath(args.program)), "JobtownResources")
    lengths = voice_lengths(resources)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = dict(zip(helpers, pool.map(lambda h: run(args.program, h, lengths), helpers)))
    print("| game | task s | longest silence (no sound at all) s | longest without a voice s |"
          " reminders / hands in 60 s | instructions lost | two voices s | corrections after a right move |")
    print("|---|---|---|---|---|---|---|---|")
    for h in helpers:
        r = results[h]
        task = "-" if r["task"] is None else f"{r['task']:.1f}"
        print(f"| {h} | {task} | {r['silence']:.1f} | {r['voiceless']:.1f} | {r['reminders']} / {r['hands']} |"
              f" {r['lost']} |"
              f" {r['overlap']:.2f} | {r['late']} |")
        if args.verbose and r["lost_files"]:
            print(f"|   lost: {', '.join(f.split('sfx/')[-1] for f in r['lost_files'])} |")


if __name__ == "__main__":
    main()

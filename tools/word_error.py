#!/usr/bin/env python3
"""How well the spoken lines are understood: speech recognition over every voice line.

Each line of assets/voice/*.tsv that the build wrote (its mp3 in the built folder) is decoded to
16 kHz mono, heard by pocketsphinx (the en-us model of the Debian packages), and what it heard is
compared with the line's written words. The word error rate is the edit distance in words
(substitutions, insertions, deletions) over the number of written words: over all lines, per
kind of line, and, with --lines, line by line (worst first).

    python3 tools/word_error.py [--resources build/JobtownResources] [--lines N] [--only WORD]
                                [--jobs N]

A recogniser with a general language model mishears names and odd words a child would hear
well, so the figure is a comparison between versions of the voice, not a truth about children.
"""
import argparse
import concurrent.futures
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODEL = "/usr/share/pocketsphinx/model/en-us"


def kind_of(path):
    name = os.path.basename(path)
    if name.startswith("game_intro") or name.startswith("intro_with_hint"):
        return "invitation"
    if name.startswith("game_completed"):
        return "closing"
    if name.startswith("error_"):
        return "correction"
    if name.startswith("encouragement_"):
        return "praise"
    if re.match(r"(game_hint|game_rule|rule_|task|.*_hint|.*_start|lets_count|next_|find_|push)", name):
        return "instruction"
    return "other"


def words(text):
    text = text.lower().replace("’", "'")
    text = re.sub(r"[^a-z0-9' ]+", " ", text)
    return [w.strip("'") for w in text.split() if w.strip("'")]


def distance(ref, hyp):
    prev = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        cur = [i] + [0] * len(hyp)
        for j, h in enumerate(hyp, 1):
            cur[j] = min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (r != h))
        prev = cur
    return prev[-1]


def voice_lines(resources):
    for tsv in sorted(glob.glob(os.path.join(ROOT, "assets", "voice", "*.tsv"))):
        with open(tsv, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line.strip() or line.startswith("#"):
                    continue
                fields = line.split("\t")
                if len(fields) < 2:
                    continue
                path, written = fields[0], fields[1]
                built = os.path.join(resources, path)
                if path.startswith("_parts/") or not os.path.exists(built):
                    continue
                yield path, written, built


def hear(built, scratch):
    wav = os.path.join(scratch, os.path.basename(os.path.dirname(built)) + "_" + os.path.basename(built) + ".wav")
    subprocess.run(["sox", built, "-r", "16000", "-c", "1", "-b", "16", wav, "pad", "0.5", "0.5"], check=True,
                   stderr=subprocess.DEVNULL)
    out = subprocess.run(["pocketsphinx_continuous", "-hmm", os.path.join(MODEL, "en-us"), "-lm",
                          os.path.join(MODEL, "en-us.lm.bin"), "-dict", os.path.join(MODEL, "cmudict-en-us.dict"),
                          "-infile", wav, "-logfn", "/dev/null"], capture_output=True, text=True)
    return " ".join(out.stdout.split())


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--resources", default=os.path.join(ROOT, "build", "JobtownResources"))
    ap.add_argument("--lines", type=int, default=0, help="print the N worst lines")
    ap.add_argument("--only", default="", help="only lines whose path contains this")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args()
    if not shutil.which("pocketsphinx_continuous") or not os.path.isdir(MODEL):
        sys.exit("word_error: needs the Debian packages pocketsphinx and pocketsphinx-en-us")
    lines = [l for l in voice_lines(args.resources) if args.only in l[0]]
    if not lines:
        sys.exit(f"word_error: no built voice lines under {args.resources}")
    with tempfile.TemporaryDirectory() as scratch, concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        heard = list(pool.map(lambda l: hear(l[2], scratch), lines))
    totals = {}
    rows = []
    for (path, written, _), said in zip(lines, heard):
        ref, hyp = words(written), words(said)
        errors = distance(ref, hyp)
        k = kind_of(path)
        e, n = totals.get(k, (0, 0))
        totals[k] = (e + errors, n + len(ref))
        rows.append((errors / max(1, len(ref)), path, written, said))
    all_e = sum(e for e, _ in totals.values())
    all_n = sum(n for _, n in totals.values())
    print(f"{'kind':<12} {'words':>6} {'errors':>6} {'WER':>7}")
    for k in sorted(totals):
        e, n = totals[k]
        print(f"{k:<12} {n:>6} {e:>6} {100 * e / max(1, n):>6.1f}%")
    print(f"{'all':<12} {all_n:>6} {all_e:>6} {100 * all_e / max(1, all_n):>6.1f}%  ({len(lines)} lines)")
    for rate, path, written, said in sorted(rows, reverse=True)[: args.lines]:
        print(f"{100 * rate:5.0f}%  {path}\n        said:  {written}\n        heard: {said}")


if __name__ == "__main__":
    main()

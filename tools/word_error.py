#!/usr/bin/env python3
"""How well the spoken lines are understood: speech recognition over every voice line.

Each line of assets/voice/*.tsv that the build wrote (its mp3 in the built folder) is decoded to
16 kHz mono, heard by pocketsphinx (the en-us model of the Debian packages), and what it heard is
compared with the line's written words. The word error rate is the edit distance in words
(substitutions, insertions, deletions) over the number of written words: over all lines, per
kind of line, and, with --lines, line by line (worst first).

    python3 tools/word_error.py [--resources build/JobtownResources] [--scripts assets/voice]
                                [--lines N] [--only WORD] [--jobs N]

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


# One word, two spellings: the recogniser's dictionary is American.
SPELLING = {"tyre": "tire", "yoghurt": "yogurt", "colour": "color", "colours": "colors", "jobtown": "job town"}


def words(text):
    text = text.lower().replace("’", "'")
    text = re.sub(r"[^a-z0-9' ]+", " ", text)
    text = " ".join(SPELLING.get(w, w) for w in text.split())
    return [w.strip("'") for w in text.split() if w.strip("'")]


def distance(ref, hyp):
    prev = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        cur = [i] + [0] * len(hyp)
        for j, h in enumerate(hyp, 1):
            cur[j] = min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (r != h))
        prev = cur
    return prev[-1]


def voice_lines(resources, scripts):
    for tsv in sorted(glob.glob(os.path.join(scripts, "*.tsv"))):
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


def recogniser(wav, extra=(), log="/dev/null"):
    return ["pocketsphinx_continuous", "-hmm", os.path.join(MODEL, "en-us"), "-lm", os.path.join(MODEL, "en-us.lm.bin"),
            "-dict", os.path.join(MODEL, "cmudict-en-us.dict"), "-infile", wav, "-logfn", log, *extra]


# The game's voice is normalised to -18 dBFS RMS, louder than the recordings the recogniser
# learnt from; heard that loud it mishears first words ("Move" as "they're"). 10 dB down it
# hears best, on the old voice and the new alike.
LISTENING_GAIN_DB = -10


def to_wav(built, wav):
    subprocess.run(["sox", built, "-r", "16000", "-c", "1", "-b", "16", wav, "gain", str(LISTENING_GAIN_DB),
                    "pad", "0.5", "0.5"], check=True, stderr=subprocess.DEVNULL)


def voice_cmn(builts, scratch):
    """The recogniser's cepstral mean for this voice, learnt over a few dozen lines in a row: a
    short line alone gives it too little to adapt on, and it then mishears the first word."""
    wavs = []
    for i, built in enumerate(builts[:40]):
        wavs.append(os.path.join(scratch, f"cmn{i}.wav"))
        to_wav(built, wavs[-1])
    joined = os.path.join(scratch, "cmn.wav")
    subprocess.run(["sox", *wavs, joined], check=True, stderr=subprocess.DEVNULL)
    log = os.path.join(scratch, "cmn.log")
    subprocess.run(recogniser(joined, log=log), capture_output=True, text=True)
    means = re.findall(r"Update to\s+<([^>]*)>", open(log, encoding="utf-8", errors="replace").read())
    return ",".join(means[-1].split()) if means else None


def hear(built, scratch, cmn):
    wav = os.path.join(scratch, os.path.basename(os.path.dirname(built)) + "_" + os.path.basename(built) + ".wav")
    to_wav(built, wav)
    out = subprocess.run(recogniser(wav, ["-cmninit", cmn] if cmn else []), capture_output=True, text=True)
    return " ".join(out.stdout.split())


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--resources", default=os.path.join(ROOT, "build", "JobtownResources"))
    ap.add_argument("--lines", type=int, default=0, help="print the N worst lines")
    ap.add_argument("--only", default="", help="only lines whose path contains this")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--scripts", default=os.path.join(ROOT, "assets", "voice"),
                    help="the folder of voice scripts (*.tsv) the built folder was made from")
    args = ap.parse_args()
    if not shutil.which("pocketsphinx_continuous") or not os.path.isdir(MODEL):
        sys.exit("word_error: needs the Debian packages pocketsphinx and pocketsphinx-en-us")
    lines = [l for l in voice_lines(args.resources, args.scripts) if args.only in l[0]]
    if not lines:
        sys.exit(f"word_error: no built voice lines under {args.resources}")
    with tempfile.TemporaryDirectory() as scratch, concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        cmn = voice_cmn([l[2] for l in lines], scratch)
        heard = list(pool.map(lambda l: hear(l[2], scratch, cmn), lines))
    totals = {}
    rows = []
    for (path, written, _), said in zip(lines, heard):
        # The dictionary spells a heard "hmm" out letter by letter.
        ref, hyp = words(written), words(re.sub(r"\bh m+( m)*\b", "hmm", said))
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

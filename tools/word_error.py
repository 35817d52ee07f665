#!/usr/bin/env python3
"""How well the spoken lines are understood: speech recognition over every voice line.

Each line of assets/voice/*.tsv that the build wrote (its mp3 in the built folder) is decoded to
16 kHz mono, heard by pocketsphinx (the en-us model of the Debian packages), and what it heard is
compared with the line's written words. The word error rate is the edit distance in words
(substitutions, insertions, deletions) over the number of written words: over all lines, per
kind of line, and, with --lines, line by line (worst first).

    python3 tools/word_error.py [--resources build/JobtownResources] [--scripts assets/voice]
                                [--lines N] [--only WORD] [--jobs N] [--takes N] [--spelling]
    python3 tools/word_error.py --pronunciation [--scripts assets/voice]

A heard word counts as right when it sounds like the written one (the dictionary gives them a
pronunciation in common: "four"/"for", the letter "B"/"bee"). --pronunciation needs no build: it
lists the words the synthesiser says otherwise than the dictionary has them, and the words it
spells out letter by letter ("Hmm" said "aitch em em").

A recogniser with a general language model mishears names and odd words a child would hear
well, so the figure is a comparison between versions of the voice, not a truth about children.
"""
import argparse
import concurrent.futures
import glob
import math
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
SPELLING = {"tyre": "tire", "yoghurt": "yogurt", "colour": "color", "colours": "colors", "jobtown": "job town",
            "ok": "okay"}


def words(text):
    text = text.lower().replace("’", "'")
    text = re.sub(r"[^a-z0-9' ]+", " ", text)
    text = " ".join(SPELLING.get(w, w) for w in text.split())
    return [w.strip("'") for w in text.split() if w.strip("'")]


def load_sounds(path):
    """Each dictionary word's pronunciations ("two" -> {"T UW"}), to tell a word heard right
    but spelt otherwise ("two" heard as "too", the letter "B" as "bee") from a word misheard."""
    sounds = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for entry in f:
            fields = entry.split()
            if len(fields) < 2:
                continue
            sounds.setdefault(re.sub(r"\(\d+\)$", "", fields[0]), set()).add(" ".join(fields[1:]))
    return sounds


class Scorer:
    """Counts word errors, where a heard word is right when it sounds like the written one.

    A recogniser writes what it heard in one of a word's spellings; a child hears the sound. So a
    heard word matches a written one when the two are spelt alike or the dictionary gives them a
    pronunciation in common ("four"/"for", "B"/"bee"), when it is the word the synthesiser was
    given in the line's place (a written typo spoken right), and two heard words match one
    written word when together they are that word ("screw driver").
    """

    def __init__(self, sounds=None):
        self.sounds = sounds or {}

    def same(self, ref, hyp):
        if ref == hyp:
            return True
        return bool(self.sounds.get(ref, set()) & self.sounds.get(hyp, set()))

    def joined(self, ref, first, second):
        if ref == first + second:
            return True
        ends = {a + " " + b for a in self.sounds.get(first, ()) for b in self.sounds.get(second, ())}
        return bool(ends & self.sounds.get(ref, set()))

    def errors(self, written, heard, spoken=None):
        ref, hyp = words(written), words(re.sub(r"\bh m+( m)*\b", "hmm", heard))
        said = words(spoken) if spoken else []
        # The spoken words stand in for the written ones only word for word ("dit" given as "did";
        # "Ay." for "A." is no word of its own and changes nothing).
        also = said if len(said) == len(ref) else [None] * len(ref)
        prev = [j for j in range(len(hyp) + 1)]
        for i, r in enumerate(ref, 1):
            cur = [i] + [0] * len(hyp)
            for j, h in enumerate(hyp, 1):
                match = self.same(r, h) or (also[i - 1] is not None and self.same(also[i - 1], h))
                cur[j] = min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (0 if match else 1))
                if j >= 2 and self.joined(r, hyp[j - 2], h):
                    cur[j] = min(cur[j], prev[j - 2])
            prev = cur
        return prev[-1], len(ref)


def script_lines(scripts):
    """(path, written, spoken) of every line of the voice scripts, _parts/ lines included."""
    for tsv in sorted(glob.glob(os.path.join(scripts, "*.tsv"))):
        with open(tsv, encoding="utf-8") as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                if line.startswith("#") or len(fields) < 2:
                    continue
                yield fields[0], fields[1], fields[2] if len(fields) > 2 else fields[1]


# festival's words and their phones, line by line, through the voice's own text analysis (no
# waveform: the words are known before synthesis).
PRONOUNCE_SCHEME = """(voice_cmu_us_slt_arctic_hts)
(define (phones w) (apply append (mapcar (lambda (syl) (mapcar item.name (item.daughters syl)))
  (item.daughters (item.relation w 'SylStructure)))))
(define (show text) (let ((u (eval (list 'Utterance 'Text text))))
  (Initialize u) (Text u) (Token_POS u) (Token u) (POS u) (Phrasify u) (Word u)
  (mapcar (lambda (w) (format t "W\\t%s\\t%s\\t%l\\n" (item.name (item.parent (item.relation w 'Token))) (item.name w) (phones w)))
    (utt.relation.items u 'Word))
  (format t "L\\n")))
"""


def festival_words(texts):
    """For each text, the (token, word, phones) festival makes of it, its phones as the
    recogniser's dictionary writes them (upper case, no schwa of its own)."""
    with tempfile.TemporaryDirectory() as scratch:
        scm = os.path.join(scratch, "pronounce.scm")
        with open(scm, "w", encoding="utf-8") as f:
            f.write(PRONOUNCE_SCHEME)
            for text in texts:
                f.write('(show "%s")\n' % text.replace("\\", "\\\\").replace('"', '\\"'))
        out = subprocess.run(["festival", "-b", scm], capture_output=True, text=True).stdout
    result, current = [], []
    for row in out.splitlines():
        if row == "L":
            result.append(current)
            current = []
        elif row.startswith("W\t"):
            _, token, word, phones = row.split("\t")
            phones = " ".join(re.findall(r'"([a-z]+)"', phones)).replace("ax", "ah").upper()
            if phones:
                current.append((token, word, phones))
    if len(result) != len(texts):
        sys.exit("word_error: festival did not analyse every line (is festvox-us-slt-hts installed?)")
    return result


def pronunciation_report(scripts, sounds):
    """Lines: the words said otherwise than the dictionary has them, and tokens spelt out."""
    lines = list(script_lines(scripts))
    report, seen = [], set()
    for (path, written, spoken), said in zip(lines, festival_words([l[2] for l in lines])):
        by_token = {}
        for token, word, phones in said:
            by_token.setdefault(token, []).append((word, phones))
        for token, parts in by_token.items():
            if len(parts) > 1 and all(len(w) == 1 for w, _ in parts) and len(token.strip(".,!?")) > 1:
                report.append(f"spelt out   {path}: {token!r} said as letters {' '.join(w for w, _ in parts)}")
        for word, phones in ((w, p) for parts in by_token.values() for w, p in parts):
            key = word.lower()
            known = sounds.get(key)
            if (key, phones) in seen or (known and phones in known):
                continue
            seen.add((key, phones))
            if known:
                report.append(f"other sound {path}: {word!r} said {phones}, dictionary {' / '.join(sorted(known))}")
            else:
                report.append(f"no entry    {path}: {word!r} said {phones}")
    return report


def voice_lines(resources, scripts):
    """(path, written, built file, spoken) of every voice line the build wrote: the script's lines,
    then the voice report's other voice files (mixes of spoken parts, e.g. words placed in time)."""
    seen = set()
    for path, written, spoken in script_lines(scripts):
        built = os.path.join(resources, path)
        if path.startswith("_parts/") or not os.path.exists(built):
            continue
        seen.add(path)
        yield path, written, built, spoken
    report = os.path.join(resources, "voice_report.tsv")
    if os.path.exists(report):
        with open(report, encoding="utf-8") as f:
            for row in f:
                fields = row.rstrip("\n").split("\t")
                if len(fields) >= 6 and fields[1] == "voice" and fields[0] not in seen and fields[5].strip():
                    built = os.path.join(resources, fields[0])
                    if os.path.exists(built):
                        yield fields[0], fields[5], built, fields[5]


# The language model: the general one of the Debian package; --closed swaps in a list of words.
LANGUAGE_MODEL = [os.path.join(MODEL, "en-us.lm.bin")]


def recogniser(wav, extra=(), log="/dev/null"):
    return ["pocketsphinx_continuous", "-hmm", os.path.join(MODEL, "en-us"), "-lm", LANGUAGE_MODEL[0],
            "-dict", os.path.join(MODEL, "cmudict-en-us.dict"), "-infile", wav, "-logfn", log, *extra]


def closed_vocabulary(lines, sounds, path):
    """Writes a language model that knows only the words of these lines, each as likely as
    another and in any order: how well the voice keeps the game's own words apart, with nothing
    of the sentences' order to lean on. Not the headline figure: the recogniser is told the
    words it may hear."""
    vocabulary = sorted({w for l in lines for w in words(l[1]) + words(l[3]) if w in sounds})
    p = math.log10(1.0 / (len(vocabulary) + 1))
    with open(path, "w", encoding="utf-8") as f:
        f.write(f"\\data\\\nngram 1={len(vocabulary) + 2}\n\n\\1-grams:\n{p:.4f}\t</s>\n-99.0000\t<s>\n")
        f.writelines(f"{p:.4f}\t{w}\n" for w in vocabulary)
        f.write("\n\\end\\\n")


# The game's voice is normalised to -18 dBFS RMS, louder than the recordings the recogniser
# learnt from; heard that loud it mishears first words ("Move" as "they're"). 10 dB down it
# hears best, on the old voice and the new alike.
LISTENING_GAIN_DB = -10


# The recogniser cuts the sound into 10 ms frames, and where a frame starts changes what it hears
# on a line as often as a real change of the voice does. Each line is heard once per offset here
# and the errors averaged, so that two versions differ by their sound, not by their framing.
TAKE_OFFSETS_MS = (0.0, 3.3, 6.7)


def to_wav(built, wav, offset_ms=0.0):
    # -R: sox's dither is otherwise random, and one line heard twice gave two answers.
    subprocess.run(["sox", "-R", built, "-r", "16000", "-c", "1", "-b", "16", wav, "gain", str(LISTENING_GAIN_DB),
                    "pad", f"{0.5 + offset_ms / 1000:.4f}", "0.5"], check=True, stderr=subprocess.DEVNULL)


def voice_cmn(builts, scratch):
    """The recogniser's cepstral mean for this voice, learnt over a few dozen lines in a row: a
    short line alone gives it too little to adapt on, and it then mishears the first word."""
    wavs = []
    for i, built in enumerate(builts[:40]):
        wavs.append(os.path.join(scratch, f"cmn{i}.wav"))
        to_wav(built, wavs[-1])
    joined = os.path.join(scratch, "cmn.wav")
    subprocess.run(["sox", "-R", *wavs, joined], check=True, stderr=subprocess.DEVNULL)
    log = os.path.join(scratch, "cmn.log")
    subprocess.run(recogniser(joined, log=log), capture_output=True, text=True)
    means = re.findall(r"Update to\s+<([^>]*)>", open(log, encoding="utf-8", errors="replace").read())
    return ",".join(means[-1].split()) if means else None


def hear(built, scratch, cmn, offset_ms=0.0, extra=()):
    wav = os.path.join(scratch, f"{os.path.basename(os.path.dirname(built))}_{os.path.basename(built)}_{offset_ms}.wav")
    to_wav(built, wav, offset_ms)
    out = subprocess.run(recogniser(wav, (["-cmninit", cmn] if cmn else []) + list(extra)), capture_output=True, text=True)
    return " ".join(out.stdout.split())


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--resources", default=os.path.join(ROOT, "build", "JobtownResources"))
    ap.add_argument("--lines", type=int, default=0, help="print the N worst lines")
    ap.add_argument("--only", default="", help="only lines whose path contains this")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--scripts", default=os.path.join(ROOT, "assets", "voice"),
                    help="the folder of voice scripts (*.tsv) the built folder was made from")
    ap.add_argument("--takes", type=int, default=len(TAKE_OFFSETS_MS),
                    help=f"hear each line this many times, at other frame offsets (1 to {len(TAKE_OFFSETS_MS)})")
    ap.add_argument("--decoder", nargs=argparse.REMAINDER, default=[],
                    help="further pocketsphinx options, to the end of the command line")
    ap.add_argument("--spelling", action="store_true",
                    help="count a heard word right only when spelt as written (no sound-alikes)")
    ap.add_argument("--closed", action="store_true",
                    help="a closed-vocabulary figure: the recogniser knows only the lines' words (not the headline)")
    ap.add_argument("--pronunciation", action="store_true",
                    help="list the words festival says otherwise than the dictionary (no build needed)")
    args = ap.parse_args()
    if args.pronunciation:
        if not shutil.which("festival") or not os.path.isdir(MODEL):
            sys.exit("word_error: needs festival, festvox-us-slt-hts and pocketsphinx-en-us")
        print("\n".join(pronunciation_report(args.scripts, load_sounds(os.path.join(MODEL, "cmudict-en-us.dict"))))
              or "every word is said as the dictionary has it")
        return
    if not shutil.which("pocketsphinx_continuous") or not os.path.isdir(MODEL):
        sys.exit("word_error: needs the Debian packages pocketsphinx and pocketsphinx-en-us")
    lines = [l for l in voice_lines(args.resources, args.scripts) if args.only in l[0]]
    if not lines:
        sys.exit(f"word_error: no built voice lines under {args.resources}")
    with tempfile.TemporaryDirectory() as scratch, concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        if args.closed:
            LANGUAGE_MODEL[0] = os.path.join(scratch, "closed.arpa")
            closed_vocabulary(lines, load_sounds(os.path.join(MODEL, "cmudict-en-us.dict")), LANGUAGE_MODEL[0])
        cmn = voice_cmn([l[2] for l in lines], scratch)
        offsets = TAKE_OFFSETS_MS[: max(1, args.takes)]
        heard = list(pool.map(lambda l: [hear(l[2], scratch, cmn, o, args.decoder) for o in offsets], lines))
    scorer = Scorer(None if args.spelling else load_sounds(os.path.join(MODEL, "cmudict-en-us.dict")))
    totals = {}
    rows = []
    for (path, written, _, spoken), takes in zip(lines, heard):
        errors, count = 0, 0
        for said in takes:
            e, n = scorer.errors(written, said, None if args.spelling else spoken)
            errors, count = errors + e, count + n
        errors, count = errors / len(takes), count / len(takes)
        said = takes[0]
        k = kind_of(path)
        e, n = totals.get(k, (0, 0))
        totals[k] = (e + errors, n + count)
        rows.append((errors / max(1, count), path, written, said))
    all_e = sum(e for e, _ in totals.values())
    all_n = sum(n for _, n in totals.values())
    if args.closed:
        print("closed vocabulary: the recogniser knows only the words of these lines, in any order")
    print(f"{'kind':<12} {'words':>6} {'errors':>6} {'WER':>7}")
    for k in sorted(totals):
        e, n = totals[k]
        print(f"{k:<12} {n:>6.0f} {e:>6.1f} {100 * e / max(1, n):>6.1f}%")
    print(f"{'all':<12} {all_n:>6.0f} {all_e:>6.1f} {100 * all_e / max(1, all_n):>6.1f}%  ({len(lines)} lines)")
    for rate, path, written, said in sorted(rows, reverse=True)[: args.lines]:
        print(f"{100 * rate:5.0f}%  {path}\n        said:  {written}\n        heard: {said}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""A grown-up records three of the baker's lines through the real microphone path (SDL's disk
driver reads the take from a known sound file), the child plays the baker's game to its end,
and the record of what was heard has the three recordings played whole, without overlap, and
the built voice for every other line. Then the pack goes out and comes in again through the
command line, and a hostile pack is turned away with the pack in use untouched.

    python3 tests/e2e/test_voices.py PROGRAM [--shots DIR]
"""
import math
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import Jobtown, sound_lengths  # noqa: E402
from strategies import baker  # noqa: E402

PROGRAM = sys.argv[1]
SHOTS = sys.argv[sys.argv.index("--shots") + 1] if "--shots" in sys.argv else os.environ.get("VOICES_SHOTS")
RATE = 16160
WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
RECORDED = ["sfx/baker/game_intro.mp3", "sfx/baker/game_hint.mp3", "sfx/baker/game_completed.mp3"]
FRAME = 1 / 60


def known_sound(path):
    """What the microphone hears: 0.3 s of a quiet room, 1.0 s of a voice-like sound, then the
    room again. Raw 16-bit mono at the rate the game records, as SDL's disk driver reads it."""
    out = bytearray()
    seed = 1
    for i in range(int(3.0 * RATE)):
        t = i / RATE
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        v = (seed / 0x7FFFFFFF - 0.5) * 0.002
        if 0.3 <= t < 1.3:
            u = t - 0.3
            env = math.sin(math.pi * u) * (0.6 + 0.4 * math.sin(2 * math.pi * 3 * u))
            v += 0.2 * env * (math.sin(2 * math.pi * 180 * t) + 0.5 * math.sin(2 * math.pi * 540 * t))
        out += struct.pack("<h", int(round(v * 32767)))
    with open(path, "wb") as f:
        f.write(out)


def answer_gate(jt):
    root = jt.tree()
    prompt = root.one(where=lambda n: n.text.startswith("Grown-ups"))
    digits = [WORDS.index(w.strip()) for w in prompt.text.split("\n")[1].split(",")]
    keys = {int(k.one(type="Label").text): k for k in root.find_all(type="Button", picture="gate_key.png")}
    for d in digits:
        jt.tap_node(keys[d])


def page_line(jt):
    return jt.tree().one(type="Label", where=lambda n: n.text.startswith("sfx/")).text


def wav_length(path):
    """Seconds of a recorded line, from its blocks (505 samples each at 16160 Hz)."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.index(b"data")
    size = struct.unpack("<I", data[at + 4:at + 8])[0]
    return size // 256 * 505 / RATE


def record(store, shots):
    """Counts what a grown-up taps, from the home screen to three lines kept."""
    taps = 0
    with Jobtown(PROGRAM, seed=3, store=store) as jt:
        jt.wait(3)

        def tap(node):
            nonlocal taps
            taps += 1
            jt.tap_node(node)

        tap(jt.tree().one(type="Button", picture="settings_btn.png"))
        answer_gate(jt)
        taps += 3
        tap(jt.tree().one(name="settings.voices"))
        jt.wait(0.5)
        root = jt.tree()
        if shots:
            jt.shot(os.path.join(shots, "voices_page.png"))
        tap(root.one(name="voices.helper.baker"))
        kept = []
        for _ in range(40):
            line = page_line(jt)
            if line not in RECORDED:
                tap(jt.tree().one(name="voices.next"))
                continue
            tap(jt.tree().one(name="voices.record"))
            jt.wait(1.9)  # the count-in
            status = jt.tree().one(type="Label", where=lambda n: n.text.startswith("Speak now")).text
            assert status, "recording"
            if shots and not kept:
                jt.wait(0.5)
                jt.shot(os.path.join(shots, "voices_recording.png"))
                jt.wait(1.1)
            else:
                jt.wait(1.6)
            tap(jt.tree().one(name="voices.stop"))
            status = jt.tree().one(type="Label", where=lambda n: n.text.startswith("Recorded ")).text
            if shots and not kept:
                jt.shot(os.path.join(shots, "voices_review.png"))
            tap(jt.tree().one(name="voices.keep"))
            kept.append((line, status))
            if len(kept) == len(RECORDED):
                break
        assert [k for k, _ in kept] == [f for f in RECORDED if f in [k for k, _ in kept]], kept
        assert len(kept) == 3, kept
        if shots:
            jt.shot(os.path.join(shots, "voices_after.png"))
        tap(jt.tree().one(name="voices.done"))
        jt.wait(1)
        assert not jt.warnings(), jt.warnings()
    return taps, kept


def check_game(store, folder):
    pack = next(os.scandir(os.path.join(folder, "voices", "packs"))).path
    recorded = {f: wav_length(os.path.join(pack, f[:-4] + ".wav")) for f in RECORDED}
    for f, length in recorded.items():
        assert 1.0 < length < 1.3, (f, length)  # the 1 s sound, trimmed, with a word's fading end
    with Jobtown(PROGRAM, game="baker", seed=3, store=store) as jt:
        p = baker.play(jt, mistakes=True)
        jt.wait(3)
        sounds = jt.sounds()
        lengths = sound_lengths(jt.resources)
        assert not jt.warnings(), jt.warnings()
    voice = [c for c in sounds.plays() if lengths.get(c["file"], (0, ""))[1] == "voice"]
    heard = {c["file"] for c in voice}
    assert set(RECORDED) <= heard, (RECORDED, heard)
    spans = []
    for c in voice:
        own = recorded.get(c["file"])
        expected = own if own is not None else lengths[c["file"]][0]
        # The recording where there is one, with its own length; the built line elsewhere.
        assert abs(c["length"] - expected) < (0.001 if own else 0.03), (c, expected)
        cut = sounds.ended_at(c)
        end = c["time"] + c["length"] if cut is None else min(cut, c["time"] + c["length"])
        if own is not None:
            assert cut is None or cut >= c["time"] + own - 1e-6, ("played whole", c, cut)
        spans.append((c["time"], end, c["file"]))
    spans.sort()
    for (s0, e0, f0), (s1, e1, f1) in zip(spans, spans[1:]):
        assert s1 >= e0 - 1e-6, ("two lines at once", f0, s0, e0, f1, s1)
    return p, recorded, spans


def inside(inner, outer, margin=0):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return x >= ox + margin and y >= oy + margin and x + w <= ox + ow - margin and y + h <= oy + oh - margin


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def settings_entry_at_every_size(work, shots):
    """The Voices entry sits inside the family panel, clear of the panel's other controls, on a 4:3
    tablet, the design screen and a wide phone."""
    for size in ("1024x768", "1363x768", "2340x1080"):
        with Jobtown(PROGRAM, seed=3, store=os.path.join(work, f"layout_{size}.json"), window=size) as jt:
            jt.wait(3)
            jt.tap_node(jt.tree().one(type="Button", picture="settings_btn.png"))
            answer_gate(jt)
            jt.wait(0.5)
            root = jt.tree()
            entry = root.one(name="settings.voices")
            panel = root.one(picture="settings_more.png")
            assert inside(entry.box, panel.box, margin=8), (size, entry.box, panel.box)
            for other in panel.find_all(type="Button"):
                assert not overlaps(entry.box, other.box), (size, entry.box, other.picture, other.box)
            if shots:
                jt.shot(os.path.join(shots, f"settings_{size}.png"))
                jt.tap_node(entry)
                jt.wait(0.5)
                jt.shot(os.path.join(shots, f"voices_{size}.png"))


def run_in(work):
    folder = os.path.join(work, "player")
    os.makedirs(folder)
    store = os.path.join(folder, "store.json")
    mic = os.path.join(work, "microphone.raw")
    known_sound(mic)
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
    saved = {k: os.environ.get(k) for k in ("SDL_AUDIODRIVER", "SDL_DISKAUDIOFILEIN", "SDL_DISKAUDIOFILE")}
    os.environ.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILEIN=mic, SDL_DISKAUDIOFILE=os.devnull)
    try:
        taps, kept = record(store, SHOTS)
    finally:
        for k, v in saved.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v
    print(f"test_voices: {taps} taps from the home screen to three baker lines kept: {kept}")

    p, recorded, spans = check_game(store, folder)
    print(f"test_voices: the baker's game heard {len(spans)} voice lines, the 3 recorded ones "
          f"({', '.join(f'{v:.3f} s' for v in recorded.values())}) whole and without overlap")

    # Out and in again through the command line, on another player's folder.
    pack_file = os.path.join(work, "ours.jobtown-voices")
    run = subprocess.run([PROGRAM, "--store", store, "--export-voices", pack_file], capture_output=True, text=True)
    assert run.returncode == 0 and "3 lines" in run.stdout, (run.stdout, run.stderr)
    other = os.path.join(work, "other")
    os.makedirs(other)
    other_store = os.path.join(other, "store.json")
    run = subprocess.run([PROGRAM, "--store", other_store, "--import-voices", pack_file], capture_output=True,
                         text=True)
    assert run.returncode == 0 and "imported and in use" in run.stdout, (run.stdout, run.stderr)
    mine = next(os.scandir(os.path.join(folder, "voices", "packs"))).path
    theirs = next(os.scandir(os.path.join(other, "voices", "packs"))).path
    for f in RECORDED:
        with open(os.path.join(mine, f[:-4] + ".wav"), "rb") as a, open(os.path.join(theirs, f[:-4] + ".wav"),
                                                                         "rb") as b:
            assert a.read() == b.read(), f
    check_game(other_store, other)

    # A hostile pack on the command line: refused with its reason, the pack in use unchanged.
    hostile = os.path.join(work, "hostile.jobtown-voices")
    with open(pack_file, "rb") as f:
        data = bytearray(f.read())
    name = b"../../../etc/evil.wav"
    h = 512 * 2  # the second entry's header, after pack.txt's header and its block
    data[h:h + 100] = name + b"\0" * (100 - len(name))
    data[h + 148:h + 156] = b" " * 8
    data[h + 148:h + 156] = b"%06o\0 " % sum(data[h:h + 512])
    with open(hostile, "wb") as f:
        f.write(data)
    with open(os.path.join(other, "voices", "current")) as f:
        before = f.read()
    run = subprocess.run([PROGRAM, "--store", other_store, "--import-voices", hostile], capture_output=True, text=True)
    assert run.returncode == 1 and "has \"..\" in its path" in run.stderr, (run.stdout, run.stderr)
    with open(os.path.join(other, "voices", "current")) as f:
        assert f.read() == before
    print(f"test_voices: export, import and a refused pack: {run.stderr.strip()}")



def main():
    with tempfile.TemporaryDirectory(prefix="jobtown_voices_") as work:
        settings_entry_at_every_size(work, SHOTS)
        run_in(work)


if __name__ == "__main__":
    main()

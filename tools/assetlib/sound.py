"""Sounds: the voice script, sox effect recipes, ABC music and mixes of those."""

from __future__ import annotations

import os
import re
import shlex
import struct
from dataclasses import dataclass, field
from pathlib import Path

from . import audio
from .audio import FLOAT_WAV, RATE, sox
from .common import (HTS_VOICE, SOUNDFONT, BuildError, Job, Output, failing_job, file_hash, is_ingredient, make_key,
                     module_hash, rel, require_data, run, tool_stamp)

# --- voice -----------------------------------------------------------------------------------

# HTS speed below 1 slows the voice inside the synthesiser, which keeps it intelligible; slowing
# afterwards with a tempo effect does not. Small children follow a slower voice better.
HTS_SPEED = 0.86
# Further hts_engine options, appended after the speed ("-b" the postfilter, "-a" all-pass...).
HTS_OPTIONS: list[tuple[str, float]] = []
# Applied in this order to festival's output, before loudness normalisation: a little body in
# the low middle and only a touch of treble make the voice warmer than the synthesiser's own.
VOICE_EFFECTS = ["highpass", "70", "bass", "+2", "220", "treble", "+1.5", "gain", "-3"]
# The synthesiser barely pauses at a comma; each part of a line is spoken on its own and the
# parts are joined with this much silence.
COMMA_PAUSE = 0.35
# Silence trimming: a line starts within a few ms of its first sound. The threshold is low: a
# word's first consonant (the closure and breath of a "p") lies under -45 dB, and cut off, "Put"
# is heard as "but" and "Pencil" as "and sell".
TRIM_LEAD = ["silence", "1", "0.005", "-60d"]
TRIM_TAIL = ["reverse", "silence", "1", "0.01", "-55d", "reverse"]


def _settings_key(*extra) -> list:
    stamps = [tool_stamp(t) for t in ("festival", "sox", "lame", "abc2midi", "fluidsynth")]
    stamps += [tool_stamp(HTS_VOICE), tool_stamp(SOUNDFONT)]
    return [stamps, module_hash(__file__), module_hash(audio.__file__), list(extra)]


@dataclass
class VoiceLine:
    path: str  # output path relative to the built folder
    written: str
    spoken: str
    where: str  # "assets/voice/baker.tsv:12"


def _scheme_string(text: str) -> str:
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def comma_parts(spoken: str) -> list[str]:
    """The parts of a line between its commas, each keeping its comma (for its intonation)."""
    parts = [p.strip() for p in re.split(r"(?<=,)\s+", spoken.strip())]
    return [p for p in parts if p.strip(" ,")] or [spoken]


def synth_voice(spoken: str, work: Path, stem: str) -> Path:
    """Speaks one line and returns it as float WAV, processed and normalised to the voice level."""
    require_data(HTS_VOICE)
    parts = comma_parts(spoken)
    raws = [work / f"{stem}.festival{i}.wav" for i in range(len(parts))]
    script = work / f"{stem}.scm"
    # The voice's setup resets hts_engine_params, so the speed is appended after selecting it.
    script.write_text(
        "(voice_cmu_us_slt_arctic_hts)\n"
        "(set! hts_engine_params (append hts_engine_params (list "
        + " ".join(f'(list "{name}" {value})' for name, value in [("-r", HTS_SPEED)] + HTS_OPTIONS) + ")))\n"
        + "".join(f"(utt.save.wave (SynthText {_scheme_string(part)}) {_scheme_string(str(raw))} 'riff)\n"
                  for part, raw in zip(parts, raws)),
        encoding="utf-8")
    out = run(["festival", "-b", str(script)])
    for raw in raws:
        if not raw.exists() or raw.stat().st_size < 1000:
            raise BuildError(f"festival made no sound for {spoken!r}: {out.decode(errors='replace')[-300:]}")
    # Each part without its own silences, a pause after each but the last.
    pieces = []
    for i, raw in enumerate(raws):
        piece = work / f"{stem}.part{i}.wav"
        pad = ["pad", "0", str(COMMA_PAUSE)] if i + 1 < len(raws) else []
        # Headroom first: resampling overshoots a little.
        sox([str(raw)] + FLOAT_WAV + [str(piece)] + ["gain", "-3", "rate", "-v", str(RATE)] + TRIM_LEAD + TRIM_TAIL
            + pad)
        pieces.append(piece)
    joined = work / f"{stem}.joined.wav"
    sox([str(p) for p in pieces] + FLOAT_WAV + [str(joined)])
    trimmed = work / f"{stem}.trimmed.wav"
    sox([str(joined)] + FLOAT_WAV + [str(trimmed)] + VOICE_EFFECTS + TRIM_LEAD + TRIM_TAIL)
    for tmp in raws + pieces + [joined]:
        tmp.unlink()
    # A separate pass: fading needs the length, which sox does not know after 'silence'.
    shaped = work / f"{stem}.shaped.wav"
    sox([str(trimmed)] + FLOAT_WAV + [str(shaped), "fade", "q", "0.002", "-0", "0.02", "pad", "0", "0.03"])
    final = work / f"{stem}.voice.wav"
    audio.normalise(shaped, final, audio.VOICE_RMS_DB)
    for tmp in (script, trimmed, shaped):
        tmp.unlink()
    return final


def parse_voice_script(assets: Path) -> tuple[list[VoiceLine], list[tuple[str, BuildError]]]:
    """The voice lines of every group, and the lines that could not be read (with where)."""
    lines: list[VoiceLine] = []
    bad: list[tuple[str, BuildError]] = []
    folder = assets / "voice"
    if not folder.is_dir():
        return lines, bad
    for tsv in sorted(folder.glob("*.tsv")):
        src = rel(tsv, assets)
        for number, line in enumerate(tsv.read_text(encoding="utf-8").splitlines(), 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            fields = line.split("\t")
            where = f"{src}:{number}"
            if len(fields) < 2 or len(fields) > 3 or not all(f.strip() for f in fields):
                bad.append((where, BuildError("expected '<output path>TAB<written words>[TAB<spoken words>]'")))
                continue
            path, written = fields[0].strip(), fields[1].strip()
            spoken = fields[2].strip() if len(fields) == 3 else written
            if not path.endswith(".mp3") or path.startswith("/") or ".." in path.split("/"):
                bad.append((where, BuildError(f"the output path must be a relative .mp3 path, not {path!r}")))
                continue
            lines.append(VoiceLine(path, written, spoken, where))
    return lines, bad


def _voice_job(line: VoiceLine) -> Job:
    key = make_key("voice", line.path, line.spoken, HTS_SPEED, HTS_OPTIONS, VOICE_EFFECTS, COMMA_PAUSE, TRIM_LEAD, TRIM_TAIL,
                   audio.VOICE_KBPS, _settings_key())

    def build(work: Path) -> list[Output]:
        wav = synth_voice(line.spoken, work, "line")
        mp3 = work / "line.mp3"
        info = audio.encode_mp3(wav, mp3, audio.VOICE_KBPS)
        wav.unlink()
        info["written"] = line.written
        return [Output(line.path, "voice", mp3.name, info)]

    return Job(line.where, "voice", key, build, [line.path])


# --- effects (sox recipes) -------------------------------------------------------------------

# Trimming silence can cut into the first wave of a sound; a 2 ms fade-in keeps that from clicking.
DECLICK_START = ["fade", "q", "0.002"]

@dataclass
class Part:
    at: float
    gain: float
    args: list[str]


@dataclass
class Recipe:
    parts: list[Part] = field(default_factory=list)
    level: float = 0.0
    loop: float | None = None
    post: list[str] = field(default_factory=list)


def _placement(tokens: list[str], where: str) -> tuple[float, float, list[str]]:
    at, gain = 0.0, 0.0
    while tokens and ("=" in tokens[0]) and tokens[0].split("=")[0] in ("at", "gain"):
        name, value = tokens.pop(0).split("=", 1)
        try:
            number = float(value)
        except ValueError as err:
            raise BuildError(f"{where}: {name}= needs a number, not {value!r}") from err
        if name == "at":
            if number < 0:
                raise BuildError(f"{where}: at= cannot be negative")
            at = number
        else:
            gain = number
    return at, gain, tokens


def parse_sox_recipe(text: str, src: str) -> Recipe:
    recipe = Recipe()
    for number, line in enumerate(text.splitlines(), 1):
        where = f"{src}:{number}"
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        try:
            tokens = shlex.split(stripped, comments=True)
        except ValueError as err:
            raise BuildError(f"{where}: {err}") from err
        if tokens[0].startswith("@"):
            option, rest = tokens[0], tokens[1:]
            try:
                if option == "@level" and len(rest) == 1:
                    recipe.level = float(rest[0])
                elif option == "@loop" and len(rest) == 1:
                    recipe.loop = float(rest[0])
                    if recipe.loop <= 0:
                        raise ValueError
                elif option == "@post" and rest:
                    recipe.post += rest
                else:
                    raise BuildError(f"{where}: unknown option line {stripped!r} "
                                     "(known: @level DB, @loop SECONDS, @post EFFECTS)")
            except ValueError as err:
                raise BuildError(f"{where}: {option} needs a positive number or dB value") from err
            continue
        at, gain, args = _placement(tokens, where)
        if not args or args[0] != "synth":
            raise BuildError(f"{where}: a part is sox arguments starting with 'synth'")
        recipe.parts.append(Part(at, gain, args))
    if not recipe.parts:
        raise BuildError(f"{src}: no part (a line 'synth ...')")
    return recipe


# Parts are summed this far under full scale so that layers never clip; normalising afterwards
# sets the real level.
MIX_HEADROOM_DB = 12.0


def _mix(inputs: list[tuple[Path, float, float]], dst: Path, work: Path, stem: str) -> None:
    """Places each (file, at, gain) and sums them (sox -m alone would divide each by n)."""
    placed: list[Path] = []
    for index, (wav, at, gain) in enumerate(inputs):
        out = work / f"{stem}.placed{index}.wav"
        sox([str(wav)] + FLOAT_WAV + [str(out), "gain", f"{gain - MIX_HEADROOM_DB:.3f}", "pad", f"{at:.4f}", "0"])
        placed.append(out)
    if len(placed) == 1:
        placed[0].rename(dst)
        return
    args = ["-m"]
    for p in placed:
        args += ["-v", "1", str(p)]
    sox(args + FLOAT_WAV + [str(dst)])
    for p in placed:
        p.unlink()


def _make_loop(mix: Path, dst: Path, crossfade: float, work: Path, stem: str) -> None:
    """Cuts the mix to (length - crossfade) and blends its end into its start.

    The sample after the loop's last one is then the one that followed it in the render, so the
    loop point is as smooth as the sound itself; equal-power fades keep noise at an even level.
    """
    total = audio.duration(mix)
    length = total - crossfade
    if length < 2 * crossfade or length <= 0.1:
        raise BuildError(f"a loop of {total:.2f} s is too short for a {crossfade} s cross-fade")
    head = work / f"{stem}.head.wav"
    tail = work / f"{stem}.tail.wav"
    sox([str(mix)] + FLOAT_WAV + [str(head), "trim", "0", f"{length:.5f}", "fade", "q", f"{crossfade:.5f}"])
    sox([str(mix)] + FLOAT_WAV + [str(tail), "trim", f"{length:.5f}", "fade", "q", "0", "-0", f"{crossfade:.5f}"])
    sox(["-m", "-v", "1", str(head), "-v", "1", str(tail)] + FLOAT_WAV + [str(dst)])
    head.unlink()
    tail.unlink()


def render_sox(recipe: Recipe, work: Path, stem: str) -> Path:
    """Renders a recipe to float WAV at the effect level (+ its @level)."""
    rendered: list[tuple[Path, float, float]] = []
    for index, part in enumerate(recipe.parts):
        out = work / f"{stem}.part{index}.wav"
        sox(["-n", "-r", str(RATE), "-c", "1"] + FLOAT_WAV + [str(out)] + part.args)
        rendered.append((out, part.at, part.gain))
    mixed = work / f"{stem}.mix.wav"
    _mix(rendered, mixed, work, stem)
    for wav, _, _ in rendered:
        wav.unlink(missing_ok=True)
    shaped = work / f"{stem}.shaped.wav"
    if recipe.loop is not None:
        posted = work / f"{stem}.posted.wav"
        sox([str(mixed)] + FLOAT_WAV + [str(posted)] + recipe.post + ["channels", "1"])
        _make_loop(posted, shaped, recipe.loop, work, stem)
        posted.unlink()
    else:
        sox([str(mixed)] + FLOAT_WAV + [str(shaped)] + recipe.post
            + ["channels", "1", "silence", "1", "0.001", "-60d", "reverse", "silence", "1", "0.001", "-70d", "reverse"]
            + DECLICK_START)
    mixed.unlink()
    final = work / f"{stem}.sfx.wav"
    audio.normalise(shaped, final, audio.SFX_RMS_DB + recipe.level)
    shaped.unlink()
    return final


def _sox_job(assets: Path, path: Path) -> Job:
    src = rel(path, assets)
    out_rel = src[: -len(".sox")] + ".mp3"
    key = make_key("sox", file_hash(path), audio.SFX_KBPS, _settings_key())

    def build(work: Path) -> list[Output]:
        recipe = parse_sox_recipe(path.read_text(encoding="utf-8"), src)
        wav = render_sox(recipe, work, "fx")
        mp3 = work / "fx.mp3"
        info = audio.encode_mp3(wav, mp3, audio.SFX_KBPS)
        if recipe.loop is not None:
            info["loop"] = True
        return [Output(out_rel, "sfx", mp3.name, info)]

    return Job(src, "sfx", key, build, [out_rel])


# --- music (ABC) -----------------------------------------------------------------------------

def _midi_length(mid: Path) -> float:
    """Length of the tune in seconds: its end rounded to whole bars, following the tempo map."""
    data = mid.read_bytes()
    if data[:4] != b"MThd":
        raise BuildError("abc2midi wrote no MIDI file")
    division = struct.unpack(">H", data[12:14])[0]
    if division & 0x8000:
        raise BuildError("SMPTE-timed MIDI is not supported")
    pos = 8 + struct.unpack(">I", data[4:8])[0]
    tempos: list[tuple[int, int]] = [(0, 500000)]
    end_tick = 0
    bar_ticks = 0
    while pos + 8 <= len(data):
        size = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        track = data[pos + 8:pos + 8 + size]
        pos += 8 + size
        i, tick, status = 0, 0, 0
        while i < len(track):
            delta = 0
            while True:
                byte = track[i]
                i += 1
                delta = (delta << 7) | (byte & 0x7F)
                if byte < 0x80:
                    break
            tick += delta
            if track[i] >= 0x80:
                status = track[i]
                i += 1
            if status == 0xFF:
                kind = track[i]
                i += 1
                length = 0
                while True:
                    byte = track[i]
                    i += 1
                    length = (length << 7) | (byte & 0x7F)
                    if byte < 0x80:
                        break
                if kind == 0x51:
                    tempos.append((tick, int.from_bytes(track[i:i + 3], "big")))
                elif kind == 0x58 and bar_ticks == 0:
                    bar_ticks = track[i] * division * 4 // (2 ** track[i + 1])
                elif kind == 0x2F:
                    end_tick = max(end_tick, tick)
                i += length
            elif status in (0xF0, 0xF7):
                length = 0
                while True:
                    byte = track[i]
                    i += 1
                    length = (length << 7) | (byte & 0x7F)
                    if byte < 0x80:
                        break
                i += length
            else:
                i += 1 if (status & 0xF0) in (0xC0, 0xD0) else 2
    if bar_ticks:
        # abc2midi ends the track a few ticks after the last bar line; the loop is whole bars.
        end_tick = max(bar_ticks, round(end_tick / bar_ticks) * bar_ticks)
    tempos.sort()
    seconds, last_tick, tempo = 0.0, 0, 500000
    for at, value in tempos:
        if at >= end_tick:
            break
        seconds += (at - last_tick) * tempo / division / 1e6
        last_tick, tempo = at, value
    return seconds + (end_tick - last_tick) * tempo / division / 1e6


@dataclass
class Tune:
    loop: bool = False
    level: float = 0.0
    length: float | None = None  # cut here with a short fade-out (stings that must fit a screen)


def parse_tune_options(text: str, src: str) -> Tune:
    tune = Tune()
    for number, line in enumerate(text.splitlines(), 1):
        if not line.startswith("%%jobtown"):
            continue
        words = line.split()[1:]
        if words == ["loop"]:
            tune.loop = True
        elif len(words) == 2 and words[0] in ("level", "length"):
            try:
                value = float(words[1])
            except ValueError as err:
                raise BuildError(f"{src}:{number}: %%jobtown {words[0]} needs a number") from err
            if words[0] == "level":
                tune.level = value
            elif value > 0.2:
                tune.length = value
            else:
                raise BuildError(f"{src}:{number}: %%jobtown length must be over 0.2 s")
        else:
            raise BuildError(f"{src}:{number}: unknown '{line.strip()}' (known: %%jobtown loop, "
                             "%%jobtown level DB, %%jobtown length SECONDS)")
    if tune.loop and tune.length is not None:
        raise BuildError(f"{src}: a loop takes its length from its bars; drop %%jobtown length")
    return tune


def render_abc(abc: Path, src: str, work: Path, stem: str) -> tuple[Path, Tune]:
    """ABC -> MIDI -> fluidsynth; returns float WAV at the music level (+ the tune's level)."""
    require_data(SOUNDFONT)
    tune = parse_tune_options(abc.read_text(encoding="utf-8"), src)
    mid = work / f"{stem}.mid"
    said = run(["abc2midi", str(abc.resolve()), "-o", str(mid.resolve())], cwd=work).decode(errors="replace")
    errors = [ln for ln in said.splitlines() if ln.lower().startswith("error")]
    if errors or not mid.exists():
        raise BuildError("abc2midi: " + (" | ".join(errors[:5]) or "no MIDI written"))
    synth = work / f"{stem}.fluid.wav"
    run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-T", "wav", "-O", "float", "-F", str(synth),
         "-r", str(RATE), SOUNDFONT, str(mid)])
    mono = work / f"{stem}.mono.wav"
    sox([str(synth)] + FLOAT_WAV + [str(mono), "channels", "1"])
    shaped = work / f"{stem}.shaped.wav"
    if tune.loop:
        length = _midi_length(mid)
        total = audio.duration(mono)
        if length <= 0.5 or length > total + 0.05:
            raise BuildError(f"cannot loop: the tune is {length:.2f} s, the render {total:.2f} s")
        head = work / f"{stem}.head.wav"
        tail = work / f"{stem}.tail.wav"
        sox([str(mono)] + FLOAT_WAV + [str(head), "trim", "0", f"{length:.5f}"])
        if total - length > 0.001:
            # What rings past the last bar continues under the first bar of the next time round.
            sox([str(mono)] + FLOAT_WAV + [str(tail), "trim", f"{length:.5f}"])
            sox(["-m", "-v", "1", str(head), "-v", "1", str(tail)] + FLOAT_WAV + [str(shaped)])
            tail.unlink()
            head.unlink()
        else:
            head.rename(shaped)
    else:
        trimmed = work / f"{stem}.trimmed.wav"
        sox([str(mono)] + FLOAT_WAV + [str(trimmed), "silence", "1", "0.001", "-70d",
                                        "reverse", "silence", "1", "0.001", "-70d", "reverse"]
            + DECLICK_START)
        if tune.length is not None and audio.duration(trimmed) > tune.length:
            fade = min(0.4, tune.length * 0.25)
            sox([str(trimmed)] + FLOAT_WAV + [str(shaped), "trim", "0", f"{tune.length:.4f}",
                                               "fade", "q", "0", "-0", f"{fade:.4f}"])
            trimmed.unlink()
        else:
            trimmed.rename(shaped)
    final = work / f"{stem}.music.wav"
    audio.normalise(shaped, final, audio.MUSIC_RMS_DB + tune.level)
    for tmp in (mid, synth, mono, shaped):
        tmp.unlink(missing_ok=True)
    return final, tune


def _music_job(assets: Path, path: Path) -> Job:
    src = rel(path, assets)
    # music/<dir>/<name>.abc -> sfx/<dir>/<name>.mp3
    out_rel = "sfx/" + src[len("music/"): -len(".abc")] + ".mp3"
    key = make_key("abc", file_hash(path), audio.MUSIC_KBPS, _settings_key())

    def build(work: Path) -> list[Output]:
        wav, tune = render_abc(path, src, work, "tune")
        mp3 = work / "tune.mp3"
        info = audio.encode_mp3(wav, mp3, audio.MUSIC_KBPS)
        if tune.loop:
            info["loop"] = True
        return [Output(out_rel, "music", mp3.name, info)]

    return Job(src, "music", key, build, [out_rel])


# --- mixes -----------------------------------------------------------------------------------

@dataclass
class MixPart:
    kind: str  # voice, music, sox
    source: str
    at: float
    gain: float


def parse_mix(text: str, src: str) -> tuple[list[MixPart], float]:
    parts: list[MixPart] = []
    level = 0.0
    for number, line in enumerate(text.splitlines(), 1):
        where = f"{src}:{number}"
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        tokens = shlex.split(stripped, comments=True)
        if tokens[0] == "@level" and len(tokens) == 2:
            try:
                level = float(tokens[1])
            except ValueError as err:
                raise BuildError(f"{where}: @level needs a dB value") from err
            continue
        if len(tokens) < 2 or tokens[0] not in ("voice", "music", "sox"):
            raise BuildError(f"{where}: expected 'voice|music|sox SOURCE [at=S] [gain=DB]'")
        kind, source = tokens[0], tokens[1]
        at, gain, rest = _placement(tokens[2:], where)
        if rest:
            raise BuildError(f"{where}: unexpected {' '.join(rest)!r}")
        parts.append(MixPart(kind, source, at, gain))
    if not parts:
        raise BuildError(f"{src}: no part")
    return parts, level


def _mix_job(assets: Path, path: Path, voices: dict[str, VoiceLine]) -> Job:
    src = rel(path, assets)
    out_rel = src[: -len(".mix")] + ".mp3"
    text = path.read_text(encoding="utf-8")
    parts, level = parse_mix(text, src)
    ingredients: list = []
    for part in parts:
        if part.kind == "voice":
            if part.source not in voices:
                raise BuildError(f"{src}: no voice line has the path {part.source!r}")
            ingredients.append(["voice", voices[part.source].spoken])
        else:
            source = assets / part.source
            if not source.is_file():
                raise BuildError(f"{src}: {part.source} does not exist")
            ingredients.append([part.kind, part.source, file_hash(source)])
    key = make_key("mix", file_hash(path), ingredients, HTS_SPEED, HTS_OPTIONS, VOICE_EFFECTS, COMMA_PAUSE, audio.SFX_KBPS,
                   _settings_key())

    def build(work: Path) -> list[Output]:
        layers: list[tuple[Path, float, float]] = []
        for index, part in enumerate(parts):
            stem = f"p{index}"
            if part.kind == "voice":
                wav = synth_voice(voices[part.source].spoken, work, stem)
            elif part.kind == "music":
                wav, _ = render_abc(assets / part.source, part.source, work, stem)
            else:
                recipe = parse_sox_recipe((assets / part.source).read_text(encoding="utf-8"), part.source)
                wav = render_sox(recipe, work, stem)
            layers.append((wav, part.at, part.gain + level))
        summed = work / "mix.sum.wav"
        _mix(layers, summed, work, "mix")
        for wav, _, _ in layers:
            wav.unlink(missing_ok=True)
        # Keep the loudness the parts were given (undoing the mixing headroom); only hold the peaks.
        final = work / "mix.wav"
        rms = audio.stats(summed)["RMS lev dB"] + MIX_HEADROOM_DB
        audio.normalise(summed, final, rms)
        mp3 = work / "mix.mp3"
        info = audio.encode_mp3(final, mp3, audio.SFX_KBPS)
        if spoken:
            info["written"] = " ".join(voices[p.source].written for p in parts if p.kind == "voice")
        return [Output(out_rel, kind, mp3.name, info)]

    # A mix of spoken parts only (sentences placed in time) is a voice line: it is heard,
    # reported and set loud as the voice is. A jingle with a word over it stays an effect.
    spoken = all(part.kind == "voice" for part in parts)
    kind = "voice" if spoken else "sfx"
    return Job(src, kind, key, build, [out_rel])


# --- discovery -------------------------------------------------------------------------------

def _walk(root: Path, suffix: str, assets: Path) -> list[Path]:
    found: list[Path] = []
    if not root.is_dir():
        return found
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        for name in sorted(filenames):
            path = Path(dirpath) / name
            if name.endswith(suffix) and not is_ingredient(rel(path, assets)):
                found.append(path)
    return found


def discover(assets: Path) -> list[Job]:
    lines, bad = parse_voice_script(assets)
    voices = {line.path: line for line in lines}
    jobs = [failing_job(where, "voice", err) for where, err in bad]
    jobs += [_voice_job(line) for line in lines if not is_ingredient(line.path)]
    jobs += [_sox_job(assets, p) for p in _walk(assets / "sfx", ".sox", assets)]
    for path in _walk(assets / "sfx", ".mix", assets):
        try:
            jobs.append(_mix_job(assets, path, voices))
        except BuildError as err:
            jobs.append(failing_job(rel(path, assets), "sfx", err))
    jobs += [_music_job(assets, p) for p in _walk(assets / "music", ".abc", assets)]
    return jobs

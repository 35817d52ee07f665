"""Signal helpers shared by every kind of sound: levels, limiting, MP3 encoding, measuring."""

from __future__ import annotations

import math
import re
import subprocess
from array import array
from pathlib import Path

from .common import BuildError, run, tool_path

RATE = 44100

# Loudness targets (RMS over the whole file, dBFS). The voice is the reference; effects sit 4 dB
# and music 10 dB under it so the narrator is always understood over them.
VOICE_RMS_DB = -18.0
SFX_RMS_DB = VOICE_RMS_DB - 4.0
MUSIC_RMS_DB = VOICE_RMS_DB - 10.0

PEAK_LIMIT_DB = -1.0  # no built sound may exceed this, measured on the decoded MP3
PEAK_AIM_DB = -1.6  # where peaks are put before encoding; MP3 adds a few tenths of a dB
SILENCE_DB = -40.0  # a sample quieter than this counts as silence when measuring lead-in

VOICE_KBPS = 64
SFX_KBPS = 64
MUSIC_KBPS = 96

# Rendering works in 32-bit float WAV so no intermediate step clips.
FLOAT_WAV = ["-e", "floating-point", "-b", "32"]


def stats(wav: Path) -> dict[str, float]:
    """sox's own measurements of a file: 'Pk lev dB', 'RMS lev dB', 'Length s', ..."""
    tool_path("sox")
    proc = subprocess.run(["sox", str(wav), "-n", "stats"], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=False)
    if proc.returncode != 0:
        raise BuildError(f"sox could not measure {wav.name}: {proc.stderr.decode(errors='replace')[-300:]}")
    found: dict[str, float] = {}
    for line in proc.stderr.decode(errors="replace").splitlines():
        m = re.match(r"^(\S.*?)\s{2,}(-?[\d.]+|-inf)\s*", line)
        if m:
            found[m.group(1).strip()] = float("-inf") if m.group(2) == "-inf" else float(m.group(2))
    if "RMS lev dB" not in found or "Pk lev dB" not in found:
        raise BuildError(f"sox gave no levels for {wav.name}")
    return found


def duration(wav: Path) -> float:
    out = run(["sox", "--i", "-D", str(wav)])
    return float(out.decode().strip())


def sox(args: list[str]) -> None:
    """Runs sox repeatably; clipping anywhere in the chain fails, since it is audible distortion.

    sox works in 32-bit integers between effects whatever the file format, so a step that goes
    past full scale clips even when writing float.
    """
    tool_path("sox")
    proc = subprocess.run(["sox", "-R", "-V2"] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          check=False)
    said = proc.stderr.decode(errors="replace")
    if proc.returncode != 0:
        tail = said.strip().splitlines()[-6:]
        raise BuildError(f"sox failed (exit {proc.returncode}): " + " | ".join(tail))
    clipped = [line for line in said.splitlines() if "clipped" in line]
    if clipped:
        raise BuildError("sox clipped (lower the gain before the step named): " + " | ".join(clipped[:3])
                         + f" [sox {' '.join(args[-12:])}]")


def normalise(src: Path, dst: Path, rms_db: float) -> None:
    """Brings `src` to the RMS loudness `rms_db` with peaks no higher than PEAK_AIM_DB.

    Loudness, not peak, is what is matched, so lines sound equally loud. A file whose peaks would
    pass the aim at that loudness goes through a fast soft limiter first; only what the limiter
    cannot hold is taken off the whole file.
    """
    level = stats(src)
    if level["RMS lev dB"] == float("-inf"):
        raise BuildError("the sound is silent")
    gain = rms_db - level["RMS lev dB"]
    if level["Pk lev dB"] + gain <= PEAK_AIM_DB:
        sox([str(src)] + FLOAT_WAV + [str(dst), "gain", f"{gain:.3f}"])
        return
    limited = dst.with_suffix(".limited.wav")
    # Above -8 dBFS (after the gain), compress 4:1 towards the aim; 1 ms look-ahead catches the
    # attacks. The gain is the compander's own, applied after it, so nothing clips before it.
    g = gain
    points = f"-90,-90,{-8 - g:.3f},{-8 - g:.3f},{-g:.3f},{-6 - g:.3f}"
    sox([str(src)] + FLOAT_WAV + [str(limited), "compand", "0.001,0.08", points, f"{g:.3f}", "-90", "0.001"])
    after = stats(limited)
    extra = min(0.0, PEAK_AIM_DB - after["Pk lev dB"])
    sox([str(limited)] + FLOAT_WAV + [str(dst), "gain", f"{extra:.3f}"])
    limited.unlink()


def decode(path: Path) -> array:
    """Samples of a sound file as mono float at RATE (an MP3 is decoded as a player would)."""
    tool_path("sox")
    proc = subprocess.run(["sox", "-V1", str(path), "-t", "raw", "-e", "floating-point", "-b", "32",
                           "-c", "1", "-r", str(RATE), "-"], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=False)
    if proc.returncode != 0:
        raise BuildError(f"sox could not decode {path.name}: {proc.stderr.decode(errors='replace')[-300:]}")
    samples = array("f")
    samples.frombytes(proc.stdout[: len(proc.stdout) // 4 * 4])
    return samples


MP3_FRAME = 1152
MP3_DECODER_DELAY = 529  # samples every layer III decoder adds in front


def gapless_span(mp3: Path) -> tuple[int, int | None]:
    """(samples to skip, samples the track really has) for sox's libmad output of a LAME file.

    libmad plays the LAME info frame as a frame of silence and ignores the encoder delay and
    padding the tag records; mpg123 (what SDL_mixer decodes with) honours them. Measuring within
    this span gives the timing and length the game hears.
    """
    head = mp3.read_bytes()[:4096]
    at = head.find(b"LAME")
    info = max(head.find(b"Xing"), head.find(b"Info"))
    if at < 0 or info < 0 or len(head) < at + 24:
        return 0, None
    raw = head[at + 21:at + 24]
    delay = (raw[0] << 4) | (raw[1] >> 4)
    padding = ((raw[1] & 0x0F) << 8) | raw[2]
    flags = int.from_bytes(head[info + 4:info + 8], "big")
    total = None
    if flags & 1:  # the frame count is present (it excludes the info frame)
        frames = int.from_bytes(head[info + 8:info + 12], "big")
        total = frames * MP3_FRAME - delay - padding
    return MP3_FRAME + delay + MP3_DECODER_DELAY, total


def to_db(value: float) -> float:
    return 20.0 * math.log10(value) if value > 0 else float("-inf")


def measure(path: Path) -> dict[str, float]:
    """Duration (s), leading silence (ms, until the first sample above SILENCE_DB) and peak (dBFS)."""
    samples = decode(path)
    length = None
    if path.suffix == ".mp3":
        skip, length = gapless_span(path)
        # libmad stops ~500 samples short of the end, so the tag's count gives the length.
        samples = samples[skip: skip + length if length is not None else len(samples)]
    if not samples:
        raise BuildError(f"{path.name} decodes to no samples")
    threshold = 10 ** (SILENCE_DB / 20.0)
    lead = next((i for i, s in enumerate(samples) if abs(s) > threshold), len(samples))
    peak = max(max(samples), -min(samples))
    return {"duration_s": round((length if length is not None else len(samples)) / RATE, 3), "lead_ms": round(1000.0 * lead / RATE, 1),
            "peak_dbfs": round(to_db(peak), 2)}


def encode_mp3(wav: Path, mp3: Path, kbps: int) -> dict[str, float]:
    """Encodes mono CBR MP3; re-encodes quieter if the decoded file would peak above the limit."""
    pcm = mp3.with_suffix(".pcm16.wav")
    trim = 0.0
    for _ in range(4):
        sox([str(wav), "-b", "16", "-e", "signed-integer", "-c", "1", "-r", str(RATE), str(pcm),
             "gain", f"{trim:.3f}", "dither", "-s"])
        run(["lame", "--quiet", "--noreplaygain", "-m", "m", "--cbr", "-b", str(kbps), "-q", "2",
             str(pcm), str(mp3)])
        found = measure(mp3)
        if found["peak_dbfs"] <= PEAK_LIMIT_DB:
            pcm.unlink()
            return found
        trim -= found["peak_dbfs"] - PEAK_AIM_DB
    raise BuildError(f"{mp3.name}: could not bring the peak under {PEAK_LIMIT_DB} dBFS")

"""Shared pieces of the asset build: errors, jobs, tools, hashing, sox helpers."""

from __future__ import annotations

import hashlib
import json
import os
import shutil
import subprocess
import threading
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable


class BuildError(Exception):
    """A job failed; the message says why (the job's source is added by the runner)."""


@dataclass
class Output:
    """One file a job produced in its work folder."""

    path: str  # relative to the built folder, '/'-separated
    kind: str  # image, voice, sfx, music, font, licence, json
    file: str  # file name inside the job's work folder
    info: dict = field(default_factory=dict)  # measurements kept in the cache (voice report)


@dataclass
class Job:
    """A unit of work: sources in, outputs out, cached under `key`."""

    source: str  # what a failure names, e.g. "assets/images/common/back.svg"
    kind: str
    key: str
    build: Callable[[Path], list[Output]]
    # Output paths known before building (a family learns its outputs only by running).
    expected: list[str] = field(default_factory=list)

    def __post_init__(self) -> None:
        # The source's path is part of the key: it decides where the outputs go, so two sources
        # with the same content (two effects with one recipe) must not share a cache entry.
        self.key = hashlib.sha256(f"{self.key}\n{self.source}".encode()).hexdigest()


# The Debian package that brings each command, for the message when it is missing.
TOOL_PACKAGES = {
    "rsvg-convert": "librsvg2-bin",
    "convert": "imagemagick",
    "festival": "festival festvox-us-slt-hts",
    "sox": "sox libsox-fmt-mp3",
    "lame": "lame",
    "abc2midi": "abcmidi",
    "fluidsynth": "fluidsynth",
    "python3": "python3",
}

# Data files whose identity (not just the programs) changes what is rendered.
SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"
HTS_VOICE = "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts/hts/cmu_us_slt_arctic_hts.htsvoice"
DATA_PACKAGES = {SOUNDFONT: "timgm6mb-soundfont", HTS_VOICE: "festvox-us-slt-hts"}

_stamp_lock = threading.Lock()
_stamps: dict[str, str] = {}


def tool_path(name: str) -> str:
    path = shutil.which(name)
    if path is None:
        raise BuildError(f"the command '{name}' is missing: apt-get install {TOOL_PACKAGES.get(name, name)}")
    return path


def tool_stamp(name: str) -> str:
    """Identity of an installed tool or data file, cheap enough for every build.

    The size and modification time of the file change with every package upgrade, which is what
    matters for the cache; asking each tool for its version would cost a process per tool.
    """
    with _stamp_lock:
        if name in _stamps:
            return _stamps[name]
    path = name if name.startswith("/") else shutil.which(name)
    if path is None:
        stamp = "missing"
    else:
        try:
            st = os.stat(os.path.realpath(path))
            stamp = f"{st.st_size}:{st.st_mtime_ns}"
        except OSError:
            stamp = "missing"
    with _stamp_lock:
        _stamps[name] = stamp
    return stamp


def require_data(path: str) -> str:
    if not os.path.exists(path):
        raise BuildError(f"'{path}' is missing: apt-get install {DATA_PACKAGES.get(path, '?')}")
    return path


def run(args: list[str], cwd: Path | None = None, stdin: bytes | None = None) -> bytes:
    """Runs a command; on failure raises BuildError with the command's own words."""
    tool_path(args[0])
    try:
        proc = subprocess.run(args, cwd=cwd, input=stdin, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, check=False)
    except OSError as err:
        raise BuildError(f"could not run {args[0]}: {err}") from err
    if proc.returncode != 0:
        tail = proc.stderr.decode(errors="replace").strip().splitlines()[-8:]
        raise BuildError(f"{args[0]} failed (exit {proc.returncode}): " + " | ".join(tail))
    return proc.stdout


_hash_lock = threading.Lock()
_file_hashes: dict[str, str] = {}


def file_hash(path: Path) -> str:
    key = str(path)
    with _hash_lock:
        if key in _file_hashes:
            return _file_hashes[key]
    digest = hashlib.sha256(path.read_bytes()).hexdigest()
    with _hash_lock:
        _file_hashes[key] = digest
    return digest


def make_key(*parts) -> str:
    return hashlib.sha256(json.dumps(parts, sort_keys=True, default=str).encode()).hexdigest()


def module_hash(module_file: str) -> str:
    """Hash of the code that renders a kind of asset: changing a recipe rebuilds that kind."""
    return file_hash(Path(module_file))


def rel(path: Path, root: Path) -> str:
    return path.relative_to(root).as_posix()


def is_ingredient(relpath: str) -> bool:
    """Templates and `_parts/` files are used by recipes, never built on their own."""
    parts = relpath.split("/")
    return "_parts" in parts[:-1] or relpath.endswith(".tmpl")


def failing_job(source: str, kind: str, error: BuildError) -> Job:
    """A source that could not even be read still fails as its own job, so the rest builds."""
    def build(_work: Path) -> list[Output]:
        raise error

    return Job(source, kind, make_key("unreadable", source, str(error), os.getpid(), id(error)), build)

"""The content-addressed cache of built files, and installing them into the output folder."""

from __future__ import annotations

import json
import os
import shutil
import tempfile
import time
from pathlib import Path

from .common import Output

CACHE_LAYOUT = "v1"
STATE_FILE = ".jobtown-assets-state.json"


def default_cache_dir() -> Path:
    env = os.environ.get("JOBTOWN_ASSET_CACHE")
    if env:
        return Path(env)
    xdg = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return Path(xdg) / "jobtown-assets"


class Cache:
    """One folder per key holding a job's files and a meta.json naming them.

    Entries are written in a scratch folder and renamed into place, so a build that is killed
    half-way never leaves an entry that looks complete.
    """

    def __init__(self, root: Path):
        self.root = root / CACHE_LAYOUT
        self.scratch = self.root / "tmp"
        self.scratch.mkdir(parents=True, exist_ok=True)
        self._sweep_scratch()

    def _sweep_scratch(self) -> None:
        """Removes work folders left by builds that were killed more than a day ago."""
        old = time.time() - 86400
        for child in self.scratch.iterdir():
            try:
                if child.stat().st_mtime < old:
                    shutil.rmtree(child, ignore_errors=True)
            except OSError:
                pass

    def _entry(self, key: str) -> Path:
        return self.root / key[:2] / key

    def load(self, key: str) -> list[tuple[Output, Path]] | None:
        entry = self._entry(key)
        try:
            meta = json.loads((entry / "meta.json").read_text(encoding="utf-8"))
        except (OSError, ValueError):
            return None
        found = []
        for item in meta["outputs"]:
            path = entry / item["file"]
            if not path.is_file():
                return None
            found.append((Output(item["path"], item["kind"], item["file"], item.get("info", {})), path))
        return found

    def new_work_dir(self) -> Path:
        return Path(tempfile.mkdtemp(prefix="job-", dir=self.scratch))

    def store(self, key: str, work: Path, outputs: list[Output]) -> list[tuple[Output, Path]]:
        keep = {o.file for o in outputs}
        for child in list(work.iterdir()):
            if child.name not in keep:
                shutil.rmtree(child) if child.is_dir() else child.unlink()
        meta = {"outputs": [{"path": o.path, "kind": o.kind, "file": o.file, "info": o.info} for o in outputs]}
        (work / "meta.json").write_text(json.dumps(meta, indent=1), encoding="utf-8")
        entry = self._entry(key)
        entry.parent.mkdir(parents=True, exist_ok=True)
        try:
            work.rename(entry)
        except OSError:
            # Another build stored the same key meanwhile; theirs is as good as ours.
            shutil.rmtree(work, ignore_errors=True)
        loaded = self.load(key)
        if loaded is None:
            raise OSError(f"cache entry {entry} is unreadable")
        return loaded


class Installer:
    """Keeps the output folder equal to the current set of built files.

    The state file remembers what the build put there (key, size, mtime), so an unchanged file is
    left alone without reading it and a file whose source is gone is removed; files the build did
    not make are never touched.
    """

    def __init__(self, out: Path, link: bool):
        self.out = out
        self.link = link
        self.state_path = out / STATE_FILE
        try:
            self.old = json.loads(self.state_path.read_text(encoding="utf-8"))
        except (OSError, ValueError):
            self.old = {}
        self.new: dict[str, dict] = {}
        self.changed = 0

    def install(self, key: str, output: Output, cached: Path, source: str) -> None:
        dst = self.out / output.path
        was = self.old.get(output.path)
        if was and was.get("key") == key:
            try:
                st = dst.stat()
                if st.st_size == was["size"] and st.st_mtime_ns == was["mtime_ns"]:
                    self.new[output.path] = was
                    return
            except OSError:
                pass
        dst.parent.mkdir(parents=True, exist_ok=True)
        if dst.exists() or dst.is_symlink():
            dst.unlink()
        linked = False
        if self.link:
            try:
                os.link(cached, dst)
                linked = True
            except OSError:
                pass
        if not linked:
            shutil.copy2(cached, dst)
        st = dst.stat()
        self.new[output.path] = {"key": key, "size": st.st_size, "mtime_ns": st.st_mtime_ns,
                                 "source": source}
        self.changed += 1

    def keep_previous(self, source: str) -> None:
        """Keeps the last good files of a job that failed this time."""
        for path, was in self.old.items():
            if was.get("source") == source and path not in self.new:
                self.new[path] = was

    def remove_stale(self) -> list[str]:
        removed = []
        for path in sorted(set(self.old) - set(self.new)):
            dst = self.out / path
            try:
                dst.unlink()
                removed.append(path)
            except FileNotFoundError:
                continue
            parent = dst.parent
            while parent != self.out:
                try:
                    parent.rmdir()
                except OSError:
                    break
                parent = parent.parent
        return removed

    def save(self) -> None:
        if self.new != self.old:
            tmp = self.state_path.with_suffix(".tmp")
            tmp.write_text(json.dumps(self.new, indent=0, sort_keys=True), encoding="utf-8")
            tmp.replace(self.state_path)


def write_if_changed(path: Path, text: str) -> None:
    try:
        if path.read_text(encoding="utf-8") == text:
            return
    except OSError:
        pass
    tmp = path.with_suffix(path.suffix + ".tmp")
    tmp.write_text(text, encoding="utf-8")
    tmp.replace(path)

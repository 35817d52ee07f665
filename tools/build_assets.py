#!/usr/bin/env python3
"""Builds the game's asset folder (JobtownResources) from the sources in assets/.

Incremental and parallel: every output is cached outside the clone under a key made of its
sources' contents, its recipe code and the tools' identities, so only what changed is rendered
and an unchanged tree rebuilds in a fraction of a second. See assets/README.md for the source
formats and tools/README.md for the rendering settings.
"""

from __future__ import annotations

import argparse
import json
import os
import shutil
import sys
import time
import traceback
from concurrent.futures import ThreadPoolExecutor, as_completed
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from assetlib import copies, images, sound  # noqa: E402
from assetlib.cache import Cache, Installer, default_cache_dir, write_if_changed  # noqa: E402
from assetlib.common import BuildError, Job, Output  # noqa: E402

REPO = Path(__file__).resolve().parent.parent
MANIFEST_JSON = "manifest.json"
MANIFEST_TSV = "manifest.tsv"
VOICE_REPORT = "voice_report.tsv"


def parse_args(argv: list[str]) -> argparse.Namespace:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", type=Path, default=REPO / "assets", help="source folder (default: assets/)")
    parser.add_argument("--out", type=Path, default=REPO / "build" / "JobtownResources",
                        help="output folder (default: build/JobtownResources/)")
    parser.add_argument("--cache", type=Path, default=None,
                        help="cache folder (default: $JOBTOWN_ASSET_CACHE, else "
                             "${XDG_CACHE_HOME:-~/.cache}/jobtown-assets)")
    parser.add_argument("--jobs", "-j", type=int, default=None,
                        help="parallel jobs (default: the -j of the make or ninja that runs this, else every core)")
    parser.add_argument("--copy", action="store_true",
                        help="copy files from the cache instead of hard-linking them")
    parser.add_argument("--report", action="store_true", help="print the sound report and folder size")
    parser.add_argument("--quiet", "-q", action="store_true", help="print only errors")
    return parser.parse_args(argv)


def jobs_of_build_tool(pid: int | None = None) -> int | None:
    """The -j N (or -jN, --parallel N) of the make or ninja that started this script, looked
    for up the chain of parent processes (cmake --build passes its -j on to the build tool):
    the asset build then shares the cores the developer asked for instead of taking all."""
    flags = os.environ.get("MAKEFLAGS", "")
    for word in flags.split():
        if word.startswith("-j") and word[2:].isdigit():
            return int(word[2:])
    pid = os.getppid() if pid is None else pid
    for _ in range(6):
        try:
            args = Path(f"/proc/{pid}/cmdline").read_bytes().decode(errors="replace").split("\0")
            parent = int(Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            return None
        if args and os.path.basename(args[0]) in ("ninja", "make", "gmake", "cmake"):
            for i, word in enumerate(args):
                if word in ("-j", "--parallel") and i + 1 < len(args) and args[i + 1].isdigit():
                    return int(args[i + 1])
                if word.startswith("-j") and word[2:].isdigit():
                    return int(word[2:])
        if parent <= 1:
            return None
        pid = parent
    return None


def discover(assets: Path, jobs: int) -> list[Job]:
    found: list[Job] = []
    for module in (images, sound, copies):
        try:
            found += module.discover(assets, jobs) if module is images else module.discover(assets)
        except BuildError as err:
            raise BuildError(f"reading the sources: {err}") from err
    return found


def run_job(job: Job, cache: Cache) -> tuple[list[tuple[Output, Path]], bool]:
    """Returns the job's cached files and whether they had to be built."""
    hit = cache.load(job.key)
    if hit is not None:
        return hit, False
    work = cache.new_work_dir()
    try:
        outputs = job.build(work)
        for output in outputs:
            if not (work / output.file).is_file():
                raise BuildError(f"made no file for {output.path}")
        return cache.store(job.key, work, outputs), True
    finally:
        if work.exists():
            shutil.rmtree(work, ignore_errors=True)


def write_manifest(out: Path, files: dict[str, tuple[str, int, bool]]) -> int:
    """manifest.json for tools and people; manifest.tsv (same content) for the C++ asset test."""
    total = sum(size for _, size, _ in files.values())
    entries = []
    for path, (kind, size, loop) in sorted(files.items()):
        entry = {"path": path, "kind": kind, "bytes": size}
        if loop:
            entry["loop"] = True
        entries.append(entry)
    write_if_changed(out / MANIFEST_JSON,
                     json.dumps({"files": entries, "count": len(entries), "total_bytes": total}, indent=1) + "\n")
    tsv = ["path\tkind\tbytes\tflags"] + [f"{e['path']}\t{e['kind']}\t{e['bytes']}\t{'loop' if e.get('loop') else ''}"
                                          for e in entries]
    write_if_changed(out / MANIFEST_TSV, "\n".join(tsv) + "\n")
    return total


def sound_report(outputs: dict[str, tuple[Output, str]], total: int, count: int) -> str:
    rows = ["path\tkind\tduration_s\tlead_ms\tpeak_dbfs\twords"]
    for path, (output, _) in sorted(outputs.items(), key=lambda item: (item[1][0].kind != "voice", item[0])):
        if output.kind not in ("voice", "sfx", "music"):
            continue
        info = output.info
        words = info.get("written", "loop" if info.get("loop") else "")
        rows.append(f"{path}\t{output.kind}\t{info.get('duration_s', '')}\t{info.get('lead_ms', '')}\t"
                    f"{info.get('peak_dbfs', '')}\t{words}")
    rows.append(f"# folder: {count} files, {total} bytes ({total / 1e6:.2f} MB)")
    return "\n".join(rows) + "\n"


def main(argv: list[str]) -> int:
    args = parse_args(argv)
    if args.jobs is None:
        args.jobs = jobs_of_build_tool() or os.cpu_count() or 2
    started = time.monotonic()
    assets = args.assets.resolve()
    out = args.out.resolve()
    if not assets.is_dir():
        print(f"build_assets: no source folder {assets}", file=sys.stderr)
        return 2
    out.mkdir(parents=True, exist_ok=True)
    cache = Cache((args.cache or default_cache_dir()).expanduser().resolve())
    try:
        jobs = discover(assets, args.jobs)
    except BuildError as err:
        print(f"build_assets: FAILED {err}", file=sys.stderr)
        return 1

    failures: list[str] = []
    done: list[tuple[Job, list[tuple[Output, Path]]]] = []
    built = 0
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = {pool.submit(run_job, job, cache): job for job in jobs}
        for future in as_completed(futures):
            job = futures[future]
            try:
                files, fresh = future.result()
            except BuildError as err:
                failures.append(f"assets/{job.source}: {err}")
                continue
            except Exception:  # a bug in a recipe or in this script: show where
                failures.append(f"assets/{job.source}: internal error\n{traceback.format_exc()}")
                continue
            built += fresh
            done.append((job, files))
            if fresh and not args.quiet:
                print(f"built assets/{job.source}")

    installer = Installer(out, link=not args.copy)
    owners: dict[str, tuple[Output, str]] = {}
    for job, files in sorted(done, key=lambda item: item[0].source):
        for output, cached in files:
            if output.path in owners:
                failures.append(f"assets/{job.source}: makes {output.path}, which "
                                f"assets/{owners[output.path][1]} makes too")
                continue
            if output.path in (MANIFEST_JSON, MANIFEST_TSV, VOICE_REPORT) or output.path.startswith("."):
                failures.append(f"assets/{job.source}: {output.path} is a name the build keeps for itself")
                continue
            owners[output.path] = (output, job.source)
            installer.install(job.key, output, cached, job.source)
    for job in jobs:
        if not any(job is j for j, _ in done):
            installer.keep_previous(job.source)
    removed = installer.remove_stale() if not failures else []
    installer.save()

    sizes: dict[str, tuple[str, int, bool]] = {}
    for path, (output, _) in owners.items():
        sizes[path] = (output.kind, installer.new[path]["size"], bool(output.info.get("loop")))
    total = write_manifest(out, sizes)
    report = sound_report(owners, total, len(sizes))
    write_if_changed(out / VOICE_REPORT, report)

    if args.report:
        print(report, end="")
    for failure in failures:
        print(f"build_assets: FAILED {failure}", file=sys.stderr)
    if not args.quiet:
        print(f"build_assets: {len(jobs)} jobs, {built} rendered, {installer.changed} files updated, "
              f"{len(removed)} removed, {len(sizes)} files ({total / 1e6:.1f} MB) in {out} "
              f"in {time.monotonic() - started:.2f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

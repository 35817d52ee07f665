#!/usr/bin/env python3
"""The browser build on a slow tablet: Debian's Chromium (headless, WebGL through SwiftShader) with
its CPU slowed 4x by DevTools' CPU throttling, the rotation played from Play to the end of every
game by the end-to-end strategies (the child who knows the answers), as bench/play_all.py plays
the desktop build.

Per game: its animation frames (from one requestAnimationFrame to the next) — the median, the
longest and how many took over 33 ms, all of them and those without one of the driver's reads of
the page in them (reading the scene tree costs the page's main thread what a child does not) —
and the memory of all of Chromium's processes (the sum of their PSS, so shared pages count once)
once the game is over. The first line gives the same memory at home before Play.

Usage:
  platform/web/build.sh                                  # prints the site's folder
  bench/tablet_browser.py [--site build-web/web] [--slowdown 4] [--games 12] [--page 1280x800]

With --trace FILE the run is recorded as a DevTools performance trace (what ran in each of the
page's tasks, sampled by V8) and every task over 33 ms is listed with what took its time; a site
linked with emcc's --profiling-funcs gives the program's own function names. --read-trace FILE
lists them again from a trace already taken.

Needs the npm packages of tests/web (tools/setup.sh installs them) and the desktop build's asset
folder (the strategies read the voice report's lengths from it).
"""

import argparse
import json
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, HERE)

from jobtown_driver import Jobtown  # noqa: E402
from play_all import HELPERS, PLAY, running_game  # noqa: E402
import strategies  # noqa: E402


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(ppid, []).append(int(entry))
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def pss_mib(pid):
    """The PSS of a process and all its descendants (Chromium's browser, GPU, renderer...)."""
    total = 0
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        break
        except OSError:
            pass
    return total / 1024


def long_tasks(trace_file, over_ms=33, top=6):
    """Every task of the page's main thread over `over_ms`, with the trace's own slices under it
    and V8's samples in it (by function, self and on the stack)."""
    with open(trace_file) as f:
        data = json.load(f)
    events = data["traceEvents"] if isinstance(data, dict) else data
    names = {(e["pid"], e["tid"]): e["args"]["name"] for e in events if e.get("ph") == "M" and e.get("name") == "thread_name"}
    busy = {}
    for e in events:
        if e.get("ph") == "X" and e.get("name") == "RunTask" and names.get((e["pid"], e["tid"])) == "CrRendererMain":
            busy[(e["pid"], e["tid"])] = busy.get((e["pid"], e["tid"]), 0) + e.get("dur", 0)
    if not busy:
        print("trace: no renderer main thread")
        return
    main_thread = max(busy, key=busy.get)
    on_main = [e for e in events if (e.get("pid"), e.get("tid")) == main_thread and e.get("ph") == "X"]
    tasks = sorted((e for e in on_main if e["name"] == "RunTask" and e.get("dur", 0) > over_ms * 1000),
                   key=lambda e: e["ts"])
    # V8's samples: a Profile gives its start, its chunks the call tree's nodes and the samples.
    starts, nodes, samples = {}, {}, []
    for e in events:
        if e.get("name") == "Profile" and e.get("pid") == main_thread[0]:
            starts[e["id"]] = e["args"]["data"]["startTime"]
    clock = dict(starts)
    for e in sorted((e for e in events if e.get("name") == "ProfileChunk" and e.get("id") in starts), key=lambda e: e["ts"]):
        d = e["args"]["data"]
        prof = d.get("cpuProfile", {})
        for n in prof.get("nodes", []):
            nodes[(e["id"], n["id"])] = (n["callFrame"].get("functionName") or "(anonymous)", n.get("parent"))
        for sid, delta in zip(prof.get("samples", []), d.get("timeDeltas", [])):
            clock[e["id"]] += delta
            samples.append((clock[e["id"]], e["id"], sid))
    samples.sort()

    def stack(pid_, sid):
        out = []
        while sid is not None and (pid_, sid) in nodes:
            name, parent = nodes[(pid_, sid)]
            out.append(name)
            sid = parent
        return out

    import bisect

    # What a task was spent on, by the first of these found on its samples' stacks.
    kinds = [("sound decoding", ("Mix_LoadWAV", "Mix_LoadMUS", "decodeAudioData")),
             ("picture decoding", ("IMG_Load", "IMG_LoadPNG_RW", "IMG_LoadJPG_RW")),
             ("texture upload", ("textureFromSurface", "convertedTexture", "_emscripten_glTexSubImage2D", "_emscripten_glTexImage2D")),
             ("pack script", ("processPackageData", "loadPackage")),
             ("game start", ("jt_start",)),
             ("scene building", ("createScene", "Sprite::create")),
             ("the driver's read", ("jt_tree", "jt_sounds", "sceneTreeJson"))]
    summary = {}
    times = [s[0] for s in samples]
    print(f"trace: {len(tasks)} tasks over {over_ms} ms on the page's main thread")
    for t in tasks:
        t0, t1 = t["ts"], t["ts"] + t["dur"]
        inner = sorted((e for e in on_main if t0 <= e["ts"] < t1 and e is not t and e.get("dur", 0) > 2000),
                       key=lambda e: -e["dur"])[:top]
        selfc, incl = {}, {}
        lo, hi = bisect.bisect_left(times, t0), bisect.bisect_right(times, t1)
        for _, pid_, sid in samples[lo:hi]:
            st = stack(pid_, sid)
            if not st:
                continue
            selfc[st[0]] = selfc.get(st[0], 0) + 1
            for name in set(st):
                incl[name] = incl.get(name, 0) + 1
        n = max(1, hi - lo)
        kind = "other"
        for label, marks in kinds:
            if any(any(m in k for m in marks) for k in incl):
                kind = label
                break
        if kind == "other" and any(e["name"] == "EvaluateScript" for e in inner) and not any(
                e["name"] == "FireAnimationFrame" for e in inner):
            kind = "a script (the driver's, or the page's)"
        summary.setdefault(kind, []).append(t["dur"] / 1000)
        print(f"  at {t0 / 1e6:10.3f} s  {t['dur'] / 1000:6.1f} ms  {kind}; slices: "
              + ", ".join(f"{e['name']} {e['dur'] / 1000:.1f}" for e in inner))
        if hi > lo:
            print("      self: " + ", ".join(f"{k} {100 * v / n:.0f}%" for k, v in sorted(selfc.items(), key=lambda kv: -kv[1])[:top]))
            print("      on stack: " + ", ".join(f"{k} {100 * v / n:.0f}%" for k, v in
                                          sorted(((k, v) for k, v in incl.items() if k not in ("(root)", "(program)")),
                                                 key=lambda kv: -kv[1])[:top * 2]))
    for kind, durs in sorted(summary.items(), key=lambda kv: -len(kv[1])):
        print(f"  {kind}: {len(durs)} tasks, longest {max(durs):.1f} ms")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--site", default=os.path.join(ROOT, "build-web", "web"))
    ap.add_argument("--assets", default=os.path.join(ROOT, "build", "JobtownResources"))
    ap.add_argument("--slowdown", type=float, default=4)
    ap.add_argument("--games", type=int, default=12)
    ap.add_argument("--page", default="1280x800", help="the page's size in CSS pixels (a tablet's)")
    ap.add_argument("--trace", help="record a DevTools performance trace of the run into this file")
    ap.add_argument("--read-trace", help="only list the long tasks of a trace already taken")
    a = ap.parse_args()
    if a.read_trace:
        long_tasks(a.read_trace)
        return
    if a.trace:
        os.environ["JOBTOWN_TRACE"] = os.path.abspath(a.trace)
    os.environ.update(JOBTOWN_SITE=a.site, JOBTOWN_CPU_SLOWDOWN=str(a.slowdown), JOBTOWN_PAGE=a.page)
    modules = [strategies.load(h) for h in HELPERS]
    by_type = {m.GAME_TYPE: m for m in modules}
    bridge = os.path.join(HERE, "browser_script.mjs")
    with Jobtown(bridge, assets=a.assets, timeout=600) as jt:
        frames_file = os.path.join(jt.dir, "frames.json")

        def take_frames():
            jt.command(f"frames {frames_file}")
            with open(frames_file) as f:
                return json.load(f)

        jt.wait(2)
        print(f"CPU slowed {a.slowdown:g}x, page {a.page}; at home: Chromium's processes {pss_mib(jt.proc.pid):.0f} MiB PSS",
              flush=True)
        jt.tap(*PLAY)
        take_frames()
        worst = []
        for i in range(a.games):
            game = jt.wait_until(lambda j: running_game(j, by_type), timeout=60, step=0.25)
            try:
                game.play(jt, mistakes=False)
            except (AssertionError, StopIteration, RuntimeError) as e:
                print(f"    ({game.HELPER}: the strategy gave up: {type(e).__name__} {e}; back home and on)", flush=True)
                jt.key_back()
                jt.wait(2)
                jt.tap(*PLAY)
            frames = take_frames()
            jt.wait(1)
            mem = pss_mib(jt.proc.pid)
            ms = [f["ms"] for f in frames]
            own = [f["ms"] for f in frames if not f["driverRead"]]
            if not ms:
                print(f"{i + 1:3d} {game.HELPER:17s} no frames", flush=True)
                continue
            worst.append((game.HELPER, max(ms), max(own) if own else 0.0))
            print(f"{i + 1:3d} {game.HELPER:17s} frames {len(ms):5d}  median {statistics.median(ms):5.1f} ms"
                  f"  longest {max(ms):6.1f} ms  over 33 ms: {sum(1 for m in ms if m > 33):3d}"
                  f"  | without the driver's reads: {len(own):5d} frames, longest {max(own) if own else 0:6.1f} ms,"
                  f" over 33 ms: {sum(1 for m in own if m > 33):3d}  | Chromium {mem:4.0f} MiB PSS", flush=True)
        if worst:
            print(f"all games: longest frame {max(w[1] for w in worst):.1f} ms, "
                  f"{max(w[2] for w in worst):.1f} ms without the driver's reads")
        jt.quit()
    if a.trace:
        long_tasks(a.trace)


if __name__ == "__main__":
    main()

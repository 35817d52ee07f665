"""Drives the real program through its automation script, one command at a time.

The end-to-end tests play games as a child would: they start `jobtown --script -`, look at the
running scene (`tree`), decide where to put a finger, and check what was heard (`sounds`) and
kept (`store`). This module is the part every game shares; what a child does in one game lives
in `strategies/<helper>.py` (see strategies/__init__.py).

API
---
Running the program::

    with Jobtown(program, game="baker", seed=7, store=path) as jt:
        jt.wait(1.5)                  # game seconds, whole frames of 1/60 s
        root = jt.tree()              # the running scene: a Node (below)
        jt.drag_node(item, target)    # from item's centre to target's centre (or a point)
        jt.tap_node(button)
        calls = jt.sounds()           # every audio call since start: a Sounds (below)
        jt.store()                    # the persistent store as a dict
        jt.shot("/tmp/x.png")

    Jobtown(program, *, game=None, seed=None, store=None, assets=None, window=None,
            args=(), timeout=60)
        program  path of the jobtown binary
        game     helper key for `--game` (home screen below, learn mode)
        seed     `--seed N`, for a repeatable run
        store    store file; default a fresh one in a private temporary folder
        assets   asset folder for `--assets`; default $JOBTOWN_ASSETS, else the program's own
        timeout  seconds to wait for one `ok` before failing

    command(line) -> None     any script line; waits for its `ok N` (fails if the program exits)
    wait(s), tap(x, y), down(x, y), move(x, y), up(x, y), drag(x1, y1, x2, y2, s=0.3), key_back()
    tap_node(node), drag_node(node, to, s=0.3)   `to` is a Node (its centre) or an (x, y) point
    wait_until(predicate, timeout=20, step=0.25) -> value   polls predicate(jt) between waits
    tree() -> Node, sounds() -> Sounds, store() -> dict, shot(path) -> path
    length(file) -> float     a sound's length from the asset folder's voice report
    time -> float             game time in seconds, counted from the commands sent
    quit() -> int             ends the run; the exit status
    warnings() -> [str]       the program's "jobtown: warning:" lines so far (missing files...)

Reading the scene: `Node` wraps one node of the `tree` JSON (keys type, name, tag, visible,
shown, picture, text, z, opacity, rotation, scale, world, box, children)::

    node["picture"], node.type, node.tag, node.picture (file name without folders), node.text
    node.children -> [Node], node.parent -> Node or None, node.center -> (x, y) of its box,
    node.world -> (x, y) of its anchor point, node.box -> (x, y, w, h)
    node.find_all(type=, name=, tag=, picture=, shown=, where=) -> [Node] in draw order
    node.find(...) -> the first match or None; node.one(...) the only match (asserts)
    `picture` matches the file name or its end ("red_cupcake.png", "_frosting.png");
    `where` is any predicate on a Node. The root (a Tree) also has .depth, .time and
    .transition; before the first frame it is an empty node.

A game's test: `for r in play_series(program, "baker", baker.play, seeds=(11, 12)):` plays the
game to its end once a seed (on one store, or a fresh one each) and gives each run's strategy
result, sounds, store and warnings (see play_series).

Timing what was heard: `near(calls, t, delay=0.0, slack=NEAR)` keeps the calls at t + delay
(NEAR is two frames), `after(calls, t, lo, hi, slack=NEAR)` those from lo to hi seconds after t.

Reading what was heard: `Sounds` is the list of calls (dicts: time, op, file, id, loop,
volume) with helpers::

    s.plays(file=None, since=None, until=None) -> calls of op "play" (file: full path or end)
    s.files(...) -> the files of those plays, in order
    s.first(file) -> the first play or None
    s.ended_at(play) -> when that play was stopped or dropped with its file (None if never)
"""

import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading

FRAME = 1.0 / 60
# How far from its moment a reaction may be heard: it lands on the frame of the touch or the next.
NEAR = 2 * FRAME


def frames(seconds):
    """Whole frames the program steps for `seconds`, as the script runner rounds them."""
    return int(round(seconds * 60))


def near(calls, t, delay=0.0, slack=NEAR):
    """The calls (dicts with a "time") heard `delay` seconds after `t`, give or take `slack`."""
    return [c for c in calls if abs(c["time"] - (t + delay)) <= slack]


def after(calls, t, lo, hi, slack=NEAR):
    """The calls heard from `lo` to `hi` seconds after `t`, each end widened by `slack`."""
    return [c for c in calls if lo - slack <= c["time"] - t <= hi + slack]


class Node:
    """One node of the scene tree, with its parent link."""

    def __init__(self, data, parent=None):
        self.data = data
        self.parent = parent
        self._children = None

    def __getitem__(self, key):
        return self.data[key]

    def get(self, key, default=None):
        return self.data.get(key, default)

    @property
    def type(self):
        return self.data["type"]

    @property
    def tag(self):
        return self.data["tag"]

    @property
    def name(self):
        return self.data["name"]

    @property
    def text(self):
        return self.data["text"]

    @property
    def picture(self):
        """The picture's file name without its folders ("" when none)."""
        return os.path.basename(self.data["picture"])

    @property
    def shown(self):
        return self.data.get("shown", self.data["visible"])

    @property
    def children(self):
        if self._children is None:
            self._children = [Node(c, self) for c in self.data["children"]]
        return self._children

    @property
    def world(self):
        return (self.data["world"]["x"], self.data["world"]["y"])

    @property
    def box(self):
        b = self.data["box"]
        return (b["x"], b["y"], b["w"], b["h"])

    @property
    def center(self):
        x, y, w, h = self.box
        return (x + w / 2, y + h / 2)

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()

    def find_all(self, type=None, name=None, tag=None, picture=None, shown=None, where=None):
        out = []
        for n in self.walk():
            if type is not None and n.type != type:
                continue
            if name is not None and n.name != name:
                continue
            if tag is not None and n.tag != tag:
                continue
            if picture is not None and not (n["picture"] == picture or n["picture"].endswith(picture)):
                continue
            if shown is not None and n.shown != shown:
                continue
            if where is not None and not where(n):
                continue
            out.append(n)
        return out

    def find(self, **kw):
        found = self.find_all(**kw)
        return found[0] if found else None

    def one(self, **kw):
        found = self.find_all(**kw)
        assert len(found) == 1, f"expected one node for {kw}, found {len(found)}"
        return found[0]

    def __repr__(self):
        return f"<{self.type} {self.picture or self.name!r} tag={self.tag} at {self.center}>"


class Tree(Node):
    """The root of a `tree` file: the running scene, the stack depth and the game time."""

    EMPTY = {"type": "", "name": "", "tag": -1, "visible": False, "shown": False, "picture": "", "text": "",
             "z": 0, "opacity": 0, "rotation": 0, "scale": 1, "world": {"x": 0, "y": 0},
             "box": {"x": 0, "y": 0, "w": 0, "h": 0}, "children": []}

    def __init__(self, data):
        # Before the first frame there is no running scene yet: an empty root.
        super().__init__(data["scene"] or self.EMPTY)
        self.depth = data["depth"]
        self.time = data["time"]
        self.transition = data.get("transition", False)


class Sounds(list):
    """Every audio-engine call since start, in order."""

    def plays(self, file=None, since=None, until=None):
        out = []
        for c in self:
            if c["op"] != "play":
                continue
            if file is not None and not (c["file"] == file or c["file"].endswith(file)):
                continue
            if since is not None and c["time"] < since - 1e-6:
                continue
            if until is not None and c["time"] > until + 1e-6:
                continue
            out.append(c)
        return out

    def files(self, file=None, since=None, until=None):
        return [c["file"] for c in self.plays(file, since, until)]

    def first(self, file):
        p = self.plays(file)
        return p[0] if p else None

    def ended_at(self, play):
        """When a play was cut: stopped by id, or its file dropped from the cache."""
        start = next(i for i, c in enumerate(self) if c is play)
        for c in self[start + 1:]:
            if c["op"] == "stop" and c["id"] == play["id"]:
                return c["time"]
            if c["op"] == "uncache" and c["file"] == play["file"]:
                return c["time"]
        return None


def sound_lengths(resources):
    """Every sound of the built folder by its path, from the folder's voice_report.tsv:
    {path: (length in seconds, kind ("voice", "sfx", "music"), written words or "")}."""
    out = {}
    with open(os.path.join(resources, "voice_report.tsv")) as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if line.startswith(("#", "path\t")) or len(cols) < 3:
                continue
            out[cols[0]] = (float(cols[2]), cols[1], cols[5] if len(cols) > 5 else "")
    return out


class ProgramExited(AssertionError):
    pass


class Jobtown:
    def __init__(self, program, *, game=None, seed=None, store=None, assets=None, window=None, args=(),
                 timeout=60):
        self.dir = tempfile.mkdtemp(prefix="jobtown_e2e_")
        self.store_path = store or os.path.join(self.dir, "store.json")
        self.timeout = timeout
        self.time = 0.0
        self._line = 0
        self._files = 0
        cmd = [program, "--script", "-", "--store", self.store_path]
        assets = assets or os.environ.get("JOBTOWN_ASSETS")
        self.resources = assets or os.path.join(os.path.dirname(os.path.abspath(program)), "JobtownResources")
        self._lengths = None
        if assets:
            cmd += ["--assets", assets]
        if seed is not None:
            cmd += ["--seed", str(seed)]
        if window:
            cmd += ["--window", window]
        if game:
            cmd += ["--game", game]
        cmd += list(args)
        env = dict(os.environ)
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        self._stderr_path = os.path.join(self.dir, "stderr.txt")
        self._stderr = open(self._stderr_path, "w")
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._stderr,
                                     text=True, bufsize=1, env=env)
        self._out = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self._out.put(line.strip())
        self._out.put(None)

    # --- commands ---------------------------------------------------------------------------

    def command(self, line):
        if self.proc.poll() is not None:
            raise ProgramExited(f"jobtown exited ({self.proc.returncode}) before: {line}\n{self.stderr()}")
        self._line += 1
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise ProgramExited(f"jobtown exited before: {line}\n{self.stderr()}")
        want = f"ok {self._line}"
        while True:
            try:
                got = self._out.get(timeout=self.timeout)
            except queue.Empty:
                raise AssertionError(f"no answer to line {self._line} ({line}) in {self.timeout} s")
            if got is None:
                self.proc.wait()
                raise ProgramExited(f"jobtown exited ({self.proc.returncode}) on: {line}\n{self.stderr()}")
            if got == want:
                return

    def wait(self, seconds):
        self.command(f"wait {seconds:.4f}")
        self.time += frames(seconds) * FRAME

    def tap(self, x, y):
        self.command(f"tap {x:.2f} {y:.2f}")

    def down(self, x, y):
        self.command(f"down {x:.2f} {y:.2f}")

    def move(self, x, y):
        self.command(f"move {x:.2f} {y:.2f}")

    def up(self, x, y):
        self.command(f"up {x:.2f} {y:.2f}")

    def drag(self, x1, y1, x2, y2, seconds=0.3):
        self.command(f"drag {x1:.2f} {y1:.2f} {x2:.2f} {y2:.2f} {seconds:.4f}")
        self.time += max(1, frames(seconds)) * FRAME

    def key_back(self):
        self.command("key back")

    @staticmethod
    def _point(target):
        return target.center if isinstance(target, Node) else tuple(target)

    def tap_node(self, node):
        self.tap(*node.center)

    def drag_node(self, node, to, seconds=0.3):
        """Drags from the node's centre so that its centre ends on `to`."""
        x1, y1 = node.center
        x2, y2 = self._point(to)
        self.drag(x1, y1, x2, y2, seconds)

    def wait_until(self, predicate, timeout=20, step=0.25):
        """Waits in steps of `step` game seconds until predicate(self) is truthy; returns it."""
        waited = 0.0
        while True:
            value = predicate(self)
            if value:
                return value
            if waited >= timeout:
                raise AssertionError(f"still waiting after {timeout} game seconds (time {self.time:.2f})")
            self.wait(step)
            waited += step

    # --- reading ----------------------------------------------------------------------------

    def _file(self, stem):
        self._files += 1
        return os.path.join(self.dir, f"{self._files:04d}_{stem}")

    def _json(self, cmd):
        path = self._file(cmd + ".json")
        self.command(f"{cmd} {path}")
        with open(path) as f:
            data = json.load(f)
        os.unlink(path)
        return data

    def tree(self):
        return Tree(self._json("tree"))

    def sounds(self):
        return Sounds(self._json("sounds"))

    def store(self):
        return self._json("store")

    def shot(self, path):
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        self.command(f"shot {path}")
        return path

    def length(self, file):
        """How long a sound of the asset folder lasts (seconds), from its voice report."""
        if self._lengths is None:
            self._lengths = sound_lengths(self.resources)
        return self._lengths[file][0]

    def stderr(self):
        self._stderr.flush()
        with open(self._stderr_path) as f:
            return f.read()

    def warnings(self):
        return [l for l in self.stderr().splitlines() if l.startswith("jobtown: warning:")]

    # --- ending -----------------------------------------------------------------------------

    def quit(self):
        if self.proc.poll() is None:
            try:
                self.command("quit")
            except ProgramExited:
                pass
        try:
            self.proc.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        return self.proc.returncode

    def close(self):
        try:
            self.quit()
        finally:
            self._stderr.close()
            shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


# --- a game's test, played to its end -----------------------------------------------------------

def shots_folder(game, argv=None):
    """Where a game's test keeps the shots its strategy takes: `--shots DIR` on the command
    line, else $<GAME>_SHOTS (BAKER_SHOTS), else none."""
    argv = sys.argv if argv is None else argv
    if "--shots" in argv:
        return argv[argv.index("--shots") + 1]
    return os.environ.get(game.upper() + "_SHOTS")


class Played:
    """One game played to its end by its strategy: `play` (the strategy's result), and what the
    program recorded before it quit: `sounds`, `store` (a dict), `warnings`."""

    def __init__(self, n, seed, play, sounds, store, warnings):
        self.n, self.seed, self.play = n, seed, play
        self.sounds, self.store, self.warnings = sounds, store, warnings


def play_series(program, game, play, seeds, *, one_store=True, shots_once=False, while_open=None, play_args=None):
    """Plays `game` once a seed with `play(jt, mistakes=True, shots=...)`, each run back to the
    home screen (asserted), and yields a Played for each. one_store: the runs share one store, so
    later runs are later plays (else each run is a first play); shots_once: only the first run
    takes shots; while_open(jt, p) is called before the program quits (to read lengths);
    play_args(n) gives more keyword arguments for run n's play."""
    shots = shots_folder(game)
    with tempfile.TemporaryDirectory() as d:
        for n, seed in enumerate(seeds):
            store = os.path.join(d, "store.json" if one_store else f"store_{n}.json")
            with Jobtown(program, game=game, seed=seed, store=store) as jt:
                p = play(jt, mistakes=True, shots=shots if n == 0 or not shots_once else None,
                         **(play_args(n) if play_args else {}))
                if while_open:
                    while_open(jt, p)
                sounds, kept, warnings = jt.sounds(), jt.store(), jt.warnings()
                depth = jt.tree().depth
            assert depth == 1, ("back on the home screen after the game", depth)
            yield Played(n, seed, p, sounds, kept, warnings)

#!/usr/bin/env python3
"""Broken, hostile and odd files where the game reads: the store, the item list, pictures,
sounds, fonts, the asset folder itself, the configuration file and the script; and odd
situations around them: two copies on one store, links planted beside it, homes that are gone, a
seed that must replay exactly. For each, what must happen: one clear warning that
names the file, the game still playable (Play opens a game, Learn opens a page and its game,
back comes home), and nothing lost (a bad store is set aside, not overwritten; what is not a
file is left as it is).

    python3 tests/reliability/hostile_files.py PROGRAM [--assets DIR] [--only NAME]

The asset folder is copied to a temporary folder before a file in it is broken: the built one
hard-links its files from a cache shared by every build.
"""
import argparse
import glob
import json
import os
import random
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from jobtown_driver import Jobtown  # noqa: E402

WIDTH, HEIGHT = 1363, 768
PLAY = (0.65 * WIDTH, 0.12 * HEIGHT)
LEARN = (0.35 * WIDTH, 0.12 * HEIGHT)
REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")

RNG = random.Random(9)
RANDOM_BYTES = bytes(RNG.randrange(256) for _ in range(4096))


def truncated(data):
    return data[: max(1, len(data) // 3)]


# --- what the child does, and what must hold -----------------------------------------------------

def game_on_top(tree):
    return any(n.type.endswith("MiniGame") for n in tree.children[0].walk()) if tree.children else False


def back_home(jt):
    for _ in range(4):
        t = jt.tree()
        if t.depth == 1 and not t.transition:
            break
        jt.key_back()
        jt.wait(1.0)
    t = jt.tree()
    assert t.depth == 1 and t.find(type="JTHomeScreen"), f"back did not come home (depth {t.depth})"


def probe_play(jt):
    """From the home screen, Play opens a game and back comes home."""
    jt.wait(3.0)
    assert jt.tree().find(type="JTHomeScreen"), "no home screen"
    jt.tap(*PLAY)
    jt.wait(1.5)
    t = jt.tree()
    assert t.depth == 2 and game_on_top(t), f"Play opened no game (depth {t.depth})"
    back_home(jt)


def probe_learn(jt, helper="fireman"):
    """Learn, a helper, its page's play button: its game; back three times comes home."""
    jt.wait(3.0)
    jt.tap(*LEARN)
    jt.wait(2.0)  # the strip's first glide holds taps until it has moved
    button = jt.tree().find(name=helper)
    assert button, f"no {helper} in the picker"
    jt.tap_node(button)
    jt.wait(0.6)
    t = jt.tree()
    assert t.find(type="InfoScreen"), "the helper opened no page"
    play = t.find(picture="help_default.png")
    assert play and play.box[2] > 0, "the page has no play button"
    jt.tap_node(play)
    jt.wait(1.5)
    assert game_on_top(jt.tree()), "the page's play button opened no game"
    back_home(jt)


def probe_game(helper):
    def probe(jt):
        jt.wait(3.0)
        assert game_on_top(jt.tree()), f"the {helper} game did not open"
        jt.wait(5.0)
        back_home(jt)
    probe.game = helper
    return probe


# --- the cases -----------------------------------------------------------------------------------

class Case:
    def __init__(self, name, probe, warns, asset=None, content=None, store=None, check=None, must_warn=True,
                 says=None):
        self.name = name
        self.says = says        # text one of the warnings must have (why the file was refused)
        self.probe = probe
        self.warns = warns      # text every expected warning has (the file's name)
        self.must_warn = must_warn  # false: the file may still work (the first third of an MP3 plays)
        self.asset = asset      # the asset file to break (relative to the folder)
        self.content = content  # its new content: bytes, or a function of the old bytes
        self.store = store      # makes the store path in a folder: store(folder) -> path
        self.check = check      # check(store_path) after the run: nothing lost


def asset_cases():
    out = []
    kinds = [("empty", b""), ("truncated", truncated), ("random", RANDOM_BYTES)]
    for what, content in kinds:
        out += [
            Case(f"home picture {what}", probe_play, "images/homescreen/play_default.png",
                 "images/homescreen/play_default.png", content),
            Case(f"game picture {what}", probe_game("baker"), "images/baker/baker_minigame_tray.png",
                 "images/baker/baker_minigame_tray.png", content),
            Case(f"click sound {what}", probe_play, "sfx/common/button_click.mp3",
                 "sfx/common/button_click.mp3", content, must_warn=what != "truncated"),
            Case(f"music {what}", probe_play, "sfx/common/bg_music.mp3", "sfx/common/bg_music.mp3", content,
                 must_warn=what != "truncated"),
            Case(f"bubble font {what}", probe_game("baker"), "fonts/Trebuchet MS Bold.ttf",
                 "fonts/Trebuchet MS Bold.ttf", content),
        ]
    lists = [
        ("empty", b""),
        ("truncated", truncated),
        ("random", RANDOM_BYTES),
        ("nested", b"[" * 200000),
        ("an array", b"[1, 2, 3]"),
        ("pages of the wrong shape", json.dumps({"fireman": {"Items": "none", "HelpPos": 3}}).encode()),
    ]
    for what, content in lists:
        out.append(Case(f"item list {what}", probe_learn, "json/iteminfo.json", "json/iteminfo.json", content))
    out += [
        Case("home picture of 30000 x 30000 pixels", probe_play, "images/homescreen/play_default.png",
             "images/homescreen/play_default.png", lambda old: huge_png(), says="more than 4096 x 4096"),
        Case("game picture of 30000 x 30000 pixels", probe_game("baker"), "images/baker/baker_minigame_tray.png",
             "images/baker/baker_minigame_tray.png", lambda old: huge_png(), says="more than 4096 x 4096"),
        Case("click sound of 300 MB", probe_play, "sfx/common/button_click.mp3", "sfx/common/button_click.mp3",
             300 << 20, says="larger than"),
    ]
    return out


_HUGE_PNG = []


def huge_png(side=30000):
    """A valid one-colour PNG of side x side pixels: about 900 kB that decode to gigabytes."""
    if not _HUGE_PNG:
        import struct
        import zlib

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        z = zlib.compressobj(9)
        row = b"\0" * (side + 1)  # filter byte and one grey byte a pixel
        block = row * 500
        data = b"".join(z.compress(block) for _ in range(side // 500)) + z.flush()
        _HUGE_PNG.append(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0)) +
                         chunk(b"IDAT", data) + chunk(b"IEND", b""))
    return _HUGE_PNG[0]


def set_aside(text):
    """A store file that must be moved aside whole, and a fresh one written in its place."""
    def make(folder):
        path = os.path.join(folder, "store.json")
        with open(path, "wb") as f:
            f.write(text)
        return path

    def check(path):
        aside = glob.glob(path + ".corrupt-*")
        assert len(aside) == 1, f"set aside: {aside}"
        with open(aside[0], "rb") as f:
            assert f.read() == text, "the set-aside file is not the original"
        with open(path) as f:
            assert json.load(f).get("ShouldContinueToNextGame") is True, "the new store was not written"
    return make, check


def left_alone(make_thing):
    def make(folder):
        return make_thing(folder)

    def check(path):
        assert not glob.glob(path + ".corrupt-*"), "moved aside"
        assert not os.path.exists(path + ".tmp"), "written beside"
    return make, check


def store_cases():
    out = []
    for what, text in [("nested", b"[" * 200000), ("huge", b'{"MusicOff": true' + b" " * (3 << 20) + b"}"),
                       ("random", RANDOM_BYTES), ("truncated", b'{"MusicOff": tr')]:
        make, check = set_aside(text)
        out.append(Case(f"store {what}", probe_play, "store.json", store=make, check=check))

    def folder(base):
        path = os.path.join(base, "store.json")
        os.mkdir(path)
        with open(os.path.join(path, "keep.txt"), "w") as f:
            f.write("mine")
        return path

    def fifo(base):
        path = os.path.join(base, "store.json")
        os.mkfifo(path)
        return path

    make, check = left_alone(folder)

    def folder_check(path):
        check(path)
        with open(os.path.join(path, "keep.txt")) as f:
            assert f.read() == "mine", "the folder's contents changed"
    out.append(Case("store is a folder", probe_play, "store.json", store=make, check=folder_check))
    make, check = left_alone(fifo)

    def fifo_check(path):
        check(path)
        assert stat.S_ISFIFO(os.stat(path).st_mode), "the FIFO is gone"
    out.append(Case("store is a FIFO", probe_play, "store.json", store=make, check=fifo_check))
    # Numbers out of range: the volumes are clamped before any arithmetic, a number past a double
    # is dropped alone and the rest kept.
    def volumes(base):
        path = os.path.join(base, "store.json")
        with open(path, "w") as f:
            f.write('{"MusicVolume": 600000000, "VoiceVolume": 2147483647, "EffectsVolume": -2147483648}')
        return path
    out.append(Case("store volumes out of range", probe_play, "store.json", store=volumes, must_warn=False,
                    check=lambda p: not glob.glob(p + ".corrupt-*") or fail("set aside")))

    def too_big_number(base):
        path = os.path.join(base, "store.json")
        with open(path, "w") as f:
            f.write('{"MusicOff": true, "VoiceVolume": 1e400}')
        return path

    def kept(path):
        assert not glob.glob(path + ".corrupt-*"), "one bad value set the whole store aside"
        with open(path) as f:
            assert json.load(f).get("MusicOff") is True, "the good value was lost"
    out.append(Case("store number past a double", probe_play, "store.json", store=too_big_number, check=kept,
                    says="VoiceVolume"))

    # A link planted where a writer might put its temporary file is never followed.
    def planted(base):
        with open(os.path.join(base, "victim"), "w") as f:
            f.write("precious")
        os.symlink("victim", os.path.join(base, "store.json.tmp"))
        return os.path.join(base, "store.json")

    def victim_intact(path):
        with open(os.path.join(os.path.dirname(path), "victim")) as f:
            assert f.read() == "precious", "the write followed the planted link"
        with open(path) as f:
            assert json.load(f).get("ShouldContinueToNextGame") is True, "the store was not written"
    out.append(Case("link planted at the temporary name", probe_play, "store.json", store=planted,
                    check=victim_intact, must_warn=False))

    # A store that is a link is written through it: the link stays, its file gets the settings.
    def linked(base):
        os.mkdir(os.path.join(base, "synced"))
        with open(os.path.join(base, "synced", "real.json"), "w") as f:
            f.write('{"MusicOff": true}')
        os.symlink("synced/real.json", os.path.join(base, "store.json"))
        return os.path.join(base, "store.json")

    def written_through(path):
        assert os.path.islink(path), "the link was replaced by a file"
        with open(os.path.join(os.path.dirname(path), "synced", "real.json")) as f:
            data = json.load(f)
        assert data.get("MusicOff") is True and data.get("ShouldContinueToNextGame") is True, data
    out.append(Case("store is a link", probe_play, "store.json", store=linked, check=written_through,
                    must_warn=False))

    make, check = left_alone(lambda base: "/dev/zero")
    out.append(Case("store is endless (/dev/zero)", probe_play, "/dev/zero", store=make, check=check))
    if os.geteuid() != 0:  # root reads whatever the mode says
        def unreadable(base):
            path = os.path.join(base, "store.json")
            with open(path, "w") as f:
                f.write('{"MusicOff": true}')
            os.chmod(path, 0)
            return path
        out.append(Case("store unreadable", probe_play, "store.json", store=unreadable,
                        check=lambda p: None))
    return out


def fail(why):
    raise AssertionError(why)


# --- running them ----------------------------------------------------------------------------------

def run_case(program, case, pristine, work):
    assets = pristine
    if case.asset:
        assets = os.path.join(work, "assets")
        shutil.copytree(pristine, assets)
        path = os.path.join(assets, case.asset)
        with open(path, "rb") as f:
            old = f.read()
        new = case.content(old) if callable(case.content) else case.content
        with open(path, "wb") as f:
            if isinstance(new, int):
                f.truncate(new)  # that many zero bytes, without writing them
            else:
                f.write(new)
    store = case.store(work) if case.store else None
    game = getattr(case.probe, "game", None)
    with Jobtown(program, game=game, seed=5, store=store, assets=assets, timeout=60) as jt:
        try:
            case.probe(jt)
            status = jt.quit()
        finally:
            # A program that stopped answering (blocked on a FIFO, say) must not outlive the case.
            if jt.proc.poll() is None:
                jt.proc.kill()
                jt.proc.wait()
        err = jt.stderr()
        warnings = jt.warnings()
    reports = [l for l in err.splitlines() if any(r in l for r in REPORTS)]
    assert not reports, f"sanitizer: {reports[:3]}"
    assert status == 0, f"exit status {status}\n{err[-3000:]}"
    named = [w for w in warnings if case.warns in w]
    assert named or not case.must_warn, f"no warning names {case.warns}; warnings: {warnings}"
    others = [w for w in warnings if case.warns not in w]
    assert not others, f"unrelated warnings: {others}"
    assert not case.says or any(case.says in w for w in named), f"no warning says {case.says!r}: {warnings}"
    if case.check:
        case.check(store)


ASSETS = []  # the pristine asset folder, once main() knows it


def assets():
    return ASSETS[0] if ASSETS else None


def run_program(program, script, *args, env=None, cwd=None, timeout=120, user=None):
    """The program on a script given whole; its exit status, standard output and error."""
    if "--assets" not in args and assets():
        args = (*args, "--assets", assets())
    full = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    full.update(env or {})
    full = {k: v for k, v in full.items() if v is not None}
    preexec = None
    if user is not None:
        def preexec():
            os.setgid(user)
            os.setuid(user)
    return subprocess.run([os.path.abspath(program), "--script", "-", *args], input=script, capture_output=True, text=True,
                          timeout=timeout, env=full, cwd=cwd, preexec_fn=preexec)


PLAY_AND_QUIT = f"wait 3\ntap {PLAY[0]:.1f} {PLAY[1]:.1f}\nwait 1.5\nquit\n"


def check_asset_folder(program):
    """A folder that is not the game's asset folder (missing, empty, another folder, the sources,
    one whose manifest is broken) stops the start with one message naming it."""
    pristine = assets()
    sources = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    with tempfile.TemporaryDirectory() as d:
        empty = os.path.join(d, "empty")
        os.mkdir(empty)
        other = os.path.join(d, "other")
        os.makedirs(os.path.join(other, "images"))
        deep = os.path.join(d, "deep")
        shutil.copytree(pristine, deep)
        with open(os.path.join(deep, "manifest.json"), "w") as f:
            f.write("[" * 200000)
        for folder in (os.path.join(d, "missing"), empty, other, "/proc", sources, deep):
            p = run_program(program, "wait 3\nquit\n", "--assets", folder, "--store", os.path.join(d, "s.json"))
            assert p.returncode == 1, (folder, p.returncode, p.stderr[-2000:])
            lines = [l for l in p.stderr.splitlines() if l.strip()]
            assert len(lines) == 1 and folder in lines[0] and "asset folder" in lines[0], (folder, lines[:5])
            assert "ok" not in p.stdout, p.stdout


def check_configuration(program):
    """A configuration file that is a FIFO, a device that never ends, a folder or a line of 10 MB:
    the start goes on at once with one short warning naming it."""
    with tempfile.TemporaryDirectory() as d:
        fifo = os.path.join(d, "fifo.conf")
        os.mkfifo(fifo)
        long_line = os.path.join(d, "long.conf")
        with open(long_line, "w") as f:
            f.write("kiosk = " + "x" * (10 << 20) + "\n")
        for config in (fifo, "/dev/zero", d, long_line):
            p = run_program(program, PLAY_AND_QUIT, "--config", config, "--store", os.path.join(d, "s.json"),
                            timeout=60)
            assert p.returncode == 0, (config, p.returncode, p.stderr[-2000:])
            assert config in p.stderr, (config, p.stderr[-2000:])
            assert len(p.stderr) < 2000, (config, "echoed whole", len(p.stderr))


def check_script(program):
    """A script that is one endless line (/dev/zero) or has a line of 10 MB: an error that quotes
    the line cut short, at once."""
    with tempfile.TemporaryDirectory() as d:
        long_line = os.path.join(d, "long.txt")
        with open(long_line, "w") as f:
            f.write("wait 1\ntap 1 " + "2" * (10 << 20) + "\nquit\n")
        for script in ("/dev/zero", long_line):
            env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
            p = subprocess.run([program, "--script", script, "--store", os.path.join(d, "s.json"),
                                "--assets", assets()], env=env,
                               capture_output=True, text=True, timeout=60)
            assert p.returncode == 2, (script, p.returncode, p.stderr[-2000:])
            assert "longer than" in p.stderr and len(p.stderr) < 2000, (script, len(p.stderr), p.stderr[:300])


def check_two_copies(program):
    """Two copies on one store: the first keeps it; the second says so, plays and writes nothing;
    the next start finds the first one's settings intact."""
    with tempfile.TemporaryDirectory() as d:
        store = os.path.join(d, "store.json")
        with Jobtown(program, seed=5, store=store, assets=assets()) as a:
            a.wait(0.1)  # the first copy holds the store from here
            with Jobtown(program, game="baker", seed=6, store=store, assets=assets()) as b:
                a.wait(3.0)
                b.wait(3.0)
                a.tap(*LEARN)  # learn mode, written at once
                back_home(b)
                b.tap(*PLAY)  # play mode, which the second copy must not write
                a.wait(1.5)
                b.wait(1.5)
                assert b.tree().depth == 2, "the second copy does not play"
                assert b.quit() == 0
                said = b.warnings()
            assert a.quit() == 0
            assert not a.warnings(), a.warnings()
        assert len(said) == 1 and "another copy" in said[0], said
        with open(store) as f:
            assert json.load(f).get("ShouldContinueToNextGame") is False, "the first copy's write was lost"
        assert not glob.glob(store + ".corrupt-*") and not glob.glob(store + ".tmp*"), os.listdir(d)
        p = run_program(program, "wait 1\nquit\n", "--store", store)
        assert p.returncode == 0 and "warning" not in p.stderr, p.stderr


def check_homes(program):
    """The store's folder by the XDG rules: an absolute XDG_DATA_HOME, else the home folder's
    .local/share (an empty or relative XDG_DATA_HOME is ignored); with no home folder at all the
    run says that its progress is not kept, and writes nothing where it was started."""
    store_in = os.path.join("KestrelApps", "Jobtown", "store.json")
    with tempfile.TemporaryDirectory() as d:
        home = os.path.join(d, "home")
        os.mkdir(home)
        cwd = os.path.join(d, "cwd")
        os.mkdir(cwd)
        os.chmod(d, 0o755)
        os.chmod(cwd, 0o777)
        cases = [
            ({"HOME": home, "XDG_DATA_HOME": None}, os.path.join(home, ".local", "share", store_in)),
            ({"HOME": home, "XDG_DATA_HOME": ""}, os.path.join(home, ".local", "share", store_in)),
            ({"HOME": home, "XDG_DATA_HOME": "relative"}, os.path.join(home, ".local", "share", store_in)),
            ({"HOME": "/nonexistent", "XDG_DATA_HOME": os.path.join(d, "data")}, os.path.join(d, "data", store_in)),
        ]
        for env, want in cases:
            p = run_program(program, PLAY_AND_QUIT, env=dict(env, XDG_CONFIG_HOME=d), cwd=cwd)
            assert p.returncode == 0 and "warning" not in p.stderr, (env, p.stderr[-2000:])
            with open(want) as f:
                assert json.load(f).get("ShouldContinueToNextGame") is True, (env, want)
            assert not os.listdir(cwd), (env, os.listdir(cwd))
            shutil.rmtree(os.path.dirname(os.path.dirname(want)))
        if os.geteuid() == 0:  # as a user whose home is /nonexistent, with HOME unset
            import pwd
            try:
                nobody = pwd.getpwnam("nobody")
            except KeyError:
                return
            # A checkout in a folder that user cannot enter (root's home is mode 700) cannot be
            # run as them at all: nothing to learn there.
            def as_nobody():
                os.setgid(nobody.pw_gid)
                os.setuid(nobody.pw_uid)
            probe = ["sh", "-c", 'test -x "$0" && test -r "$1"', os.path.abspath(program),
                     os.path.join(assets() or os.path.join(os.path.dirname(os.path.abspath(program)),
                                                           "JobtownResources"), "manifest.json")]
            if subprocess.run(probe, preexec_fn=as_nobody, cwd="/").returncode != 0:
                print("skip the run with no home folder: the program is out of reach of 'nobody'")
                return
            p = run_program(program, PLAY_AND_QUIT, env={"HOME": None, "XDG_DATA_HOME": None,
                                                         "XDG_CONFIG_HOME": None}, cwd=cwd, user=nobody.pw_uid)
            assert p.returncode == 0, p.stderr[-2000:]
            assert "kept for this run only" in p.stderr, p.stderr[-2000:]
            assert not os.listdir(cwd), os.listdir(cwd)


def check_replay(program):
    """A seed replays a run exactly from its first frame: the game Play opens after a seeded
    start is the same every time."""
    opened = set()
    for _ in range(4):
        with Jobtown(program, game="baker", seed=3, assets=assets()) as jt:
            jt.wait(3.0)
            back_home(jt)
            jt.wait(1.0)
            jt.tap(*PLAY)
            jt.wait(1.5)
            games = [n.type for n in jt.tree().children[0].walk() if n.type.endswith("MiniGame")]
            assert len(games) == 1, games
            opened.add(games[0])
    assert len(opened) == 1, f"one seed opened {sorted(opened)}"


CHECKS = [
    ("asset folder missing, empty, another one, the sources, a broken manifest", check_asset_folder),
    ("configuration file a FIFO, endless, a folder, a line of 10 MB", check_configuration),
    ("script endless or with a line of 10 MB", check_script),
    ("two copies on one store", check_two_copies),
    ("the store's folder for odd homes", check_homes),
    ("a seed replays exactly", check_replay),
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--assets")
    ap.add_argument("--only")
    a = ap.parse_args()
    pristine = a.assets or os.path.join(os.path.dirname(os.path.abspath(a.program)), "JobtownResources")
    ASSETS.append(os.path.abspath(pristine))
    failures = []
    cases = asset_cases() + store_cases()
    if a.only:
        cases = [c for c in cases if a.only in c.name]
    for case in cases:
        with tempfile.TemporaryDirectory(prefix="jobtown_hostile_") as work:
            try:
                run_case(a.program, case, pristine, work)
                print(f"ok   {case.name}")
            except AssertionError as e:
                failures.append(f"{case.name}: {e}")
                print(f"FAIL {case.name}: {e}")
    for name, check in CHECKS:
        if a.only and a.only not in name:
            continue
        try:
            check(a.program)
            print(f"ok   {name}")
        except Exception as e:  # noqa: BLE001 (a missing file or a time-out is a failure too)
            failures.append(f"{name}: {e}")
            print(f"FAIL {name}: {e}")
    if failures:
        sys.exit(f"{len(failures)} of the hostile files broke the game")


if __name__ == "__main__":
    main()

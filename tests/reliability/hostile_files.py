#!/usr/bin/env python3
"""Broken, hostile and odd files where the game reads: the store, the item list, pictures,
sounds, fonts and the asset folder itself. For each, what must happen: one clear warning that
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
    def __init__(self, name, probe, warns, asset=None, content=None, store=None, check=None, must_warn=True):
        self.name = name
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
    return out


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
    if case.check:
        case.check(store)


def check_asset_folder(program):
    """A missing or empty asset folder stops the start with one message naming it."""
    with tempfile.TemporaryDirectory() as d:
        empty = os.path.join(d, "empty")
        os.mkdir(empty)
        for folder in (os.path.join(d, "missing"), empty):
            p = subprocess.run([program, "--script", "-", "--assets", folder, "--store", os.path.join(d, "s.json")],
                               input="wait 3\nquit\n", capture_output=True, text=True, timeout=120)
            assert p.returncode == 1, (folder, p.returncode, p.stderr)
            assert folder in p.stderr and "asset folder" in p.stderr, p.stderr
            assert "ok" not in p.stdout, p.stdout


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--assets")
    ap.add_argument("--only")
    a = ap.parse_args()
    pristine = a.assets or os.path.join(os.path.dirname(os.path.abspath(a.program)), "JobtownResources")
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
    if not a.only:
        try:
            check_asset_folder(a.program)
            print("ok   asset folder missing or empty")
        except AssertionError as e:
            failures.append(f"asset folder: {e}")
            print(f"FAIL asset folder: {e}")
    if failures:
        sys.exit(f"{len(failures)} of the hostile files broke the game")


if __name__ == "__main__":
    main()

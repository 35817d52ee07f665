#!/usr/bin/env python3
"""Start-up and the home screen, driven through the real program's automation interface."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

PROGRAM = sys.argv[1]
ASSETS = os.path.join(os.path.dirname(os.path.abspath(PROGRAM)), "JobtownResources")


def run(script, *args):
    p = subprocess.run([PROGRAM, "--script", "-", "--seed", "7", *args], input=script, capture_output=True,
                       text=True, timeout=300)
    return p


def walk(node):
    yield node
    for c in node["children"]:
        yield from walk(c)


def pictures(tree_file):
    t = json.load(open(tree_file))
    return t, {n["picture"] for n in walk(t["scene"]) if n["picture"]}


# The quit question's door, in points.
DOOR = "463 384"


def main():
    with tempfile.TemporaryDirectory() as d:
        f = lambda n: os.path.join(d, n)  # noqa: E731
        store = f("store.json")
        r = run(f"wait 0.5\ntree {f('splash.json')}\nsounds {f('s1.json')}\n"
                "wait 2.0\n"  # the splash's entry ends on the first frame; home 2 s later
                f"tree {f('home.json')}\nsounds {f('s2.json')}\nwait 45\nsounds {f('s3.json')}\n"
                f"key back\ntree {f('asked.json')}\ntap {DOOR}\nwait 1\n", "--store", store)
        assert r.returncode == 0, r.stderr
        assert "warning" not in r.stderr, r.stderr
        _, pics = pictures(f("splash.json"))
        assert "images/common/kestrelapps.png" in pics, pics
        s1 = json.load(open(f("s1.json")))
        assert [c["file"] for c in s1 if c["op"] == "play"] == ["sfx/common/kestrelapps.mp3"], s1

        home, pics = pictures(f("home.json"))
        assert "images/homescreen/home_screen_bg.jpg" in pics, pics
        assert {"images/homescreen/learn_default.png", "images/homescreen/play_default.png",
                "images/homescreen/more_games.png"} <= pics, pics
        s3 = json.load(open(f("s3.json")))
        plays = [c for c in s3 if c["op"] == "play"]
        music = [c for c in plays if c["file"] == "sfx/common/bg_music.mp3"]
        assert len(music) == 1 and music[0]["loop"], plays
        assert 2.0 <= music[0]["time"] <= 2.1, music
        assert len([c for c in plays if c["file"] == "sfx/common/jobtown_title.mp3"]) == 1
        assert not any(c["op"] == "stop" and c["file"].endswith("bg_music.mp3") for c in s3)
        # `key back` on the home screen asked first (a door and a tick); the door ended the run
        # with status 0 before the last wait.
        _, pics = pictures(f("asked.json"))
        assert {"images/common/quit_door.png", "images/common/quit_stay.png"} <= pics, pics
        assert r.stdout.split()[-2:] == ["ok", "11"], r.stdout

        # With the home screen's background and More games picture gone, it still starts and its
        # buttons still answer; with every home picture gone it starts, and the back key quits.
        broken = f("assets")
        shutil.copytree(ASSETS, broken)
        home_dir = os.path.join(broken, "images", "homescreen")
        for name in ("home_screen_bg.jpg", "more_games.png"):
            os.remove(os.path.join(home_dir, name))
        r = run(f"wait 3\ntap 477 92\nwait 0.5\nkey back\nwait 0.5\ntap 886 92\nwait 1\nsounds {f('broken.json')}\nkey back\n",
                "--store", store, "--assets", broken)
        assert r.returncode == 0, r.stderr
        assert r.stderr.count("missing picture images/homescreen/home_screen_bg.jpg") == 1, r.stderr
        clicks = [c for c in json.load(open(f("broken.json"))) if c["op"] == "play" and c["file"] == "sfx/common/button_click.mp3"]
        assert len(clicks) == 2, clicks
        shutil.rmtree(home_dir)
        r = run(f"wait 3\ntree {f('bare.json')}\nkey back\ntap {DOOR}\nwait 1\n", "--store", store, "--assets", broken)
        assert r.returncode == 0, r.stderr
        assert r.stdout.split()[-2:] == ["ok", "4"], r.stdout
        assert r.stderr.count("missing picture") == 4, r.stderr
        # In the background the frame loop stops: no time passes, nothing moves; it comes back.
        r = run(f"wait 1\nbackground\nwait 5\ntree {f('bg.json')}\nforeground\nwait 1\ntree {f('fg.json')}\nquit\n",
                "--store", store)
        assert r.returncode == 0, r.stderr
        assert abs(json.load(open(f("bg.json")))["time"] - 1.0) < 1e-6
        assert abs(json.load(open(f("fg.json")))["time"] - 2.0) < 1e-6
    print("spine: ok")


if __name__ == "__main__":
    main()

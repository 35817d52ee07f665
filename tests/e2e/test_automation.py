#!/usr/bin/env python3
"""The automation interface of the real program: the contract the end-to-end tests rely on."""
import json
import os
import signal
import struct
import subprocess
import sys
import tempfile

PROGRAM = sys.argv[1]


def run(script, *args):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(script)
    try:
        return subprocess.run([PROGRAM, "--script", f.name, *args], capture_output=True, text=True, timeout=120)
    finally:
        os.unlink(f.name)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return struct.unpack(">II", head[16:24])


def main():
    with tempfile.TemporaryDirectory() as d:
        tree, shot, store = (os.path.join(d, n) for n in ("tree.json", "shot.png", "store.json"))
        r = run(f"wait 1\ntree {tree}\nshot {shot}\nquit\n", "--store", store)
        assert r.returncode == 0, r.stderr
        assert r.stdout.split() == ["ok", "1", "ok", "2", "ok", "3", "ok", "4"], r.stdout
        t = json.load(open(tree))
        assert t["depth"] >= 1 and abs(t["time"] - 1.0) < 1e-6, t
        assert t["scene"]["type"], t
        for key in ("type", "name", "tag", "visible", "picture", "text", "z", "opacity", "rotation", "scale",
                    "world", "box", "children"):
            assert key in t["scene"], key
        assert png_size(shot) == (1363, 768)

        # --window sets the picture's size; the visible height stays 768 points.
        r = run(f"shot {shot}\nquit\n", "--store", store, "--window", "1024x768")
        assert r.returncode == 0, r.stderr
        assert png_size(shot) == (1024, 768)

        # A bad command stops the run, naming its line.
        r = run("wait 0.1\nfly away\nquit\n", "--store", store)
        assert r.returncode != 0
        assert "line 2" in r.stderr, r.stderr
        assert r.stdout.split() == ["ok", "1"], r.stdout

        # Commands from standard input, answered one by one.
        p = subprocess.run([PROGRAM, "--script", "-", "--store", store], input="wait 0.5\nquit\n",
                           capture_output=True, text=True, timeout=60)
        assert p.returncode == 0 and p.stdout.split() == ["ok", "1", "ok", "2"], (p.stdout, p.stderr)

        # A corrupt store leaves the program running on defaults, the bad file set aside.
        with open(store, "w") as f:
            f.write("{not json")
        r = run(f"wait 0.1\nstore {os.path.join(d, 'dump.json')}\nquit\n", "--store", store)
        assert r.returncode == 0, r.stderr
        json.load(open(os.path.join(d, "dump.json")))
        assert any(n.startswith("store.json.corrupt") for n in os.listdir(d)), os.listdir(d)
        # What cannot be a script or a seed is refused at once, not run as nothing.
        for args in (["--script", d], ["--script", "-", "--seed", "4294967296"], ["--script", "-", "--seed", "-1"]):
            p = subprocess.run([PROGRAM, "--store", store, *args], input="quit\n", capture_output=True,
                               text=True, timeout=60)
            assert p.returncode == 2 and p.stdout == "", (args, p.returncode, p.stdout, p.stderr)
        p = subprocess.run([PROGRAM, "--script", "-", "--store", store, "--seed", "4294967295"], input="quit\n",
                           capture_output=True, text=True, timeout=60)
        assert p.returncode == 0, p.stderr

        # SIGTERM ends a script run, also one waiting for its next command.
        p = subprocess.Popen([PROGRAM, "--script", "-", "--store", store], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        p.stdin.write("wait 0.5\n")
        p.stdin.flush()
        assert p.stdout.readline().strip() == "ok 1"
        p.send_signal(signal.SIGTERM)
        assert p.wait(timeout=60) == 128 + signal.SIGTERM
    print("automation: ok")


if __name__ == "__main__":
    main()

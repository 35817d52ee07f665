#!/usr/bin/env python3
"""Power cuts during store writes: the game writes its store over and over (Learn and Play each
write it) on a fresh ext4 file system in a loop-mounted image, is killed with SIGKILL at a random
moment, and the image as it stands then (what had reached the disk) is copied and checked: the
copy passes fsck, and its store is either absent (before the first write) or a whole, valid one.
The live store must be whole too, and the next start must leave no temporary file behind.

    sudo python3 tests/reliability/power_loss.py PROGRAM [--runs N]

Needs root (mount). Not part of ./test: it takes minutes and a loop device.
"""
import argparse
import glob
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1363, 768
PLAY = (0.65 * WIDTH, 0.12 * HEIGHT)
LEARN = (0.35 * WIDTH, 0.12 * HEIGHT)
SCRIPT = "wait 2\n" + (f"tap {LEARN[0]:.0f} {LEARN[1]:.0f}\nwait 0.4\nkey back\nwait 0.5\n"
                       f"tap {PLAY[0]:.0f} {PLAY[1]:.0f}\nwait 0.4\nkey back\nwait 0.8\n") * 400 + "quit\n"


def sh(*cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def whole(path):
    """None when the store is absent or a whole JSON object; else what is wrong."""
    if not os.path.exists(path):
        return None
    try:
        with open(path) as f:
            data = json.load(f)
    except (ValueError, OSError) as e:
        return f"unreadable: {e}"
    return None if isinstance(data, dict) else "not an object"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--runs", type=int, default=200)
    a = ap.parse_args()
    program = os.path.abspath(a.program)
    rng = random.Random(23)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    work = tempfile.mkdtemp(prefix="jobtown_power_")
    image, mnt, copy_mnt = (os.path.join(work, n) for n in ("fs.img", "mnt", "copy"))
    os.mkdir(mnt)
    os.mkdir(copy_mnt)
    sh("truncate", "-s", "64M", image)
    sh("mkfs.ext4", "-q", image)
    sh("mount", "-o", "loop", image, mnt)
    store = os.path.join(mnt, "store.json")
    failures, killed, written = [], 0, 0
    try:
        for run in range(a.runs):
            p = subprocess.Popen([program, "--script", "-", "--store", store], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, text=True)
            try:
                p.stdin.write(SCRIPT)
                p.stdin.flush()
            except BrokenPipeError:
                pass
            time.sleep(rng.uniform(0.3, 2.5))
            p.kill()
            p.wait()
            killed += p.returncode == -9
            # What reached the disk when the power went: the image file as it stands.
            snapshot = os.path.join(work, "snapshot.img")
            shutil.copyfile(image, snapshot)
            fsck = subprocess.run(["fsck.ext4", "-fy", snapshot], capture_output=True, text=True)
            if fsck.returncode not in (0, 1):  # 1: the journal replayed, errors corrected: as a reboot does
                failures.append(f"run {run}: fsck {fsck.returncode}: {fsck.stdout[-300:]}")
                continue
            sh("mount", "-o", "loop,ro", snapshot, copy_mnt)
            try:
                problem = whole(os.path.join(copy_mnt, "store.json"))
                if problem:
                    failures.append(f"run {run}: the store on disk is {problem}")
            finally:
                sh("umount", copy_mnt)
            problem = whole(store)
            if problem:
                failures.append(f"run {run}: the live store is {problem}")
            written += os.path.exists(store)
            if glob.glob(store + ".corrupt-*"):
                failures.append(f"run {run}: a store was set aside")
                break
        # The next start clears what the killed copies left.
        subprocess.run([program, "--script", "-", "--store", store], input="wait 0.5\nquit\n", env=env, text=True,
                       capture_output=True, timeout=60)
        left = glob.glob(store + ".tmp*")
        if left:
            failures.append(f"temporary files left after a clean start: {left}")
    finally:
        subprocess.run(["umount", mnt])
        shutil.rmtree(work, ignore_errors=True)
    print(f"power loss: {a.runs} runs, {killed} killed with SIGKILL, store present in {written}, "
          f"{len(failures)} failures")
    for f in failures[:10]:
        print("  " + f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Jobtown side by side with two other children's programs from Debian, Tux Paint and GCompris,
in one run on this machine, each in a real window of its own under Xvfb (OpenGL, where a
program uses it, is Mesa's on the CPU). Rounds interleave the programs; the table gives medians
and each program's ratio to Jobtown's. Every program is measured warm, as a child meets it the
second time: one round first that is not counted (its first run writes its configuration and
fills the caches), then the rounds, all with one home folder.

  memory at home   VmRSS of the process once its first screen has settled
  CPU at rest      utime + stime of the process (all threads) over a still first screen
  first frame      process start to the first pixel on the screen that is not black (the bare
                   SDL program of bench/bare_sdl.cpp is the yardstick: one picture, then nothing)
  installed        Jobtown: the program (stripped, as a package would hold it) and its asset
                   folder; the others: their own Debian packages (Installed-Size), Tux Paint's
                   stamps included; shared libraries (SDL, Qt) are counted for nobody

Usage: bench/peers.py [--rounds 7] [--settle 8] [--window 10] [--program build/jobtown]
                      [--also LABEL=PROGRAM] [--no-install]
Installs the peers (with apt-get, as root, their Depends and what they need to draw
themselves: GCompris's icons are SVG, which Qt reads only with libqt5svg5) when they are missing,
unless --no-install is given; a program that is not there is left out of the table.
"""

import argparse
import ctypes
import ctypes.util
import os
import shutil
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SCREEN = (1600, 900)
# GCompris takes far longer than the others to reach its still first screen.
SETTLE = {"GCompris": 20.0}
# Each peer's packages: what is installed (Depends come along), and what its size counts.
INSTALL = ["tuxpaint", "gcompris-qt", "libqt5svg5"]
SIZE = {"Tux Paint": ["tuxpaint", "tuxpaint-data", "tuxpaint-plugins-default", "tuxpaint-stamps-default"],
        "GCompris": ["gcompris-qt", "gcompris-qt-data"]}


class Screen:
    """Reads the whole root window of a display through Xlib, to see when anything is drawn."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.c_void_p
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage = None
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise SystemExit(f"peers: cannot open display {display}")
        self.root = self.x.XDefaultRootWindow(self.dpy)

    def drawn(self):
        # XImage: width, height, xoffset, format, data (a char*), ... ; the data starts 16 bytes in.
        img = self.x.XGetImage(self.dpy, self.root, 0, 0, SCREEN[0], SCREEN[1], 0xFFFFFFFF, 2)
        if not img:
            return False
        data_ptr = ctypes.c_void_p.from_address(img + 16).value
        size = SCREEN[0] * SCREEN[1] * 4
        data = ctypes.string_at(data_ptr, size)
        # XDestroyImage is a macro; the image's own destroy function is its first function pointer.
        destroy = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)(ctypes.c_void_p.from_address(img + 96).value)
        destroy(img)
        return data.count(0) < size


def ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def rss_mib(pid, field="VmRSS"):
    """A memory figure of /proc/PID/status in MiB (VmRSS now, VmHWM the most it ever held)."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    return 0.0


def package_mb(packages):
    total = 0
    for p in packages:
        r = subprocess.run(["dpkg-query", "-W", "-f=${Installed-Size}", p], capture_output=True, text=True)
        if r.returncode == 0 and r.stdout.strip():
            total += int(r.stdout.strip())  # KiB
    return total * 1024 / 1e6


def jobtown_mb(program, work):
    stripped = os.path.join(work, "jobtown.stripped")
    subprocess.run(["strip", "-o", stripped, program], check=True)
    total = os.path.getsize(stripped)
    for dirpath, _, files in os.walk(os.path.join(os.path.dirname(program), "JobtownResources")):
        total += sum(os.path.getsize(os.path.join(dirpath, f)) for f in files)
    return total / 1e6


def installed(package):
    r = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package], capture_output=True, text=True)
    return r.returncode == 0 and r.stdout.strip().endswith(" installed")


def find(program):
    return shutil.which(program) or next((p for p in (f"/usr/games/{program}",) if os.path.exists(p)), None)


def one_round(name, cmd, env, screen, settle, window):
    settle = SETTLE.get(name, settle)
    hz = os.sysconf("SC_CLK_TCK")
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         stdin=subprocess.DEVNULL)
    first = None
    while time.perf_counter() - t0 < 20:
        if screen.drawn():
            first = time.perf_counter() - t0
            break
        if p.poll() is not None:
            break
        time.sleep(0.002)
    time.sleep(max(0.0, settle - (time.perf_counter() - t0)))
    if p.poll() is not None:
        raise SystemExit(f"peers: {name} ended early")
    mem = rss_mib(p.pid)
    a = ticks(p.pid)
    time.sleep(window)
    b = ticks(p.pid)
    p.terminate()
    try:
        p.wait(5)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    time.sleep(0.5)  # the screen goes black again before the next program
    return {"mem": mem, "cpu": (b - a) / hz / window * 100, "first": first}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--settle", type=float, default=8.0)
    ap.add_argument("--window", type=float, default=10.0)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "jobtown"))
    ap.add_argument("--no-install", action="store_true")
    ap.add_argument("--also", action="append", default=[], metavar="LABEL=PROGRAM",
                    help="another build of Jobtown in the same run (with its asset folder beside it)")
    a = ap.parse_args()

    missing = [p for p in INSTALL if not installed(p)]
    if not a.no_install and missing:
        if os.geteuid() == 0:
            env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
            subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", *missing], env=env,
                           check=False, stdout=subprocess.DEVNULL)
        else:
            print(f"peers: not root, so these are not installed: {' '.join(missing)}")
    missing = [p for p in INSTALL if not installed(p)]
    if missing:
        print(f"peers: missing {' '.join(missing)}: the peers may not draw themselves fully")

    display = next(f":{n}" for n in range(150, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-br", "-nolisten",
                             "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    work = tempfile.mkdtemp()
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"):
                break
            time.sleep(0.05)
        screen = Screen(display)
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", HOME=home, XDG_CONFIG_HOME=home,
                   XDG_DATA_HOME=home, QT_QPA_PLATFORM="xcb")
        env.pop("SDL_VIDEODRIVER", None)
        env.pop("SDL_RENDER_DRIVER", None)
        programs = {"Jobtown": ([a.program, "--store", os.path.join(work, "store.json"), "--seed", "1"],
                                jobtown_mb(a.program, work))}
        for extra in a.also:
            label, program = extra.split("=", 1)
            programs[label] = ([program, "--store", os.path.join(work, label + ".json"), "--seed", "1"],
                               jobtown_mb(program, work))
        bare = os.path.join(os.path.dirname(a.program), "bench", "jt_bare_sdl")
        if os.path.exists(bare):
            picture = os.path.join(os.path.dirname(a.program), "JobtownResources", "images", "common", "kestrelapps.png")
            programs["bare SDL program, one picture"] = ([bare, picture, "--hold"], 0.0)
        if find("tuxpaint"):
            programs["Tux Paint"] = ([find("tuxpaint"), "--windowed", "--nosound", "--1366x768"],
                                     package_mb(SIZE["Tux Paint"]))
        if find("gcompris-qt"):
            programs["GCompris"] = ([find("gcompris-qt"), "--window", "--mute"], package_mb(SIZE["GCompris"]))
        # The round that is not counted: every program's first start in this home.
        for name, (cmd, _) in programs.items():
            one_round(name, cmd, env, screen, a.settle, 1.0)
        results = {k: [] for k in programs}
        for _ in range(a.rounds):
            for name, (cmd, _) in programs.items():
                results[name].append(one_round(name, cmd, env, screen, a.settle, a.window))
        print(f"{a.rounds} rounds after one not counted, medians; Xvfb {SCREEN[0]}x{SCREEN[1]}, "
              f"{a.settle:.0f} s to settle, CPU over {a.window:.0f} s; x: the program's figure over Jobtown's")
        print("| program | memory at home (MiB) | CPU at rest (% of a core) | first frame (s) | installed (MB) |")
        print("|---|---|---|---|---|")

        def medians(rows):
            firsts = [r["first"] for r in rows if r["first"] is not None]
            return {"mem": statistics.median(r["mem"] for r in rows), "cpu": statistics.median(r["cpu"] for r in rows),
                    "first": statistics.median(firsts) if firsts else None}

        ours = medians(results["Jobtown"])
        ours["size"] = programs["Jobtown"][1]

        def cell(value, mine, digits):
            if value is None:
                return "—"
            ratio = f" ({value / mine:.2f}x)" if mine and value else ""
            return f"{value:.{digits}f}{ratio}"

        for name, rows in results.items():
            m = medians(rows)
            size = programs[name][1]
            print(f"| {name} | {cell(m['mem'], ours['mem'], 0)} | {cell(m['cpu'], ours['cpu'], 2)} | "
                  f"{cell(m['first'], ours['first'], 3)} | {cell(size, ours['size'], 1) if size else '—'} |")
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Two figures of the real program that a micro-benchmark cannot give:
#   1. start-up: process start to the first presented frame, through a script run whose only
#      command is `shot` (target 0.12 s);
#   2. rest: CPU use while a static screen (the home screen) is shown in a real window under
#      Xvfb, from /proc/PID/stat over 10 s (target < 1 %).
# Usage: bench/measure.sh [path/to/jobtown] [runs]   (defaults: build/jobtown, 10)
# Needs: xvfb (Debian package) for the second figure.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${1:-$here/build/jobtown}"
runs="${2:-10}"
[[ -x "$bin" ]] || { echo "measure.sh: no program at $bin (build it first)" >&2; exit 2; }

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
finish() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

now_ns() { date +%s%N; }

# --- 1. start-up ---------------------------------------------------------------------------------
printf 'shot %s/first.png\nquit\n' "$work" > "$work/first.script"
times=()
for ((i = 0; i < runs; i++)); do
  rm -f "$work/first.png" "$work/store.json"
  t0=$(now_ns)
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$bin" --script "$work/first.script" --store "$work/store.json" --seed 1 > /dev/null
  t1=$(now_ns)
  [[ -s "$work/first.png" ]] || { echo "measure.sh: the run wrote no frame" >&2; exit 1; }
  times+=($(( (t1 - t0) / 1000 )))
done
printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$runs" '
  { v[NR] = $1; sum += $1 }
  END {
    med = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "start to first frame (%d runs): min %.3f s, median %.3f s, mean %.3f s (target 0.12 s)\n",
           runs, v[1] / 1e6, med / 1e6, sum / NR / 1e6
  }'

# --- 2. CPU while a static screen is shown ------------------------------------------------------
if ! command -v Xvfb > /dev/null; then
  echo "CPU at rest: skipped (no Xvfb; apt-get install xvfb)"
  exit 0
fi
display=""
for n in $(seq 90 140); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=":$n"; break; fi
done
[[ -n "$display" ]] || { echo "measure.sh: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1600x900x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done

ticks() {  # utime + stime of a process, in clock ticks (fields 14 and 15 of its stat line)
  sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}
DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  "$bin" --store "$work/store.json" --seed 1 > "$work/app.log" 2>&1 &
app_pid=$!
settle=5   # the splash (2 s) and the home screen's entry have played out
window=10
sleep "$settle"
kill -0 "$app_pid" 2>/dev/null || { echo "measure.sh: the program ended early" >&2; cat "$work/app.log" >&2; exit 1; }
a=$(ticks "$app_pid")
sleep "$window"
b=$(ticks "$app_pid")
hz=$(getconf CLK_TCK)
awk -v a="$a" -v b="$b" -v hz="$hz" -v w="$window" -v s="$settle" 'BEGIN {
  printf "CPU at rest on the home screen: %.2f %% of one core over %d s, after %d s to settle (target < 1 %%)\n",
         (b - a) / hz / w * 100, w, s }'

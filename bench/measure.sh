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
# The program runs the script from a pipe and answers `ok N` once command N is done, with its file
# written, so the time to the first `ok` is start to first frame (drawn, presented and saved as
# PNG). A second `shot` right after costs one draw and one PNG write: start-up less that is the
# start-up alone.
firsts=()
seconds=()
for ((i = 0; i < runs; i++)); do
  rm -f "$work"/shot*.png "$work/store.json"
  t0=$(now_ns)
  coproc APP { SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    exec "$bin" --script - --store "$work/store.json" --seed 1; }
  echo "shot $work/shot1.png" >&"${APP[1]}"
  read -r -t 30 _ <&"${APP[0]}"
  t1=$(now_ns)
  echo "shot $work/shot2.png" >&"${APP[1]}"
  read -r -t 30 _ <&"${APP[0]}"
  t2=$(now_ns)
  echo quit >&"${APP[1]}"
  wait "$APP_PID"
  [[ -s "$work/shot1.png" ]] || { echo "measure.sh: the run wrote no frame" >&2; exit 1; }
  firsts+=($(( (t1 - t0) / 1000 )))
  seconds+=($(( (t2 - t1) / 1000 )))
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
minimum() { printf '%s\n' "$@" | sort -n | head -1; }
f_med=$(median "${firsts[@]}"); f_min=$(minimum "${firsts[@]}"); s_med=$(median "${seconds[@]}")
awk -v fm="$f_med" -v fn="$f_min" -v sm="$s_med" -v runs="$runs" 'BEGIN {
  printf "start to first frame (%d runs): median %.3f s, min %.3f s (target 0.12 s)\n", runs, fm / 1e6, fn / 1e6
  printf "  of which one draw + PNG write (a second shot): median %.3f s; start-up without it: %.3f s\n",
         sm / 1e6, (fm - sm) / 1e6 }'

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

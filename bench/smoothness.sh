#!/usr/bin/env bash
# The longest frame from launch through Play into a game and back to the home screen, drawing
# every frame (target: at most 50 ms, so no scene change or preload is seen to stall).
# Usage: bench/smoothness.sh [path/to/jobtown]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${1:-$here/build/jobtown}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/play.txt" <<SCRIPT
wait 3
tap 886 92
wait 6
tap 60 708
wait 2
frames $work/frames.json
quit
SCRIPT
"$bin" --script "$work/play.txt" --store "$work/store.json" --draw-every-frame --seed 1 >/dev/null
python3 - "$work/frames.json" <<'PY'
import json, sys
frames = json.load(open(sys.argv[1]))
worst = max(frames, key=lambda f: f["updateMs"] + f["drawMs"])
total = [f["updateMs"] + f["drawMs"] for f in frames]
total.sort()
print(f"{len(frames)} frames; longest {worst['updateMs'] + worst['drawMs']:.1f} ms at {worst['time']:.2f} s "
      f"(update {worst['updateMs']:.1f} ms, draw {worst['drawMs']:.1f} ms); "
      f"median {total[len(total)//2]:.1f} ms; 99th percentile {total[int(len(total)*0.99)]:.1f} ms (target <= 50 ms)")
PY

#!/usr/bin/env bash
# What a player feels at the changes of screen: the whole game played by its script with frame
# statistics on, and at each of its screen changes the longest whole frame around it (input, update
# and draw), as a ratio of one frame at 60 Hz (16.7 ms): 1.00x or less drops no frame.
#   bench/screen_changes.sh [BUILD_DIR] [headless|window|both]     (default build/release, headless)
# The window run follows real time (about nine and a half minutes) on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
modes=${2:-headless}
[ "$modes" = both ] && modes="headless window"
[ -x "$build/tessaloo" ] || { echo "screen_changes: build $build first (cmake --preset release && cmake --build --preset release)" >&2; exit 1; }
here=$PWD/tests/acceptance
. "$here/display.sh"
scratch_folder
export SDL_AUDIODRIVER=dummy

for mode in $modes; do
  out=$work/$mode
  mkdir -p "$out"
  run=("$build/tessaloo" --ads off --seed 5 --data "$out/data" --gallery "$out/gallery"
       --script "$here/scripts/whole-game.txt" --shots "$out" --frame-stats "$out/stats.json")
  if [ "$mode" = window ]; then
    [ -n "${display:-}" ] || start_display "$work" "$build/tessaloo"
    DISPLAY=$display SDL_VIDEODRIVER=x11 LD_PRELOAD=$window_preload timeout 1500 "${run[@]}" 2>"$out/run.err" ||
      fail "the window run did not end well"
  else
    SDL_VIDEODRIVER=dummy timeout 600 "${run[@]}" --headless 2>"$out/run.err" || fail "the headless run did not end well"
  fi
  python3 - "$mode" "$out/stats.json" <<'PY'
import json, statistics, sys
mode, path = sys.argv[1], sys.argv[2]
stats = json.load(open(path))
frame = 1000 / 60
changes = stats["changes"]
longest = [c["longest_ms"] for c in changes]
print(f"{mode} ({stats['renderer']}): {len(changes)} screen changes; longest frame at a change: "
      f"median {statistics.median(longest) / frame:.2f}x, worst {max(longest) / frame:.2f}x of 16.7 ms; "
      f"{sum(ms > frame for ms in longest)} of them drop a frame")
for c in sorted(changes, key=lambda c: -c["longest_ms"])[:5]:
    print(f"    {c['longest_ms'] / frame:5.2f}x  {c['longest_ms']:6.1f} ms  {c['from']} -> {c['to']}")
PY
done

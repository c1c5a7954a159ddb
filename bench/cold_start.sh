#!/usr/bin/env bash
# Whole runs, side by side in one go:
#   - cold start of `tessaloo --headless` to its first drawn frame, against a bare SDL program that
#     opens a software renderer and presents one frame (the target: at most 3x);
#   - peak resident memory of the launch flow (policy, splash, main menu, play, level map, level 1).
#   bench/cold_start.sh [BUILD_DIR]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
bash scripts/deps.sh hyperfine time
[ -x "$build/tessaloo" ] && [ -x "$build/bench/bare_sdl_frame" ] || {
  echo "cold_start: build $build first (cmake --preset release && cmake --build --preset release)" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# The first frame: one shot as soon as the game runs, then quit.
printf 'shot first.png\nquit\n' >"$work/first.txt"
hyperfine --warmup 2 --runs 15 --export-json "$work/cold.json" \
  -n bare_sdl "$build/bench/bare_sdl_frame" \
  -n tessaloo "$build/tessaloo --headless --seed 1 --data $work/data --shots $work --script $work/first.txt"
python3 - "$work/cold.json" <<'PY'
import json, sys
runs = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
ratio = runs["tessaloo"] / runs["bare_sdl"]
print(f"cold start to the first frame: tessaloo {runs['tessaloo']*1000:.1f} ms, bare SDL {runs['bare_sdl']*1000:.1f} ms, ratio {ratio:.2f}x (target <= 3x)")
PY

# The launch flow, measured whole.
cat >"$work/flow.txt" <<'SCRIPT'
at 9 tap @playButtonAnimation.csb
at 11.5 tap @bg/Button1
at 15 quit
SCRIPT
/usr/bin/time -v "$build/tessaloo" --headless --seed 1 --data "$work/data2" --script "$work/flow.txt" \
  --trace "$work/flow.jsonl" 2>"$work/time.txt" >/dev/null
grep -E "Maximum resident set size|Elapsed \(wall clock\)" "$work/time.txt"
grep -o '"class":"[A-Za-z]*"' "$work/flow.jsonl" | tr '\n' ' '; echo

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

# One frame, then out: the run ends right after the first drawn frame.
one_frame=(--headless --seed 1 --seconds 0.0167)
hyperfine -N --warmup 3 --runs 30 --export-json "$work/cold.json" \
  -n bare_sdl "$build/bench/bare_sdl_frame" \
  -n tessaloo "$build/tessaloo ${one_frame[*]} --data $work/data"
python3 - "$work/cold.json" <<'PY'
import json, sys
runs = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
ratio = runs["tessaloo"] / runs["bare_sdl"]
print(f"cold start to the first frame: tessaloo {runs['tessaloo']*1000:.1f} ms, bare SDL {runs['bare_sdl']*1000:.1f} ms, ratio {ratio:.2f}x (target <= 3x)")
PY

# From exec to the first frame on the surface (teardown not counted), the same way for both.
python3 - "$build" "$work" "${one_frame[@]}" <<'PY'
import os, statistics, subprocess, sys, time
build, work, one_frame = sys.argv[1], sys.argv[2], sys.argv[3:]
env = dict(os.environ, TESSALOO_REPORT_FIRST_FRAME="1")
def first_frame(cmd):
    t0 = time.time_ns()
    err = subprocess.run(cmd, env=env, capture_output=True, text=True).stderr
    line = next(l for l in err.splitlines() if l.startswith("first-frame-at-ns "))
    return (int(line.split()[1]) - t0) / 1e6
runs = {
    "bare_sdl": [build + "/bench/bare_sdl_frame"],
    "tessaloo": [build + "/tessaloo", *one_frame, "--data", work + "/data3"],
}
ms = {name: statistics.median(first_frame(cmd) for _ in range(15)) for name, cmd in runs.items()}
print(f"exec to the first frame (median of 15): tessaloo {ms['tessaloo']:.1f} ms, bare SDL {ms['bare_sdl']:.1f} ms, "
      f"ratio {ms['tessaloo'] / ms['bare_sdl']:.2f}x (target <= 3x)")
PY

# The launch flow, measured whole.
cat >"$work/flow.txt" <<'SCRIPT'
at 8 tap @modal/btnOk
at 9 tap @playButtonAnimation.csb
at 11.5 tap @bg/Button1
at 15 quit
SCRIPT
/usr/bin/time -v "$build/tessaloo" --headless --seed 1 --data "$work/data2" --script "$work/flow.txt" \
  --trace "$work/flow.jsonl" 2>"$work/time.txt" >/dev/null
grep -E "Maximum resident set size|Elapsed \(wall clock\)" "$work/time.txt"
grep -o '"class":"[A-Za-z]*"' "$work/flow.jsonl" | tr '\n' ' '; echo

#!/usr/bin/env bash
# The whole game played by the real program, from the launch through all ten levels to the photo and
# its copy in the gallery: every screen in order, every selector matched, nothing missing, and each
# screen's shot like its golden reference. Headless, or in a window on a virtual display. The frame
# statistics of the run are printed at the end (per screen: median, p99; the longest frame at each
# change of screen).
#
#   whole_game.sh TESSALOO PYTHON headless|window|refresh [OUT_DIR [SCREEN ...]]
#
# OUT_DIR keeps the shots, the trace and the frame statistics (and a failed comparison's images).
# "refresh" plays it headless and writes the golden references anew from its shots, for when a change
# of the art is meant (then look at `git diff tests/acceptance/golden`); with SCREEN names, only those.
set -euo pipefail
bin=$1
python=$2
mode=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/display.sh"
scratch_folder
out=${4:-$work/out}
rm -rf "${out:?}"
mkdir -p "$out"
trace=$out/trace.jsonl
on_failure() { echo "--- trace"; tail -40 "$trace" 2>/dev/null || true; }

run=("$bin" --ads off --seed 5 --data "$work/data" --gallery "$work/gallery" --script "$here/scripts/whole-game.txt"
     --trace "$trace" --shots "$out")
if [ "$mode" = window ]; then
  run+=(--frame-stats "$out/frame-stats.json")
  start_display "$work" "$bin"
  DISPLAY=$display SDL_VIDEODRIVER=x11 LD_PRELOAD=$window_preload timeout 1500 "${run[@]}" 2>"$work/run.err" ||
    fail "the window run did not end well"
else
  timeout 1500 "${run[@]}" --headless 2>"$work/run.err" || fail "the run did not end well"
fi

order=$(screens_in "$trace")
expected=$(grep -v '^#' "$here/whole-game-screens.txt" | tr '\n' ' ')
[ "$order" = "$expected" ] || fail "screens: $order"
all_found "$trace"
if grep -q '"arrived":false' "$trace"; then fail "a screen never came: $(grep '"arrived":false' "$trace")"; fi

# The park's photo and the one saved from the photo scene: the file and its copy in the gallery.
photo=$work/data/GalleryImageName.png
[ -s "$photo" ] || fail "no photo in the writable folder"
saved=""
for copy in "$work"/gallery/*.png; do cmp -s "$photo" "$copy" && saved=$copy; done
[ -n "$saved" ] || fail "the gallery has no copy of the last photo"

refs=$here/golden/screens.txt
if [ "$mode" = refresh ]; then
  "$python" -B "$here/golden.py" refresh "$out" "$refs" "${@:5}" || fail "the references could not be written"
  echo "golden references refreshed: $refs"
  exit 0
fi
# A window's frames fall on real time, so it is held to the window's looser limit for a single cell.
limits=()
[ "$mode" = window ] && limits=(--cell-limit 96)
"$python" -B "$here/golden.py" check "${limits[@]}" "$out" "$refs" "$out/golden-failures" ||
  fail "a screen does not look like its reference (images in $out/golden-failures)"

[ "$mode" = window ] && "$python" -B - "$out/frame-stats.json" <<'PY'
import json, sys
stats = json.load(open(sys.argv[1]))
print("frame statistics (%s, %s renderer), ms of update + draw:" % (stats["mode"], stats["renderer"]))
for s in stats["screens"]:
    print("  %-34s frames %6d  median %7.3f  p99 %7.3f  max %8.3f" % (s["screen"], s["frames"], s["median_ms"], s["p99_ms"], s["max_ms"]))
longest = {}
for c in stats["changes"]:
    longest[c["to"]] = max(longest.get(c["to"], 0), c["longest_ms"])
print("  longest frame around a change, by the screen changed to:")
for screen, ms in longest.items():
    print("  %-34s %8.3f" % (screen, ms))
PY
echo "the whole game ($mode): ok"

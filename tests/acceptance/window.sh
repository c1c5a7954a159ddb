#!/usr/bin/env bash
# The real program in a window, on a virtual X display (Xvfb) with the GPU renderer SDL picks there
# (Mesa's "opengl"): the launch flow played into level 1 by script gives the screenshots a headless run
# gives at the same moments, within a tolerance (compare_shots.py; on failure the actual, expected and
# difference images are kept in OUT_DIR). Its frame stats name the window and its renderer, and
# SIGTERM ends a window run cleanly too.
#
#   window.sh TESSALOO PYTHON OUT_DIR
set -euo pipefail
bin=$1
python=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=""
run_pid=""
cleanup() {
  [ -n "$run_pid" ] && kill -KILL "$run_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.err "$work"/xvfb.log; do [ -f "$f" ] && { echo "--- $f"; tail -50 "$f"; }; done
  exit 1
}
rm -rf "$out"

. "$here/display.sh"
start_display "$work" "$bin"

# The launch flow's input, with shots at moments away from any change on screen.
{
  grep -v '^quit' "$here/scripts/launch-flow.txt"
  cat <<'SCRIPT'
at 7.5 shot menu.png
at 11 shot map.png
at 14 shot level1-loading.png
at 16.5 shot level1-ad.png
quit
SCRIPT
} >"$work/flow.txt"
shots="menu map level1-loading level1-ad"

SDL_VIDEODRIVER=dummy "$bin" --headless --seed 3 --data "$work/headless-data" --script "$work/flow.txt" \
  --trace "$work/headless.jsonl" --shots "$work/headless" 2>"$work/headless.err" || fail "the headless run did not end well"
DISPLAY=$display SDL_VIDEODRIVER=x11 LD_PRELOAD=$window_preload timeout 120 "$bin" --seed 3 --data "$work/window-data" --script "$work/flow.txt" \
  --trace "$work/window.jsonl" --shots "$work/window" --frame-stats "$work/window-stats.json" 2>"$work/window.err" \
  || fail "the window run did not end well"

grep -q 'window renderer: .*(accelerated)' "$work/window.err" || fail "the window did not get a GPU renderer"
order() { grep -o '"event":"scene","class":"[A-Za-z]*"' "$1" | sed 's/.*"class":"//; s/"//' | tr '\n' ' '; }
[ "$(order "$work/window.jsonl")" = "Policy Splash MainMenu GamePlaySceneSelection GamePlayScenePlaying " ] \
  || fail "window screens in order: $(order "$work/window.jsonl")"
[ "$(order "$work/window.jsonl")" = "$(order "$work/headless.jsonl")" ] || fail "the headless run went elsewhere"
"$python" -B - "$work/window-stats.json" <<'PY' || fail "the window's frame stats"
import json, sys
stats = json.load(open(sys.argv[1]))
assert stats["mode"] == "window" and stats["renderer"] == "opengl", (stats["mode"], stats["renderer"])
screens = [s["screen"] for s in stats["screens"]]
assert screens == ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection", "GamePlayScenePlaying"], screens
assert [(c["from"], c["to"]) for c in stats["changes"]] == list(zip(screens, screens[1:])), stats["changes"]
for s in stats["screens"]:
    assert s["frames"] > 0 and 0 <= s["median_ms"] <= s["p99_ms"] <= s["max_ms"], s
PY

status=0
for shot in $shots; do
  grep -q "\"event\":\"shot\",\"file\":\"[^\"]*/$shot.png\",\"ok\":true" "$work/window.jsonl" || fail "no window shot $shot"
  "$python" -B "$here/compare_shots.py" "$work/window/$shot.png" "$work/headless/$shot.png" "$out" || status=1
done
[ $status -eq 0 ] || fail "the window does not show what the headless run shows"

# SIGTERM in the window: the run ends at once and cleanly, settings written.
DISPLAY=$display SDL_VIDEODRIVER=x11 LD_PRELOAD=$window_preload "$bin" --seed 3 --data "$work/term-data" --trace "$work/term.jsonl" \
  2>"$work/term.err" &
run_pid=$!
for _ in $(seq 300); do
  grep -q '"class":"MainMenu"' "$work/term.jsonl" 2>/dev/null && break
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q '"class":"MainMenu"' "$work/term.jsonl" || fail "the window run did not reach the main menu"
kill -TERM "$run_pid"
for _ in $(seq 200); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$run_pid" 2>/dev/null && fail "the window run went on after SIGTERM"
wait "$run_pid" && term=0 || term=$?
run_pid=""
[ "$term" = 143 ] || fail "the window run ended with $term after SIGTERM, not 143"
grep -q '"event":"stopped","signal":"SIGTERM"' "$work/term.jsonl" || fail "no stop in the window's trace"
"$python" -B -c 'import json, sys; assert "isOnMain" in json.dumps(json.load(open(sys.argv[1])))' \
  "$work/term-data/settings.json" || fail "the window's settings were not written whole"
echo "window: ok"

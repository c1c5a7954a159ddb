#!/usr/bin/env bash
# Back, then "yes" on the exit panel, ends the game cleanly on each kind of screen that has the panel
# (the main menu's own, the level map, an activity, the photo scene): the run, set to last a day of
# game time, exits with status 0 within a few seconds, and its settings are on disk as it left them:
# the trace shows the open panel closing the touch gate, and the file is whole, parses and says so.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Screen, then the Back presses that open its exit panel: on the main menu the first Back puts the
# privacy panel away. The spa puts up no interstitial, whose own close would take the first Back.
screens=(
  "MainMenu 2"
  "GamePlaySceneSelection 1"
  "GamePlaySceneSpa 1"
  "GamePlaySceneSnapShot 1"
)

quit_from() {
  local screen=$1 backs=$2 dir="$work/$1"
  mkdir -p "$dir"
  fail() { echo "FAIL ($screen): $*"; echo "--- trace"; grep -v '"event":"setting"' "$dir/trace.jsonl" || true;
           echo "--- stderr"; cat "$dir/stderr.txt"; exit 1; }
  {
    for i in $(seq "$backs"); do echo "at $i key back"; done
    echo "at $((backs + 1)) tap @exitMenu/text/yes"
  } >"$dir/script.txt"
  # At most 20 s of real time: a run that "yes" did not end goes on for its day and is killed.
  local status=0
  timeout -s KILL 20 "$bin" --headless --seconds 86400 --seed 5 --start "$screen" --data "$dir/data" \
    --script "$dir/script.txt" --trace "$dir/trace.jsonl" --shots "$dir/shots" 2>"$dir/stderr.txt" || status=$?
  [ "$status" = 137 ] && fail "the run went on after yes"
  [ "$status" = 0 ] || fail "exit status $status, not 0"
  grep -q "\"event\":\"scene\",\"class\":\"$screen\"" "$dir/trace.jsonl" || fail "did not open on $screen"
  grep -q '"event":"unmatched"' "$dir/trace.jsonl" && fail "the yes button was not found"
  ls "$dir/data" | grep -q '\.tmp-' && fail "a settings write was left half done"
  python3 -B - "$dir/trace.jsonl" "$dir/data/settings.json" "$backs" <<'PY' || fail "the trace or the settings file disagree with a clean yes (see above)"
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
backs = int(sys.argv[3])
keys = [i for i, e in enumerate(events) if e["event"] == "key"]
taps = [i for i, e in enumerate(events) if e["event"] == "tap"]
assert len(keys) == backs and len(taps) == 1, (keys, taps)
x, y = events[taps[0]]["at"]
assert 0 < x < 640 and 0 < y < 960, ("yes is out of reach", x, y)
# The panel's Back closed the touch gate, and nothing opened it again before yes.
gate = [e["value"] for e in events[keys[-1]:] if e["event"] == "setting" and e["key"] == "touchState"]
assert gate and gate[-1] is False, gate
# The game stopped at the tap: nothing of it ran afterwards.
assert all(e["frame"] == events[taps[0]]["frame"] for e in events[taps[0]:]), events[taps[0]:]
settings = json.load(open(sys.argv[2]))
for key in ("useCase", "KSound", "touchState"):
    assert key in settings, key
assert settings["touchState"] is False, "the file was written before the panel opened"
PY
  echo "$screen: Back, yes, status 0, settings written"
}

for entry in "${screens[@]}"; do
  # shellcheck disable=SC2086
  quit_from $entry
done
echo "back quits: ok"

#!/usr/bin/env bash
# Home pressed a moment before each drive's car steps (tests/acceptance/scripts/leaving.txt), played by
# the real program headless or in a window: each time the level map comes back with its three ambience
# loops, and from the home press on nothing of the drive is heard: no car, no horn, no stop-all that
# would silence the map.
#
#   leaving.sh TESSALOO PYTHON headless|window
set -euo pipefail
bin=$1
python=$2
mode=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/display.sh"
scratch_folder
args=(--ads off --seed 5 --start GamePlaySceneSelection --data "$work/data"
      --script "$here/scripts/leaving.txt" --trace "$work/trace.jsonl" --shots "$work")
play_game "$mode" "$work" "$bin" "$work/run.err" "${args[@]}" || fail "the run did not end well"
"$python" -B - "$work/trace.jsonl" <<'PY' || fail "a drive was heard after home"
import json, sys

events = [json.loads(line) for line in open(sys.argv[1])]
problems = []
if any(e["event"] in ("unmatched", "missing-asset", "missing-node") for e in events):
    problems.append("a selector or an asset missing")
scenes = [e["class"] for e in events if e["event"] == "scene"]
expected = ["GamePlaySceneSelection", "GamePlaySceneGoingShop", "GamePlaySceneSelection",
            "GamePlaySceneGoingForCakeShop", "GamePlaySceneSelection", "GamePlaySceneGoingForSpa",
            "GamePlaySceneSelection"]
if scenes != expected:
    problems.append("screens: %s" % scenes)
# Effect ids by file, so a stop can be named.
files = {e["id"]: e["file"] for e in events if e["event"] == "sound"}
drive = None
for i, e in enumerate(events):
    if e["event"] == "scene":
        drive = e["class"] if e["class"] != "GamePlaySceneSelection" else None
    if e["event"] == "tap" and drive:
        # Home on a drive: what the game does from here until the next tap on the map.
        after = []
        for later in events[i + 1:]:
            if later["event"] == "tap":
                break
            after.append(later)
        # The press itself stops every sound and the map's loops start in the same frame; from the
        # map's first loop on, nothing may stop them or play the drive.
        loops = {}
        for later in after:
            if later["event"] == "sound" and later["file"].endswith(("car-run.mp3", "CarHornSound.mp3", "spa-popup.mp3")):
                problems.append("%s: %s at %.2f s, after home" % (drive, later["file"], later["t"]))
            if later["event"] == "sound-stop-all" and loops:
                problems.append("%s: a stop-all at %.2f s, after home" % (drive, later["t"]))
            if later["event"] == "sound" and later["loop"]:
                loops[len(loops) if later["id"] == 0 else later["id"]] = later["file"]
            # Without an audio device every id is 0, and stops can't be told apart.
            if later["event"] == "sound-stop" and later["id"] != 0 and later["id"] in loops:
                problems.append("%s: the map's %s stopped at %.2f s" % (drive, loops.pop(later["id"]), later["t"]))
        names = sorted(f.rsplit("/", 1)[-1] for f in loops.values())
        if names != ["birds-sound.mp3", "butterfly-move.mp3", "merge-with-bg.mp3"]:
            problems.append("%s: the map's loops after home: %s" % (drive, names))
        drive = None
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
PY
echo "leaving the drives ($mode): ok"

#!/usr/bin/env bash
# --record in a window, replayed headless: a player's input (here a script's, pushed into the window
# as SDL's mouse and key events) is written as a script, and the headless run that plays it goes
# through the same screens, taps, keys and sounds at the same frames as the window did.
#
#   record_replay.sh TESSALOO PYTHON
set -euo pipefail
bin=$1
python=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/display.sh"
scratch_folder
start_display "$work" "$bin"

# Level 5 from the level map: taps, a rub of the sponge, a drag with two moves in one frame, Back
# twice (the exit panel in and out again), and the end of the run.
cat >"$work/player.txt" <<'SCRIPT'
at 0.5 tap @bg/Button5
at 8 tap @btn1
at 10 tap @btn2
at 14 down @Sponage1
rub 310 690 350 690 246
up
at 20 tap @btn3
at 22 key back
at 23.5 key back
at 24 down 100 100
at 24.1 move 110 100
at 24.1 move 120 100
move 130 100
up 130 100
at 25 quit
SCRIPT

options=(--ads off --seed 23 --start GamePlaySceneSelection)
DISPLAY=$display SDL_VIDEODRIVER=x11 LD_PRELOAD=$window_preload timeout 300 "$bin" "${options[@]}" \
  --data "$work/window-data" --script "$work/player.txt" --record "$work/bug.txt" --trace "$work/window.jsonl" \
  2>"$work/window.err" || fail "the window run did not end well"
[ -s "$work/bug.txt" ] || fail "no recording"
grep -q -- "--headless --seed 23 --start GamePlaySceneSelection --ads off --script bug.txt" "$work/bug.txt" ||
  fail "the recording does not say how to replay it: $(head -3 "$work/bug.txt")"
# The rub comes back as one line, the Back keys as keys, the end as a quit.
grep -qx "rub 310 690 350 690 246" "$work/bug.txt" || fail "the rub is not one line: $(grep -c move "$work/bug.txt") moves"
[ "$(grep -c '^at [0-9.]* key back$' "$work/bug.txt")" = 2 ] || fail "Back was not recorded twice"
grep -qx "at 25 quit" "$work/bug.txt" || fail "the recording does not end where the run did"

timeout 300 "$bin" --headless "${options[@]}" --data "$work/replay-data" --script "$work/bug.txt" \
  --trace "$work/replay.jsonl" 2>"$work/replay.err" || fail "the replay did not end well"
grep -q "bug.txt:[0-9]*:" "$work/replay.err" && fail "the recording has lines the reader refuses: $(grep bug.txt "$work/replay.err")"

"$python" - "$work/window.jsonl" "$work/replay.jsonl" <<'PY' || fail "the replay differs from the window"
import json, sys

def moments(path):
    seen = []
    for line in open(path):
        e = json.loads(line)
        kind = e["event"]
        if kind in ("scene", "down", "up", "key", "sound"):
            seen.append((e["frame"], kind, e.get("class") or e.get("at") or e.get("key") or e.get("file")))
    return seen

window, replay = moments(sys.argv[1]), moments(sys.argv[2])
scenes = [m[2] for m in window if m[1] == "scene"]
downs = [m for m in window if m[1] == "down"]
rubs = [m for m in window if m[1] == "sound" and m[2].endswith("rub-shampoo.mp3")]
if scenes[-2:] != ["GamePlaySceneSelection", "GamePlaySceneRoyalBath"] or len(downs) != 6 or len(rubs) != 6:
    sys.exit(f"the window run did not play as scripted: scenes {scenes}, {len(downs)} downs, {len(rubs)} rub sounds")
for i, (w, r) in enumerate(zip(window, replay)):
    if w != r:
        sys.exit(f"moment {i}: window {w}, replay {r}")
if len(window) != len(replay):
    sys.exit(f"{len(window)} moments in the window, {len(replay)} in the replay")
print(f"{len(window)} moments alike, the last at frame {window[-1][0]}")
PY
echo "record and replay: ok"

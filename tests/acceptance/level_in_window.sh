#!/usr/bin/env bash
# A level's script played in a window on a virtual display, as in its headless test: the screens in
# the order given, every selector matched, nothing missing, the level-up panel's sound at the end (the
# park's photo scene in its place).
#
#   level_in_window.sh TESSALOO SCRIPT SCREEN...
set -euo pipefail
bin=$1
script=$2
shift 2
expected="$* "
here=$(cd "$(dirname "$0")" && pwd)
. "$here/display.sh"
scratch_folder
start_display "$work" "$bin"
DISPLAY=$display SDL_VIDEODRIVER=x11 LD_PRELOAD=$window_preload timeout 300 "$bin" --ads off --seed 5 \
  --start GamePlaySceneSelection --data "$work/data" --script "$here/scripts/$script" --trace "$work/trace.jsonl" \
  --shots "$work" 2>"$work/run.err" || fail "the window run did not end well"
trace=$work/trace.jsonl
order=$(screens_in "$trace")
[ "$order" = "$expected" ] || fail "screens: $order"
all_found "$trace"
# Every level ends with its level-up panel but the last, which ends in the photo scene.
if [ "${*: -1}" != GamePlaySceneSnapShot ]; then
  grep -q '"file":"[^"]*/congratulation2.mp3"' "$trace" || fail "no level-up panel"
fi
echo "$script in a window: ok"

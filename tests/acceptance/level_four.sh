#!/usr/bin/env bash
# Level 4 played through by the real program, headless, from the level map to its level-up panel: the
# drive to the spa, which hands over to the face spa by itself, then both masks rubbed on, both washes,
# the hair and dark-spot removers twice each, by selectors, as QA would script it.
set -euo pipefail
bin=$1
scripts=$(cd "$(dirname "$0")" && pwd)/scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- trace"; tail -50 "$work/trace.jsonl"; echo "--- stderr"; tail -30 "$work/stderr.txt"; exit 1; }

# No ads: the interstitial is over at once and takes no taps.
"$bin" --headless --ads off --seed 5 --start GamePlaySceneSelection --data "$work/data" --script "$scripts/level-four.txt" \
  --trace "$work/trace.jsonl" --shots "$work" 2>"$work/stderr.txt" || fail "the run did not end well"
trace=$work/trace.jsonl
order=$(grep -o '"event":"scene","class":"[A-Za-z]*"' "$trace" | sed 's/.*"class":"//; s/"//' | tr '\n' ' ')
[ "$order" = "GamePlaySceneSelection GamePlaySceneGoingForSpa GamePlaySceneSpa " ] || fail "screens: $order"
grep -q '"event":"unmatched"' "$trace" && fail "a tap found nothing to tap: $(grep unmatched "$trace")"
grep -q '"event":"missing-asset"' "$trace" && fail "a missing asset"
# Each step's own sound, in the order the steps come, and the panel's at the end.
last=0
for sound in mask spreading_mask waterstr showerrun mosturizing-mask dark-circles dark-circles-remover spaat-last \
             congratulation2; do
  line=$(grep -n "\"event\":\"sound\",\"file\":\"sounds/$sound.mp3\"" "$trace" | head -1 | cut -d: -f1)
  [ -n "$line" ] || fail "no $sound"
  [ "$line" -gt "$last" ] || fail "$sound came before the step it belongs to"
  last=$line
done
# Both masks: the spreading sound six times each.
[ "$(grep -c '"file":"sounds/spreading_mask.mp3"' "$trace")" = 12 ] || fail "not twelve spreading sounds"
[ "$(grep -c '"file":"sounds/showerrun.mp3"' "$trace")" = 2 ] || fail "not two washes"
[ -s "$work/panel.png" ] || fail "no screenshot of the panel"
echo "level four: ok"

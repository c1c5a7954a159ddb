#!/usr/bin/env bash
# Level 1 played through by the real program, headless, from the level map to its level-up panel:
# the book, then the first three dresses, by selectors, as QA would script it.
set -euo pipefail
bin=$1
scripts=$(cd "$(dirname "$0")" && pwd)/scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- trace"; cat "$work/trace.jsonl"; echo "--- stderr"; cat "$work/stderr.txt"; exit 1; }

# No ads: the interstitial is over at once and takes no taps.
"$bin" --headless --ads off --seed 5 --start GamePlaySceneSelection --data "$work/data" --script "$scripts/level-one.txt" \
  --trace "$work/trace.jsonl" --shots "$work" 2>"$work/stderr.txt" || fail "the run did not end well"
order=$(grep -o '"event":"scene","class":"[A-Za-z]*"' "$work/trace.jsonl" | sed 's/.*"class":"//; s/"//' | tr '\n' ' ')
[ "$order" = "GamePlaySceneSelection GamePlayScenePlaying " ] || fail "screens: $order"
grep -q '"event":"unmatched"' "$work/trace.jsonl" && fail "a tap found nothing to tap"
for sound in when-employee-come playingprince-popup playing-on-dress dress-popup1 dress-popup2 dress-popup3 congratulation2; do
  grep -q "\"file\":\"[^\"]*$sound.mp3\"" "$work/trace.jsonl" || fail "no $sound"
done
# Bridge: the interstitial asked for and answered at once.
grep -q '"event":"bridge-out".*requestAdMobInterstitial' "$work/trace.jsonl" || fail "no interstitial request"
grep -q '"event":"missing-asset"' "$work/trace.jsonl" && fail "a missing asset"
[ -s "$work/panel.png" ] || fail "no screenshot of the panel"
echo "level one: ok"

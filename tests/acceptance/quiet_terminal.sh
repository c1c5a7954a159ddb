#!/usr/bin/env bash
# What a plain run prints: level 1 from the level map with the ads on sends the ad host its bridge
# messages (the trace has them all), and the terminal shows none of them, nor what the ad host did:
# only the refused script line; with --verbose each message is printed once, as sent, and the ad
# host's doings too.
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- stderr ($run)"; cat "$work/$run.err"; exit 1; }

# The level's own script, after a line the reader refuses.
{ echo "at nonsense tap 1 1"; cat "$here/scripts/level-one.txt"; } >"$work/level.txt"

for run in plain verbose; do
  extra=()
  [ "$run" = verbose ] && extra=(--verbose)
  "$bin" --headless --seed 5 --start GamePlaySceneSelection --data "$work/$run-data" --script "$work/level.txt" \
    --trace "$work/$run.jsonl" --shots "$work/$run-shots" "${extra[@]}" 2>"$work/$run.err" || fail "the run did not end well"
  grep -q "^$work/level.txt:1: at takes 0 to 86400 seconds" "$work/$run.err" || fail "the refused line was not printed"
  # The messages the game sent, one a line, as the trace records them.
  grep '"event":"bridge-out"' "$work/$run.jsonl" | sed 's/.*"message"://; s/}$//' >"$work/$run.sent"
  grep -q '^{"calling_method_name":"showAd"}$' "$work/$run.sent" || fail "the level showed no banner: nothing to keep quiet"
  grep -q '^{"calling_method_name":"loadAdMobInterstitial"' "$work/$run.sent" || fail "the level asked for no interstitial"
done

run=plain
if grep -q 'bridge\]' "$work/plain.err"; then fail "a plain run printed bridge messages"; fi
# Nor what the ad host did, nor the start: only what went wrong.
[ "$(grep -vc "^$work/level.txt:1: " "$work/plain.err")" = 0 ] || fail "a plain run printed more than the refused line"
grep -q '^\[ads\] interstitial shown' "$work/verbose.err" || fail "--verbose did not say the interstitial was shown"
run=verbose
sed -n 's/^\[bridge\] to platform: //p' "$work/verbose.err" >"$work/verbose.printed"
diff "$work/verbose.sent" "$work/verbose.printed" >"$work/diff.txt" || fail "--verbose did not print each message as sent: $(cat "$work/diff.txt")"
echo "quiet terminal: ok ($(wc -l <"$work/verbose.sent") messages, printed only with --verbose)"

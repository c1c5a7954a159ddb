#!/usr/bin/env bash
# The parental gate in the real program, headless: MORE FUN on the main menu asks a grown-up first;
# its X opens nothing; the numbers of the next question, tapped in order, open the store page, and the
# trace says so ("event":"gate" shown / refused / passed, then the "url"). With --parental-gate off
# (or TESSALOO_PARENTAL_GATE=off) the same tap opens the page at once; any other value is refused.
set -euo pipefail
bin=$1
scripts=$(cd "$(dirname "$0")" && pwd)/scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.jsonl "$work"/*.err; do [ -f "$f" ] && { echo "--- $f"; grep -v '"event":"setting"' "$f"; }; done; exit 1; }

"$bin" --headless --seed 5 --start MainMenu --ads off --data "$work/data" --script "$scripts/parental-gate.txt" \
  --trace "$work/gate.jsonl" --shots "$work" 2>"$work/gate.err" || fail "the run did not end well"
grep -q '"event":"unmatched"' "$work/gate.jsonl" && fail "a key of the gate was not found"
grep -q '"event":"missing-asset"' "$work/gate.jsonl" && fail "a missing asset"
grep -q '"event":"missing-node"' "$work/gate.jsonl" && fail "a missing node"
for shot in gate two-of-three; do [ -s "$work/$shot.png" ] || fail "no shot $shot.png"; done
python3 -B - "$work/gate.jsonl" <<'PY' || fail "the trace disagrees with a gate closed, then passed (see above)"
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
store = "market://search?q=pub:Quindle"
seen = [(e["event"], e.get("what"), e.get("url"), e.get("question", e.get("how"))) for e in events
        if e["event"] in ("gate", "url")]
assert seen == [
    ("gate", "shown", store, "983"),
    ("gate", "refused", store, "close"),
    ("gate", "shown", store, "517"),
    ("gate", "passed", store, None),
    ("url", None, store, None),
], seen
# The page opens on the third number's tap, not before.
taps = [e for e in events if e["event"] == "tap"]
passed = next(e for e in events if e.get("what") == "passed")
assert passed["frame"] == taps[-1]["frame"], (passed, taps[-1])
PY

# Switched off, by option or by environment: MORE FUN opens the page at once, no gate is shown.
printf 'at 2 tap @MoreFunAnimation.csb\nat 3 quit\n' >"$work/direct.txt"
for how in option env; do
  args=(--headless --seed 5 --start MainMenu --ads off --data "$work/data-$how" --script "$work/direct.txt"
        --trace "$work/$how.jsonl")
  if [ $how = option ]; then
    "$bin" "${args[@]}" --parental-gate off 2>"$work/$how.err" || fail "$how: the run did not end well"
  else
    TESSALOO_PARENTAL_GATE=off "$bin" "${args[@]}" 2>"$work/$how.err" || fail "$how: the run did not end well"
  fi
  grep -q '"event":"gate"' "$work/$how.jsonl" && fail "$how: a gate was shown with the gate off"
  [ "$(grep -c '"event":"url","url":"market://search?q=pub:Quindle"' "$work/$how.jsonl")" = 1 ] ||
    fail "$how: the store page did not open at once"
done

status=0
"$bin" --headless --parental-gate maybe --seconds 0 2>"$work/bad.err" || status=$?
[ "$status" = 2 ] || fail "--parental-gate maybe: status $status, not 2"
grep -q "parental-gate takes on or off, not 'maybe'" "$work/bad.err" || fail "--parental-gate maybe: $(cat "$work/bad.err")"
echo "parental gate: ok"

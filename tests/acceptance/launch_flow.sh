#!/usr/bin/env bash
# The real program from launch to level 1, as a player goes: policy, splash, main menu, play, level
# map, the first level button. Then the same launch against the sample promotion server: the main
# menu shows the featured app and the new-apps icon from the downloaded images.
set -euo pipefail
bin=$1
scripts=$(cd "$(dirname "$0")" && pwd)/scripts
assets=$2
server=$3
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.jsonl "$work"/*.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }

"$bin" --headless --seed 3 --data "$work/data" --script "$scripts/launch-flow.txt" --trace "$work/flow.jsonl" \
  --shots "$work" 2>"$work/flow.err" || fail "the run did not end well"
order=$(grep -o '"event":"scene","class":"[A-Za-z]*"' "$work/flow.jsonl" | sed 's/.*"class":"//; s/"//' | tr '\n' ' ')
[ "$order" = "Policy Splash MainMenu GamePlaySceneSelection GamePlayScenePlaying " ] || fail "screens in order: $order"
grep -q '"event":"bridge-out".*loadAdMobBanner' "$work/flow.jsonl" || fail "play did not ask for the banner"
grep -q '"event":"missing-asset"' "$work/flow.jsonl" && fail "a missing asset"
grep -q '"event":"missing-node"' "$work/flow.jsonl" && fail "a missing node"
[ -s "$work/level1.png" ] || fail "no screenshot of level 1"

# With the sample promotion server.
python3 -B "$server" --root "$assets/promo-sample" --port 0 --quiet >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 50); do grep -q serving "$work/server.out" 2>/dev/null && break; sleep 0.1; done
url=$(head -1 "$work/server.out" | sed 's/^serving //; s#/$##')
[ -n "$url" ] || fail "the sample server did not start"
cat >"$work/promo.txt" <<'SCRIPT'
at 10 dump menu.json
quit
SCRIPT
"$bin" --headless --seed 3 --data "$work/data2" --promo-url "$url" --script "$work/promo.txt" \
  --trace "$work/promo.jsonl" --shots "$work" 2>"$work/promo.err" || fail "the promotion run did not end well"
grep -q 'adImage.png' "$work/menu.json" || fail "the featured app did not appear"
grep -q 'newImage.png' "$work/menu.json" || fail "the new-apps icon did not appear"
echo "launch flow: ok"

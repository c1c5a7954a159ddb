#!/usr/bin/env bash
# The same script and seed against the sample promotion server give the same promotion, run after run:
# ten headless launches against a quick server and ten against one that waits a second before each
# answer (while the network is busy a headless run keeps to real time, so the answer still comes
# before the splash's cut-off). Each run's promotion settings, as written during each screen, must be
# those of the first run, and the main menu must show the featured app.
set -euo pipefail
bin=$1
assets=$2
server=$3
runs=10
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/promo.txt" <<'SCRIPT'
at 10 dump menu.json
quit
SCRIPT

# The promotion keys a trace wrote, by the screen that was running: one "SCREEN KEY VALUE" line each,
# sorted within a screen (the two feeds and the three images may answer in either order).
promo_keys() {
  python3 -B - "$1" <<'PY'
import json, sys
keys = {"rulesMetaResponce", "rulesExitMetaResponce", "exitImagePath", "adImagePath", "newImagePath",
        "laodingImages", "downloadAdImageComplete", "downloadExitImageComplete",
        "downloadThumbImageComplete", "useCase", "load", "show"}
screens, screen = [], "none"
for line in open(sys.argv[1]):
    event = json.loads(line)
    if event["event"] == "scene":
        screen = event["class"]
        screens.append((screen, []))
    elif event["event"] == "setting" and event["key"] in keys and screens:
        screens[-1][1].append("%s %s %s" % (screen, event["key"], json.dumps(event["value"])))
for _, lines in screens:
    for line in sorted(lines):
        print(line)
PY
}

# One server, $runs runs in a row; stops at the first run that differs from the first.
variant() {
  local name=$1; shift
  local dir="$work/$name"
  mkdir -p "$dir"
  python3 -B "$server" --root "$assets/promo-sample" --port 0 --quiet "$@" >"$dir/server.out" 2>"$dir/server.err" &
  local server_pid=$!
  for _ in $(seq 50); do grep -q serving "$dir/server.out" 2>/dev/null && break; sleep 0.1; done
  local url
  url=$(head -1 "$dir/server.out" | sed 's/^serving //; s#/$##')
  [ -n "$url" ] || { echo "FAIL ($name): the sample server did not start"; kill $server_pid; return 1; }
  local status=0
  for i in $(seq $runs); do
    # The same folder every time: the image paths in the settings must match from run to run.
    rm -rf "$dir/run"
    mkdir -p "$dir/run"
    if ! timeout 60 "$bin" --headless --seed 3 --data "$dir/run/data" --promo-url "$url" --script "$work/promo.txt" \
        --trace "$dir/run/trace.jsonl" --shots "$dir/run" 2>"$dir/run/stderr.txt"; then
      echo "FAIL ($name): run $i did not end well"; cat "$dir/run/stderr.txt"; status=1; break
    fi
    promo_keys "$dir/run/trace.jsonl" >"$dir/keys.$i"
    if ! grep -q 'adImage.png' "$dir/run/menu.json"; then
      echo "FAIL ($name): run $i: the featured app did not appear"; cat "$dir/keys.$i"; status=1; break
    fi
    if ! diff -u "$dir/keys.1" "$dir/keys.$i"; then
      echo "FAIL ($name): run $i wrote other promotion settings than run 1"; status=1; break
    fi
  done
  kill $server_pid 2>/dev/null || true
  wait $server_pid 2>/dev/null || true
  [ $status -eq 0 ] && echo "$name: $runs runs alike"
  return $status
}

# The two servers at once: each variant's runs stay in a row.
variant quick >"$work/quick.log" 2>&1 &
pids+=($!)
variant delay1 --delay 1 >"$work/delay1.log" 2>&1 &
pids+=($!)
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
pids=()
cat "$work/quick.log" "$work/delay1.log"
[ $status -eq 0 ] || exit 1
# What both servers gave is the whole promotion: both feeds and all three images before the main menu.
for key in downloadAdImageComplete downloadExitImageComplete downloadThumbImageComplete; do
  for name in quick delay1; do
    grep -q "^Splash $key true" "$work/$name/keys.1" || { echo "FAIL ($name): no $key during the splash"; exit 1; }
  done
done
echo "promotion repeat: ok"

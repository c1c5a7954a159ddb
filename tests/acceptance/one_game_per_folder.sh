#!/usr/bin/env bash
# One running game per data folder: while a game runs on a folder, a second start on it says so in one
# line, ends with status 1 and writes nothing there; once the first has ended (cleanly or killed),
# a start on the folder plays again.
#   one_game_per_folder.sh TESSALOO
set -euo pipefail
bin=$1
work=$(mktemp -d)
first=""
trap '[ -n "$first" ] && kill -KILL "$first" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.err; do echo "--- $f"; cat "$f"; done; exit 1; }
data=$work/data

# A first game, well under way on the main menu.
start_first() {
  "$bin" --headless --seconds 86400 --seed 9 --ads off --data "$data" --trace "$work/first.jsonl" 2>"$work/first.err" &
  first=$!
  for _ in $(seq 300); do
    grep -q '"class":"MainMenu"' "$work/first.jsonl" 2>/dev/null && return
    kill -0 "$first" 2>/dev/null || break
    sleep 0.1
  done
  fail "the first game did not reach the main menu"
}

start_first
before=$(cat "$data/settings.json")
status=0
timeout 60 "$bin" --headless --seconds 20 --seed 9 --ads off --data "$data" --trace "$work/second.jsonl" \
  2>"$work/second.err" || status=$?
[ "$status" = 1 ] || fail "a second game on the folder ended with $status, not 1"
[ "$(wc -l <"$work/second.err")" = 1 ] || fail "the second game said more than one line"
grep -q "^tessaloo: another Tessaloo is running on the data folder $data/\?; " "$work/second.err" ||
  fail "the second game did not say why: $(cat "$work/second.err")"
[ "$(cat "$data/settings.json")" = "$before" ] || fail "the second game wrote the settings"
grep -q '"event":"scene"' "$work/second.jsonl" 2>/dev/null && fail "the second game showed a screen"
kill -0 "$first" 2>/dev/null || fail "the first game ended"

# Ended cleanly, the folder is free; killed, too: the lock goes with the process.
kill -TERM "$first"
wait "$first" || true
first=""
timeout 60 "$bin" --headless --seconds 5 --seed 9 --ads off --data "$data" 2>"$work/third.err" ||
  fail "a start after the first game ended did not play"
start_first
kill -KILL "$first"
wait "$first" 2>/dev/null || true
first=""
timeout 60 "$bin" --headless --seconds 5 --seed 9 --ads off --data "$data" 2>"$work/fourth.err" ||
  fail "a start after the first game was killed did not play"
echo "one game per data folder: ok"

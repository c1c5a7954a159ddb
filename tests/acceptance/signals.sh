#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end a headless run cleanly, as `timeout`, Ctrl-C or a closed terminal
# would: a run set to last a day of game time is stopped on the main menu, exits with 128 + the signal
# (143, 130, 129), and has written
# its settings (a valid file with the launch values) and its frame stats on the way out.
set -euo pipefail
bin=$1
work=$(mktemp -d)
run_pid=""
cleanup() {
  [ -n "$run_pid" ] && kill -KILL "$run_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

stop_with() {
  local signal=$1 expected=$2 dir="$work/$1"
  mkdir -p "$dir"
  "$bin" --headless --seconds 86400 --seed 9 --data "$dir/data" --trace "$dir/trace.jsonl" \
    --frame-stats "$dir/stats.json" 2>"$dir/stderr.txt" &
  run_pid=$!
  fail() { echo "FAIL ($signal): $*"; echo "--- trace"; cat "$dir/trace.jsonl"; echo "--- stderr"; cat "$dir/stderr.txt"; exit 1; }
  # Wait (at most 30 s) for the main menu, so the run is well under way.
  for _ in $(seq 300); do
    grep -q '"class":"MainMenu"' "$dir/trace.jsonl" 2>/dev/null && break
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q '"class":"MainMenu"' "$dir/trace.jsonl" || fail "the run did not reach the main menu"
  kill -s "$signal" "$run_pid"
  # At most 20 s to end; a run that ignores the signal is killed and fails.
  local status=""
  for _ in $(seq 200); do
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$run_pid" 2>/dev/null; then
    kill -KILL "$run_pid"
    wait "$run_pid" 2>/dev/null || true
    run_pid=""
    fail "the run went on after $signal"
  fi
  wait "$run_pid" && status=0 || status=$?
  run_pid=""
  [ "$status" = "$expected" ] || fail "exit status $status, not $expected"
  grep -q "\"event\":\"stopped\",\"signal\":\"$signal\"" "$dir/trace.jsonl" || fail "no stop in the trace"
  grep -q "stopped by $signal" "$dir/stderr.txt" || fail "no stop in the log"
  python3 -B - "$dir/data/settings.json" "$dir/stats.json" <<'PY' || fail "settings or frame stats not written whole"
import json, sys
settings = json.load(open(sys.argv[1]))
text = json.dumps(settings)
for key in ("useCase", "touchState", "isOnMain"):
    assert key in text, key
stats = json.load(open(sys.argv[2]))
assert [s["screen"] for s in stats["screens"]][:3] == ["Policy", "Splash", "MainMenu"], stats["screens"]
PY
  echo "$signal: stopped cleanly with status $status"
}

stop_with SIGTERM 143
stop_with SIGINT 130
stop_with SIGHUP 129
echo "signals: ok"

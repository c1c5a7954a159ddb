#!/usr/bin/env bash
# The real program, headless, playing a short script: it must exit 0, write a trace with the events of
# the run, a screenshot that is a PNG of the design size, and a tree dump.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/script.txt" <<'SCRIPT'
at 0.5 shot first.png
at 1 dump tree.json
at 1.5 tap 320 480
tap @no-such-node
quit
SCRIPT

"$bin" --headless --seed 7 --data "$work/data" --script "$work/script.txt" --trace "$work/trace.jsonl" \
  --shots "$work/shots" 2>"$work/stderr.txt"

fail() { echo "FAIL: $*"; echo "--- trace"; cat "$work/trace.jsonl"; echo "--- stderr"; cat "$work/stderr.txt"; exit 1; }
grep -q '"event":"scene","class":"Policy"' "$work/trace.jsonl" || fail "the launch did not open on the policy screen"
grep -q '"event":"setting","key":"useCase"' "$work/trace.jsonl" || fail "the launch values were not written"
grep -q '"event":"shot".*"ok":true' "$work/trace.jsonl" || fail "no successful shot"
grep -q '"event":"unmatched","selector":"@no-such-node"' "$work/trace.jsonl" || fail "unmatched selector not traced"
grep -q '"event":"quit"' "$work/trace.jsonl" || fail "no quit"
# PNG signature and a 640 x 960 header.
[ "$(head -c 8 "$work/shots/first.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "shot is not a PNG"
[ "$(od -An -j16 -N8 -tx1 "$work/shots/first.png" | tr -d ' \n')" = "00000280000003c0" ] || fail "shot is not 640x960"
grep -q '"children"\|"type"' "$work/shots/tree.json" || fail "dump is empty"
[ -f "$work/data/settings.json" ] || fail "settings were not written at exit"
echo "headless script run: ok"

# What every level's headless acceptance run shares; sourced by level_*.sh, which then say what their
# level must show. The real program plays the level's script from the level map with no ads (the
# interstitials are over at once and take no taps), and every selector must find its node and every
# asset must load.
#
#   . play_level.sh; play_level TESSALOO SCRIPT SEED; expect_screens ...; expect_sounds_in_order ...
set -euo pipefail
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/scripts
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"
scratch_folder
trace=$work/trace.jsonl
on_failure() { echo "--- trace"; tail -60 "$trace" 2>/dev/null || true; }

play_level() {
  local bin=$1 script=$2 seed=$3
  "$bin" --headless --ads off --seed "$seed" --start GamePlaySceneSelection --data "$work/data" \
    --script "$scripts/$script" --trace "$trace" --shots "$work" 2>"$work/run.err" || fail "the run did not end well"
  all_found "$trace"
}

# The screens the run went through, in order.
expect_screens() {
  local order
  order=$(screens_in "$trace")
  [ "$order" = "$* " ] || fail "screens: $order"
}

# Each sound (a name under sounds/) first starts after the one before it: the steps came in order.
expect_sounds_in_order() {
  local last=0 line sound
  for sound in "$@"; do
    line=$({ grep -n "\"event\":\"sound\",\"file\":\"[^\"]*/$sound.mp3\"" "$trace" || true; } | cut -d: -f1 |
      awk -v after="$last" '$1 > after { print; exit }')
    [ -n "$line" ] || fail "$sound missing, or before the step it belongs to"
    last=$line
  done
}

# A sound started exactly N times.
expect_sound_count() {
  local sound=$1 n=$2 got
  got=$(grep -c "\"event\":\"sound\",\"file\":\"[^\"]*/$sound.mp3\"" "$trace" || true)
  [ "$got" = "$n" ] || fail "$sound started $got times, not $n"
}

expect_shots() {
  local shot
  for shot in "$@"; do [ -s "$work/$shot.png" ] || fail "no screenshot $shot.png"; done
}

#!/usr/bin/env bash
# Builds everything and runs every test twice: a plain debug build, then under ASan/UBSan; then the
# browser build in Debian's chromium. The one test that takes real time, the whole game in a window,
# runs in the plain build only, beside the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

# JOBS: compile and test jobs at once (default: the machine's cores), here and in the browser build.
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs
werror=OFF
[ -n "${CI:-}" ] && werror=ON

# The browser build's libraries come from Debian's source packages and take minutes the first time:
# they build while the desktop builds and tests run.
mkdir -p build
web_log=build/web-build.log
bash scripts/web.sh --build-only >"$web_log" 2>&1 &
web_pid=$!
window_pid=""
window_log=build/whole-game-window.log
# Whatever ends the run early ends what still runs beside it.
trap 'kill "$web_pid" 2>/dev/null; [ -n "$window_pid" ] && { pkill -TERM -P "$window_pid"; kill "$window_pid"; } 2>/dev/null; true' EXIT

run_tests() {
  local preset=$1
  shift
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
    ctest --preset "$preset" -j "$jobs" "$@"
}

# The whole game in a window follows the wall clock for about nine and a half minutes on any machine:
# it plays beside the rest (the ASan build and tests, the browser's), not before them.
window_test='^acceptance\.whole_game_window$'
for preset in debug asan; do
  echo "== $preset build"
  cmake --preset "$preset" -DTESSALOO_WERROR=$werror >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  if [ "$preset" = debug ]; then
    run_tests debug -R "$window_test" >"$window_log" 2>&1 &
    window_pid=$!
    run_tests debug -E "$window_test"
  else
    run_tests "$preset"
  fi
done

echo "== browser build"
if ! wait "$web_pid"; then
  tail -60 "$web_log"
  echo "the browser build failed (whole log: $web_log)"
  exit 1
fi
tail -1 "$web_log"
echo "== browser tests"
TESSALOO_WEB_HOST=build/debug bash tests/web/run.sh

echo "== the whole game in a window"
if ! wait "$window_pid"; then
  tail -80 "$window_log"
  echo "the whole game in a window failed (whole log: $window_log)"
  exit 1
fi
trap - EXIT
grep -E "Passed|tests passed" "$window_log"

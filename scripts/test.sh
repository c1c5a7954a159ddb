#!/usr/bin/env bash
# Builds everything and runs every test twice: a plain debug build, then under ASan/UBSan; then the
# browser build in Debian's chromium.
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
trap 'kill "$web_pid" 2>/dev/null || true' EXIT

for preset in debug asan; do
  echo "== $preset build"
  cmake --preset "$preset" -DTESSALOO_WERROR=$werror >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
    ctest --preset "$preset" -j "$jobs"
done

echo "== browser build"
if ! wait "$web_pid"; then
  tail -60 "$web_log"
  echo "the browser build failed (whole log: $web_log)"
  exit 1
fi
trap - EXIT
tail -1 "$web_log"
echo "== browser tests"
TESSALOO_WEB_HOST=build/debug bash tests/web/run.sh

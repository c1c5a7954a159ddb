#!/usr/bin/env bash
# Builds everything and runs every test twice: a plain debug build, then under ASan/UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON

for preset in debug asan; do
  echo "== $preset build"
  cmake --preset "$preset" -DTESSALOO_WERROR=$werror >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
    ctest --preset "$preset" -j "$jobs"
done

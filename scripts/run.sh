#!/usr/bin/env bash
# Builds the game and runs it: in a window when a display exists, otherwise the headless demo.
# Extra arguments go to the game (tessaloo --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-$(nproc)}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/tessaloo "$@"
else
  echo "no display found: running the headless demo"
  exec ./build/release/tessaloo --headless "$@"
fi

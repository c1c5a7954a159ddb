#!/usr/bin/env bash
# The browser tests, from nothing: builds the page (scripts/web.sh) and the desktop program (for its
# reference picture) when missing, installs playwright-core from the lock file, runs the tests in
# Debian's chromium. Failed picture comparisons leave their images in $TESSALOO_WEB_OUT.
#   TESSALOO_WEB_HOST  the desktop build used here (default: build/web-host)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
# Relative folders are taken from where the script was started, before it moves on.
HOST=$(realpath -m "${TESSALOO_WEB_HOST:-$ROOT/build/web-host}")
TESSALOO_WEB_DIR=$(realpath -m "${TESSALOO_WEB_BUILD:-$ROOT/build/web}")
TESSALOO_WEB_OUT=$(realpath -m "${TESSALOO_WEB_OUT:-$ROOT/build/web-test-out}")
export TESSALOO_WEB_DIR TESSALOO_WEB_OUT

bash "$ROOT/scripts/deps.sh" chromium
# Any node and npm will do (playwright-core needs node 18 or later); Debian's when there are none.
command -v npm >/dev/null || bash "$ROOT/scripts/deps.sh" nodejs npm
TESSALOO_WEB_BUILD=$TESSALOO_WEB_DIR bash "$ROOT/scripts/web.sh" --build-only
if [ ! -f "$HOST/build.ninja" ]; then
  cmake -S "$ROOT" -B "$HOST" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSALOO_TESTS=OFF -DTESSALOO_BENCH=OFF >/dev/null
fi
cmake --build "$HOST" -j"${JOBS:-$(nproc)}" --target tessaloo tessaloo_assets >/dev/null
export TESSALOO_DESKTOP_BIN=$HOST/tessaloo TESSALOO_ASSETS=$HOST/assets

# The exact version in package-lock.json, into tests/web/node_modules (not committed).
cd "$ROOT/tests/web"
if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error >/dev/null
fi
rm -rf "$TESSALOO_WEB_OUT"
node --test --test-concurrency=1 web.test.mjs

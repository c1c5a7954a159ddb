#!/usr/bin/env bash
# Builds Tessaloo for a web browser and serves it on this machine:
#   bash scripts/web.sh               build (libraries the first time), then serve on 127.0.0.1
#   bash scripts/web.sh --build-only  build only
# Then open the address it prints (http://127.0.0.1:8080/ unless PORT says otherwise) in a browser.
#   TESSALOO_WEB_BUILD  build folder (default: build/web)
#   TESSALOO_WEB_DEPS   libraries' cache (default: build/web-deps; see scripts/web-deps.sh)
#   PORT                the port to serve on (default 8080)
#   JOBS                compile jobs at once (default: the machine's cores)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${TESSALOO_WEB_BUILD:-$ROOT/build/web}
DEPS=${TESSALOO_WEB_DEPS:-$ROOT/build/web-deps}
JOBS=${JOBS:-$(nproc)}
serve=1
case "${1:-}" in
  --build-only) serve=0 ;;
  "") ;;
  *) echo "usage: bash scripts/web.sh [--build-only]" >&2; exit 2 ;;
esac

TESSALOO_WEB_DEPS=$DEPS JOBS=$JOBS bash "$ROOT/scripts/web-deps.sh"
# Debian's emscripten runs its JavaScript optimiser with node modules that live here.
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$BUILD/build.ninja" ]; then
  # The configure log lives in the build folder, made here: on a fresh clone with the libraries'
  # cache elsewhere nothing has made build/ yet.
  mkdir -p "$BUILD"
  emcmake cmake -S "$ROOT/platform/web" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSALOO_WERROR=ON \
    -DTESSALOO_WEB_DEPS="$DEPS/prefix" >"$BUILD/configure.log" 2>&1 ||
    { cat "$BUILD/configure.log" >&2; exit 1; }
fi
cmake --build "$BUILD" -j"$JOBS"

total=0
for f in index.html page.js tessaloo.js tessaloo.worker.js tessaloo.wasm tessaloo.data; do
  total=$((total + $(stat -c %s "$BUILD/$f")))
done
echo "web: the page loads $total bytes ($(numfmt --to=iec "$total")) from $BUILD"

[ "$serve" = 1 ] || exit 0
exec /usr/bin/python3 "$ROOT/platform/web/serve.py" "$BUILD" --port "${PORT:-8080}"

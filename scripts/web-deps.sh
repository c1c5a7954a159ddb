#!/usr/bin/env bash
# Builds the libraries the game links for WebAssembly (SDL2, SDL2_mixer, SDL2_ttf, freetype, zlib,
# libspng, jansson, tinyxml2) from Debian's source packages into a cached prefix. Each library is
# built once; later runs skip it. Emscripten's own SDL ports download from the internet, so the
# game links these by their full paths instead.
#   TESSALOO_WEB_DEPS  cache folder (default: build/web-deps); the prefix is $TESSALOO_WEB_DEPS/prefix
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEPS=${TESSALOO_WEB_DEPS:-$ROOT/build/web-deps}
PREFIX=$DEPS/prefix
SRC=$DEPS/src
WORK=$DEPS/work
APT=$DEPS/apt
STAMPS=$PREFIX/.built
JOBS=${JOBS:-$(nproc)}
# The game encodes photos on a worker thread, so every library is built for shared memory (a browser
# thread is a Web Worker over one SharedArrayBuffer); objects built without it would not link.
FLAGS="-O2 -pthread"
# Debian's emscripten runs its JavaScript optimiser (any -O link, configure checks too) with node
# modules that live here.
export NODE_PATH=/usr/share/nodejs

bash "$ROOT/scripts/deps.sh" emscripten dpkg-dev xz-utils

# Libraries built with other flags are built again.
if [ "$(cat "$PREFIX/.flags" 2>/dev/null || true)" != "$FLAGS" ]; then rm -rf "$PREFIX" "$WORK"; fi
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$SRC" "$WORK" "$STAMPS" "$APT/lists/partial" "$APT/cache/archives/partial" "$APT/parts"
echo "$FLAGS" >"$PREFIX/.flags"

# A private APT configuration that only knows bookworm's source lists: the system's lists stay as
# they are, and the versions are the release's own.
cat >"$APT/sources.list" <<'LIST'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
LIST
apt_private() {
  apt-get -q -o Dir::Etc::SourceList="$APT/sources.list" -o Dir::Etc::SourceParts="$APT/parts" \
    -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache" "$@"
}

# fetch PACKAGE: unpacks Debian's source of PACKAGE under $SRC once, prints its folder.
fetch() {
  local pkg=$1 dir
  dir=$(find "$SRC/$pkg" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n1 || true)
  if [ -z "$dir" ]; then
    if [ ! -e "$APT/lists/.updated" ]; then
      apt_private update >"$APT/update.log" 2>&1 || { cat "$APT/update.log" >&2; exit 1; }
      touch "$APT/lists/.updated"
    fi
    rm -rf "$SRC/$pkg"; mkdir -p "$SRC/$pkg"
    (cd "$SRC/$pkg" && apt_private source "$pkg" >"$SRC/$pkg.log" 2>&1) || { cat "$SRC/$pkg.log" >&2; exit 1; }
    dir=$(find "$SRC/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)
  fi
  echo "$dir"
}

built() { [ -e "$STAMPS/$1" ]; }
done_() { touch "$STAMPS/$1"; echo "web-deps: $1 built"; }

# Find packages and libraries in our prefix as well as in emscripten's sysroot.
CMAKE_COMMON=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX"
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS"
)
cmake_lib() { # name srcdir args...
  local name=$1 src=$2; shift 2
  local log=$WORK/$name.log
  echo "web-deps: building $name"
  # A half-done configure from an earlier run must not answer its checks from the old cache.
  rm -rf "$WORK/$name"
  { emcmake cmake -S "$src" -B "$WORK/$name" "${CMAKE_COMMON[@]}" "$@" &&
    cmake --build "$WORK/$name" -j"$JOBS" && cmake --install "$WORK/$name"; } >"$log" 2>&1 ||
    { tail -n 60 "$log" >&2; echo "web-deps: $name failed (log: $log)" >&2; exit 1; }
  done_ "$name"
}

if ! built zlib; then
  d=$(fetch zlib)
  echo "web-deps: building zlib"
  rm -rf "$WORK/zlib"; cp -a "$d" "$WORK/zlib"
  (cd "$WORK/zlib" && CFLAGS="$FLAGS" emconfigure ./configure --static --prefix="$PREFIX" && emmake make -j"$JOBS" libz.a &&
    emmake make install) >"$WORK/zlib.log" 2>&1 || { tail -n 40 "$WORK/zlib.log" >&2; exit 1; }
  done_ zlib
fi

if ! built spng; then
  d=$(fetch libspng)
  echo "web-deps: building libspng"
  mkdir -p "$WORK/spng"
  emcc $FLAGS -DSPNG_STATIC -I"$PREFIX/include" -c "$d/spng/spng.c" -o "$WORK/spng/spng.o"
  emar rcs "$PREFIX/lib/libspng.a" "$WORK/spng/spng.o"
  cp "$d/spng/spng.h" "$PREFIX/include/"
  done_ spng
fi

built jansson || cmake_lib jansson "$(fetch jansson)" -DJANSSON_BUILD_DOCS=OFF -DJANSSON_EXAMPLES=OFF \
  -DJANSSON_WITHOUT_TESTS=ON -DJANSSON_BUILD_SHARED_LIBS=OFF

built tinyxml2 || cmake_lib tinyxml2 "$(fetch tinyxml2)" -Dtinyxml2_BUILD_TESTING=OFF

built freetype || cmake_lib freetype "$(fetch freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"

built sdl2 || cmake_lib sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

built sdl2_mixer || cmake_lib sdl2_mixer "$(fetch libsdl2-mixer)" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON

built sdl2_ttf || cmake_lib sdl2_ttf "$(fetch libsdl2-ttf)" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2"

echo "web-deps: all libraries in $PREFIX"

#!/usr/bin/env bash
# Builds the bridge fuzzer with clang 19 (libFuzzer, ASan, UBSan) and runs it on a copy of the seed
# corpus, so the checked-in seeds never change.
#   scripts/fuzz.sh [SECONDS] [extra libFuzzer flags...]     (default 60 seconds)
# FUZZ_BUILD_DIR overrides the build folder (build/fuzz). Inputs that crash land in <build>/artifacts;
# replay one with <build>/fuzz/bridge_fuzz <file> to see the whole report.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
build=${FUZZ_BUILD_DIR:-build/fuzz}

# clang is needed only here, not by the game. The engine uses floating-point template arguments,
# which clang understands from version 18: Debian's clang-19, with its libFuzzer runtime.
version=${FUZZ_CLANG_VERSION:-19}
cc=clang-$version
cxx=clang++-$version
packages=(clang-$version libclang-rt-$version-dev)
bash scripts/deps.sh "${packages[@]}"

if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:.*$cxx\$" "$build/CMakeCache.txt"; then
  echo "fuzz: $build was configured with another compiler; remove it or set FUZZ_BUILD_DIR" >&2
  exit 1
fi
# Optimised a little for speed, asserts kept; the whole engine is built with ASan/UBSan as well.
CC=$cc CXX=$cxx cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DTESSALOO_SANITIZE=ON -DTESSALOO_TESTS=OFF -DTESSALOO_BENCH=OFF >/dev/null
cmake --build "$build" --target bridge_fuzz

corpus="$build/bridge-corpus"
artifacts="$build/artifacts"
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
cp fuzz/corpus/bridge/* "$corpus/"

# The bridge writes one line to stderr per text that is not JSON: close the target's stderr
# (libFuzzer and the sanitizers keep their own copy for reports).
"$build/fuzz/bridge_fuzz" -max_total_time="$seconds" -dict=fuzz/bridge.dict -close_fd_mask=2 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "$corpus"

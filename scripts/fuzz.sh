#!/usr/bin/env bash
# Builds one fuzz target with clang 19 (libFuzzer, ASan, UBSan) and runs it on a copy of its seed
# corpus, so the checked-in seeds never change.
#   scripts/fuzz.sh [TARGET] [SECONDS] [extra libFuzzer flags...]     (default: bridge, 60 seconds)
# TARGET is one of the folders of fuzz/corpus (bridge, settings_load, exit_feed, promotion_feed,
# editor_scene, particle_file, script) or png_decode, whose seeds fuzz/png_decode_seeds.py writes.
# FUZZ_BUILD_DIR overrides the build folder (build/fuzz).
# Inputs that crash land in <build>/artifacts/TARGET; replay one with <build>/fuzz/TARGET_fuzz <file>
# to see the whole report.
set -euo pipefail
cd "$(dirname "$0")/.."

target=bridge
if [ $# -gt 0 ] && [[ ! $1 =~ ^[0-9]+$ ]] && [[ $1 != -* ]]; then
  target=$1
  shift
fi
if [ ! -d "fuzz/corpus/$target" ] && [ ! -f "fuzz/${target}_seeds.py" ]; then
  echo "fuzz: no target $target (one of: $(ls fuzz/corpus | tr '\n' ' ')png_decode)" >&2
  exit 2
fi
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
cmake --build "$build" --target "${target}_fuzz"

corpus="$build/$target-corpus"
artifacts="$build/artifacts/$target"
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
if [ -f "fuzz/${target}_seeds.py" ]; then
  python3 -B "fuzz/${target}_seeds.py" "$corpus"
else
  cp fuzz/corpus/"$target"/* "$corpus/"
fi

dict=()
[ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
# The targets log (the bridge one line to stderr per text that is not JSON): close the target's
# stderr (libFuzzer and the sanitizers keep their own copy for reports).
"$build/fuzz/${target}_fuzz" -max_total_time="$seconds" "${dict[@]}" -close_fd_mask=2 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "$corpus"

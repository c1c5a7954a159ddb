# Sourced by the window tests: a virtual X display of their own, and what a window run under ASan
# needs preloaded. After `start_display WORK BIN` the caller has $display, $window_preload and
# $xvfb_pid (the caller kills it on exit). `play_game MODE WORK BIN ERR ARGS...` runs the program
# headless or in a window on that display (started on first use), its standard error into ERR.
# `scratch_folder` gives the caller $work, removed at exit (kept with KEEP=1) with the display stopped,
# and `fail MESSAGE` shows the runs' error logs (and first calls the caller's `on_failure`, if any).
# `screens_in TRACE` and `all_found TRACE [WHAT]` read what every scripted run's trace must show.

# Mesa's GL drivers and libdbus keep some allocations to the end of the process; they are not ours to
# free. Under ASan the driver is preloaded (after the ASan runtime, which must come first), so SDL's
# unloading it at exit leaves it mapped and LeakSanitizer can tell its leaks by library name.
start_display() {
  local work=$1 bin=$2 here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  export LSAN_OPTIONS="suppressions=$here/gpu-driver.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  window_preload=""
  local asan_runtime glx lib
  asan_runtime=$(ldd "$bin" | awk '/libasan\.so/ { print $3 }')
  if [ -n "$asan_runtime" ]; then
    # awk reads to the end: leaving early would now and then end ldconfig by SIGPIPE, and under
    # pipefail the whole test with it, silently.
    glx=$(ldconfig -p | awk '/libGLX_mesa\.so\.0 / && !found { print $NF; found = 1 }')
    window_preload=$asan_runtime
    for lib in "$glx" "${glx%/*}/dri/swrast_dri.so"; do
      [ -n "$lib" ] && [ -f "$lib" ] && window_preload="$window_preload:$lib"
    done
  fi
  # Xvfb picks a free number and says which (no race with other displays).
  command -v Xvfb >/dev/null || fail "Xvfb is not installed (scripts/deps.sh installs xvfb)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  display=:$(tr -d '\n' <"$work/display")
}

play_game() {
  local mode=$1 work=$2 bin=$3 err=$4
  shift 4
  if [ "$mode" = window ]; then
    [ -n "${display:-}" ] || start_display "$work" "$bin"
    DISPLAY=$display SDL_VIDEODRIVER=x11 LD_PRELOAD=$window_preload timeout 300 "$bin" "$@" 2>"$err"
  else
    timeout 300 "$bin" --headless "$@" 2>"$err"
  fi
}

scratch_folder() {
  work=$(mktemp -d)
  xvfb_pid=""
  trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
}

fail() {
  echo "FAIL${mode:+ ($mode)}: $*"
  if declare -F on_failure >/dev/null; then on_failure; fi
  for f in "$work"/*.err "$work"/xvfb.log; do [ -f "$f" ] && { echo "--- $f"; tail -30 "$f"; }; done
  exit 1
}

# The screens the trace shows, in order, each followed by a space.
screens_in() {
  grep -o '"event":"scene","class":"[A-Za-z]*"' "$1" | sed 's/.*"class":"//; s/"//' | tr '\n' ' '
}

# Every tap of the script found its node and every asset was there.
all_found() {
  local trace=$1 what=${2:-}
  if grep -q '"event":"unmatched"' "$trace"; then fail "${what}a tap found nothing to tap: $(grep unmatched "$trace")"; fi
  if grep -q '"event":"missing-asset"' "$trace"; then fail "${what}a missing asset: $(grep missing-asset "$trace")"; fi
  if grep -q '"event":"missing-node"' "$trace"; then fail "${what}a missing node: $(grep missing-node "$trace")"; fi
}

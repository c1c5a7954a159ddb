# Sourced by the window tests: a virtual X display of their own, and what a window run under ASan
# needs preloaded. After `start_display WORK BIN` the caller has $display, $window_preload and
# $xvfb_pid (the caller kills it on exit). `play_game MODE WORK BIN ERR ARGS...` runs the program
# headless or in a window on that display (started on first use), its standard error into ERR.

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

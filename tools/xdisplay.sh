# X display and wineserver for Wine runs (sourced). The tests use their own Xvfb display
# unless QV_TEST_DISPLAY names another; the program uses the user's display when there is one.

QV_TEST_DISPLAY=${QV_TEST_DISPLAY:-:73}

qv_start_xvfb() {  # display [screen size, 1280x1024x24 by default]
  local d=$1 n=${1#:} size=${2:-1280x1024x24}
  if [ -S "/tmp/.X11-unix/X$n" ] && xdpyinfo -display "$d" >/dev/null 2>&1; then return 0; fi
  (
    flock 9
    if ! xdpyinfo -display "$d" >/dev/null 2>&1; then
      setsid Xvfb "$d" -screen 0 "$size" -nolisten tcp </dev/null >/dev/null 2>&1 9>&- &
      for _ in $(seq 50); do xdpyinfo -display "$d" >/dev/null 2>&1 && break; sleep 0.1; done
    fi
  ) 9>"/tmp/.qv-xvfb-$n.lock"
}

qv_ensure_test_display() {
  qv_start_xvfb "$QV_TEST_DISPLAY"
  export DISPLAY="$QV_TEST_DISPLAY"
}

qv_ensure_wineserver() {
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    # A persistent server keeps every test start well under a second.
    # Detached from every pipe: whoever waits for our output must not wait for the server.
    "$QV_WINESERVER" -p </dev/null >/dev/null 2>&1 9>&- || true
  ) 9>"$WINEPREFIX/.qv-wineserver.lock"
}

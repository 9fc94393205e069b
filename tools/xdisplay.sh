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

# The window manager of a virtual display, configured by tools/openbox.xml; true once one runs.
# Without one, Wine raises the window that takes the keyboard focus above every other, whatever
# their order: a click on a view buried the always-on-top operation panel and the dialogs the
# frame owns under the frame.
qv_start_window_manager() {  # display
  local d=$1 n=${1#:}
  qv_window_manager_running "$d" && return 0
  (
    flock 9
    if ! qv_window_manager_running "$d"; then
      DISPLAY="$d" setsid openbox --config-file "$QV_ROOT/tools/openbox.xml" </dev/null >/dev/null 2>&1 9>&- &
      for _ in $(seq 50); do qv_window_manager_running "$d" && break; sleep 0.1; done
    fi
  ) 9>"/tmp/.qv-wm-$n.lock"
  qv_window_manager_running "$d"
}

# True when a window manager announces itself on the display and its announcing window exists.
qv_window_manager_running() {  # display
  local id
  id=$(xprop -display "$1" -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*# //p')
  [ -n "$id" ] && xprop -display "$1" -id "$id" _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
}

# The display the program shows on when there is no X display: an Xvfb with its window manager,
# and a prefix whose windows that manager stacks as a desktop does.
qv_virtual_display() {  # display prefix
  qv_start_xvfb "$1"
  qv_start_window_manager "$1" || { echo "no window manager on $1: is openbox installed (tools/bootstrap)?" >&2; return 1; }
  DISPLAY="$1" qv_managed_prefix "$2"
}

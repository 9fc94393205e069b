# X displays, window managers and wineservers for Wine runs (sourced). The tests use their own
# Xvfb display unless QV_TEST_DISPLAY names another; the program uses the user's display when
# there is one. Each server's output goes to a log of its own (QV_SERVER_LOGS); a server that
# ends or never answers is named with its end and its log.

QV_TEST_DISPLAY=${QV_TEST_DISPLAY:-:73}
QV_SERVER_LOGS=${QV_SERVER_LOGS:-$QV_CACHE/servers}
# How long a server may take to answer: minutes of load on two cores stretch a second's start.
QV_SERVER_WAIT=${QV_SERVER_WAIT:-60}

# A display answers: its server takes a client (in time, as a stopped one would hang it).
qv_display_answers() {  # display
  timeout 10 xdpyinfo -display "$1" >/dev/null 2>&1
}

# No server holds the display number or is starting on it: neither its lock file nor its socket.
qv_display_free() {  # number
  [ ! -e "/tmp/.X$1-lock" ] && [ ! -e "/tmp/.X11-unix/X$1" ]
}

# Starts a server detached from this shell, its output and then how it ended in the log; its
# process id in QV_SERVER_PID.
qv_spawn_server() {  # name display log command...
  local name=$1 display=$2 log=$3
  shift 3
  mkdir -p "$(dirname "$log")"
  : >"$log"
  rm -f "$log.pid"
  setsid bash -c '
    log=$1 pidfile=$2
    shift 2
    "$@" </dev/null >>"$log" 2>&1 &
    echo $! >"$pidfile"
    wait $!
    rc=$?
    if [ $rc -gt 128 ]; then echo "== ended by signal $((rc - 128))"; else echo "== exited with status $rc"; fi >>"$log"
  ' qv-server "$log" "$log.pid" "$@" </dev/null >/dev/null 2>&1 7>&- 8>&- 9>&- &
  QV_SERVER_PID=""
  for _ in $(seq 100); do
    [ -s "$log.pid" ] && QV_SERVER_PID=$(cat "$log.pid") && break
    sleep 0.05
  done
  [ -n "$QV_SERVER_PID" ] || { echo "$name $display could not be started" >&2; return 1; }
}

# A run that keeps the list QV_SERVERS_STARTED is told of each server that came up for it, to
# stop it at its end; a prefix is listed once, for its wineserver.
qv_note_server() {  # name pid display-or-prefix log
  [ -n "${QV_SERVERS_STARTED:-}" ] || return 0
  local line
  line=$(printf '%s\t%s\t%s\t%s' "$@")
  grep -qxF "$line" "$QV_SERVERS_STARTED" 2>/dev/null || echo "$line" >>"$QV_SERVERS_STARTED"
}

# How a server that has ended ended, from the line its log closes with.
qv_server_end() {  # log
  local line
  for _ in $(seq 20); do
    line=$(grep '^== ' "$1" 2>/dev/null | tail -1) || true
    [ -n "$line" ] && { echo "${line#== }"; return 0; }
    sleep 0.05
  done
  echo "ended, how is not known"
}

# Says what went wrong with a server and shows the end of its output.
qv_server_failed() {  # what log
  {
    echo "$1; its output ($2):"
    grep -v '^== ' "$2" 2>/dev/null | tail -20 | sed 's/^/  /' || true
  } >&2
}

# Waits until the condition holds for a server just started. Fails, naming the server and how it
# ended, when it ends first; stops it and fails when it does not come up in QV_SERVER_WAIT.
qv_wait_server() {  # what pid log condition...
  local what=$1 pid=$2 log=$3
  shift 3
  local limit=$((SECONDS + QV_SERVER_WAIT))
  until "$@"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      qv_server_failed "$what $(qv_server_end "$log") before it came up" "$log"
      return 1
    fi
    if [ "$SECONDS" -ge "$limit" ]; then
      kill "$pid" 2>/dev/null || true
      qv_server_failed "$what did not come up within $QV_SERVER_WAIT s (stopped)" "$log"
      return 1
    fi
    sleep 0.1
  done
}

# A lock left by a server that was killed names a process id that may belong to another process
# by now, and a new server then refuses the display as taken: a lock whose process is no X
# server, or is an X server of another display, goes with its socket.
qv_clear_stale_lock() {  # number
  local n=$1 holder comm
  [ -e "/tmp/.X$n-lock" ] || return 0
  holder=$(tr -dc '0-9' <"/tmp/.X$n-lock" 2>/dev/null) || true
  comm=$(cat "/proc/${holder:-0}/comm" 2>/dev/null) || true
  case "$comm" in X*) [ "$(qv_server_display "$holder")" = ":$n" ] && return 0 ;; esac
  rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
}

# The display an X server process serves: the first argument of the form :N, else :0.
qv_server_display() {  # pid
  local arg
  while IFS= read -r -d '' arg; do
    [[ $arg =~ ^:[0-9]+$ ]] && { echo "$arg"; return 0; }
  done <"/proc/$1/cmdline" 2>/dev/null
  echo ":0"
}

# A lock file that goes when its holder is done, so that no run leaves one behind: taken on
# descriptor 9 of this shell; a file removed by the holder before us is opened again.
qv_lock() {  # file
  while :; do
    exec 9>>"$1"
    flock 9
    [ "$(stat -c %d:%i "$1" 2>/dev/null)" = "$(stat -L -c %d:%i "/proc/$BASHPID/fd/9")" ] && return 0
    exec 9>&-
  done
}

qv_unlock() {  # file
  rm -f "$1"
  exec 9>&-
}

qv_start_xvfb() {  # display [screen size, 1280x1024x24 by default]
  local d=$1 n=${1#:} size=${2:-1280x1024x24}
  if [ -S "/tmp/.X11-unix/X$n" ] && qv_display_answers "$d"; then return 0; fi
  (
    qv_lock "/tmp/.qv-xvfb-$n.lock"
    trap 'qv_unlock "/tmp/.qv-xvfb-$n.lock"' EXIT
    qv_display_answers "$d" && exit 0
    qv_clear_stale_lock "$n"
    local log="$QV_SERVER_LOGS/Xvfb-$n.log"
    # No reset when the last client leaves: a reset drops a connection made meanwhile, as a
    # window manager's right after the probe that looked for one.
    qv_spawn_server Xvfb "$d" "$log" Xvfb "$d" -screen 0 "$size" -nolisten tcp -noreset || exit 1
    qv_wait_server "Xvfb $d" "$QV_SERVER_PID" "$log" qv_display_answers "$d" || exit 1
    qv_note_server Xvfb "$QV_SERVER_PID" "$d" "$log"
  )
}

qv_ensure_test_display() {
  qv_start_xvfb "$QV_TEST_DISPLAY" || return 1
  export DISPLAY="$QV_TEST_DISPLAY"
}

qv_ensure_wineserver() {
  mkdir -p "$WINEPREFIX" "$QV_SERVER_LOGS"
  local log
  log="$QV_SERVER_LOGS/wineserver-$(basename "$WINEPREFIX").log"
  qv_note_server wineserver - "$WINEPREFIX" "$log"
  (
    flock 9
    # A persistent server keeps every test start well under a second.
    # Detached from every pipe: whoever waits for our output must not wait for the server.
    "$QV_WINESERVER" -p </dev/null >>"$log" 2>&1 7>&- 8>&- 9>&- || true
  ) 9>"$WINEPREFIX/.qv-wineserver.lock"
}

# The window manager of a virtual display, configured by tools/openbox.xml; true once one runs.
# Without one, Wine raises the window that takes the keyboard focus above every other, whatever
# their order: a click on a view buried the always-on-top operation panel and the dialogs the
# frame owns under the frame.
qv_start_window_manager() {  # display
  local d=$1 n=${1#:}
  qv_window_manager_running "$d" && return 0
  command -v openbox >/dev/null 2>&1 || { echo "no window manager for $d: openbox is not installed (tools/bootstrap installs it)" >&2; return 1; }
  qv_display_answers "$d" || { echo "no window manager for $d: the display does not answer" >&2; return 1; }
  (
    qv_lock "/tmp/.qv-wm-$n.lock"
    trap 'qv_unlock "/tmp/.qv-wm-$n.lock"' EXIT
    qv_window_manager_running "$d" && exit 0
    local log="$QV_SERVER_LOGS/openbox-$n.log"
    DISPLAY="$d" qv_spawn_server openbox "$d" "$log" openbox --config-file "$QV_ROOT/tools/openbox.xml" || exit 1
    qv_wait_server "openbox on $d" "$QV_SERVER_PID" "$log" qv_window_manager_running "$d" || exit 1
    qv_note_server openbox "$QV_SERVER_PID" "$d" "$log"
  )
}

# True when a window manager announces itself on the display and its announcing window exists.
qv_window_manager_running() {  # display
  local id
  id=$(timeout 10 xprop -display "$1" -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*# //p') || true
  [ -n "$id" ] && timeout 10 xprop -display "$1" -id "$id" _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
}

# The display the program shows on when there is no X display: an Xvfb with its window manager,
# and a prefix whose windows that manager stacks as a desktop does.
qv_virtual_display() {  # display prefix
  qv_start_xvfb "$1" || return 1
  qv_start_window_manager "$1" || return 1
  DISPLAY="$1" qv_managed_prefix "$2"
}

# ---- A test run's own display and prefix ----

# The checks with a window manager (tests/win/shell/managed_display.sh) run on the tests'
# display number plus these.
QV_MANAGED_OFFSETS="100 150"

# The first display number from the one given on whose number and managed neighbours no server
# runs, with all three started, in QV_TEST_DISPLAY. Searches of two runs take turns, so that
# each finds the other's servers. tools/run's display is left to it.
qv_claim_test_displays() {  # first number
  local from=$1 n o found=""
  local lock=/tmp/.qv-display-search.lock
  qv_lock "$lock"
  for n in $(seq "$from" $((from + 49))); do
    [ ":$n" = "${QV_RUN_DISPLAY:-:74}" ] && continue
    qv_display_free "$n" || continue
    for o in $QV_MANAGED_OFFSETS; do qv_display_free $((n + o)) || continue 2; done
    found=$n
    break
  done
  if [ -z "$found" ]; then
    qv_unlock "$lock"
    echo "no free display from :$from to :$((from + 49)) (with its neighbours +${QV_MANAGED_OFFSETS// /, +})" >&2
    return 1
  fi
  for o in 0 $QV_MANAGED_OFFSETS; do
    qv_start_xvfb ":$((found + o))" || { qv_unlock "$lock"; return 1; }
  done
  qv_unlock "$lock"
  QV_TEST_DISPLAY=":$found"
}

# A display asked for is used as it is; its neighbours, where the window-manager checks run,
# must be free or already be the run's own, or the run says which server holds which.
qv_check_asked_displays() {  # display
  local n=${1#:} o m holder
  [[ $1 =~ ^:[0-9]+$ ]] || { echo "the display asked for, '$1', is not of the form :N" >&2; return 1; }
  for o in $QV_MANAGED_OFFSETS; do
    m=$((n + o))
    qv_display_free "$m" && continue
    grep -qP "^Xvfb\t[0-9]+\t:$m\t" "${QV_SERVERS_STARTED:-/dev/null}" 2>/dev/null && continue
    holder=$(tr -dc '0-9' <"/tmp/.X$m-lock" 2>/dev/null) || true
    echo "the window-manager checks run on :$m beside the display asked for, $1, and :$m is taken" \
         "(lock /tmp/.X$m-lock, process ${holder:-unknown} $(cat "/proc/${holder:-0}/comm" 2>/dev/null || echo gone));" \
         "ask for another display" >&2
    return 1
  done
}

# The first test prefix of the cache that no other run holds, held by this shell on descriptor 8
# until it ends, in QV_TEST_WINEPREFIX; a prefix named by the caller is waited for.
qv_claim_test_prefix() {  # [prefix]
  local prefix i
  if [ -n "${1:-}" ]; then
    exec 8>"$1.lock"
    flock -n 8 || { echo "waiting for the run that uses the prefix $1" >&2; flock 8; }
    QV_TEST_WINEPREFIX=$1
    return 0
  fi
  for i in $(seq 1 20); do
    prefix="$QV_CACHE/wineprefix-test"
    [ "$i" = 1 ] || prefix="$prefix.$i"
    exec 8>"$prefix.lock"
    flock -n 8 && { QV_TEST_WINEPREFIX=$prefix; return 0; }
  done
  exec 8>&-
  echo "no free test prefix in $QV_CACHE: 20 runs hold one each" >&2
  return 1
}

# Stops a process and every process below it, each by its id; it is held still meanwhile, so
# that it starts nothing new.
qv_stop_tree() {  # pid
  local child
  kill -STOP "$1" 2>/dev/null || return 0
  for child in $(ps -o pid= --ppid "$1"); do qv_stop_tree "$child"; done
  kill -TERM "$1" 2>/dev/null || true
  kill -CONT "$1" 2>/dev/null || true
}

# Stops every server this run started: the window managers, then the X servers, each only while
# it is still the process it started, and the wineservers of the prefixes it used. A server that
# had already ended is named with how it ended and its output.
qv_stop_servers() {  # list of started servers
  local list=$1 name pid what log
  [ -f "$list" ] || return 0
  for name in openbox Xvfb wineserver; do
    while IFS=$'\t' read -r kind pid what log; do
      [ "$kind" = "$name" ] || continue
      if [ "$kind" = wineserver ]; then
        WINEPREFIX="$what" "$QV_WINESERVER" -k </dev/null >/dev/null 2>&1 || true
        continue
      fi
      if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != "$kind" ]; then
        qv_server_failed "$kind $what $(qv_server_end "$log") during the run" "$log"
        continue
      fi
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$kind" ] && kill -9 "$pid" 2>/dev/null || true
    done <"$list"
  done
  rm -f "$list"
}

# Begins a run of Wine tests: a prefix and displays of its own (or the ones asked for), its X
# server and wineserver started, and what it starts listed in QV_SERVERS_STARTED for
# qv_stop_servers at its end. Exports DISPLAY, WINEPREFIX and the QV_TEST_* names.
qv_begin_test_run() {  # asked display, asked prefix (either may be empty)
  mkdir -p "$QV_SERVER_LOGS"
  export QV_SERVERS_STARTED="$QV_SERVER_LOGS/started"
  qv_claim_test_prefix "$2" || return 1
  if [ -n "$1" ]; then
    qv_check_asked_displays "$1" || return 1
    QV_TEST_DISPLAY=$1
  else
    qv_claim_test_displays "${QV_TEST_DISPLAY_FROM:-73}" || return 1
  fi
  export QV_TEST_DISPLAY QV_TEST_WINEPREFIX WINEPREFIX="$QV_TEST_WINEPREFIX"
  local n=${QV_TEST_DISPLAY#:} o wm=""
  for o in $QV_MANAGED_OFFSETS; do wm="$wm${wm:+ and }:$((n + o))"; done
  echo "wine tests: display $QV_TEST_DISPLAY (window-manager checks on $wm), prefix $QV_TEST_WINEPREFIX" >&2
  qv_ensure_test_display || return 1
  qv_unmanaged_prefix "$WINEPREFIX"
  qv_ensure_wineserver
}

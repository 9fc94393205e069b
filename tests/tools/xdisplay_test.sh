#!/usr/bin/env bash
# The display scripts (tools/xdisplay.sh) with real servers and with stand-ins that start late,
# end at once or never answer: a window manager 6 s late still comes up; each failure names the
# server, how it ended and its output; two runs' searches take different free displays and pass
# over one whose lock file stands; a run's stop ends what it started and nothing else.
# Exits 77 (skipped) without Xvfb or openbox.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
for tool in Xvfb openbox xdpyinfo xprop; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: no $tool (tools/bootstrap installs it)"; exit 77; }
done
real_openbox=$(command -v openbox)
dir=$(mktemp -d)
. "$root/tools/env.sh"
export QV_SERVER_LOGS="$dir/logs" QV_SERVERS_STARTED="$dir/started"
. "$root/tools/xdisplay.sh"
planted=""
loose=""
cleanup() {
  qv_stop_servers "$QV_SERVERS_STARTED" 2>/dev/null
  [ -z "$loose" ] || kill "$loose" 2>/dev/null || true
  # shellcheck disable=SC2086
  [ -z "$planted" ] || rm -f $planted
  # A server's watcher writes how it ended just after it ends.
  rm -rf "$dir" 2>/dev/null || { sleep 1; rm -rf "$dir"; }
}
trap cleanup EXIT
from=${QV_TEST_DISPLAY_FROM:-400}
fail=0
failed() {
  echo "FAILED: $*"
  fail=1
}
# What a step said on its error output holds the text.
said() {  # case text file
  grep -qF -- "$2" "$3" || { failed "$1: no '$2' in:"; sed 's/^/  /' "$3"; }
}
# A stand-in for a server on PATH: a folder holding one script of that name.
stand_in() {  # folder name script
  mkdir -p "$dir/$1"
  printf '#!/bin/sh\n%s\n' "$3" >"$dir/$1/$2"
  chmod +x "$dir/$1/$2"
}
# A display number that is free, from the one given.
free_display() {  # from
  local n=$1
  until qv_display_free "$n"; do n=$((n + 1)); done
  echo "$n"
}
# Whether the process of a server a test started still runs.
alive() {  # pid
  kill -0 "$1" 2>/dev/null
}

# ---- A window manager that announces itself 6 s late ----
qv_claim_test_displays "$from" || failed "the first claim from :$from"
first=${QV_TEST_DISPLAY#:}
for o in 0 100 150; do qv_display_answers ":$((first + o))" || failed "claimed :$((first + o)) does not answer"; done
stand_in late openbox "sleep 6; exec $real_openbox \"\$@\""
start=$SECONDS
PATH="$dir/late:$PATH" qv_start_window_manager ":$((first + 100))" 2>"$dir/late.err" || failed "a window manager 6 s late: $(cat "$dir/late.err")"
qv_window_manager_running ":$((first + 100))" || failed "no window manager runs on :$((first + 100))"
[ $((SECONDS - start)) -ge 6 ] || failed "the late window manager came up in under 6 s"

# ---- Servers that end at once or never answer ----
# Each stand-in's start fails, says what ended how and shows the server's output, and leaves no
# process of it behind.
never=$(free_display $((from + 5)))
while IFS='|' read -r -u 3 name server script display wait message output; do
  stand_in "$name" "$server" "$script"
  launch=qv_start_xvfb
  [ "$server" = openbox ] && launch=qv_start_window_manager
  if PATH="$dir/$name:$PATH" QV_SERVER_WAIT=$wait "$launch" "$display" 2>"$dir/$name.err"; then
    failed "$name: the start of a failing $server said nothing"
  fi
  said "$name" "$message" "$dir/$name.err"
  said "$name" "$output" "$dir/$name.err"
  pid=$(cat "$QV_SERVER_LOGS/$server-${display#:}.log.pid")
  for _ in $(seq 20); do alive "$pid" || break; sleep 0.1; done
  ! alive "$pid" || failed "$name: the failing $server still runs"
done 3<<CASES
ending|openbox|echo "openbox: no configuration here" >&2; exit 3|:$((first + 150))|60|openbox on :$((first + 150)) exited with status 3 before it came up|openbox: no configuration here
never|Xvfb|echo "stand-in server: listening nowhere"; exec sleep 300|:$never|2|Xvfb :$never did not come up within 2 s (stopped)|stand-in server: listening nowhere
refusing|Xvfb|echo "Fatal server error: stand-in refuses"; exit 1|:$never|60|Xvfb :$never exited with status 1 before it came up|Fatal server error: stand-in refuses
CASES

# ---- Two searches at once, past a display whose lock file stands ----
locked=$(free_display $((first + 1)))
planted="/tmp/.X$locked-lock"
echo "$$" >"$planted"
(qv_claim_test_displays "$first" && echo "${QV_TEST_DISPLAY#:}" >"$dir/claim1") 2>"$dir/claim1.err" &
(qv_claim_test_displays "$first" && echo "${QV_TEST_DISPLAY#:}" >"$dir/claim2") 2>"$dir/claim2.err" &
wait
a=$(cat "$dir/claim1" 2>/dev/null || echo none) b=$(cat "$dir/claim2" 2>/dev/null || echo none)
[ "$a" != none ] && [ "$b" != none ] || failed "two claims at once: $(cat "$dir/claim1.err" "$dir/claim2.err")"
[ "$a" != "$b" ] || failed "two claims at once took the same display :$a"
for n in "$a" "$b"; do
  [ "$n" != "$first" ] && [ "$n" != "$locked" ] || failed "a claim took :$n, which was in use"
  qv_display_answers ":$n" || failed "claimed :$n does not answer"
done
rm -f "$planted"
planted=""

# ---- A lock whose process id now names an X server of another display ----
# The number a killed server left may be taken by a server of another display since.
reused=$(free_display $((first + 7)))
planted="/tmp/.X$reused-lock"
printf '%10d\n' "$(cat "$QV_SERVER_LOGS/Xvfb-$first.log.pid")" >"/tmp/.X$reused-lock"
qv_start_xvfb ":$reused" 2>"$dir/reused.err" || failed "a lock naming another display's server: $(cat "$dir/reused.err")"
qv_display_answers ":$reused" || failed "no server answers on :$reused after its stale lock"

# ---- A display asked for whose window-manager neighbour another server holds ----
asked=$(free_display $((from + 20)))
until qv_display_free $((asked + 100)) && qv_display_free $((asked + 150)); do asked=$(free_display $((asked + 1))); done
planted="$planted /tmp/.X$((asked + 100))-lock"
echo "$$" >"/tmp/.X$((asked + 100))-lock"
if qv_check_asked_displays ":$asked" 2>"$dir/asked.err"; then failed "a display asked for beside a taken one said nothing"; fi
said "asked" "the window-manager checks run on :$((asked + 100)) beside the display asked for, :$asked, and :$((asked + 100)) is taken" "$dir/asked.err"
rm -f "/tmp/.X$((asked + 100))-lock"
qv_check_asked_displays ":$asked" 2>"$dir/asked.err" || failed "a display asked for with free neighbours: $(cat "$dir/asked.err")"

# ---- No lock file of the displays used stays behind ----
for n in "$first" $((first + 100)) $((first + 150)) "$a" "$b" "$reused" "$never"; do
  for kind in xvfb wm; do
    [ ! -e "/tmp/.qv-$kind-$n.lock" ] || failed "/tmp/.qv-$kind-$n.lock stayed behind"
  done
done

# ---- A test run alone (ctest -R in the Windows tree) stops what it started ----
# Stand-ins for Wine record what the run asks of them.
stand_in wine wine64 "echo \"wine \$*\" >>$dir/wine.calls"
stand_in wine wineserver "echo \"wineserver \$WINEPREFIX \$*\" >>$dir/wine.calls"
alone=$(env -u QV_SERVERS_STARTED -u QV_SERVER_LOGS -u QV_TEST_DISPLAY PATH="$dir/wine:$PATH" QV_CACHE="$dir/cache" \
        QV_TEST_DISPLAY_FROM=$((from + 30)) QV_TEST_WINEPREFIX="$dir/prefix" \
        "$root/tools/winrun" bash -c 'xdpyinfo -display "$DISPLAY" >/dev/null && echo "${DISPLAY#:}"' 2>"$dir/alone.err") ||
  failed "a run alone: $(cat "$dir/alone.err")"
if [ -n "$alone" ]; then
  for n in "$alone" $((alone + 100)) $((alone + 150)); do
    ! qv_display_answers ":$n" || failed "the run alone left :$n running"
  done
fi
grep -qx "wineserver $dir/prefix -k" "$dir/wine.calls" 2>/dev/null || failed "the run alone did not stop its wineserver: $(cat "$dir/wine.calls" 2>/dev/null)"
[ -z "$(ls -A "$dir/cache" 2>/dev/null | grep servers-run)" ] || failed "the run alone that passed kept its servers' output"

# ---- The stop: what the run started, and a report of what ended on its own ----
outside=$(free_display $((from + 6)))
QV_SERVERS_STARTED="" qv_start_xvfb ":$outside" || failed "a display outside the run"
loose=$(cat "$QV_SERVER_LOGS/Xvfb-$outside.log.pid")
wm=$(awk -F'\t' '$1 == "openbox" { print $2 }' "$QV_SERVERS_STARTED")
if [ -n "$wm" ]; then
  kill -9 "$wm"
  for _ in $(seq 50); do alive "$wm" || break; sleep 0.1; done
fi
qv_stop_servers "$QV_SERVERS_STARTED" 2>"$dir/stop.err" || failed "the stop: $(cat "$dir/stop.err")"
said "stop" "openbox :$((first + 100)) ended by signal 9 during the run" "$dir/stop.err"
for n in "$first" $((first + 100)) $((first + 150)) "$a" "$b" "$reused"; do
  ! qv_display_answers ":$n" || failed "the stop left :$n running"
done
qv_display_answers ":$outside" || failed "the stop ended :$outside, which the run did not start"
kill "$loose"
loose=""
qv_server_end "$QV_SERVER_LOGS/Xvfb-$outside.log" >/dev/null
exit $fail

#!/usr/bin/env bash
# Saving over the picture's own file with the keyboard alone, on the virtual display that
# tools/run gives the program (a window manager hands the keyboard from window to window):
# Ctrl+S and Return at the image choice, at the save dialog and at the question whether to
# replace the file; and File > Save Image as... with the picture's name typed and Yes to the
# question. After each, the X keyboard focus is on the frame again, so that Alt+F4 ends the
# program and Ctrl+E runs the operation on the picture.
# usage: keyboard_check.sh <Qv.exe>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 1 ] || { echo "usage: $0 <Qv.exe>" >&2; exit 2; }
exe=$(realpath "$1")
. "$here/managed_display.sh" 150

find_window() {  # title
  timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1
}

# Starts the program on a fresh settings file (no tip of the day, no splash) with a picture of
# its own; sets frame once the operation panel shows.
start_program() {
  "$QV_WINESERVER" -k >/dev/null 2>&1 || true
  "$QV_WINESERVER" -w >/dev/null 2>&1 || true
  qv_ensure_wineserver
  printf '[LumQv]\r\nUserPrefs018=0\r\nOpenSplash=0\r\n' >"$prefix/drive_c/windows/LUMQV.ini"
  convert -size 60x40 gradient:red-blue "$work/over.png"
  qv_windows_args "$work/over.png"
  picture=${QV_ARGS[0]}
  (cd "$(dirname "$exe")" && exec "$QV_WINE" "$(basename "$exe")" "${QV_ARGS[@]}" </dev/null >>"$work/run.log" 2>&1) &
  program=$!
  frame=$(find_window 'Lumivexor:Q/v') || true
  [ -n "$frame" ] && [ -n "$(find_window Dome)" ] || { echo "FAIL: the program did not show"; cat "$work/run.log"; exit 1; }
  sleep 2
}

# Waits for a window titled so, other than the one the last call pressed keys in (the question
# whether to replace the file has the save dialog's title), and for it to have the keyboard, as
# a user looks before typing; then presses the keys.
last_window=
at() {  # title keys...
  local title=$1 id
  shift
  for _ in $(seq 120); do
    for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null || true); do
      [ "$id" != "$last_window" ] || continue
      last_window=$id
      for _ in $(seq 40); do
        [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$id" ] && break
        sleep 0.25
      done
      [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$id" ] ||
        fail "$title showed without the keyboard, which is with $(xdotool getwindowfocus getwindowname 2>/dev/null)"
      sleep 0.3
      xdotool key "$@"
      return 0
    done
    sleep 0.25
  done
  fail "no window titled $title"
}

# The X keyboard focus is on the frame.
check_focus() {  # moment
  sleep 1.5
  import -window root "$work/$1.png"
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null || true)
  [ "$focus" = "$frame" ] || fail "$1: the keyboard is with $(xdotool getwindowfocus getwindowname 2>/dev/null), not the frame"
}

# Ctrl+S: the image choice, the save dialog and the question, Return at each; then Alt+F4.
start_program
xdotool key ctrl+s
at 'Select Image to Save' Return
at 'Save Image As...' Return
at 'Save Image As...' Return
check_focus ctrl_s_saved
xdotool key alt+F4
for _ in $(seq 40); do kill -0 "$program" 2>/dev/null || break; sleep 0.25; done
! kill -0 "$program" 2>/dev/null || fail "Alt+F4 after Ctrl+S did not end the program"

# File > Save Image as...: its first folder item, the picture's name typed, Yes; then Ctrl+E
# runs the operation (the picture and the film strip change on the screen).
start_program
xdotool key alt+f a Return
at 'Save Image As...' ctrl+a
xdotool type --delay 20 "$picture"
xdotool key Return
at 'Save Image As...' Return
check_focus save_as_saved
before=$(import -window root ppm:- | md5sum)
xdotool key ctrl+e
sleep 2
after=$(import -window root ppm:- | md5sum)
[ "$before" != "$after" ] || fail "Ctrl+E after Save Image as... changed nothing on the screen"

finish "keyboard: after saving over a file the frame has the keyboard"

#!/usr/bin/env bash
# The program on the virtual display that tools/run gives it (qv_virtual_display), started with
# an image: once the view has opened, after a click on the view and after a click on the frame's
# empty area, the operation panel must still show above the frame, judged by the X stacking
# order and by the screen's pixels in the panel's rectangle (neither the frame's grey work area
# nor the view's magenta image may show there). Then the windows a user opens while the panel
# shows: the chronograph (key c) and a trend window (the panel's Trend button) open clear of
# the panel, Choose Undo Level (key u) and SPercent's question about a result over 10 MB come
# up stacked over it with the keyboard, and their Cancel and No buttons answer a click.
# usage: stacking_check.sh <Qv.exe> <winprobe.exe>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || { echo "usage: $0 <Qv.exe> <winprobe.exe>" >&2; exit 2; }
exe=$(realpath "$1")
probe_exe=$(realpath "$2")
. "$here/managed_display.sh" 100

# What the probe says of the program's windows (see winprobe.cpp); empty when it finds nothing.
probe() {
  "$QV_WINE" "$probe_exe" "$@" </dev/null 2>/dev/null | tr -d '\r' || true
}

# Polls the probe until it answers, for up to 15 seconds.
probe_wait() {
  local answer
  for _ in $(seq 60); do
    answer=$(probe "$@")
    [ -n "$answer" ] && { echo "$answer"; return 0; }
    sleep 0.25
  done
  return 1
}

find_window() {  # title
  timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1
}

shot() {  # name
  import -display "$display" -window root "$work/$1.png"
}

# The rectangle of the view's image on the screen, "width height x y"; empty while none shows.
magenta_box() {  # screenshot
  convert "$1" -fill black +opaque '#FF00FF' -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+'
}

# Starts the program on a fresh settings file (no tip of the day, no splash window over the
# view, and the lines given) with a magenta picture of the size given; sets frame, panel and
# box once its view shows, and waits for the panel titled as given.
start_program() {  # panel-title picture-size [settings lines...]
  local title=$1 size=$2
  shift 2
  "$QV_WINESERVER" -k >/dev/null 2>&1 || true
  "$QV_WINESERVER" -w >/dev/null 2>&1 || true
  qv_ensure_wineserver
  {
    printf '[LumQv]\r\nUserPrefs018=0\r\nOpenSplash=0\r\n'
    local line
    for line in "$@"; do printf '%s\r\n' "$line"; done
  } >"$prefix/drive_c/windows/LUMQV.ini"
  convert -size "$size" xc:'#FF00FF' "$work/magenta.png"
  qv_windows_args "$work/magenta.png"
  (cd "$(dirname "$exe")" && exec "$QV_WINE" "$(basename "$exe")" "${QV_ARGS[@]}" </dev/null >>"$work/run.log" 2>&1) &
  frame=$(find_window 'Lumivexor:Q/v') || true
  panel=$(find_window "$title") || true
  [ -n "$frame" ] && [ -n "$panel" ] || { echo "FAIL: the frame or the $title panel did not show"; cat "$work/run.log"; exit 1; }
  box=""
  for _ in $(seq 60); do
    shot start
    box=$(magenta_box "$work/start.png")
    [ -n "$box" ] && [ "${box%% *}" -gt 1 ] && break
    box=""
    sleep 0.5
  done
  [ -n "$box" ] || { echo "FAIL: the view of the image did not show"; exit 1; }
  sleep 2
}

# The window's own top-level ancestor (its window manager frame, if any) among the children of
# the root, and that child's line in xwininfo's list, which names the topmost first.
stacking_line() {  # window id
  local w=$1 parent
  while :; do
    parent=$(xwininfo -children -id "$w" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    [ "$parent" = "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" ] && break
    w=$parent
  done
  xwininfo -root -children | grep -n "^ *$(printf '0x%x' "$w") " | cut -d: -f1
}

geometry() {  # window id -> "x y width height"
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}'
}

# The share of the panel's rectangle (its borders left out) that shows one colour.
colour_share() {  # screenshot colour
  local x y w h
  read -r x y w h <<<"$(geometry "$panel")"
  convert "$1" -crop "$((w - 8))x$((h - 8))+$((x + 4))+$((y + 4))" +repage \
    -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:mean]' info:
}

check() {  # moment
  shot "$1"
  local p f
  p=$(stacking_line "$panel")
  f=$(stacking_line "$frame")
  [ -n "$p" ] && [ -n "$f" ] && [ "$p" -lt "$f" ] || fail "$1: the panel is stacked below the frame (lines $p, $f)"
  local colour share
  for colour in '#808080' '#FF00FF'; do
    share=$(colour_share "$work/$1.png" "$colour")
    awk -v s="$share" 'BEGIN { exit !(s < 0.1) }' || fail "$1: $colour covers $share of the panel's rectangle"
  done
}

# Whether two rectangles "x y width height" share any pixel.
overlapping() {  # rect rect
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah <<<"$1"
  read -r bx by bw bh <<<"$2"
  [ "$ax" -lt $((bx + bw)) ] && [ "$bx" -lt $((ax + aw)) ] && [ "$ay" -lt $((by + bh)) ] && [ "$by" -lt $((ay + ah)) ]
}

# A press, a drag of 40 by 30 pixels up and to the left, and a release: an area drawn in a view.
drag_from() {  # x y
  xdotool mousemove "$1" "$2" mousedown 1
  xdotool mousemove $(($1 - 20)) $(($2 - 15))
  xdotool mousemove $(($1 - 40)) $(($2 - 30)) mouseup 1
}

click_middle() {  # rect
  local x y w h
  read -r x y w h <<<"$1"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# A child window of the frame opened by the user: it shows, beside the panel rather than under it.
check_clear() {  # moment title
  local rect panel_rect
  rect=$(probe_wait rect "$2") || { fail "$1: no window titled $2"; return; }
  panel_rect=$(probe rect "$panel_title")
  shot "$1"
  ! overlapping "$rect" "$panel_rect" || fail "$1: $2 ($rect) opened under the panel ($panel_rect)"
}

# A modal window opened by the user: stacked over the panel, with the keyboard; its button
# answers a click.
check_over() {  # moment title button
  local window
  window=$(find_window "$2") || { fail "$1: no window titled $2"; return; }
  sleep 1
  shot "$1"
  local w p
  w=$(stacking_line "$window")
  p=$(stacking_line "$panel")
  [ -n "$w" ] && [ -n "$p" ] && [ "$w" -lt "$p" ] || fail "$1: $2 is stacked below the panel (lines $w, $p)"
  [ "$(probe focus)" = "$2" ] || fail "$1: the keyboard is with '$(probe focus)', not $2"
  local button
  button=$(probe control "$2" "$3") || true
  [ -n "$button" ] || { fail "$1: $2 has no $3 button"; return; }
  click_middle "$button"
  for _ in $(seq 20); do
    [ -z "$(probe rect "$2")" ] && return 0
    sleep 0.25
  done
  fail "$1: a click on $3 did not close $2"
  probe control "$2" "$3" >/dev/null && xdotool key Escape
}

# ---- The panel over the frame ----

panel_title=Dome
start_program "$panel_title" 240x160
check "views_opened"

read -r bw bh bx by <<<"$box"
# The view's lower right: the panel may cover its upper left.
vx=$((bx + bw - 12)) vy=$((by + bh - 12))
pixel=$(convert "$work/views_opened.png" -format "%[hex:p{$vx,$vy}]" info:)
[ "$pixel" = "FF00FF" ] || fail "the view is not at $vx,$vy (colour $pixel)"
xdotool mousemove "$vx" "$vy" click 1
sleep 2
check "view_clicked"

read -r fx fy fw fh <<<"$(geometry "$frame")"
ex=$((fx + fw - 120)) ey=$((fy + fh - 120))
shot before_frame_click
pixel=$(convert "$work/before_frame_click.png" -format "%[hex:p{$ex,$ey}]" info:)
[ "$pixel" = "808080" ] || fail "the frame's empty area is not at $ex,$ey (colour $pixel)"
xdotool mousemove "$ex" "$ey" click 1
sleep 2
check "frame_clicked"

# ---- Windows the user opens ----

# An area dragged in the view runs Dome (a click only made the view active): twice, so that
# there are levels to undo.
drag_from "$vx" "$vy"
sleep 2
xdotool key c
check_clear "chronograph_opened" "Chronograph"
drag_from "$vx" "$vy"
sleep 2
xdotool key u
check_over "undo_level_opened" "Choose Undo Level" "Cancel"
trend_button=$(probe control "$panel_title" "Trend") || true
if [ -n "$trend_button" ]; then
  click_middle "$trend_button"
  check_clear "trend_opened" "Trend - *"
  focus=$(probe focus)
  [ "${focus#Trend - }" != "$focus" ] || fail "trend_opened: the keyboard is with '$focus', not the trend window"
else
  fail "the $panel_title panel has no Trend button"
fi

# SPercent at 900% of a 640 x 480 picture asks first (12 MB): the whole picture is the area.
panel_title=SPercent
start_program "$panel_title" 640x480 "Operation=3242" "AreaMode=9761"
percent=$(probe control "$panel_title" "#10102") || true
if [ -n "$percent" ]; then
  click_middle "$percent"
  xdotool key End shift+Home
  xdotool type 900
  xdotool key Tab
  sleep 1
  read -r bw bh bx by <<<"$box"
  xdotool mousemove $((bx + bw - 12)) $((by + bh - 12)) click 1
  check_over "question_opened" "Option" "No"
else
  fail "the $panel_title panel has no X percent box"
fi

finish "stacking: the panel stayed above the frame; the windows opened over it or beside it"

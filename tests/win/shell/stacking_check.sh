#!/usr/bin/env bash
# The program on the virtual display that tools/run gives it (qv_virtual_display), started with
# an image: once the view has opened, after a click on the view and after a click on the frame's
# empty area, the operation panel must still show above the frame, judged by the X stacking
# order and by the screen's pixels in the panel's rectangle (neither the frame's grey work area
# nor the view's magenta image may show there).
# usage: stacking_check.sh <Qv.exe>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 <Qv.exe>" >&2; exit 2; }
exe=$(realpath "$1")
. "$root/tools/env.sh"
. "$root/tools/xdisplay.sh"

# A display and a prefix of this test's own beside the tests' ones: the other Wine tests keep
# their unmanaged windows.
n=${QV_TEST_DISPLAY#:}
display=":$((n + 100))"
prefix="$QV_TEST_WINEPREFIX-managed"
qv_virtual_display "$display" "$prefix"
export DISPLAY=$display WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
qv_ensure_wineserver

work=$(mktemp -d)
cleanup() {
  "$QV_WINESERVER" -k >/dev/null 2>&1 || true
  if [ -n "${QV_KEEP_SHOTS:-}" ]; then echo "screenshots kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A fresh start: default settings (operation Dome, its panel open) but no tip of the day and no
# splash window over the view.
printf '[LumQv]\r\nUserPrefs018=0\r\nOpenSplash=0\r\n' >"$prefix/drive_c/windows/LUMQV.ini"
convert -size 240x160 xc:'#FF00FF' "$work/magenta.png"
qv_windows_args "$work/magenta.png"
(cd "$(dirname "$exe")" && exec "$QV_WINE" "$(basename "$exe")" "${QV_ARGS[@]}" </dev/null >"$work/run.log" 2>&1) &

find_window() {  # title
  timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1
}
frame=$(find_window 'Lumivexor:Q/v') || true
panel=$(find_window 'Dome') || true
[ -n "$frame" ] && [ -n "$panel" ] || { echo "FAIL: the frame or the Dome panel did not show"; cat "$work/run.log"; exit 1; }

shot() {  # name
  import -display "$display" -window root "$work/$1.png"
}

# The rectangle of the view's image on the screen, "width height x y"; empty while none shows.
magenta_box() {  # screenshot
  convert "$1" -fill black +opaque '#FF00FF' -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+'
}

for _ in $(seq 60); do
  shot start
  box=$(magenta_box "$work/start.png")
  [ -n "$box" ] && [ "${box%% *}" -gt 1 ] && break
  box=""
  sleep 0.5
done
[ -n "$box" ] || { echo "FAIL: the view of the image did not show"; exit 1; }
sleep 2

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

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "stacking: the panel stayed above the frame"

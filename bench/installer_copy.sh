#!/usr/bin/env bash
# The installer's copy engine on a 200 MB medium beside Wine's xcopy /e /i of the same
# files, in one run under the same Wine prefix. The wizard is walked with the Return key;
# the copy is timed from Next in "Storage Requirements" until its progress window "Copying
# Files" closes (before the group's folder window opens), xcopy less a start of cmd alone. Prints both and the ratio (above 1: the installer is faster).
# Runs in the tests' prefix and display (QV_TEST_WINEPREFIX, QV_TEST_DISPLAY); the settings
# files that prefix holds in its Windows folder (any letter case) are put back afterwards.
# usage: installer_copy.sh <build/win64>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
win=$(cd "$1" && pwd)
. "$root/tools/env.sh"
. "$root/tools/xdisplay.sh"
export WINEPREFIX=$QV_TEST_WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
qv_ensure_test_display
qv_ensure_wineserver

work=$(mktemp -d)
drive=$WINEPREFIX/drive_c
mkdir -p "$work/kept"
settings() { find "$drive/windows" -maxdepth 1 -type f \( -iname lumqv.ini -o -iname twistel.ini -o -iname colorset.ini -o -iname '*.ini.bak' \); }
cleanup() {
  settings | while read -r f; do rm -f "$f"; done
  mv "$work/kept/"* "$drive/windows/" 2>/dev/null || true
  rm -rf "$work" "$drive/Program Files/Lumivexo7" "$drive/qvxcopy"
  find "$drive/users" -path '*/Start Menu/Programs/Lumivexor7' -prune -exec rm -rf {} + 2>/dev/null || true
}
trap cleanup EXIT
settings | while read -r f; do mv "$f" "$work/kept/"; done
cp -r "$win/medium" "$work/medium"
for i in $(seq 1 190); do head -c 1048576 /dev/urandom > "$work/medium/nt9895/images/bench$i.raw"; done
echo "medium: $(du -sm "$work/medium/nt9895" | cut -f1) MB in $(find "$work/medium/nt9895" -type f | wc -l) files"

wait_for() {  # window name
  for _ in $(seq 1 3000); do
    xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.01
  done
  return 1
}

# Return in the named dialog: it gets the focus first, as the group's folder window the
# installer opens may have taken it.
press_return() {
  xdotool search --name "^$1\$" windowfocus 2>/dev/null || true
  xdotool key Return
}

(cd "$work/medium" && "$QV_WINE" qvsetup.exe >/dev/null 2>&1 &)
for step in Welcome "Choose Components" "Large Component Query" "Install Locations" "Program Group Selection" \
            "Installation Confirmation"; do
  wait_for "$step"
  sleep 0.3
  press_return "$step"
done
wait_for "Storage Requirements"
sleep 0.5
start=$(date +%s.%N)
press_return "Storage Requirements"
wait_for "Copying Files"
shown=$(awk "BEGIN { print $(date +%s.%N) - $start }")
while xdotool search --name "^Copying Files\$" >/dev/null 2>&1; do sleep 0.01; done
setup=$(awk "BEGIN { print $(date +%s.%N) - $start }")
wait_for "Wizard Finished"
sleep 0.3
press_return "Wizard Finished"

source_dir="Z:$(echo "$work/medium/nt9895" | tr / '\\')"
t0=$(date +%s.%N)
"$QV_WINE" cmd /c rem >/dev/null 2>&1
t1=$(date +%s.%N)
"$QV_WINE" cmd /c xcopy /e /i /q "$source_dir" 'C:\qvxcopy' >/dev/null 2>&1
t2=$(date +%s.%N)
xcopy=$(awk "BEGIN { print ($t2 - $t1) - ($t1 - $t0) }")
echo "qvsetup copy: $setup s (its progress window up after $shown s)"
echo "xcopy /e /i:  $xcopy s"
echo "ratio (xcopy / qvsetup): $(awk "BEGIN { printf \"%.2f\", $xcopy / $setup }")"

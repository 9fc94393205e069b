#!/usr/bin/env bash
# Runs the installer's Wine tests in a Wine prefix made fresh for them, with the shell's
# menu builder off so that no shortcut leaves the prefix. Besides the medium it prepares a
# larger one (for Stop during the copy) and the pictures the sample application opens.
# usage: setup_check.sh <wintest_installer.exe> <medium folder> <work folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
[ $# -eq 3 ] || { echo "usage: $0 <wintest_installer.exe> <medium folder> <work folder>" >&2; exit 2; }
exe=$1 medium=$(cd "$2" && pwd) work=$3
. "$root/tools/env.sh"
. "$root/tools/xdisplay.sh"

rm -rf "$work"
mkdir -p "$work/fixtures"
work=$(cd "$work" && pwd)

# A medium whose copy takes long enough to be stopped: the same product and many pictures.
cp -r "$medium" "$work/medium-big"
for i in $(seq 1 600); do head -c 65536 /dev/urandom > "$work/medium-big/nt9895/images/noise$i.raw"; done

# The sample application's pictures: one colour, a grey ramp, raw triples, a short AVI.
/usr/bin/convert -size 160x120 xc:'#3366cc' "$work/fixtures/one.png"
/usr/bin/python3 -c "
import sys
open(sys.argv[1], 'wb').write(b'P5\n256 4\n255\n' + bytes(range(256)) * 4)" "$work/fixtures/ramp.pgm"
/usr/bin/convert "$work/fixtures/ramp.pgm" -define png:color-type=2 "$work/fixtures/ramp.png"
head -c $((128 * 8 * 3)) /dev/urandom > "$work/fixtures/x.raw"
ffmpeg -loglevel error -f lavfi -i testsrc=size=32x24:rate=10 -frames:v 3 -c:v rawvideo -pix_fmt bgr24 \
  "$work/fixtures/x.avi"

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
qv_ensure_test_display
"$QV_WINE" wineboot --init </dev/null >/dev/null 2>&1
"$QV_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
qv_prefix_fonts "$WINEPREFIX"
qv_ensure_wineserver
cleanup() { "$QV_WINESERVER" -k >/dev/null 2>&1 || true; }
trap cleanup EXIT

out=$(mktemp)
rc=0
QV_INSTALL_MEDIUM="$medium" QV_INSTALL_BIG_MEDIUM="$work/medium-big" QV_INSTALL_FIXTURES="$work/fixtures" \
  "$QV_WINE" "$exe" </dev/null >"$out" 2>&1 || rc=$?
cat "$out"
rm -f "$out"
exit $rc

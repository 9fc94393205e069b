#!/usr/bin/env bash
# Runs the end-to-end Wine test (test_endtoend.cpp) with an output folder, then judges what
# the program wrote there with ImageMagick rather than with the program's own readers: the
# saved PNGs pixel for pixel against the expected pixels, the JPEG by its PSNR, the sizes,
# and the screen captures of the display depths against each other.
# usage: endtoend_check.sh <wintest_display.exe> <output folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 <wintest_display.exe> <output folder>" >&2; exit 2; }
exe=$1
out=$2

rm -rf "$out"
mkdir -p "$out"
QV_ENDTOEND_DIR=$(cd "$out" && pwd) "$root/tools/winetest" "$exe" --gtest_filter='EndToEndTest.*'

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The count of differing pixels; compare's exit status only tells same or not.
differing() {
  local n
  n=$(compare -metric AE "$out/$1" "$out/$2" null: 2>&1) || true
  echo "$n"
}

# ---- Sizes and formats ----
while read -r file expected; do
  if [ ! -f "$out/$file" ]; then
    fail "$file was not written"
    continue
  fi
  got=$(identify -format '%m %wx%h' "$out/$file" 2>&1 | head -1)
  [ "$got" = "$expected" ] || fail "$file is '$got', expected '$expected'"
done <<'EOF'
first.bmp BMP3 160x120
second.png PNG 200x150
first_edited.png PNG 160x120
first_edited.jpg JPEG 160x120
second_saved.png PNG 200x150
first_edited_expected.ppm PPM 160x120
second_expected.ppm PPM 200x150
EOF

# ---- Pixels: differing count between two files ----
# The edited image saved as PNG is exactly the expected pixels (the change made after the
# save and refused at the exit is not in it); the untouched image saved again is its fixture;
# the fixture written by the program's PNG writer holds what it was given; the expected
# image differs from the original fixture in the 50 x 40 edited block only.
while read -r a b expected; do
  if [ ! -f "$out/$a" ] || [ ! -f "$out/$b" ]; then continue; fi   # told above
  n=$(differing "$a" "$b")
  [ "$n" = "$expected" ] || fail "$a against $b: $n pixels differ, expected $expected"
done <<'EOF'
first_edited.png first_edited_expected.ppm 0
second_saved.png second_expected.ppm 0
second.png second_expected.ppm 0
first.bmp first_edited_expected.ppm 2000
EOF

# ---- The JPEG: close to the expected pixels ----
if [ -f "$out/first_edited.jpg" ]; then
  psnr=$(compare -metric PSNR "$out/first_edited.jpg" "$out/first_edited_expected.ppm" null: 2>&1) || true
  if ! awk -v p="$psnr" 'BEGIN { exit !(p == "inf" || (p + 0 > 35)) }'; then
    fail "first_edited.jpg: PSNR $psnr dB, expected above 35"
  fi
fi

# ---- Screen captures of the frame at each display depth ----
# Full colour shows the same at 24 and 32 bits and after coming back to 24; each reduced
# depth shows something else.
shots=(depth_rgb24 depth_256colour depth_256grey depth_16colour depth_16grey depth_2level depth_rgb16 depth_rgb32
  depth_rgb24_again)
size=""
for shot in "${shots[@]}"; do
  if [ ! -f "$out/$shot.bmp" ]; then
    fail "$shot.bmp was not written"
    continue
  fi
  got=$(identify -format '%wx%h' "$out/$shot.bmp")
  [ -n "$size" ] || size=$got
  [ "$got" = "$size" ] || fail "$shot.bmp is $got, the first capture $size"
done
while read -r a b same; do
  if [ ! -f "$out/$a.bmp" ] || [ ! -f "$out/$b.bmp" ]; then continue; fi   # told above
  n=$(differing "$a.bmp" "$b.bmp")
  if [ "$same" = same ]; then
    [ "$n" = 0 ] || fail "$a and $b differ in $n pixels"
  else
    [ "$n" != 0 ] || fail "$a and $b are the same"
  fi
done <<'EOF'
depth_rgb24 depth_rgb24_again same
depth_rgb24 depth_rgb32 same
depth_rgb24 depth_rgb16 differ
depth_rgb24 depth_256colour differ
depth_rgb24 depth_256grey differ
depth_rgb24 depth_16colour differ
depth_256grey depth_16grey differ
depth_16grey depth_2level differ
EOF

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the files are in $out"
  exit 1
fi
echo "all checks passed; the files are in $out"

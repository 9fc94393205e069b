#!/usr/bin/env bash
# Assembles the install medium: qvsetup.exe, its logo and the AVI worker at the top, the
# product in nt9895\ as the copy list names it. The logo and the sample picture are drawn by
# drawlogo.py and written by the program's own writers (qvsave.exe, run under Wine).
# usage: assemble.sh <source root> <qvsave.exe> <medium folder> <name=file>...
# where each name is a path inside the medium ("nt9895/qv.exe", "qvsetup.exe", ...).
set -euo pipefail
src=$1 qvsave=$2 out=$3
shift 3

rm -rf "$out"
mkdir -p "$out/nt9895/data" "$out/nt9895/images" "$out/nt9895/html_docs/pics" "$out/nt9895/html_docs/anims"
for pair in "$@"; do
  name=${pair%%=*} file=${pair#*=}
  mkdir -p "$(dirname "$out/$name")"
  cp "$file" "$out/$name"
done
medium=$src/installer/medium
cp "$medium/lumqv.ini" "$medium/twistel.ini" "$medium/colorset.ini" "$out/nt9895/"
cp "$medium"/html_docs/*.html "$out/nt9895/html_docs/"
# The tips file goes to the data folder, where the settings' "TodPath" points.
cp "$medium/qv.tod" "$out/nt9895/data/"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$medium/drawlogo.py" "$work/logo.pam" "$work/sample.pam"
cp "$qvsave" "$work/qvsave.exe"
# SaveType 7 TRIM and 11 PNG, depth code 2 (24-bit).
(cd "$work" && "$src/tools/winetest" qvsave.exe logo.pam kvsi_logo.trm 7 2 &&
  "$src/tools/winetest" qvsave.exe sample.pam sample.png 11 2)
cp "$work/kvsi_logo.trm" "$out/"
cp "$work/sample.png" "$out/nt9895/images/lumivexor_sample.png"

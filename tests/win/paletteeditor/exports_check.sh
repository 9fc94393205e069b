#!/usr/bin/env bash
# The palette library's exports as the binding and the deliverable's own table fix them: eight
# names, each with its ordinal. usage: exports_check.sh <objdump> <QVPAL.dll>
set -euo pipefail
objdump=$1
dll=$2
table=$("$objdump" -p "$dll")
base=$(sed -n 's/.*Ordinal Base[[:space:]]*\([0-9]*\).*/\1/p' <<<"$table" | head -1)
found=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$table" |
        sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' |
        while read -r index name; do echo "$((index + base)) $name"; done | sort -n)
expected="1 LoadPal
2 OpenPal
3 ClosePal
4 PalWndProc
5 PalProc
6 AskCol
7 AskProc
8 SavePal"
if [ "$found" != "$expected" ]; then
  echo "exports of $dll:"; echo "$found"
  echo "expected:"; echo "$expected"
  exit 1
fi
echo "eight exports with ordinals 1 to 8"

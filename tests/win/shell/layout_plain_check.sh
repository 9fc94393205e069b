#!/usr/bin/env bash
# The dialog layout checks once more in a Wine prefix made by wineboot alone: none of Wine's
# own fonts is copied in, so there is no Tahoma and the dialog font falls back to a wider
# face of the system's (Liberation Sans), as on a fresh prefix.
# usage: layout_plain_check.sh <wintest_shell.exe>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 <wintest_shell.exe>" >&2; exit 2; }
exe=$(realpath "$1")
. "$root/tools/env.sh"
. "$root/tools/xdisplay.sh"

# A prefix of this check's own beside the tests' one, whose windows Wine manages itself (no
# window manager runs on the tests' display).
prefix="$QV_TEST_WINEPREFIX-nofonts"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/.qv-nofonts" ]; then
  mkdir -p "$prefix"
  "$QV_WINE" wineboot --init </dev/null >/dev/null 2>&1 || true
  "$QV_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  # The first start writes the registry and the font cache: done before the tests begin.
  "$QV_WINESERVER" -w
  touch "$prefix/.qv-nofonts"
fi
if ls "$prefix/drive_c/windows/Fonts" 2>/dev/null | grep -qi '^tahoma'; then
  echo "FAIL: the prefix without fonts has Tahoma"
  exit 1
fi
qv_ensure_test_display
qv_ensure_wineserver
trap '"$QV_WINESERVER" -k >/dev/null 2>&1 || true' EXIT
out=$(mktemp)
rc=0
(cd "$(dirname "$exe")" && "$QV_WINE" "$exe" --gtest_filter='*DialogLayout*' </dev/null >"$out" 2>&1) || rc=$?
cat "$out"
rm -f "$out"
exit $rc

# Sourced by the checks that run the program on the virtual display tools/run gives it, with a
# window manager: a display beside the tests' own (QV_TEST_DISPLAY plus the offset given), the
# prefix those checks share, a scratch folder and a failure counter.
# usage: . managed_display.sh <display offset>
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
. "$root/tools/env.sh"
. "$root/tools/xdisplay.sh"

# The other Wine tests keep their unmanaged windows on their own display and prefix.
n=${QV_TEST_DISPLAY#:}
display=":$((n + $1))"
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

# Ends the check: its status from the failures counted.
finish() {  # what passed
  if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
  fi
  echo "$1"
}

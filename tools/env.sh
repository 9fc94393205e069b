# Shared settings of the project's scripts (sourced, not run).
QV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QV_CACHE=${QV_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumqv}
QV_DEPS_PREFIX=${QV_DEPS_PREFIX:-$QV_CACHE/mingw64}
QV_TEST_WINEPREFIX=${QV_TEST_WINEPREFIX:-$QV_CACHE/wineprefix-test}
if command -v wine64 >/dev/null 2>&1; then QV_WINE=wine64; else QV_WINE=/usr/lib/wine/wine64; fi
if command -v wineserver >/dev/null 2>&1; then QV_WINESERVER=wineserver; else QV_WINESERVER=/usr/lib/wine/wineserver64; fi
QV_JOBS=${QV_JOBS:-$(nproc)}
export QV_ROOT QV_CACHE QV_DEPS_PREFIX QV_TEST_WINEPREFIX QV_WINE QV_WINESERVER QV_JOBS
# The kernels' vector path: a value that names none is refused before any script builds or runs.
case "${QV_VECTORS-avx512}" in
  scalar | sse | avx2 | avx512) ;;
  *)
    echo "QV_VECTORS=$QV_VECTORS names no vector path: use scalar, sse, avx2 or avx512" >&2
    exit 2
    ;;
esac
export CCACHE_BASEDIR="$QV_ROOT"
export CCACHE_DIR=${CCACHE_DIR:-$QV_CACHE/ccache}
# Debug objects name their build folder; without this every worktree's host tree misses the cache.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# Wine draws title-bar buttons and scroll arrows with its Marlett font; this Wine build does
# not find its own fonts folder, so a prefix gets copies of the ones it lacks.
qv_prefix_fonts() {
  local fonts="$1/drive_c/windows/Fonts" f
  [ -d "$fonts" ] && [ -d /usr/share/wine/fonts ] || return 0
  for f in /usr/share/wine/fonts/*.ttf; do
    [ -e "$f" ] && [ ! -e "$fonts/${f##*/}" ] && cp "$f" "$fonts/"
  done
  return 0
}

# A Wine prefix made once for windows without a window manager (a virtual display): Wine then
# draws the captions itself and does not wait two seconds for every window that is hidden.
qv_unmanaged_prefix() {
  local prefix=$1
  if [ ! -f "$prefix/.qv-configured" ]; then
    mkdir -p "$prefix"
    (
      export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
      "$QV_WINE" wineboot --init </dev/null >/dev/null 2>&1 || true
      "$QV_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    )
    rm -f "$prefix/.qv-managed"
    touch "$prefix/.qv-configured"
  fi
  qv_prefix_fonts "$prefix"
}

# A Wine prefix whose windows a window manager decorates and stacks (a virtual display with one).
qv_managed_prefix() {
  local prefix=$1
  if [ ! -f "$prefix/.qv-managed" ]; then
    mkdir -p "$prefix"
    (
      export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
      "$QV_WINE" wineboot --init </dev/null >/dev/null 2>&1 || true
      "$QV_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d Y /f </dev/null >/dev/null 2>&1
    )
    rm -f "$prefix/.qv-configured"
    touch "$prefix/.qv-managed"
  fi
  qv_prefix_fonts "$prefix"
}

# The program's arguments as Windows sees them, in QV_ARGS: every argument that names an
# existing file or folder becomes its Windows path (a word beginning with '/' would be taken
# for a remote command), the rest stay as they are. Relative names are taken from the current
# folder; WINEPREFIX must be the prefix the program runs in.
qv_windows_args() {
  QV_ARGS=()
  local a w
  for a in "$@"; do
    if [ -e "$a" ]; then
      w=$("$QV_WINE" winepath -w "$(realpath -- "$a")" 2>/dev/null | tr -d '\r')
      QV_ARGS+=("${w:-$a}")
    else
      QV_ARGS+=("$a")
    fi
  done
}

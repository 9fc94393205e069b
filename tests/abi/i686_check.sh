#!/usr/bin/env bash
# The plug-in protocol with 4-byte pointers: the record headers compile with their layout
# asserts, and the FITS importer and the test plug-in link as i686 modules that export
# "PluginLoad" undecorated. Built, never run (32-bit code cannot run here).
# usage: i686_check.sh <source root> <scratch folder>
set -euo pipefail
src=$1
out=$2
gxx=i686-w64-mingw32-g++
gcc=i686-w64-mingw32-gcc
objdump=i686-w64-mingw32-objdump
for tool in $gxx $gcc $objdump; do
  command -v "$tool" >/dev/null || { echo "$tool missing (g++-mingw-w64-i686, binutils-mingw-w64-i686)"; exit 1; }
done
mkdir -p "$out"
$gxx -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I"$src" "$src/tests/abi/plugstruct_i686.cpp"
$gxx -std=c++17 -O2 -shared -DQV_MODULE_DLL -Wall -Wextra -Werror -I"$src" -Wl,--kill-at -static-libgcc \
     -static-libstdc++ -o "$out/qvfits.lvp" "$src/plugins/fits/fits.cpp"
modules=("$out/qvfits.lvp")
if [ -f "$src/tests/win/testplugin/testinvert.c" ]; then
  $gcc -std=c99 -O2 -shared -Wall -Wextra -Werror -Wl,--kill-at -o "$out/testinvert.lvp" \
       "$src/tests/win/testplugin/testinvert.c"
  modules+=("$out/testinvert.lvp")
fi
bash "$src/tests/abi/plugin_exports.sh" $objdump "${modules[@]}"

#!/usr/bin/env bash
# A plug-in module exports "PluginLoad" and nothing else, undecorated (no leading underscore,
# no "@44"). usage: plugin_exports.sh <objdump> <module.lvp>...
set -euo pipefail
objdump=$1
shift
for module in "$@"; do
  found=$("$objdump" -p "$module" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          sed -n 's/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p')
  if [ "$found" != "PluginLoad" ]; then
    echo "exports of $module:"; echo "$found"; echo "expected: PluginLoad"
    exit 1
  fi
done
echo "PluginLoad only: $*"

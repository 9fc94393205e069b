#!/usr/bin/env bash
# The project's scripts on small inputs: deb-src entries mirrored from apt source files of
# both forms, the benchmark table made from Google Benchmark results (and the refusal of an
# unknown QV_VECTORS that every script shares), and the floor check on a
# tree of two floors where the lower one climbs in every form an include can take, in any file,
# through comments and line splices.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() {  # name, expected file, actual file
  if ! diff -u "$2" "$3"; then
    echo "FAILED: $1"
    fail=1
  fi
}

# ---- deb-src entries ----
cat >"$dir/sources.list" <<'SRC'
# a comment, then entries of every kind
deb http://mirror.example/debian bookworm main contrib
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example/debian-security bookworm-security main
deb [signed-by=/etc/apt/keyrings/vendor.gpg] https://vendor.example/apt stable main
deb-src http://mirror.example/debian bookworm main
deb http://mirror.example/flat ./
SRC
cat >"$dir/debian.sources" <<'SRC'
Types: deb
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example/old
Suites: bullseye
Components: main
Enabled: no

Types: deb
URIs: https://vendor.example/apt
Suites: stable
Components: main
Signed-By: /usr/share/keyrings/vendor.gpg

Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm
Components: main

Types: deb
URIs: https://inline.example/apt
Suites: stable
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 -----END PGP PUBLIC KEY BLOCK-----
SRC
cat >"$dir/want-debsrc" <<'SRC'
Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm
Components: main contrib

Types: deb-src
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://mirror.example/flat
Suites: ./

Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

SRC
"$root/tools/debsrc" "$dir/sources.list" "$dir/debian.sources" >"$dir/got-debsrc"
check "debsrc" "$dir/want-debsrc" "$dir/got-debsrc"
: >"$dir/empty.list"
"$root/tools/debsrc" "$dir/empty.list" >"$dir/got-empty"
check "debsrc of no entries" /dev/null "$dir/got-empty"

# ---- benchmark table ----
cat >"$dir/demo.json" <<'JSON'
{"context": {"vector_path": "avx2"},
 "benchmarks": [
 {"name": "BM_DecodeOurs/64_mean", "run_name": "BM_DecodeOurs/64", "run_type": "aggregate", "aggregate_name": "mean", "real_time": 9.0, "time_unit": "ms"},
 {"name": "BM_DecodeOurs/64_median", "run_name": "BM_DecodeOurs/64", "run_type": "aggregate", "aggregate_name": "median", "real_time": 2.0, "time_unit": "ms", "label": "the reference decodes less"},
 {"name": "BM_DecodeStb/64_median", "run_name": "BM_DecodeStb/64", "run_type": "aggregate", "aggregate_name": "median", "real_time": 3000.0, "time_unit": "us"},
 {"name": "BM_DecodeStb/32_median", "run_name": "BM_DecodeStb/32", "run_type": "aggregate", "aggregate_name": "median", "real_time": 1.0, "time_unit": "ms"},
 {"name": "BM_Blend/7_median", "run_name": "BM_Blend/7", "run_type": "aggregate", "aggregate_name": "median", "real_time": 500.0, "time_unit": "ns", "vs_IM": 4.0, "Mpix/s": 12.0},
 {"name": "BM_Alone", "run_name": "BM_Alone", "run_type": "iteration", "real_time": 1.5, "time_unit": "s"},
 {"name": "BM_Broken", "run_name": "BM_Broken", "run_type": "iteration", "error_occurred": true, "real_time": 0, "time_unit": "ns"}
]}
JSON
cat >"$dir/want-table" <<'TXT'
suite  benchmark         ours    reference  its time  ratio  note
demo   BM_DecodeOurs/64  2 ms    Stb            3 ms   1.50  the reference decodes less
demo   BM_Blend/7        500 ns  IM             2 us   4.00
demo   BM_DecodeStb/32   1 ms    -                 -      -
demo   BM_Alone          1.5 s   -                 -      -
ratio: the reference's time over ours (above 1 we are faster); medians of the repetitions
vector path: avx2
TXT
"$root/tools/bench" --table "$dir/demo.json" >"$dir/got-table"
check "bench table" "$dir/want-table" "$dir/got-table"
# Every script refuses a vector path that does not exist, naming the ones that do.
for value in AVX2 avx ""; do
  QV_VECTORS=$value "$root/tools/bench" --table "$dir/demo.json" >"$dir/got-vectors" 2>&1 && rc=0 || rc=$?
  echo "QV_VECTORS=$value names no vector path: use scalar, sse, avx2 or avx512" >"$dir/want-vectors"
  check "bench with QV_VECTORS=$value" "$dir/want-vectors" "$dir/got-vectors"
  [ "$rc" = 2 ] || { echo "FAILED: bench with QV_VECTORS=$value exit $rc"; fail=1; }
done
QV_VECTORS=sse "$root/tools/bench" --table "$dir/demo.json" >"$dir/got-table"
check "bench table with QV_VECTORS=sse" "$dir/want-table" "$dir/got-table"
# ---- floors ----
tree="$dir/floors"
mkdir -p "$tree/tools" "$tree/lower/win" "$tree/upper"
cp "$root/tools/floors" "$tree/tools/floors"
printf 'lower\nupper\n' >"$tree/tools/floors.list"
echo '#pragma once' >"$tree/lower/low.h"
echo '#pragma once' >"$tree/upper/up.h"
printf '#include "low.h"\n#include "lower/low.h"\n#include <lower/low.h>\n#include <vector>\n#include "../low.h"\n' >"$tree/lower/win/fine.cpp"
printf '#include "lower/low.h"\n#include <lower/low.h>\n#include "up.h"\n' >"$tree/upper/fine.cpp"
printf '#include <stdio.h>\n#include <sys/types.h>\n#define OWN "lower/low.h"\n#include OWN\n' >"$tree/lower/fine.cpp"
printf '/*\n#include "upper/up.h"\n*/\n// #include "upper/up.h" \\\n#include "upper/up.h"\n#include "lower/low.h" // "upper/up.h"\n' >"$tree/lower/commented.cpp"
"$tree/tools/floors" >"$dir/got-floors-clean" 2>&1 && rc=0 || rc=$?
check "floors of a clean tree" /dev/null "$dir/got-floors-clean"
[ "$rc" = 0 ] || { echo "FAILED: floors of a clean tree exit $rc"; fail=1; }
printf '#include <upper/up.h>\n' >"$tree/lower/angle.cpp"
printf '\n#include "upper/up.h"\n' >"$tree/lower/inline.inl"
printf '#include "upper/up.h"\n' >"$tree/lower/plain.hpp"
printf '#  include"upper/up.h"\n' >"$tree/lower/spaced.cc"
printf '#include "lower/../upper/up.h"\n#include "../upper/up.h"\n#include "../../outside.h"\n' >"$tree/lower/dots.cpp"
printf '#define UP <upper/up.h>\n#include UP\n#include ELSEWHERE\n' >"$tree/lower/macro.cpp"
printf '#include /* the floor above */ "upper/up.h"\n' >"$tree/lower/comment.cpp"
printf '#include \\\n"upper/up.h"\n#inc\\\nlude <upper/up.h>\n' >"$tree/lower/split.cpp"
printf '#include "upper/up.h"\n' >"$tree/lower/part.inc"
printf 'const char* a = "/* no comment";\n#include "upper/up.h"\nconst char* b = R"x(/*)x";\n#include "upper/up.h"\n' >"$tree/lower/quoted.cpp"
cat >"$dir/want-floors" <<'TXT'
lower/angle.cpp:1: includes <upper/up.h>: climbs from lower to upper
lower/comment.cpp:1: includes "upper/up.h": climbs from lower to upper
lower/dots.cpp:1: includes "lower/../upper/up.h": climbs from lower to upper
lower/dots.cpp:2: includes "../upper/up.h": climbs from lower to upper
lower/dots.cpp:3: includes "../../outside.h": leaves the source tree
lower/inline.inl:2: includes "upper/up.h": climbs from lower to upper
lower/macro.cpp:2: includes UP (<upper/up.h>): climbs from lower to upper
lower/macro.cpp:3: includes ELSEWHERE: through a macro the file does not define as a header
lower/part.inc:1: includes "upper/up.h": climbs from lower to upper
lower/plain.hpp:1: includes "upper/up.h": climbs from lower to upper
lower/quoted.cpp:2: includes "upper/up.h": climbs from lower to upper
lower/quoted.cpp:4: includes "upper/up.h": climbs from lower to upper
lower/spaced.cc:1: includes "upper/up.h": climbs from lower to upper
lower/split.cpp:1: includes "upper/up.h": climbs from lower to upper
lower/split.cpp:3: includes <upper/up.h>: climbs from lower to upper
TXT
"$tree/tools/floors" >"$dir/got-floors" 2>"$dir/got-floors-err" && rc=0 || rc=$?
check "floors of a climbing tree" "$dir/want-floors" "$dir/got-floors"
echo 'floors: 15 includes break the floors of tools/floors.list' >"$dir/want-floors-err"
check "floors' count of a climbing tree" "$dir/want-floors-err" "$dir/got-floors-err"
[ "$rc" = 1 ] || { echo "FAILED: floors of a climbing tree exit $rc"; fail=1; }
exit $fail

// Fuzz target of the op caddy's file: the input is a ".CDY" file; what it names goes into the
// caddy's list through the registry and is written back out.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzutil.h"
#include "opframework/caddy.h"
#include "shell/programstart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_caddy", ".cdy");
    static const char* const copy = FuzzScratchPath("fuzz_caddy_copy", ".cdy");
    static CaddyFileContents read;
    static bool built = false;
    if (!built) {
        built = true;
        ProgramStartHeadless();   // the catalogue the registry is built from, and its tables
    }
    if (!FuzzWriteInput(path, data, size)) return 0;
    if (ReadCaddyFile(path, &read) == 0) {
        if (read.Count < 0 || read.Count > CaddyFileLimit()) __builtin_trap();
        if (read.Columns < 1 || read.Columns > 8 || read.Rows < 1 || read.Rows > 8) __builtin_trap();
        for (int32_t k = 0; k < read.Count; k++) CaddyAppendOp(read.OpIds[k]);
        SaveCaddy(copy, read.Columns, read.Rows);
        FreeCaddyList();
    }
    return 0;
}

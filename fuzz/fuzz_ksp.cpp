// Fuzz target of the key-space file reader: any bytes either load a space of one of the two
// layouts or are refused with the old space kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "areas/keyspace.h"
#include "core/host.h"
#include "fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* path = FuzzScratchPath("fuzz_ksp", ".ksp");
    static int ready;
    if (!ready) HostReset(), ready = 1;
    if (!FuzzWriteInput(path, data, size)) return 0;
    uint8_t* before = KeySpace;
    int rc = ReadKeySpaceFile(path);
    if (rc != 0 && KeySpace != before) abort();
    if (rc == 0 && KeySpaceSize != KEYSPACE_MEDIUM_BYTES && KeySpaceSize != KEYSPACE_HIGH_BYTES) abort();
    if (rc == 0 && KeySpaceQuality != (KeySpaceSize == KEYSPACE_HIGH_BYTES)) abort();
    FreeKeySpace();
    return 0;
}

// Fuzz target of the exposure sheet's reader: the input is read as a whole sheet and merged
// into a selection of the sheet it made, then that selection is exported.
#include <cstddef>
#include <cstdint>

#include "fuzz/animfuzz.h"
#include "fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const path = FuzzScratchPath("fuzz_sheet", ".tml");
    static const char* const copy = FuzzScratchPath("fuzz_sheet_copy", ".tml");
    if (!FuzzWriteInput(path, data, size)) return 0;
    AnimFuzzStart();
    if (SheetRead(path) == 0) {
        SheetSetSelection(198, 5, 199, 6);
        SheetSectionMode = 1;
        SheetRead(path);
        SheetWrite(copy);
        SheetSectionMode = 0;
    }
    AnimFuzzEnd();
    return 0;
}

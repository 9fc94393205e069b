// A stand-in palette library that lacks the colour picker's entry and the closing one, for the
// binding's missing-entry paths. Its entries do nothing; they are declared as the real
// library's are, so a change there shows here.
#include <windows.h>

#include <cstdint>

#include "core/callconv.h"
#include "display/win/palentries.h"

QVEXPORT int QVAPI OpenPal(HINSTANCE, HWND, PaletteRecord*, HINSTANCE, PalClosedFn, PalAllocFn, PalFreeFn,
                           PalMessageFn, HWND*)
{
    return 0;
}

QVEXPORT int QVAPI LoadPal(PaletteRecord*)
{
    return 0;
}

QVEXPORT int QVAPI SavePal(PaletteRecord*)
{
    return 0;
}

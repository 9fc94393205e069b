// A stand-in palette library that lacks the colour picker's entry and the closing one, for the
// binding's missing-entry paths. Its entries do nothing.
#include <cstdint>

#include "core/callconv.h"

QVEXPORT int QVAPI OpenPal(void*, void*, void*, void*, void*, void*, void*, void*, void**)
{
    return 0;
}

QVEXPORT int QVAPI LoadPal(void*)
{
    return 0;
}

QVEXPORT int QVAPI SavePal(void*)
{
    return 0;
}

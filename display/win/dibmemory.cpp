// The display bitmaps' blocks on Windows: movable global memory, so that the painting code,
// the clipboard and the AVI writer can hand them to the system as they are.
#include "display/render.h"

#include <windows.h>

#include <cstddef>

void* DibPlatformAlloc(size_t bytes)
{
    return GlobalAlloc(GMEM_MOVEABLE, bytes);
}

void* DibPlatformLock(void* handle)
{
    return GlobalLock((HGLOBAL)handle);
}

void DibPlatformUnlock(void* handle)
{
    GlobalUnlock((HGLOBAL)handle);
}

// GlobalFree answers the handle itself when it could not free it.
int DibPlatformFree(void* handle)
{
    return GlobalFree((HGLOBAL)handle) != nullptr;
}

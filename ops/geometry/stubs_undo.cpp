// Stand-ins for what undo uses of the geometry operations until they land. The buffer
// exchange is plain bookkeeping that undo of a resize depends on, so it is the real thing;
// no resize operation exists yet to work in place.
#include <cstdint>

#include "core/image.h"
#include "display/undoneighbours.h"

int32_t SPixelInPlace;
int32_t SPercentInPlace;

template <typename T>
static void Swap(T& a, T& b)
{
    T t = a;
    a = b;
    b = t;
}

void ExchangeImageBuffers(ImageRecord* a, ImageRecord* b)
{
    Swap(a->Width, b->Width);
    Swap(a->Height, b->Height);
    Swap(a->PixelHandle, b->PixelHandle);
    Swap(a->RowTableHandle, b->RowTableHandle);
    Swap(a->Pixels, b->Pixels);
    Swap(a->RowOffsets, b->RowOffsets);
    Swap(a->HasAlpha, b->HasAlpha);
    Swap(a->LockCount, b->LockCount);
    Swap(a->XResNum, b->XResNum);
    Swap(a->XResDen, b->XResDen);
    Swap(a->YResNum, b->YResNum);
    Swap(a->YResDen, b->YResDen);
}

// The program's checks of what its AVI worker answers: the worker is another process running
// code the program does not control, so each answer is held to the request it answers and to
// what the file's own check found before a byte of it is used. The measure of a decoded frame
// is here, under the AVI reader that converts the frame, which calls down to it.
#include "imagefiles/aviworker.h"

#include <cstring>

#include "display/render.h"

enum { AVI_DAMAGED = 24 };

int AviFrameMeasure(const uint8_t* dib, uint64_t size, AviFrameLayout* f)
{
    if (!dib || size < DIB_HEADER_SIZE) return 1;
    DibHeader h;
    memcpy(&h, dib, sizeof h);
    if (h.Size < DIB_HEADER_SIZE || h.Size > 1024 || h.Size > size || h.Compression != 0) return 1;
    if (h.BitCount != 8 && h.BitCount != 16 && h.BitCount != 24 && h.BitCount != 32) return 1;
    if (h.Width < 1 || h.Height == 0 || h.Height == INT32_MIN) return 1;
    f->HeaderBytes = h.Size;
    f->Width = h.Width;
    f->TopDown = h.Height < 0;
    f->Height = f->TopDown ? -h.Height : h.Height;
    f->Planes = h.Planes;
    f->BitCount = h.BitCount;
    uint64_t colours = AviDibColours(h.ClrUsed, h.BitCount);
    if (colours > 65536) return 1;
    f->Colours = (uint32_t)colours;
    f->BitsOffset = h.Size + colours * 4;
    f->Stride = (uint32_t)AviDibRowsBytes(f->Width, 1, h.BitCount);
    return AviDibBytes(dib) > size ? 1 : 0;
}

uint64_t AviFrameDibBytes(const uint8_t* dib)
{
    AviFrameLayout f;
    return AviFrameMeasure(dib, UINT64_MAX, &f) ? 0 : AviDibBytes(dib);
}

uint64_t AviFrameRoom(const AviFileFacts* facts)
{
    return DIB_HEADER_SIZE + 256 * 4 + AviDibRowsBytes(facts->Width, facts->Height, 32);
}

int32_t AviCheckAnswer(const AviAnswer* answer, uint32_t kind, uint64_t slotBytes)
{
    if (answer->Magic != AVI_ANSWER_MAGIC || answer->Kind != kind) return AVI_DAMAGED;
    int32_t status = answer->Status;
    switch (kind) {
    case AVIREQ_OPEN:
        if (status == AVIANS_NO_HANDLER || status == AVIANS_NO_VIDEO) return 0;
        return status == AVIANS_DONE && answer->Length <= (uint32_t)INT32_MAX ? 0 : AVI_DAMAGED;
    case AVIREQ_FRAME:
        if (status == AVIANS_NO_FRAME) return 0;
        return status == AVIANS_DONE && answer->Slot <= 1 && answer->FrameBytes >= DIB_HEADER_SIZE &&
                       answer->FrameBytes <= slotBytes
                   ? 0
                   : AVI_DAMAGED;
    case AVIREQ_CLOSE:
        return status == AVIANS_DONE ? 0 : AVI_DAMAGED;
    default:
        return AVI_DAMAGED;
    }
}

int32_t AviCheckFrame(const AviAnswer* answer, const uint8_t* dib, const AviFileFacts* facts)
{
    uint64_t needed = AviFrameDibBytes(dib);
    if (needed == 0) return 0;
    if (needed > answer->FrameBytes) return AVI_DAMAGED;
    DibHeader h;
    memcpy(&h, dib, sizeof h);
    int32_t rows = h.Height < 0 ? -h.Height : h.Height;
    return h.Width == facts->Width && rows == facts->Height ? 0 : AVI_DAMAGED;
}

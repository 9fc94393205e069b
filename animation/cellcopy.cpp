// Cell records freed and copied by kind (see cellcopy.h).
#include "animation/cellcopy.h"

#include <cstring>

#include "animation/imagecell.h"
#include "animation/stamps.h"
#include "areas/areaobject.h"
#include "core/memory.h"

// Frees and deep-copies cell records, telling their kind from the 16-bit value at the start of the
// record. The copy functions first take the fixed part whole and then replace each pointer to an
// owned block with a block of the copy's own, so that two records do not free the same memory.
// When an owned block cannot be allocated, the copy is still returned without it.
void FreeCellRecord(void* record)
{
    if (!record) return;
    switch (*(const uint16_t*)record) {
    case CELL_AREA: FreeAreaObject((AreaObject*)record); return;
    case CELL_IMAGE: {
        ImageCellRecord* cell = (ImageCellRecord*)record;
        PostageStampDropBitmap(cell);
        if (cell->StampBlock) MemFree(cell->StampBlock);
        MemFree(cell);
        return;
    }
    default: MemFree(record); return;
    }
}

AreaObject* NewAreaWorkCopy(void)
{
    return (AreaObject*)MemAlloc(sizeof(AreaObject), "arwk");
}

// The target's old blocks are freed first, so its pointers must be null or its own, and source and
// target must be different records.
int AreaCopyInto(AreaObject* dst, const AreaObject* src, const char* pointsName, const char* textName)
{
    if (dst->Points) MemFree(dst->Points);
    if (dst->Text) MemFree(dst->Text);
    *dst = *src;
    // The assignment above copied the source's pointers; they are cleared before anything can free
    // them through the copy.
    dst->Points = nullptr;
    dst->Text = nullptr;
    dst->PointCount = 0;
    if (src->Points && src->PointCount > 0) {
        uint64_t bytes = (uint64_t)src->PointCount * sizeof(AreaPoint);
        dst->Points = bytes < 0x7FFFFFFF ? (AreaPoint*)MemAlloc((uint32_t)bytes, pointsName) : nullptr;
        if (dst->Points) {
            memcpy(dst->Points, src->Points, (size_t)bytes);
            // The count is set only once the points are there, so a failed allocation leaves an
            // empty list and not a count without points.
            dst->PointCount = src->PointCount;
        }
    }
    if (src->Text && src->Text[0]) {
        size_t length = strlen(src->Text);
        dst->Text = (char*)MemAlloc((uint32_t)length + 1, textName);
        if (dst->Text) memcpy(dst->Text, src->Text, length + 1);
    }
    return 0;
}

AreaObject* AreaCopyNew(const AreaObject* src, const char* recordName, const char* pointsName, const char* textName)
{
    AreaObject* copy = (AreaObject*)MemAlloc(sizeof(AreaObject), recordName);
    // Depends on the new block being zero-filled, because AreaCopyInto frees whatever pointers it
    // finds in the target.
    if (copy) AreaCopyInto(copy, src, pointsName, textName);
    return copy;
}

ImageCellRecord* ImageCellCopyNew(const ImageCellRecord* src, const char* recordName, const char* stampName)
{
    ImageCellRecord* copy = (ImageCellRecord*)MemAlloc(sizeof(ImageCellRecord), recordName);
    if (!copy) return nullptr;
    *copy = *src;
    copy->StampBlock = nullptr;
    copy->StampBitmap = nullptr;
    if (!src->StampBlock) return copy;
    // The stamp's first two bytes are its dimensions, at four bytes a pixel: 64 by 48 needs 12288
    // bytes plus the header.
    uint32_t bytes = (uint32_t)src->StampBlock[0] * src->StampBlock[1] * 4 + STAMP_HEADER_SIZE;
    copy->StampBlock = (uint8_t*)MemAlloc(bytes, stampName);
    if (copy->StampBlock) {
        memcpy(copy->StampBlock, src->StampBlock, bytes);
        // The bitmap is made from the copied block, so it can only follow the memcpy.
        PostageStampToBitmap(copy);
    }
    return copy;
}

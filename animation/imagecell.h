// An image cell of the exposure sheet: the image file it shows and that file's postage stamp,
// as the file code fills them (imagefiles/stamps.h). The sheet owns its cells.
#pragma once
#include <cstdint>

enum { IMAGE_CELL_NAME_SIZE = 304 };

struct ImageCellRecord {
    char FileName[IMAGE_CELL_NAME_SIZE];   // the image file the cell shows
    uint8_t* StampBlock;                   // "SRst" MemAlloc block (imagefiles/stamps.h), null when none; freed with MemFree
    void* StampBitmap;                     // device bitmap drawn from the block, null when none; the cell deletes it
};

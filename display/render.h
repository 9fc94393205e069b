// The display render: an image (a layered image's composite, or a layer's derived picture)
// drawn into a packed device-independent bitmap at one of the nine display depths, mapped
// through a view's zoom and pixel aspect or window-less at 1:1. The bitmap is a plain record in
// one movable block, so everything here runs natively; the Win32 painting puts it on screen.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;

// The bitmap information header at the start of the block, every field little-endian:
//
//   +0  u32 Size = 40      +4  i32 Width          +8  i32 Height (positive: rows bottom-up)
//   +12 u16 Planes = 1     +14 u16 BitCount       +16 u32 Compression = 0 (plain RGB)
//   +20 u32 SizeImage = stride x height           +24 i32 XPelsPerMeter = 1000
//   +28 i32 YPelsPerMeter = 1000                  +32 u32 ClrUsed   +36 u32 ClrImportant
//
// then ClrUsed colour-table entries (blue, green, red, 0), then Height rows of DibRowStride
// bytes (the bottom row first), then DIB_SPARE_BYTES spare bytes.
struct DibHeader {
    uint32_t Size;
    int32_t Width;
    int32_t Height;
    uint16_t Planes;
    uint16_t BitCount;
    uint32_t Compression;
    uint32_t SizeImage;
    int32_t XPelsPerMeter;
    int32_t YPelsPerMeter;
    uint32_t ClrUsed;
    uint32_t ClrImportant;
};
static_assert(sizeof(DibHeader) == 40, "the bitmap header is 40 bytes");

enum {
    DIB_HEADER_SIZE = 40,
    DIB_SPARE_BYTES = 768,
    DIB_PELS_PER_METER = 1000,
    RENDER_GRAY256_MODE = 2     // the depth an unknown DisplayDepthMode is shown at
};

// Movable blocks of the bitmaps: the platform's global memory on Windows (display/win), the C
// heap elsewhere. Tests put failing versions in.
struct DibMemoryOps {
    void* (*Alloc)(size_t bytes);   // a handle, or null
    void* (*Lock)(void* handle);    // the block's address, or null
    void (*Unlock)(void* handle);
    int (*Free)(void* handle);      // 0 when freed
};
extern DibMemoryOps DibMemory;
#if defined(_WIN32)
// The Windows entries DibMemory starts with (display/win/dibmemory.cpp): movable global blocks.
void* DibPlatformAlloc(size_t bytes);
void* DibPlatformLock(void* handle);
void DibPlatformUnlock(void* handle);
int DibPlatformFree(void* handle);
#endif

extern int32_t RenderLocksImage;   // 0 while a derived picture (a plain block) is rendered
extern int32_t* ColumnMap;         // "xmap": image column of each window column, -1 none
extern int32_t* RowMap;            // "ymap": image row of each window row, -1 none

// Bytes of one bitmap row: whole 32-bit words.
int32_t DibRowStride(int32_t width, int32_t bits);
// Colour-table entries of a display depth: 0 from 16 bits up, 64 for 64 grey, 246 for
// 256 colour, else 2 to the power of the bits.
int32_t DibColorTableSize(int32_t mode);
// The address of the header of a new locked bitmap block, or null (numbered message 0). The
// handle passed in through *handle is freed first; the new one is stored there (none on
// failure). Colour table and rows are not written.
DibHeader* DibAlloc(int32_t width, int32_t height, int32_t bits, int32_t colors, void** handle);

// The bitmap of window rows firstRow..lastRow rendered for the window (none: the whole image
// at 1:1), or null after a failure. The bitmap passed in is freed (inside DibAlloc); the new
// one is unlocked and the caller's. View index -1 shows the image as it is, without the
// layered-image handling.
void* RenderImageToDib(ImageRecord* image, HostWindow window, void* bitmap, int32_t mode, int32_t firstRow,
                       int32_t lastRow, int32_t viewIndex);
// The same without compositing or derived layer pictures.
void* ViewRender(ImageRecord* image, HostWindow window, void* bitmap, int32_t mode, int32_t firstRow, int32_t lastRow);
// 1 when the window is a view whose render was asked to restart (it is set back to
// rendering); 0 otherwise.
int ViewRenderRestartRequested(HostWindow window);

// ---- The mapping, on plain values ----
// Where a fitted picture stands in a width x height window: the displayed size follows the
// visible vw x vh and the pixel aspect XResNum/XResDen : YResNum/YResDen, centred.
struct RenderPlace {
    int32_t Left, Top, Right, Bottom;
};
void RenderFittedPlace(int32_t width, int32_t height, int32_t vw, int32_t vh, const ImageRecord* image,
                       RenderPlace* place);
// One axis of a fitted view: window positions 0..count-1 over the visible span v0..v1 placed
// at lo..hi; positions outside the image's size give -1.
void RenderMapFitted(int32_t* map, int32_t count, int32_t v0, int32_t v1, int32_t lo, int32_t hi, int32_t size);
// The source position that window position c of such an axis shows, not limited to the image.
int64_t RenderFittedAt(int32_t c, int32_t v0, int32_t v1, int32_t lo, int32_t hi);
// The window position of such an axis that shows source position v: the middle of its run
// when enlarged, else the first position that shows it or what follows it.
int64_t RenderFittedWindowAt(int64_t v, int32_t v0, int32_t v1, int32_t lo, int32_t hi);
// One axis of a zoomed view.
void RenderMapZoomed(int32_t* map, int32_t count, int32_t v0, int32_t v1, int32_t size);
// One axis of the whole image in a window of count positions.
void RenderMapWhole(int32_t* map, int32_t count, int32_t size);

// Maps forgotten, the platform's bitmap memory and RenderLocksImage back (tests).
void RenderReset(void);

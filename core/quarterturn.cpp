// Quarter turns of pixel blocks and of whole images. The target is written tile by tile so
// that the source columns a quarter turn reads stay in the cache.
#include "core/quarterturn.h"

#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"

enum { TILE = 32 };

static int32_t TurnsOf(int32_t turns)
{
    return ((turns % 4) + 4) % 4;
}

int PixelBlockQuarterTurn(const uint8_t* src, const uint32_t* srcRows, int32_t w, int32_t h, int32_t turns, uint8_t* dst,
                          QuarterTurnStep step, void* context)
{
    turns = TurnsOf(turns);
    const int32_t nw = turns & 1 ? h : w, nh = turns & 1 ? w : h;   // the turned shape
    auto sourceRow = [&](int32_t y) { return srcRows ? (size_t)srcRows[y] : (size_t)y * (size_t)w; };
    // A target pixel (c, r) reads the source at a part of its column plus a part of its row:
    // one of them is a source row's start, the other a source column.
    auto columnPart = [&](int32_t c) {
        return turns == 0 ? (size_t)c : turns == 1 ? sourceRow(h - 1 - c) : turns == 2 ? (size_t)(w - 1 - c) : sourceRow(c);
    };
    auto rowPart = [&](int32_t r) {
        return turns == 0 ? sourceRow(r) : turns == 1 ? (size_t)r : turns == 2 ? sourceRow(h - 1 - r) : (size_t)(w - 1 - r);
    };
    for (int32_t r0 = 0; r0 < nh; r0 += TILE) {
        if (step && step(context, (int32_t)((int64_t)r0 * h / nh))) return 1;
        const int32_t r1 = r0 + TILE < nh ? r0 + TILE : nh;
        for (int32_t c0 = 0; c0 < nw; c0 += TILE) {
            const int32_t c1 = c0 + TILE < nw ? c0 + TILE : nw;
            size_t columns[TILE];
            for (int32_t c = c0; c < c1; c++) columns[c - c0] = columnPart(c);
            for (int32_t r = r0; r < r1; r++) {
                uint8_t* row = dst + ((size_t)r * (size_t)nw + (size_t)c0) * 4;
                const uint8_t* from = src + rowPart(r) * 4;
                for (int32_t c = 0; c < c1 - c0; c++) memcpy(row + (size_t)c * 4, from + columns[c] * 4, 4);
            }
        }
    }
    return 0;
}

static void SwapPixels(uint8_t* a, uint8_t* b)
{
    uint8_t t[4];
    memcpy(t, a, 4);
    memcpy(a, b, 4);
    memcpy(b, t, 4);
}

// Rows y and h - 1 - y exchanged, each reversed (the middle row of an odd height with itself).
// Doing it twice puts them back.
static void HalfTurnRowPair(ImageRecord* image, int32_t y)
{
    const int32_t w = image->Width, h = image->Height;
    uint8_t* top = image->Pixels + (size_t)image->RowOffsets[y] * 4;
    uint8_t* bottom = image->Pixels + (size_t)image->RowOffsets[h - 1 - y] * 4;
    const int32_t count = y == h - 1 - y ? w / 2 : w;
    for (int32_t x = 0; x < count; x++) SwapPixels(top + (size_t)x * 4, bottom + (size_t)(w - 1 - x) * 4);
}

static int HalfTurnInPlace(ImageRecord* image, QuarterTurnStep step, void* context)
{
    const int32_t pairs = (image->Height + 1) / 2;
    for (int32_t y = 0; y < pairs; y++) {
        if (step && step(context, 2 * y)) {
            while (y-- > 0) HalfTurnRowPair(image, y);
            return 1;
        }
        HalfTurnRowPair(image, y);
    }
    return 0;
}

// A quarter turn into new blocks of the turned shape, which then take the place of the old.
static int TurnIntoNewBlocks(ImageRecord* image, int32_t turns, QuarterTurnStep step, void* context)
{
    const int32_t w = image->Width, h = image->Height;
    // The turned image is h wide and w high: its four spare rows are h pixels each.
    const uint64_t pixels = (uint64_t)h * (uint64_t)(w + 4) * 4, rows = (uint64_t)(w + 4 > h ? w + 4 : h) * 4;
    uint32_t pixelHandle = pixels <= ImageMaxPixelBytes ? MemAllocVirtual((uint32_t)pixels, "iHrgba") : 0;
    uint32_t rowHandle = pixelHandle && rows <= ImageMaxPixelBytes ? MemAllocVirtual((uint32_t)rows, "iyof") : 0;
    uint8_t* target = rowHandle ? (uint8_t*)MemLock(pixelHandle) : nullptr;
    uint32_t* rowTable = target ? (uint32_t*)MemLock(rowHandle) : nullptr;
    if (!rowTable) {
        if (target) MemUnlock(pixelHandle);
        if (pixelHandle) MemFreeVirtual(pixelHandle);
        if (rowHandle) MemFreeVirtual(rowHandle);
        ShowNumberedMessage(70, 0);
        return 1;
    }
    if (PixelBlockQuarterTurn(image->Pixels, image->RowOffsets, w, h, turns, target, step, context)) {
        MemUnlock(rowHandle);
        MemUnlock(pixelHandle);
        MemFreeVirtual(rowHandle);
        MemFreeVirtual(pixelHandle);
        return 1;
    }
    // The spare rows are clear, as in a new image.
    memset(target + (size_t)w * (size_t)h * 4, 0, (size_t)h * 4 * 4);
    // The record keeps its lock count: the new blocks are mapped once, as the old ones were.
    MemUnlock(image->PixelHandle);
    MemUnlock(image->RowTableHandle);
    MemFreeVirtual(image->PixelHandle);
    MemFreeVirtual(image->RowTableHandle);
    image->PixelHandle = pixelHandle;
    image->RowTableHandle = rowHandle;
    image->Pixels = target;
    image->RowOffsets = rowTable;
    image->Width = h;
    image->Height = w;
    ImageRebuildRowOffsets(image);
    int32_t t = image->XResNum;
    image->XResNum = image->YResNum;
    image->YResNum = t;
    t = image->XResDen;
    image->XResDen = image->YResDen;
    image->YResDen = t;
    return 0;
}

int ImageQuarterTurn(ImageRecord* image, int32_t turns, QuarterTurnStep step, void* context)
{
    turns = TurnsOf(turns);
    if (turns == 0) return 0;
    if (!image || ImageLock(image)) return 1;
    if (!image->Pixels || !image->RowOffsets) {
        ImageUnlock(image);
        return 1;
    }
    int rc = turns == 2 ? HalfTurnInPlace(image, step, context) : TurnIntoNewBlocks(image, turns, step, context);
    ImageUnlock(image);
    return rc;
}

// Sampling the key space: the colours of every selected pixel of the action image inside the
// operation region are entered into (or removed from) the set the colour key keys on.
#include "areas/keyspace.h"

#include <cstring>

#include "display/viewtable.h"
#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/imagelist.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "services/progress.h"

uint8_t* KeySpace;
// Also tells which quality the buffer was made for, as the two sizes differ.
int32_t KeySpaceSize;
int32_t KeySpaceQuality;
int32_t KeySampleMode;
// Non-zero grows the set again after each completed sampling; zero has an earlier growth taken
// out.
int32_t KeySpaceGrow;
int32_t KeySpaceGrowApplied;

// Forgets the buffer without freeing it; FreeKeySpace is the one that releases the memory.
void KeySpaceReset(void)
{
    KeySpace = nullptr;
    KeySpaceSize = KeySpaceQuality = KeySampleMode = KeySpaceGrow = KeySpaceGrowApplied = 0;
}

void FreeKeySpace(void)
{
    if (KeySpace) MemFree(KeySpace);
    KeySpace = nullptr;
    KeySpaceSize = 0;
}

// The space at the present quality's size; fresh when made here. 0, or 1 (message 22).
static int PrepareSpace(int* fresh)
{
    int32_t size = KeySpaceQuality ? KEYSPACE_HIGH_BYTES : KEYSPACE_MEDIUM_BYTES;
    *fresh = 0;
    // A change of quality drops the colours sampled so far, since the two layouts don't convert
    // into each other.
    if (KeySpace && KeySpaceSize != size) FreeKeySpace();
    if (!KeySpace) {
        KeySpace = (uint8_t*)MemAlloc((uint32_t)size, "samspace");
        if (!KeySpace) {
            ShowNumberedMessage2(22, 0, "for color sample space");
            return 1;
        }
        KeySpaceSize = size;
        *fresh = 1;
    }
    return 0;
}

// Falls back from the action image to the focused view's image, then to the first in the list. The
// choice is stored in ActionImage, so later calls keep it.
static ImageRecord* SampleImage(void)
{
    if (ActionImage) return ActionImage;
    int32_t view = ViewIndexFromWindow(FocusViewWindow);
    if (view >= 0 && ViewTable[view].Image) return ActionImage = ViewTable[view].Image;
    if (ImageCount <= 0 || !ImageList[0]) return nullptr;
    return ActionImage = ImageList[0];
}

static void SampleRow(const ImageRecord* image, const uint8_t* maskRow, int32_t y, int32_t x0, int32_t x1, int32_t mode)
{
    int high = KeySpaceQuality != 0;
    for (int32_t x = x0; x <= x1; x++) {
        // Any non-zero mask value counts in full, so softly selected pixels are sampled too.
        if (!maskRow[x]) continue;
        const uint8_t* p = ImagePixel(image, x, y);
        if (high) {
            uint8_t& byte = KeySpace[KeyCubeByte(p[0], p[1], p[2])];
            byte = mode == 2 ? (uint8_t)(byte & ~KeyCubeBit(p[2])) : (uint8_t)(byte | KeyCubeBit(p[2]));
        } else {
            // Writing 1 also turns a grown cell, marked 2, into a sampled one that survives when
            // growth is removed.
            KeySpace[KeyCellIndex(p[0], p[1], p[2])] = mode == 2 ? 0 : 1;
        }
    }
}

// Mode 0 starts a new set, 2 removes colours, other modes add. Returns 0, 3 without a mask, or 1
// for the other failures and a stopped run.
int SampleColorSpace(int32_t mode)
{
    int fresh = 0;
    if (PrepareSpace(&fresh) != 0) return 1;
    if (fresh || mode == 0) memset(KeySpace, 0, (size_t)KeySpaceSize);
    ImageRecord* image = SampleImage();
    if (!image) return 1;
    int locked = 0;
    if (!image->Pixels) {
        if (ImageLock(image) != 0) return 1;
        // Only a lock taken here is released at the end.
        locked = 1;
    }
    int rc = 0;
    // A locked mask is the analysis mask already.
    if (!SelectionMask && (EnsureAnalysisMask() != 0 || !SelectionMask)) {
        rc = 3;
    } else {
        // The region within both the image and the mask.
        int32_t w = image->Width < MaskWidth ? image->Width : MaskWidth;
        int32_t h = image->Height < MaskHeight ? image->Height : MaskHeight;
        // Both ends are inclusive: in a width of 100, a right edge of 150 becomes 99. A region
        // wholly outside gives an empty range and samples nothing.
        int32_t x0 = OpRegion.Left < 0 ? 0 : OpRegion.Left, x1 = OpRegion.Right > w - 1 ? w - 1 : OpRegion.Right;
        int32_t y0 = OpRegion.Top < 0 ? 0 : OpRegion.Top, y1 = OpRegion.Bottom > h - 1 ? h - 1 : OpRegion.Bottom;
        for (int32_t y = y0; y <= y1 && !rc; y++) {
            // A stop keeps the rows already entered and skips the growth step below.
            if (StepProgress((y - y0) / 2)) {
                rc = 1;
                break;
            }
            SampleRow(image, SelectionMask + (size_t)y * (size_t)MaskWidth, y, x0, x1, mode);
        }
    }
    if (locked) ImageUnlock(image);
    if (rc) return rc;
    if (KeySpaceGrow) {
        FuzzifyKeySpace();
    } else if (KeySpaceGrowApplied) {
        if (KeySpaceQuality) {
            ResetKeySpaceFuzz();
        } else {
            // At medium quality growth is told apart by the value 2, so clearing those cells
            // leaves the sampled ones.
            for (int32_t i = 0; i < KeySpaceSize; i++)
                if (KeySpace[i] == 2) KeySpace[i] = 0;
        }
        KeySpaceGrowApplied = 0;
    }
    return 0;
}

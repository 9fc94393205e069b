// Shared setup steps of the neighbourhood operations.
#include "ops/colour/neighbourhood.h"

#include "core/gausskernel.h"
#include "core/image.h"
#include "core/numeric.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/viewmap.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"

// Keeps the region an operation works on, held in image coordinates in OpRegion, in step with
// WindowBox, its counterpart in window coordinates. Growing the region rewrites the box as its
// last step, so both describe the same area.
void OpRegionToWindowBox(int32_t viewIndex)
{
    WindowBox[0] = ViewImageToWindowX(OpRegion.Left, viewIndex);
    WindowBox[1] = ViewImageToWindowY(OpRegion.Top, viewIndex);
    WindowBox[2] = ViewImageToWindowX(OpRegion.Right, viewIndex);
    WindowBox[3] = ViewImageToWindowY(OpRegion.Bottom, viewIndex);
}

void GrowOpRegion(const ImageRecord* image, int32_t viewIndex, int32_t by)
{
    int32_t w = image->Width, h = image->Height;
    // Edges are inclusive, so the upper limit is w - 1: at width 100, Right 97 grown by 5 stops at
    // 99.
    OpRegion.Left = ClampInt(OpRegion.Left - by, 0, w - 1);
    OpRegion.Top = ClampInt(OpRegion.Top - by, 0, h - 1);
    OpRegion.Right = ClampInt(OpRegion.Right + by, 0, w - 1);
    OpRegion.Bottom = ClampInt(OpRegion.Bottom + by, 0, h - 1);
    OpRegionToWindowBox(viewIndex);
}

int GaussKernelFinish(ImageRecord*, int32_t)
{
    return GaussKernelFree();
}

int UndoCopyIsWhole(const ImageRecord* image)
{
    // Only a copy starting at 0, 0 with the image's size shares its pixel indexing.
    return image && UndoCopyPixels && UndoX0 == 0 && UndoY0 == 0 && UndoWidth == image->Width &&
           UndoHeight == image->Height;
}

int32_t HoldToRange(int32_t* value, int32_t lo, int32_t hi)
{
    *value = ClampInt(*value, lo, hi);
    return *value;
}

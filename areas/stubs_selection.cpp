// Stand-ins for the selection mask and the masking step until area selection lands: no shape
// is ever built, so the masking step selects the whole image (the drivers fill a missing mask
// with 255); no splatter, no sampling.
#include "opframework/runneighbours.h"

#include "core/image.h"
#include "display/outline.h"

int32_t SelectionRadii[2];
uint32_t SelectionMaskHandle;
uint8_t* SelectionMask;
int32_t MaskWidth, MaskHeight;
int32_t SplatterOption;
int32_t FillOrGeneratorOp;
int32_t KeySampleRequest;
int32_t KeySampleMode;

int ApplySelectionMask(HostWindow, int32_t viewIndex)
{
    const ImageRecord* image = ViewTable && viewIndex >= 0 && viewIndex < ViewCount ? ViewTable[viewIndex].Image : nullptr;
    if (!image) return 1;
    if (!SelectionMaskHandle) {
        SelectionBox[0] = SelectionBox[1] = 0;
        SelectionBox[2] = image->Width - 1;
        SelectionBox[3] = image->Height - 1;
        SelectionCentre[0] = SelectionRadii[0] = image->Width / 2;
        SelectionCentre[1] = SelectionRadii[1] = image->Height / 2;
    }
    return 0;
}

int IsFillOrGeneratorOp(void)
{
    return 0;
}

int SplatterBegin(int32_t)
{
    return 1;
}

int SplatterBlob(int32_t, int32_t)
{
    return 1;
}

int SplatterEnd(int32_t)
{
    return 0;
}

int SampleColorSpace(int32_t)
{
    return 1;
}

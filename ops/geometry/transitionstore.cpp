// The setup that SPercent, SPixel, Tiler and Transition share: it remembers the action image
// for the worker and never refuses.
#include "ops/geometry/geometryops.h"

ImageRecord* TransitionImage;

int StoreTransitionOpImage(ImageRecord* image, int32_t)
{
    TransitionImage = image;
    return 0;
}

// The setup that several whole-image operations share: it only remembers the action image.
#include "ops/geometry/geometryops.h"

ImageRecord* StrokeOpImage;

int StoreStrokeOpImage(ImageRecord* image, int32_t)
{
    StrokeOpImage = image;
    return 0;
}

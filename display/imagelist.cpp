// Stand-in: the image list's storage until the view table is built.
#include "display/imagelist.h"

ImageRecord** ImageList;
int32_t ImageCount;
int32_t ImageCapacity;

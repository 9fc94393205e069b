// The image list: every open image, owned here and destroyed through ImageDestroy.
#pragma once
#include <cstdint>

struct ImageRecord;

extern ImageRecord** ImageList;   // "theimgs"
extern int32_t ImageCount;
extern int32_t ImageCapacity;

// The current operation and its images, as the rest of the program sees them.
#pragma once
#include <cstdint>

struct ImageRecord;

extern int32_t CurrentOpId;        // id of the current operation
extern ImageRecord* ActionImage;   // the image the current operation changes
extern ImageRecord* SourceImage;   // its source image, or null
extern ImageRecord* BrushImage;    // its brush image, or null

// Views of images: the main road from a file or an operation to a window.
#pragma once
#include <cstdint>

struct ImageRecord;

// Enters the image in the image list and, when show is non-zero, opens a view on it.
// 0 ok; 1 when the image could not be added.
int ImageAddAndView(ImageRecord* image, int16_t show);

// Image cells as the animation tests put them into tracks and sheets.
#pragma once
#include <cstdint>

#include "animation/imagecell.h"

// A new image cell named name, StartFrame s, Increment i.
inline ImageCellRecord* ImageCell(const char* name, int32_t s = 1, int32_t i = 1)
{
    ImageCellRecord* cell = TimeLineNewImageCell(name);
    cell->StartFrame = s;
    cell->Increment = i;
    return cell;
}

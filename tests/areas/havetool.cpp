// Whether a reference tool or font file the area tests compare with is there. Apart from the
// fixture (areatest.cpp), which the animation tests link beside the image-file tests' own check.
#include <cstdio>

#include "tests/areas/areatest.h"

bool HaveTool(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

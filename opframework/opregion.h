// The region the current operation works on: left, top, right, bottom, inclusive, ordered
// and clamped to the image.
#pragma once
#include <cstdint>

struct OpRegionRect {
    int32_t Left, Top, Right, Bottom;
};

extern OpRegionRect& OpRegion;   // a field of the run's record, OpRun (opframework/opstate.h)

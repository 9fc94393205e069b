// An area cell applied at a frame of a generation.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

struct AreaObject;

// Puts the object into the selection state, scaled to the view's image (its transitional
// values and feather take their trends' values at the current frame when it interpolates),
// and builds and applies its mask. 0, or 1.
int RestoreAreaObject(AreaObject* object, HostWindow window, int32_t viewIndex);
// Restores the object, and when its keys' shapes did not match (MaskBlendPending), blends the
// first key's mask with the second's for the frame. 0, or 1.
int ApplyAreaObjectAtFrame(AreaObject* object, HostWindow window, int32_t viewIndex);

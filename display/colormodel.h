// The colour-model conversions that views, palettes and separations show and edit. They are
// the core's (the pixel transfer modes' hue modes use them); display code reaches them
// through this header.
#pragma once
#include "core/colormodel.h"

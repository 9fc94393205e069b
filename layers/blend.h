// The byte tables and blend functions of the layer modes. They are the core's (the pixel
// transfer modes use them too); layer code reaches them through this header.
#pragma once
#include "core/blend.h"

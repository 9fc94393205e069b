// What the image manager calls in other subsystems that no header of theirs declares yet,
// one group per owner. Until each lands its stand-in lives in the owner's folder (stubs_*.cpp).
#pragma once
#include <cstdint>

struct ImageRecord;

// ---- Shell: image information ----
// The number of distinct RGB colours of the image; 0 for no image or without work memory.
uint32_t CountImageColors(ImageRecord* image);

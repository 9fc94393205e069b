// What the thumbnail maker and the file commands call in other subsystems that no header of
// theirs declares yet, one group per owner. Until each lands its stand-in lives in the
// owner's folder (stubs_*.cpp).
#pragma once
#include <cstdint>

// ---- Colour operations: the gaussian kernel ----
#include "ops/colour/blur.h"

// ---- Geometry operations: Turn 90 ----
extern int32_t Turn90Mode;      // 1, 2 or 3: 90, 180 or 270 degrees
// Turns ActionImage (locked, its undo copy taken) within the mask. 0 turned.
int Turn90Op(uint8_t* pixels, uint8_t* mask);

// ---- Operation framework: op-settings and project files ----
// 0 when the file was read and applied; non-zero otherwise (reported).
int LoadSettingsFile(const char* path);

// ---- Animation: the time line's image cell ----
// The video frame (1-based) the time line's image cell selects for the frame being rendered.
int32_t TimeLineCellVideoFrame(void);

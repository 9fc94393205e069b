// What the colour operations' panel callbacks use of other subsystems that no header of theirs
// declares yet, one group per owner; until each lands its stand-in lives in the owner's folder.
#pragma once
#include <cstdint>

#include <windows.h>

#include "animation/trends.h"

// ---- Animation: TrendOpenForParameter is animation/trends.h's ----

// ---- Operation framework: the panel's helpers ----
// Fills combo box 6500 of the dialog with the open images' names and selects SourceImage.
void FillSourceImageCombo(HWND dialog);

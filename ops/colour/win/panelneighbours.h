// What the colour operations' panel callbacks use of other subsystems that no header of theirs
// declares yet, one group per owner; until each lands its stand-in lives in the owner's folder.
#pragma once
#include <cstdint>

#include <windows.h>

#include "animation/trends.h"
#include "opframework/win/oppanel.h"

// ---- Animation: TrendOpenForParameter is animation/trends.h's ----

// ---- Operation framework: FillSourceImageCombo and the other panel helpers are oppanel.h's ----

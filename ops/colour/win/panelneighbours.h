// What the colour operations' panel callbacks use of other subsystems that no header of theirs
// declares yet, one group per owner; until each lands its stand-in lives in the owner's folder.
#pragma once
#include <cstdint>

// ---- Animation ----
// Opens the trend of the parameter row with that caption id.
void TrendOpenForParameter(int32_t paramId);

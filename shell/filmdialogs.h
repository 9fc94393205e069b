// The arithmetic of "Animation (File) Frame Rate": its three linked units.
#pragma once
#include <cstdint>

#include "services/filmstate.h"

// The three units of the frame rate, as the dialog shows them.
struct FrameRateShown {
    int32_t Millis;          // milliseconds per frame (below 1 taken as 40)
    int32_t PerSecond;       // 1000 / ms, at least 1
    int32_t Jiffies;         // ms x 70 / 1000, at least 1
};
FrameRateShown FrameRateFromMillis(int32_t millis);
// Enter in one field: the milliseconds that field gives.
int32_t FrameRateMillisFromPerSecond(int32_t perSecond);   // below 1: 25; a result below 1: 40
int32_t FrameRateMillisFromJiffies(int32_t jiffies);       // below 1: 7
// OK: the first field that differs from what was shown decides; below 1 stored as 40.
int32_t FrameRateMillisOnOk(const FrameRateShown* shown, int32_t millis, int32_t perSecond, int32_t jiffies);

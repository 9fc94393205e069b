// The frame rate's three units, in whole numbers as the dialog shows them.
#include "shell/filmdialogs.h"

// Derives frames per second and seventieths of a second from a frame's milliseconds, turns either
// back, and on OK picks the field that was edited.
static int32_t AtLeastOne(int32_t v)
{
    return v < 1 ? 1 : v;
}

FrameRateShown FrameRateFromMillis(int32_t millis)
{
    if (millis < 1) millis = 40;
    return {millis, AtLeastOne(1000 / millis), AtLeastOne((int32_t)((int64_t)millis * 70 / 1000))};
}

int32_t FrameRateMillisFromPerSecond(int32_t perSecond)
{
    if (perSecond < 1) perSecond = 25;
    int32_t millis = 1000 / perSecond;
    return millis < 1 ? 40 : millis;
}

int32_t FrameRateMillisFromJiffies(int32_t jiffies)
{
    if (jiffies < 1) jiffies = 7;
    int64_t millis = (int64_t)jiffies * 1000 / 70;
    return millis > INT32_MAX ? INT32_MAX : (int32_t)millis;
}

int32_t FrameRateMillisOnOk(const FrameRateShown* shown, int32_t millis, int32_t perSecond, int32_t jiffies)
{
    int32_t result = shown->Millis;
    // Whole-number division does not reverse, so untouched fields must not be converted: 70 ms
    // shows 14 per second, and 1000 / 14 would give 71.
    if (millis != shown->Millis)
        result = millis;
    else if (perSecond != shown->PerSecond)
        result = FrameRateMillisFromPerSecond(perSecond);
    else if (jiffies != shown->Jiffies)
        result = FrameRateMillisFromJiffies(jiffies);
    return result < 1 ? 40 : result;
}

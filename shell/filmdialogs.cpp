// Film frame sizes and frame rates of the filmstrip dialogs, in whole numbers as the dialogs
// show them.
#include "shell/filmdialogs.h"

void FilmMatchOutputAspect(int32_t* width, int32_t* height)
{
    // Widths that would overflow are out of range anyway.
    *height = *width > FILM_SIZE_MAX || *width < 0 ? 0 : *width * 96 / 72;
    FilmSizeKeepInRange(width, height);
}

void FilmMatchOutputSize(int32_t* width, int32_t* height)
{
    *width = 320;
    *height = 200;
    FilmSizeKeepInRange(width, height);
}

int32_t FilmWindowHeightFor(int32_t height, int32_t filmHeight, int32_t shownHeight)
{
    return height + (int32_t)(((int64_t)filmHeight - shownHeight) * 5 / 4);
}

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
    if (millis != shown->Millis)
        result = millis;
    else if (perSecond != shown->PerSecond)
        result = FrameRateMillisFromPerSecond(perSecond);
    else if (jiffies != shown->Jiffies)
        result = FrameRateMillisFromJiffies(jiffies);
    return result < 1 ? 40 : result;
}

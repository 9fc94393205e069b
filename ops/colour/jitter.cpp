// Jitter: a frame of a sequence jumps up or down by a few "spokes" of rows, as film slipping
// in the gate does, with a bar of colour between the picture and its wrapped-round part. The
// draw is seeded by JitterSeed on every run, like Flicker's.
#include "ops/colour/colourops.h"

#include "core/image.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "ops/colour/neighbourhood.h"
#include "ops/generators/generatorops.h"
#include "services/opids.h"

int32_t JitterSeed = 45;
int32_t JitterDirection;
int32_t JitterProbability = 10;
int32_t JitterSpokeInterval = 15;
int32_t JitterMaxSpokes = 1;
int32_t JitterBarWidth = 10;
int32_t JitterBarColor[4] = {0, 0, 0, 255};

static void CopyWord(uint8_t* to, const uint8_t* from)
{
    for (int c = 0; c < 4; c++) to[c] = from[c];
}

int JitterWorker(uint8_t*, uint8_t* mask)
{
    ImageRecord* image = RulerOpImage;
    if (!image || !image->Pixels || !mask || !UndoCopyRows || !UndoCopyIsWhole(image)) return 1;
    const int32_t w = image->Width, h = image->Height;
    int32_t u = FlickerJitterDraw(JitterSeed);
    double r = u / 32767.0;
    if (r > 1.0 / (JitterProbability ? JitterProbability : 1)) return 0;
    int64_t spokes = (int64_t)(JitterMaxSpokes * r + 0.5);
    int64_t shift = (int64_t)JitterSpokeInterval * spokes;
    // No shift, or one of the whole height or more (either way), leaves the frame as it is.
    if (shift <= 0 || shift >= h) return 0;
    const int32_t d = (int32_t)shift, g = JitterBarWidth < 0 ? 0 : JitterBarWidth > h ? h : JitterBarWidth;
    const int down = JitterDirection == 1 || (JitterDirection == 2 && (u & 1));
    uint8_t bar[4];
    for (int c = 0; c < 4; c++) bar[c] = (uint8_t)ClampByte(JitterBarColor[c]);
    auto from = [](int32_t x, int32_t y) { return UndoCopyPixels + ((size_t)UndoCopyRows[y] + (size_t)x) * 4; };
    for (int32_t y = 0; y < h; y++) {
        const uint8_t* src = nullptr;   // null: the bar
        if (down) {
            if (y >= d) src = from(0, y - d);
            else if (y < d - g) src = from(0, h - (d - g) + y);
        } else {
            if (y + d < h) src = from(0, y + d);
            else if (y > h - d + g) src = from(0, y - h + d);   // the bar is g + 1 rows upward
        }
        for (int32_t x = 0; x < w; x++) {
            if (!mask[(size_t)y * w + x]) continue;
            CopyWord(ImagePixel(image, x, y), src ? src + (size_t)x * 4 : bar);
        }
    }
    return 0;
}

static const OpRowSpec JitterRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&JitterSeed, nullptr, 17392, PARAM_INT, 1, 50, 1, 100, 0, ""},                   // "Seed"
    {&JitterDirection, nullptr, 17401, PARAM_INT, 0, 2, 0, 2, 0, ""},                 // "Jitter Direction (0=up, 1=down, 2=rand)"
    {&JitterProbability, nullptr, 17393, PARAM_INT, 1, 300, 1, 1000000, 0, ""},       // "Probablilty (1/ X)"
    {&JitterSpokeInterval, nullptr, 17394, PARAM_INT, 1, 50, 1, 100, 0, ""},          // "Spoke Interval"
    {&JitterMaxSpokes, nullptr, 17395, PARAM_INT, 1, 5, 1, 1000, 0, ""},              // "Max Spokes"
    {&JitterBarWidth, nullptr, 17396, PARAM_INT, 1, 50, 1, 100000, 0, ""},            // "Interstatial Region (width)"
    {&JitterBarColor[0], nullptr, 17397, PARAM_INT, 0, 255, 0, 255, 0, ""},           // "Interstatial Region (Red)"
    {&JitterBarColor[1], nullptr, 17398, PARAM_INT, 0, 255, 0, 255, 0, ""},           // "Interstatial Region (Green)"
    {&JitterBarColor[2], nullptr, 17399, PARAM_INT, 0, 255, 0, 255, 0, ""},           // "Interstatial Region (Blue)"
    {&JitterBarColor[3], nullptr, 17400, PARAM_INT, 0, 255, 0, 255, 0, ""},           // "Interstatial Region (Alpha)"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char JitterPanel[] = R"panel(caption "Jitter"
    row 1094 10102 0 1035 "Seed"
    row 1095 10103 0 1036 "Probablility 1/"
    row 1096 10105 0 1038 "Spoke Interval"
    row 1097 10106 0 1037 "Max Spokes"
    row 1099 10104 0 1039 "Interstitial Region"
    text -1 "Bar Color"
    row 1100 10107 0 0 "R"
    row 1101 10108 0 0 "G"
    row 1102 10109 0 0 "B"
    row 1103 10110 0 0 "A"
    radiogroup 1059 "Up"
    radio 1060 "Down"
    radio 1061 "Random"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec JitterKeywords[] = {
    // keyword, count, runs, arguments
    {"JITTER", 10, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5), KwInt(6), KwInt(7), KwInt(8), KwInt(9)}},
};
const OpSpec JitterOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_JITTER, {"jitterDLG", JitterPanel}, OPF_WHOLE_IMAGE | OPF_KEEPS_TO_AREA,
    {StoreRulerOpImage, nullptr, ApplyWholeImage, JitterWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(JitterDialogInit), nullptr, nullptr, OP_PANEL(JitterParamLookup), nullptr,
     OP_PANEL(JitterCommand), nullptr, nullptr},
    JitterRows, JitterKeywords};

int JitterRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, JitterOpRow);
}

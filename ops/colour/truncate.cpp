// Truncate: fewer levels in the chosen channels, by dropping low bits (levels 1..7) or by
// rounding down to multiples of 255 / N (level 8).
#include "ops/colour/colourops.h"

#include "core/image.h"
#include "ops/colour/neighbourhood.h"
#include "opframework/applydrivers.h"
#include "services/opids.h"

int32_t TruncateLevel = 1;
int32_t TruncateRed = 1;
int32_t TruncateGreen = 1;
int32_t TruncateBlue = 1;
int32_t TruncateAlpha;
int32_t TruncateN = 3;
ImageRecord* TruncateImage;

static const uint8_t LevelMasks[7] = {0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80};

// Outside 2..255 no step could be formed (255 / N is 0 above 255), so N is held there.
int32_t TruncateHoldN(int32_t n)
{
    return n < 2 ? 2 : n > 255 ? 255 : n;
}

int TruncateSetup(ImageRecord* image, int32_t)
{
    TruncateImage = image;
    HoldToRange(&TruncateLevel, 1, 8);
    TruncateN = TruncateHoldN(TruncateN);
    return 0;
}

void TruncateWorker(uint8_t* pixel, int32_t, int32_t, int32_t m)
{
    if (m == 0) return;
    const int32_t flags[4] = {TruncateRed, TruncateGreen, TruncateBlue,
                              TruncateAlpha && TruncateImage && TruncateImage->HasAlpha};
    int32_t level = TruncateLevel < 1 ? 1 : TruncateLevel > 8 ? 8 : TruncateLevel;
    int32_t step = 255 / TruncateHoldN(TruncateN);
    for (int c = 0; c < 4; c++) {
        // Alpha is blended only when it was treated; R, G and B always go through the blend.
        if (c == 3 && !flags[3]) break;
        int32_t old = pixel[c], value = old;
        if (flags[c]) value = level < 8 ? (old & LevelMasks[level - 1]) : (old / step) * step;
        pixel[c] = (uint8_t)((old * (255 - m) + value * m) / 255);
    }
}

static const OpRowSpec TruncateRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&TruncateLevel, nullptr, 17189, PARAM_INT, 1, 8, 1, 8, 0, ""},     // "Truncation Level"
    {&TruncateRed, nullptr, 17190, PARAM_INT, 0, 1, 0, 1, 0, ""},       // "Truncate Red"
    {&TruncateGreen, nullptr, 17191, PARAM_INT, 0, 1, 0, 1, 0, ""},     // "Truncate Green"
    {&TruncateBlue, nullptr, 17192, PARAM_INT, 0, 1, 0, 1, 0, ""},      // "Truncate Blue"
    {&TruncateAlpha, nullptr, 17193, PARAM_INT, 0, 1, 0, 1, 0, ""},     // "Truncate Alpha"
    {&TruncateN, nullptr, 17194, PARAM_INT, 2, 255, 2, 255, 0, ""},     // "Truncate N"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char TruncatePanel[] = R"panel(caption "Truncate"
    text -1 "Levels"
    radiogroup 1059 1034 "128"
    radio 1060 "64"
    radio 1061 "32"
    radio 1062 "16"
    radio 1063 "8"
    radio 1064 "4"
    radio 1065 "2"
    radio 1066 "N"
    check 1047 1035 "Red"
    check 1048 1036 "Green"
    check 1049 1095 "Blue"
    check 1050 1038 "Alpha"
    row 1094 10102 0 1037 "N"
)panel";
const OpSpec TruncateOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_TRUNCATE, {"TRUNCDIALOG", TruncatePanel}, OPF_BANDS | OPF_KEEPS_TO_AREA,
    {TruncateSetup, nullptr, ApplyGenerations, TruncateWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(TruncateDialogInit), nullptr, nullptr, OP_PANEL(TruncateParamLookup), nullptr,
     OP_PANEL(TruncateCommand), nullptr, nullptr},
    TruncateRows};

int TruncateRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, TruncateOpRow);
}

// Balance: R, G and B mapped piecewise linearly so that the sampled colour becomes the target,
// or the sampled black..white range stretched to 0..255, through the channel lookup tables.
#include "ops/colour/colourops.h"

#include "areas/selection.h"
#include "core/image.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "display/views.h"
#include "opframework/applydrivers.h"
#include "opframework/lookuptables.h"
#include "opframework/opregion.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t BalanceForceRange;
int32_t BalanceTarget[3];

static int32_t MapThroughSample(int32_t v, int32_t s, int32_t t)
{
    if (v == s) return t;
    if (v < s) return (int32_t)((int64_t)v * t / NonZeroDivisor(s));
    return (int32_t)(t + (int64_t)(v - s) * (255 - t) / NonZeroDivisor(255 - s));
}

int BalanceSetup(ImageRecord*, int32_t)
{
    int same = BalanceTarget[0] == SampleColor[0] && BalanceTarget[1] == SampleColor[1] &&
               BalanceTarget[2] == SampleColor[2];
    if (BalanceForceRange ? BalanceBlackLevel == 0 && BalanceWhiteLevel == 255 : same) return RefuseUnchanged();
    if (!LookupRed || !LookupGreen || !LookupBlue) return 1;
    int32_t* tables[3] = {LookupRed, LookupGreen, LookupBlue};
    for (int32_t v = 0; v < 256; v++)
        for (int c = 0; c < 3; c++) {
            int32_t out;
            if (BalanceForceRange)
                out = v < BalanceBlackLevel ? 0 : v >= BalanceWhiteLevel ? 255
                      : ClampByte((int32_t)((int64_t)(v - BalanceBlackLevel) * BalanceLevelScale / 1000));
            else
                out = MapThroughSample(v, SampleColor[c], BalanceTarget[c]);
            tables[c][v] = out;
        }
    return 0;
}

// "Apply Color Balance": the whole image, whatever is selected, with undo when it is kept.
int BalanceApply(void)
{
    if (BalanceSetup(nullptr, -1) == 2) return 0;
    ImageRecord* image = SampleTargetImage();
    if (!image || !LookupRed || !LookupGreen || !LookupBlue) return 1;
    int locked = 0;
    if (!image->Pixels) {
        if (ImageLock(image)) return 1;
        locked = 1;
    }
    OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    if (UndoLevels) CaptureUndo(0, 0, image->Width - 1, image->Height - 1, image);
    BeginProgress("Balance", image->Height, 4);
    for (int32_t y = 0; y < image->Height; y++) {
        StepProgress(y);   // a stop does not interrupt the mapping
        uint8_t* p = image->Pixels + (size_t)image->RowOffsets[y] * 4;
        for (int32_t x = 0; x < image->Width; x++, p += 4) {
            p[0] = (uint8_t)LookupRed[p[0]];
            p[1] = (uint8_t)LookupGreen[p[1]];
            p[2] = (uint8_t)LookupBlue[p[2]];
        }
    }
    EndProgress();
    if (locked) ImageUnlock(image);
    for (int32_t i = 0; ViewTable && i < ViewCount; i++)
        if (ViewTable[i].Image == image) {
            ViewTable[i].NeedsRender = 1;
            ViewInvalidate(ViewTable[i].Window);
        }
    return 0;
}

static const OpRowSpec BalanceRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&BalanceForceRange, nullptr, 14410, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Dynamic Range"
    {&BalanceTarget[0], nullptr, 14420, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Red"
    {&BalanceTarget[1], nullptr, 14430, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Green"
    {&BalanceTarget[2], nullptr, 14440, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Blue"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow BalanceBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 14420, 0, 0, 0, nullptr},  // Red
    {6022, 6023, 14430, 0, 0, 0, nullptr},  // Green
    {6032, 6033, 14440, 0, 0, 0, nullptr},  // Blue
};
static const OpFillRow BalanceFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6042, 14410, 0, nullptr},
};
static const OpCommandRow BalanceCommands[] = {
    PanelCheck(6042, 14410),
    PanelTrend(6014, 14420),
    PanelTrend(6024, 14430),
    PanelTrend(6034, 14440),
    PanelTrend(6044, 14410),
    PanelColor(6602, 14420, 14430, 14440),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char BalancePanel[] = R"panel(caption "Balance"
    row 6012 6013 6011 6014 "Red"
    row 6022 6023 6021 6024 "Green"
    row 6032 6033 6031 6034 "Blue"
    check 6042 "Dynamic Range"
    swatch 6600
    swatch 6601
    button 6044 "Trend"
    button 6602 "Set"
    button 6197 "Sample Now"
    button 6198 "Apply Color Balance"
    button 6196 "Match Sample"
    button 6052 "Balance to Black"
    button 6054 "Balance to White"
    button 6056 "Balance to Gray"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec BalanceKeywords[] = {
    // keyword, count, runs, arguments
    {"BALANCE", 4, 1, {KwInt(1), KwInt(2), KwInt(3), KwFlag(0)}},
};
extern const OpSpec BalanceOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_BALANCE, {"BalDlg", BalancePanel, BalanceBars, BalanceFill, BalanceCommands}, OPF_BANDS | OPF_COMBINES,
    {BalanceSetup, nullptr, ApplyPerPixel, LookupTablePixel, nullptr, nullptr, nullptr},
    {},
    BalanceRows, BalanceKeywords};

// Remove fills the selected area from the colours just outside its outline, each weighted by
// the inverse square of its distance. Shave replaces channel values that stand out from all
// their neighbours (spikes, one-pixel lines) by the neighbours' average.
#include <cstdlib>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "ops/colour/colourops.h"
#include "ops/colour/neighbourhood.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "areas/selection.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t RemoveSamples = 20;
int32_t ShaveSeverity = 1;
int32_t ShaveDirection;

// ---- Remove ----

static int32_t* RemoveX;
static int32_t* RemoveY;
static uint8_t* RemoveChannel[3];
int32_t RemoveSampleCount;
int32_t RemoveCapacity;
double RemoveInverseArea;
static int32_t RemoveW, RemoveH;

struct ScanBox {
    int32_t Xa, Xb, Ya, Yb, XStep, YStep;
};

static ScanBox RemoveScanBox(void)
{
    ScanBox b;
    b.Xa = ClampInt(OpRegion.Left - 1, 1, RemoveW - 1);
    b.Xb = ClampInt(OpRegion.Right + 1, 0, RemoveW - 2);
    b.Ya = ClampInt(OpRegion.Top - 1, 1, RemoveH - 1);
    b.Yb = ClampInt(OpRegion.Bottom + 1, 0, RemoveH - 2);
    b.YStep = (b.Yb - b.Ya) / RemoveSamples;
    b.XStep = (b.Xb - b.Xa) / RemoveSamples;
    if (b.YStep <= 0) b.YStep = 1;
    if (b.XStep <= 0) b.XStep = 1;
    return b;
}

int RemoveFinish(ImageRecord*, int32_t)
{
    void** blocks[5] = {(void**)&RemoveX, (void**)&RemoveY, (void**)&RemoveChannel[0], (void**)&RemoveChannel[1],
                        (void**)&RemoveChannel[2]};
    for (void** b : blocks) {
        if (*b) MemFree(*b);
        *b = nullptr;
    }
    return 0;
}

int RemoveSetup(ImageRecord* image, int32_t viewIndex)
{
    HoldToRange(&RemoveSamples, 0, 100);
    if (RemoveSamples == 0) return RefuseNoChange(viewIndex, 1);
    RemoveW = image->Width;
    RemoveH = image->Height;
    GrowOpRegion(image, viewIndex, 0);
    // Each scanned row and column gives at most two samples, plus the one taken when none is
    // found: the tables are sized from the scan box, so no scan can run past them.
    ScanBox b = RemoveScanBox();
    int64_t rows = b.Yb >= b.Ya ? (b.Yb - b.Ya) / b.YStep + 1 : 0;
    int64_t cols = b.Xb >= b.Xa ? (b.Xb - b.Xa) / b.XStep + 1 : 0;
    int64_t capacity = 2 * rows + 2 * cols + 1;
    RemoveFinish(nullptr, 0);
    RemoveCapacity = 0;
    RemoveX = (int32_t*)MemAlloc((uint32_t)(capacity * 4), "xrem");
    RemoveY = (int32_t*)MemAlloc((uint32_t)(capacity * 4), "yrem");
    RemoveChannel[0] = (uint8_t*)MemAlloc((uint32_t)capacity, "rrem");
    RemoveChannel[1] = (uint8_t*)MemAlloc((uint32_t)capacity, "grem");
    RemoveChannel[2] = (uint8_t*)MemAlloc((uint32_t)capacity, "brem");
    if (!RemoveX || !RemoveY || !RemoveChannel[0] || !RemoveChannel[1] || !RemoveChannel[2]) {
        RemoveFinish(nullptr, 0);
        ShowNumberedMessage(22, 0);
        return 1;
    }
    RemoveCapacity = (int32_t)capacity;
    RemoveSampleCount = 0;
    return 0;
}

static void RecordSample(int32_t x, int32_t y)
{
    if (!RemoveX || RemoveSampleCount >= RemoveCapacity || !ActionImage || !ActionImage->Pixels) return;
    const uint8_t* p = ImagePixel(ActionImage, x, y);
    int32_t i = RemoveSampleCount++;
    RemoveX[i] = x;
    RemoveY[i] = y;
    if (OpAlphaMode) {
        RemoveChannel[0][i] = p[3];
        RemoveChannel[1][i] = RemoveChannel[2][i] = 0;
    } else {
        for (int c = 0; c < 3; c++) RemoveChannel[c][i] = p[c];
    }
    StepProgress(RemoveSampleCount);
}

static int Selected(int32_t x, int32_t y)
{
    return SelectionMask ? SelectionMask[(size_t)y * RemoveW + x] != 0 : 1;
}

void RemovePrepare(void)
{
    if (!RemoveX) return;
    int32_t a = SelectionBox[2] - SelectionBox[0], bh = SelectionBox[3] - SelectionBox[1];
    RemoveInverseArea = 1.0 / ((double)(a ? a : 1) * (double)(bh ? bh : 1));
    RemoveSampleCount = 0;
    ScanBox b = RemoveScanBox();
    BeginProgress("Outline Position", RemoveCapacity, 2);
    for (int32_t y = b.Ya; y <= b.Yb; y += b.YStep) {
        for (int32_t x = b.Xa; x <= b.Xb; x++)
            if (!Selected(x, y) && x + 1 < RemoveW && Selected(x + 1, y)) {
                RecordSample(x, y);
                break;
            }
        for (int32_t x = b.Xb; x >= b.Xa; x--)
            if (!Selected(x, y) && x >= 1 && Selected(x - 1, y)) {
                RecordSample(x, y);
                break;
            }
    }
    for (int32_t x = b.Xa; x <= b.Xb; x += b.XStep) {
        for (int32_t y = b.Ya; y <= b.Yb; y++)
            if (!Selected(x, y) && y + 1 < RemoveH && Selected(x, y + 1)) {
                RecordSample(x, y);
                break;
            }
        for (int32_t y = b.Yb; y >= b.Ya; y--)
            if (!Selected(x, y) && y >= 1 && Selected(x, y - 1)) {
                RecordSample(x, y);
                break;
            }
    }
    if (RemoveSampleCount == 0)
        RecordSample(ClampInt(OpRegion.Left - 1, 0, RemoveW - 1), ClampInt(OpRegion.Top - 1, 0, RemoveH - 1));
    EndProgress();
}

void RemoveWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    if (m == 0 || RemoveSampleCount == 0) return;
    double sums[3] = {0, 0, 0}, total = 0;
    int count = OpAlphaMode ? 1 : 3;
    for (int32_t i = 0; i < RemoveSampleCount; i++) {
        double dx = x - RemoveX[i], dy = y - RemoveY[i];
        double d2 = dx * dx + dy * dy;
        if (d2 == 0) d2 = 0.0001;
        double w = 1.0 / d2 - RemoveInverseArea;
        if (w < 1e-7) w = 1e-7;
        for (int c = 0; c < count; c++) sums[c] += w * RemoveChannel[c][i];
        total += w;
    }
    if (total == 0) total = 0.0001;
    for (int c = 0; c < count; c++) {
        uint8_t* p = OpAlphaMode ? pixel + 3 : pixel + c;
        // A hair above the quotient, so that samples of one colour give that colour exactly
        // and not one less from rounding in the sums.
        int32_t value = (int32_t)(sums[c] / total + 1e-9);
        *p = (uint8_t)((m * value + (255 - m) * *p) / 255);
    }
}

// ---- Shave ----

int ShaveSetup(ImageRecord* image, int32_t viewIndex)
{
    HoldToRange(&ShaveSeverity, 0, 16);
    HoldToRange(&ShaveDirection, 0, 2);
    if (ShaveSeverity == 0) return RefuseNoChange(viewIndex, 1);
    GrowOpRegion(image, viewIndex, 1);
    return 0;
}

void ShaveWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    if (m == 0 || !UndoCopyPixels) return;
    int count = OpAlphaMode ? 1 : 3;
    int32_t cur[3];
    for (int c = 0; c < count; c++) cur[c] = OpAlphaMode ? pixel[3] : pixel[c];
    int32_t cx = x - UndoX0, cy = y - UndoY0;
    int32_t x0 = ShaveDirection == 1 ? cx : cx - 1, x1 = ShaveDirection == 1 ? cx : cx + 1;
    int32_t y0 = ShaveDirection == 2 ? cy : cy - 1, y1 = ShaveDirection == 2 ? cy : cy + 1;
    x0 = ClampInt(x0, 0, UndoWidth - 1), x1 = ClampInt(x1, 0, UndoWidth - 1);
    y0 = ClampInt(y0, 0, UndoHeight - 1), y1 = ClampInt(y1, 0, UndoHeight - 1);
    int32_t sum[3] = {0, 0, 0}, differ[3] = {0, 0, 0}, lower[3] = {0, 0, 0}, higher[3] = {0, 0, 0}, n = 0;
    for (int32_t v = y0; v <= y1; v++)
        for (int32_t u = x0; u <= x1; u++) {
            const uint8_t* q = UndoCopyPixels + ((size_t)UndoCopyRows[v] + u) * 4;
            n++;
            for (int c = 0; c < count; c++) {
                int32_t value = OpAlphaMode ? q[3] : q[c];
                sum[c] += value;
                if (value != cur[c]) differ[c]++;
                lower[c] += value < cur[c];
                higher[c] += value > cur[c];
            }
        }
    int32_t others = n - 1 > 0 ? n - 1 : 1;
    for (int c = 0; c < count; c++) {
        int32_t k = differ[c];
        if (k > 0 && (lower[c] == 0 || higher[c] == 0)) k *= 2;
        if (ShaveDirection != 0) k *= 4;
        if (k <= 16 - ShaveSeverity) continue;
        int32_t v = cur[c];
        int32_t value = ((255 - m) * v + m * ((sum[c] - v) / others)) / 255;
        (OpAlphaMode ? pixel[3] : pixel[c]) = (uint8_t)value;
    }
}

static const OpRowSpec RemoveRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RemoveSamples, nullptr, 12510, PARAM_INT, 0, 50, 0, 100, 0, ""},   // "Amount"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow RemoveBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 12510, 0, 0, 0, nullptr},  // Amount
};
static const OpFillRow RemoveFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Samples"},
};
static const OpCommandRow RemoveCommands[] = {
    PanelTrend(6034, 12510),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char RemovePanel[] = R"panel(caption "Remove"
    row 6032 6033 6031 6034 "Amount"
    text 6031 "Samples"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec RemoveKeywords[] = {
    // keyword, count, runs, arguments
    {"REMOVE", 1, 1, {KwInt(0)}},
};
extern const OpSpec RemoveOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_REMOVE, {"RemoDlg", RemovePanel, RemoveBars, RemoveFill, RemoveCommands}, OPF_BANDS | OPF_KEEPS_TO_AREA,
    {RemoveSetup, RemovePrepare, ApplyGenerations, RemoveWorker, nullptr, nullptr, RemoveFinish},
    {},
    RemoveRows, RemoveKeywords};

static const OpRowSpec ShaveRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ShaveSeverity, nullptr, 12610, PARAM_INT, 0, 16, 0, 16, 0, ""},   // "Severity"
    {&ShaveDirection, nullptr, 12620, PARAM_INT, 0, 2, 0, 2, 0, ""},    // "Direction"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ShaveBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 12610, 0, 0, 0, nullptr},  // Severity
};
static const OpFillRow ShaveFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_RADIO, 6021, 12620, 0, nullptr},
    {PANEL_FILL_RADIO, 6022, 12620, 1, nullptr},
    {PANEL_FILL_RADIO, 6023, 12620, 2, nullptr},
};
static const OpCommandRow ShaveCommands[] = {
    PanelTrend(6014, 12610),
    PanelTrend(6024, 12620),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ShavePanel[] = R"panel(caption "Shave"
    row 6012 6013 6011 6014 "Severity"
    radiogroup 6021 6024 "All directions"
    radio 6022 "Remove Horizontally"
    radio 6023 "Remove Vertically"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ShaveKeywords[] = {
    // keyword, count, runs, arguments
    {"SHAVE", 2, 1, {KwInt(0), KwInt(1)}},
};
extern const OpSpec ShaveOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SHAVE, {"ShaveDlg", ShavePanel, ShaveBars, ShaveFill, ShaveCommands}, OPF_BANDS | OPF_KEEPS_TO_AREA,
    {ShaveSetup, nullptr, ApplyGenerations, ShaveWorker, nullptr, nullptr, nullptr},
    {},
    ShaveRows, ShaveKeywords};

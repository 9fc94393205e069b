// Blur and Sharpen, built on the shared weighted kernel (core/gausskernel.h): their setups
// grow the region by the kernel's radius, their workers read the undo copy.
#include "ops/colour/blur.h"

#include <cstring>

#include "core/gausskernel.h"
#include "core/image.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "ops/colour/colourops.h"
#include "ops/colour/neighbourhood.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "services/opids.h"

int32_t BlurRadius = 20;
ImageRecord* BlurSourceImage;
uint8_t* BlurSourcePixels;
int32_t SharpenAmount = 100;
int32_t SharpenRadius = 20;

// Shared setup of Blur and Sharpen: the region grown by the radius, the kernel built.
static int KernelSetup(ImageRecord* image, int32_t viewIndex, int32_t tenths)
{
    GrowOpRegion(image, viewIndex, (tenths + 9) / 10);
    return GaussKernelForTenths(tenths) ? 1 : 0;
}

int BlurSetup(ImageRecord* image, int32_t viewIndex)
{
    HoldToRange(&BlurRadius, 0, GAUSS_MAX_TENTHS);
    if (BlurRadius == 0) return RefuseNoChange(viewIndex, 1);
    return KernelSetup(image, viewIndex, BlurRadius);
}

int SharpenSetup(ImageRecord* image, int32_t viewIndex)
{
    HoldToRange(&SharpenRadius, 0, GAUSS_MAX_TENTHS);
    HoldToRange(&SharpenAmount, 0, 200);
    if (SharpenAmount == 0 || SharpenRadius == 0) return RefuseNoChange(viewIndex, 1);
    return KernelSetup(image, viewIndex, SharpenRadius);
}

void BlurWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    if (m == 0 || !GaussKernel || !UndoCopyPixels) return;
    GaussBlendAverage(pixel, m, UndoCopyPixels, UndoCopyRows, UndoWidth, UndoHeight, x - UndoX0, y - UndoY0,
                      OpAlphaMode);
}

// A row of BlurWorker at once: the copy's averages for the row are made once, a fully selected
// pixel takes its average whole, any other selected pixel is mixed as BlurWorker mixes it.
static void BlurWorkerRow(uint8_t* row, int32_t x0, int32_t y, const uint8_t* levels, int32_t count)
{
    if (!GaussKernel || !UndoCopyPixels) return;
    int32_t i = 0;
    while (i < count && !levels[i]) i++;
    if (i == count) return;
    const int32_t cy = y - UndoY0;
    const uint8_t* averages =
        OpAlphaMode ? nullptr : GaussRowAverages(UndoCopyPixels, UndoCopyRows, UndoWidth, UndoHeight, cy);
    for (; i < count; i++) {
        const int32_t m = levels[i], cx = x0 + i - UndoX0;
        if (m == 0) continue;
        uint8_t* pixel = row + (size_t)i * 4;
        if (averages && m == 255 && cx >= 0 && cx < UndoWidth) memcpy(pixel, averages + (size_t)cx * 4, 4);
        else GaussBlendAverage(pixel, m, UndoCopyPixels, UndoCopyRows, UndoWidth, UndoHeight, cx, cy, OpAlphaMode);
    }
}

void BlurPixelFromImage(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    if (m == 0 || !GaussKernel || !BlurSourceImage || !BlurSourcePixels) return;
    GaussBlendAverage(pixel, m, BlurSourcePixels, nullptr, BlurSourceImage->Width, BlurSourceImage->Height, x, y,
                      OpAlphaMode);
}

void SharpenWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    if (m == 0 || !GaussKernel || !UndoCopyPixels) return;
    int first = OpAlphaMode ? 3 : 0, count = OpAlphaMode ? 1 : 3;
    int32_t avg[4];
    if (!GaussNeighbourAverages(UndoCopyPixels, UndoCopyRows, UndoWidth, UndoHeight, x - UndoX0, y - UndoY0, first,
                                count, avg))
        return;
    for (int c = first; c < first + count; c++) {
        int32_t v = pixel[c];
        int32_t s = v + ((v - avg[c]) * SharpenAmount) / 50;
        pixel[c] = (uint8_t)ClampByte((m * s + (255 - m) * v) / 255);
    }
}

static const OpRowSpec SharpenRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SharpenAmount, nullptr, 12310, PARAM_INT, 0, 100, 0, 200, 0, ""},   // "Amount"
    {&SharpenRadius, nullptr, 12320, PARAM_INT, 0, 200, 0, 800, 0, ""},   // "Radius /10"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow SharpenBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 12310, 0, 0, 0, nullptr},  // Amount
    {6022, 6023, 12320, 0, 0, 0, nullptr},  // Radius /10
};
static const OpFillRow SharpenFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6011, 0, 0, "Amount %"},
    {PANEL_FILL_CAPTION, 6021, 0, 0, "Radius /10"},
};
static const OpCommandRow SharpenCommands[] = {
    PanelTrend(6014, 12310),
    PanelTrend(6024, 12320),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char SharpenPanel[] = R"panel(caption "Sharpen"
    row 6012 6013 6011 6014 "Amount"
    row 6022 6023 6021 6024 "Radius /10"
    text 6011 "Amount%"
    text 6021 "Radius/10"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec SharpenKeywords[] = {
    // keyword, count, runs, arguments
    {"SHARPEN", 2, 1, {KwInt(0), KwInt(1)}},
};
extern const OpSpec SharpenOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SHARPEN, {"SharpDlg", SharpenPanel, SharpenBars, SharpenFill, SharpenCommands}, OPF_BANDS | OPF_KEEPS_TO_AREA,
    {SharpenSetup, nullptr, ApplyGenerations, SharpenWorker, nullptr, nullptr, GaussKernelFinish},
    {},
    SharpenRows, SharpenKeywords};

static const OpRowSpec BlurRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&BlurRadius, nullptr, 12410, PARAM_INT, 0, 200, 0, 800, 0, ""},   // "Radius /10"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow BlurBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 12410, 0, 0, 0, nullptr},  // Radius /10
};
static const OpFillRow BlurFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Radius /10"},
};
static const OpCommandRow BlurCommands[] = {
    PanelTrend(6034, 12410),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char BlurPanel[] = R"panel(caption "Blur"
    row 6032 6033 6031 6034 "Radius /10"
    text 6031 "Radius/10"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec BlurKeywords[] = {
    // keyword, count, runs, arguments
    {"BLUR", 1, 1, {KwInt(0)}},
};
extern const OpSpec BlurOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_BLUR, {"GblurDlg", BlurPanel, BlurBars, BlurFill, BlurCommands}, OPF_BANDS | OPF_KEEPS_TO_AREA,
    {BlurSetup, nullptr, ApplyGenerations, OpWorkerSlot(BlurWorker, BlurWorkerRow), nullptr, nullptr, GaussKernelFinish},
    {},
    BlurRows, BlurKeywords};

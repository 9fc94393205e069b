// Contour and Blue Print: lines where the luminance crosses a band boundary (or jumps by the
// interval, with edge detection) against the right and lower neighbours, painted in the line
// colour over the image or over a background. Blue Print is Contour with white lines on blue.
#include "ops/colour/colourops.h"

#include "core/luma.h"
#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "ops/colour/neighbourhood.h"
#include "display/undo.h"
#include "services/opids.h"

int32_t ContourLineColor[3];
int32_t ContourBackground[3] = {255, 255, 255};
int32_t ContourApplyBackground;
int32_t ContourInterval = 20;
int32_t ContourEdgeDetection;

int ContourSetup(ImageRecord* image, int32_t viewIndex)
{
    GrowOpRegion(image, viewIndex, 1);
    if (ContourInterval == 0) ContourInterval = 1;
    return 0;
}

int BluePrintSetup(ImageRecord* image, int32_t viewIndex)
{
    ContourSetup(image, viewIndex);
    const int32_t line[3] = {255, 255, 255}, paper[3] = {0, 42, 178};
    for (int k = 0; k < 3; k++) ContourLineColor[k] = line[k], ContourBackground[k] = paper[k];
    ContourApplyBackground = 1;
    ContourEdgeDetection = 1;
    return 0;
}

static int32_t CopyLuma(int32_t cx, int32_t cy)
{
    const uint8_t* p = UndoCopyPixels + ((size_t)UndoCopyRows[cy] + cx) * 4;
    return LumaOf(p[0], p[1], p[2]);
}

// The interval is read here, not only in the setup: a script may store 0 after it.
static int OnLine(int32_t l0, const int32_t n[4])
{
    int32_t interval = ContourInterval ? ContourInterval : 1;
    for (int k = 0; k < 4; k++) {
        if (ContourEdgeDetection ? AbsInt(l0 - n[k]) >= interval : l0 / interval != n[k] / interval) return 1;
    }
    return 0;
}

void ContourWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    if (!UndoCopyPixels) return;
    int32_t cx = x - UndoX0, cy = y - UndoY0;
    if (cx < 0 || cy < 0 || cx >= UndoWidth || cy >= UndoHeight) return;
    int lastRow = cy == UndoHeight - 1, lastColumn = cx == UndoWidth - 1;
    int32_t l0 = CopyLuma(cx, cy);
    int32_t n[4];   // upper right, right, below, lower right
    n[2] = lastRow ? l0 : CopyLuma(cx, cy + 1);
    if (lastColumn) {
        n[0] = n[1] = n[3] = l0;
    } else {
        n[0] = cy > 0 ? CopyLuma(cx + 1, cy - 1) : l0;
        n[1] = CopyLuma(cx + 1, cy);
        n[3] = lastRow ? l0 : CopyLuma(cx + 1, cy + 1);
    }
    const int32_t* colour = OnLine(l0, n) ? ContourLineColor : ContourApplyBackground ? ContourBackground : nullptr;
    if (!colour) return;
    for (int k = 0; k < 3; k++) pixel[k] = (uint8_t)((ClampByte(colour[k]) * m + pixel[k] * (255 - m)) / 255);
}

static const OpRowSpec ContourRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ContourLineColor[0], nullptr, 12770, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Red"
    {&ContourLineColor[1], nullptr, 12780, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Green"
    {&ContourLineColor[2], nullptr, 12790, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&ContourBackground[0], nullptr, 12840, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Red backgound"
    {&ContourBackground[1], nullptr, 12850, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Green background"
    {&ContourBackground[2], nullptr, 12860, PARAM_INT, 0, 255, 0, 255, 0, ""},   // "Blue background"
    {&ContourApplyBackground, nullptr, 12870, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Apply Background"
    {&ContourInterval, nullptr, 12880, PARAM_INT, 1, 256, 1, 256, 0, ""},   // "Interval"
    {&ContourEdgeDetection, nullptr, 12690, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Edge Detection"
};
const OpSpec ContourOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_CONTOUR, "ContourDlg", OPF_BANDS,
    {ContourSetup, nullptr, ApplyPerPixelAt, ContourWorker, nullptr, nullptr, nullptr},
    {},
    ContourRows, 9};

static const OpRowSpec BluePrintRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ContourInterval, nullptr, 12880, PARAM_INT, 1, 256, 1, 256, 0, ""},   // "Interval"
};
const OpSpec BluePrintOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_BLUE_PRINT, "BprintDlg", OPF_BANDS,
    {BluePrintSetup, nullptr, ApplyPerPixelAt, ContourWorker, nullptr, nullptr, nullptr},
    {},
    BluePrintRows, 1};

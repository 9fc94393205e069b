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
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ContourBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 12770, 0, 0, 0, nullptr},  // Red
    {6022, 6023, 12780, 0, 0, 0, nullptr},  // Green
    {6032, 6033, 12790, 0, 0, 0, nullptr},  // Blue
    {6054, 6056, 12840, 0, 0, 0, nullptr},  // Red backgound
    {6064, 6066, 12850, 0, 0, 0, nullptr},  // Green background
    {6074, 6075, 12860, 0, 0, 0, nullptr},  // Blue background
    {6081, 6082, 12880, 1, 255, PANEL_ROW_RANGE, nullptr},  // Interval
};
static const OpFillRow ContourFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6042, 12870, 0, nullptr},
    {PANEL_FILL_CHECK, 6090, 12690, 0, nullptr},
    {PANEL_FILL_CAPTION, 6080, 0, 0, "Interval"},
};
static const OpCommandRow ContourCommands[] = {
    PanelCheck(6042, 12870),
    PanelCheck(6090, 12690),
    PanelTrend(6014, 12770),
    PanelTrend(6024, 12780),
    PanelTrend(6034, 12790),
    PanelTrend(6044, 12870),
    PanelTrend(6058, 12840),
    PanelTrend(6068, 12850),
    PanelTrend(6076, 12860),
    PanelTrend(6083, 12880),
    PanelTrend(6091, 12690),
    PanelColor(6602, 12770, 12780, 12790),
    PanelColor(6603, 12840, 12850, 12860, "Background"),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ContourPanel[] = R"panel(caption "Contour"
    row 6012 6013 6011 6014 "Red"
    row 6022 6023 6021 6024 "Green"
    row 6032 6033 6031 6034 "Blue"
    row 6054 6056 6052 6058 "Red backgound"
    row 6064 6066 6062 6068 "Green background"
    row 6074 6075 6073 6076 "Blue background"
    row 6081 6082 6080 6083 "Interval"
    check 6042 "Apply Background"
    check 6090 "Edge Detection"
    text 6080 "Interval"
    swatch 6600
    swatch 6601
    button 6044 "Trend"
    button 6091 "Trend"
    button 6602 "Set"
    button 6603 "Set"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ContourKeywords[] = {
    // keyword, count, runs, arguments
    {"CONTOUR", 9, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5), KwFlag(6), KwInt(7), KwFlag(8)}},
};
extern const OpSpec ContourOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_CONTOUR, {"ContourDlg", ContourPanel, ContourBars, ContourFill, ContourCommands}, OPF_BANDS,
    {ContourSetup, nullptr, ApplyPerPixelAt, ContourWorker, nullptr, nullptr, nullptr},
    {},
    ContourRows, ContourKeywords};

static const OpRowSpec BluePrintRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ContourInterval, nullptr, 12880, PARAM_INT, 1, 256, 1, 256, 0, ""},   // "Interval"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow BluePrintBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 12880, 1, 255, PANEL_ROW_RANGE, nullptr},  // Interval
};
static const OpFillRow BluePrintFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CAPTION, 6031, 0, 0, "Interval"},
};
static const OpCommandRow BluePrintCommands[] = {
    PanelTrend(6034, 12880),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char BluePrintPanel[] = R"panel(caption "Blue Print"
    row 6032 6033 6031 6034 "Interval"
    text 6031 "Interval"
)panel";
extern const OpSpec BluePrintOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_BLUE_PRINT, {"BprintDlg", BluePrintPanel, BluePrintBars, BluePrintFill, BluePrintCommands}, OPF_BANDS,
    {BluePrintSetup, nullptr, ApplyPerPixelAt, ContourWorker, nullptr, nullptr, nullptr},
    {},
    BluePrintRows};

// The Pattern group's structures laid over the selection: 3-D Net's lines pushed by brightness,
// Random Tile's shifted tiles over a background, Pixelize's blocks with an edge grid, Cellular's
// cells fading towards an edge colour, and Lined's bands turned into lines whose thickness
// follows the brightness. All five read the unchanged copy of the whole image the driver keeps.
#include "ops/generators/generatorops.h"

#include "areas/selection.h"
#include "core/image.h"
#include "core/numeric.h"
#include "display/outline.h"
#include "display/undo.h"
#include "display/viewmap.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "services/opids.h"
#include "services/progress.h"

// ---- 3-D Net (3141) ----

int32_t Net3DRed;
int32_t Net3DGreen = 255;
int32_t Net3DBlue = 255;
int32_t Net3DXSpacing = 20;
int32_t Net3DYSpacing = 20;
int32_t Net3DXMovement = 30;
int32_t Net3DYMovement = 30;
int32_t Net3DLineWidth = 2;

static const OpRowSpec Net3DRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&Net3DRed, nullptr, 11510, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&Net3DGreen, nullptr, 11520, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&Net3DBlue, nullptr, 11530, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&Net3DXSpacing, nullptr, 11540, 0, 1, 100, 1, 800, 0, ""},   // "X Spacing"
    {&Net3DYSpacing, nullptr, 11550, 0, 1, 100, 1, 800, 0, ""},   // "Y Spacing"
    {&Net3DXMovement, nullptr, 11560, 0, 1, 100, 1, 800, 0, ""},   // "X movement"
    {&Net3DYMovement, nullptr, 11570, 0, 1, 100, 1, 800, 0, ""},   // "Y movement"
    {&Net3DLineWidth, nullptr, 11580, 0, 1, 20, 1, 20, 0, ""},   // "Line Width"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow Net3DBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6204, 6206, 11510, 0, 0, 0, nullptr},  // Red
    {6212, 6214, 11520, 0, 0, 0, nullptr},  // Green
    {6220, 6222, 11530, 0, 0, 0, nullptr},  // Blue
    {6012, 6013, 11540, 0, 0, 0, nullptr},  // X Spacing
    {6022, 6023, 11550, 0, 0, 0, nullptr},  // Y Spacing
    {6032, 6033, 11560, 0, 0, 0, nullptr},  // X movement
    {6044, 6046, 11570, 0, 0, 0, nullptr},  // Y movement
    {6054, 6056, 11580, 0, 0, 0, nullptr},  // Line Width
};
static const OpCommandRow Net3DCommands[] = {
    PanelTrend(6208, 11510),
    PanelTrend(6216, 11520),
    PanelTrend(6224, 11530),
    PanelTrend(6014, 11540),
    PanelTrend(6024, 11550),
    PanelTrend(6034, 11560),
    PanelTrend(6048, 11570),
    PanelTrend(6058, 11580),
    PanelColor(6602, 11510, 11520, 11530),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char Net3DPanel[] = R"panel(caption "3-D Net"
    row 6204 6206 6202 6208 "Red"
    row 6212 6214 6210 6216 "Green"
    row 6220 6222 6218 6224 "Blue"
    row 6012 6013 6011 6014 "X Spacing"
    row 6022 6023 6021 6024 "Y Spacing"
    row 6032 6033 6031 6034 "X movement"
    row 6044 6046 6042 6048 "Y movement"
    row 6054 6056 6052 6058 "Line Width"
    swatch 6600
    button 6602 "Set Color"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec Net3DKeywords[] = {
    // keyword, count, runs, arguments
    {"NET", 8, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5), KwInt(6), KwInt(7)}},
};
extern const OpSpec Net3DOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_3_D_NET, {"NetDlg", Net3DPanel, Net3DBars, nullptr, Net3DCommands}, OPF_KEEPS_TO_AREA,
    {Net3DSetup, nullptr, ApplyWholeImage, Net3DWorker, nullptr, nullptr, nullptr},
    {},
    Net3DRows, Net3DKeywords};

// ---- Random Tile (3142) ----

int32_t RandomTileRed;
int32_t RandomTileGreen;
int32_t RandomTileBlue = 127;
int32_t RandomTileWidth = 20;
int32_t RandomTileHeight = 20;
int32_t RandomTileXMovement = 30;
int32_t RandomTileYMovement = 30;
int32_t RandomTileAmount = 50;
int32_t RandomTileBorder = 2;

static const OpRowSpec RandomTileRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RandomTileRed, nullptr, 11610, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&RandomTileGreen, nullptr, 11620, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&RandomTileBlue, nullptr, 11630, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&RandomTileWidth, nullptr, 11640, 0, 1, 100, 1, 800, 0, ""},   // "Width"
    {&RandomTileHeight, nullptr, 11650, 0, 1, 100, 1, 800, 0, ""},   // "Height"
    {&RandomTileXMovement, nullptr, 11660, 0, 1, 100, 0, 2000, 0, ""},   // "X movement"
    {&RandomTileYMovement, nullptr, 11670, 0, 1, 100, 0, 2000, 0, ""},   // "Y movement"
    {&RandomTileAmount, nullptr, 11680, 0, 0, 100, 0, 100, 0, ""},   // "Amount"
    {&RandomTileBorder, nullptr, 11690, 0, 0, 20, 0, 800, 0, ""},   // "Border"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow RandomTileBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6204, 6206, 11610, 0, 0, 0, nullptr},  // Red
    {6212, 6214, 11620, 0, 0, 0, nullptr},  // Green
    {6220, 6222, 11630, 0, 0, 0, nullptr},  // Blue
    {6012, 6013, 11640, 0, 0, 0, nullptr},  // Width
    {6022, 6023, 11650, 0, 0, 0, nullptr},  // Height
    {6032, 6033, 11660, 0, 0, 0, nullptr},  // X movement
    {6044, 6046, 11670, 0, 0, 0, nullptr},  // Y movement
    {6054, 6056, 11680, 0, 0, 0, nullptr},  // Amount
    {6064, 6066, 11690, 0, 0, 0, nullptr},  // Border
};
static const OpCommandRow RandomTileCommands[] = {
    PanelTrend(6208, 11610),
    PanelTrend(6216, 11620),
    PanelTrend(6224, 11630),
    PanelTrend(6014, 11640),
    PanelTrend(6024, 11650),
    PanelTrend(6034, 11660),
    PanelTrend(6048, 11670),
    PanelTrend(6058, 11680),
    PanelTrend(6068, 11690),
    PanelColor(6602, 11610, 11620, 11630),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char RandomTilePanel[] = R"panel(caption "Random Tile"
    row 6204 6206 6202 6208 "Red"
    row 6212 6214 6210 6216 "Green"
    row 6220 6222 6218 6224 "Blue"
    row 6012 6013 6011 6014 "Width"
    row 6022 6023 6021 6024 "Height"
    row 6032 6033 6031 6034 "X movement"
    row 6044 6046 6042 6048 "Y movement"
    row 6054 6056 6052 6058 "Amount"
    row 6064 6066 6062 6068 "Border"
    swatch 6600
    button 6602 "Set Color"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec RandomTileKeywords[] = {
    // keyword, count, runs, arguments
    {"RTILE", 9, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5), KwInt(6), KwInt(7), KwInt(8)}},
};
extern const OpSpec RandomTileOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_RANDOM_TILE, {"TilDlg", RandomTilePanel, RandomTileBars, nullptr, RandomTileCommands}, OPF_KEEPS_TO_AREA,
    {RandomTileSetup, nullptr, ApplyWholeImage, RandomTileWorker, nullptr, nullptr, nullptr},
    {},
    RandomTileRows, RandomTileKeywords};

// ---- Pixelize (3143) ----

int32_t PixelizeRed;
int32_t PixelizeGreen;
int32_t PixelizeBlue = 127;
int32_t PixelizeXSize = 20;
int32_t PixelizeYSize = 20;
int32_t PixelizeEdgeWidth = 2;

static const OpRowSpec PixelizeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&PixelizeRed, nullptr, 11710, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&PixelizeGreen, nullptr, 11720, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&PixelizeBlue, nullptr, 11730, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&PixelizeXSize, nullptr, 11740, 0, 1, 100, 1, 800, 0, ""},   // "X size"
    {&PixelizeYSize, nullptr, 11750, 0, 1, 100, 1, 800, 0, ""},   // "Y size"
    {&PixelizeEdgeWidth, nullptr, 11760, 0, 0, 20, 0, 800, 0, ""},   // "Width"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow PixelizeBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6204, 6206, 11710, 0, 0, 0, nullptr},  // Red
    {6212, 6214, 11720, 0, 0, 0, nullptr},  // Green
    {6220, 6222, 11730, 0, 0, 0, nullptr},  // Blue
    {6012, 6013, 11740, 0, 0, 0, nullptr},  // X size
    {6022, 6023, 11750, 0, 0, 0, nullptr},  // Y size
    {6032, 6033, 11760, 0, 0, 0, nullptr},  // Width
};
static const OpCommandRow PixelizeCommands[] = {
    PanelTrend(6208, 11710),
    PanelTrend(6216, 11720),
    PanelTrend(6224, 11730),
    PanelTrend(6014, 11740),
    PanelTrend(6024, 11750),
    PanelTrend(6034, 11760),
    PanelColor(6602, 11710, 11720, 11730),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char PixelizePanel[] = R"panel(caption "Pixelize"
    row 6204 6206 6202 6208 "Red"
    row 6212 6214 6210 6216 "Green"
    row 6220 6222 6218 6224 "Blue"
    row 6012 6013 6011 6014 "X size"
    row 6022 6023 6021 6024 "Y size"
    row 6032 6033 6031 6034 "Width"
    swatch 6600
    button 6602 "Set Color"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec PixelizeKeywords[] = {
    // keyword, count, runs, arguments
    {"PIXELIZE", 6, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5)}},
};
extern const OpSpec PixelizeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_PIXELIZE, {"PixDlg", PixelizePanel, PixelizeBars, nullptr, PixelizeCommands}, OPF_KEEPS_TO_AREA,
    {PixelizeSetup, nullptr, ApplyWholeImage, PixelizeWorker, nullptr, nullptr, nullptr},
    {},
    PixelizeRows, PixelizeKeywords};

// ---- Cellular (3144) ----

int32_t CellularRed = 127;
int32_t CellularGreen = 127;
int32_t CellularBlue = 230;
int32_t CellularDiscreteEdge;
int32_t CellularTranslucent;
int32_t CellularWidth = 20;
int32_t CellularHeight = 20;
int32_t CellularEdgeFade = 50;

static const OpRowSpec CellularRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&CellularRed, nullptr, 11810, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&CellularGreen, nullptr, 11820, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&CellularBlue, nullptr, 11830, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&CellularDiscreteEdge, nullptr, 11840, 0, 0, 1, 0, 1, 0, ""},   // "Discrete Edge"
    {&CellularTranslucent, nullptr, 11850, 0, 0, 1, 0, 1, 0, ""},   // "Translucent"
    {&CellularWidth, nullptr, 11860, 0, 1, 100, 1, 800, 0, ""},   // "Width"
    {&CellularHeight, nullptr, 11870, 0, 1, 100, 1, 800, 0, ""},   // "Height"
    {&CellularEdgeFade, nullptr, 11880, 0, 0, 100, 0, 100, 0, ""},   // "Edge Fade In"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow CellularBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6204, 6206, 11810, 0, 0, 0, nullptr},  // Red
    {6212, 6214, 11820, 0, 0, 0, nullptr},  // Green
    {6220, 6222, 11830, 0, 0, 0, nullptr},  // Blue
    {6032, 6033, 11860, 0, 0, 0, nullptr},  // Width
    {6044, 6046, 11870, 0, 0, 0, nullptr},  // Height
    {6054, 6056, 11880, 0, 0, 0, nullptr},  // Edge Fade In
};
static const OpFillRow CellularFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6011, 11840, 0, nullptr},
};
static const OpCommandRow CellularCommands[] = {
    PanelCheck(6011, 11840),
    PanelCheck(6021, 11850),
    PanelTrend(6208, 11810),
    PanelTrend(6216, 11820),
    PanelTrend(6224, 11830),
    PanelTrend(6012, 11840),
    PanelTrend(6022, 11850),
    PanelTrend(6034, 11860),
    PanelTrend(6048, 11870),
    PanelTrend(6058, 11880),
    PanelColor(6602, 11810, 11820, 11830),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char CellularPanel[] = R"panel(caption "Cellular"
    row 6204 6206 6202 6208 "Red"
    row 6212 6214 6210 6216 "Green"
    row 6220 6222 6218 6224 "Blue"
    row 6032 6033 6031 6034 "Width"
    row 6044 6046 6042 6048 "Height"
    row 6054 6056 6052 6058 "Edge Fade In"
    check 6011 "Discrete Edge"
    button 6012 "Trend"
    check 6021 "Transparent"
    button 6022 "Trend"
    swatch 6600 6602 "" "Set Color"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec CellularKeywords[] = {
    // keyword, count, runs, arguments
    {"CELL", 8, 1, {KwInt(0), KwInt(1), KwInt(2), KwFlag(3), KwFlag(4), KwInt(5), KwInt(6), KwInt(7)}},
};
extern const OpSpec CellularOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_CELLULAR, {"CellDlg", CellularPanel, CellularBars, CellularFill, CellularCommands}, OPF_KEEPS_TO_AREA,
    {CellularSetup, nullptr, ApplyWholeImage, CellularWorker, nullptr, nullptr, nullptr},
    {},
    CellularRows, CellularKeywords};

// ---- Lined (3145) ----

int32_t LinedRed = 255;
int32_t LinedGreen = 255;
int32_t LinedBlue = 255;
int32_t LinedPlaceBackground = 1;
int32_t LinedBackgroundRed;
int32_t LinedBackgroundGreen;
int32_t LinedBackgroundBlue;
int32_t LinedHeight = 20;

static const OpRowSpec LinedRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&LinedRed, nullptr, 11910, 0, 0, 255, 0, 255, 0, ""},   // "Red"
    {&LinedGreen, nullptr, 11920, 0, 0, 255, 0, 255, 0, ""},   // "Green"
    {&LinedBlue, nullptr, 11930, 0, 0, 255, 0, 255, 0, ""},   // "Blue"
    {&LinedPlaceBackground, nullptr, 11940, 0, 0, 1, 0, 1, 0, ""},   // "Place Background"
    {&LinedBackgroundRed, nullptr, 11950, 0, 0, 255, 0, 255, 0, ""},   // "Background Red"
    {&LinedBackgroundGreen, nullptr, 11960, 0, 0, 255, 0, 255, 0, ""},   // "Background Green"
    {&LinedBackgroundBlue, nullptr, 11970, 0, 0, 255, 0, 255, 0, ""},   // "Background Blue"
    {&LinedHeight, nullptr, 11980, 0, 1, 100, 1, 800, 0, ""},   // "Height"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow LinedBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 11910, 0, 0, 0, nullptr},  // Red
    {6022, 6023, 11920, 0, 0, 0, nullptr},  // Green
    {6032, 6033, 11930, 0, 0, 0, nullptr},  // Blue
    {6054, 6056, 11950, 0, 0, 0, nullptr},  // Background Red
    {6064, 6066, 11960, 0, 0, 0, nullptr},  // Background Green
    {6074, 6075, 11970, 0, 0, 0, nullptr},  // Background Blue
    {6081, 6082, 11980, 0, 0, 0, nullptr},  // Height
};
static const OpFillRow LinedFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6042, 11940, 0, nullptr},
    {PANEL_FILL_CAPTION, 6080, 0, 0, "Height"},
};
static const OpCommandRow LinedCommands[] = {
    PanelCheck(6042, 11940),
    PanelTrend(6014, 11910),
    PanelTrend(6024, 11920),
    PanelTrend(6034, 11930),
    PanelTrend(6044, 11940),
    PanelTrend(6058, 11950),
    PanelTrend(6068, 11960),
    PanelTrend(6076, 11970),
    PanelTrend(6083, 11980),
    PanelColor(6602, 11910, 11920, 11930),
    PanelColor(6603, 11950, 11960, 11970, "Background"),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char LinedPanel[] = R"panel(caption "Lined"
    row 6012 6013 6011 6014 "Red"
    row 6022 6023 6021 6024 "Green"
    row 6032 6033 6031 6034 "Blue"
    row 6054 6056 6052 6058 "Background Red"
    row 6064 6066 6062 6068 "Background Green"
    row 6074 6075 6073 6076 "Background Blue"
    row 6081 6082 6080 6083 "Height"
    check 6042 "Place Background"
    text 6080 "Height"
    swatch 6600
    swatch 6601
    button 6044 "Trend"
    button 6602 "Set"
    button 6603 "Set"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec LinedKeywords[] = {
    // keyword, count, runs, arguments
    {"LINED", 8, 1, {KwInt(0), KwInt(1), KwInt(2), KwFlag(3), KwInt(4), KwInt(5), KwInt(6), KwInt(7)}},
};
extern const OpSpec LinedOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_LINED, {"LineDlg", LinedPanel, LinedBars, LinedFill, LinedCommands}, OPF_KEEPS_TO_AREA,
    {LinedSetup, nullptr, ApplyWholeImage, LinedWorker, nullptr, nullptr, nullptr},
    {},
    LinedRows, LinedKeywords};


// ---- Shared ----

// The image of the running pattern, set by its setup (one operation at a time).
static ImageRecord* PatternImage;

static void WidenRegion(const ImageRecord* image, int32_t dx, int32_t dy)
{
    if (!image) return;
    OpRegion.Left = ClampInt(OpRegion.Left - dx, 0, image->Width - 1);
    OpRegion.Right = ClampInt(OpRegion.Right + dx, 0, image->Width - 1);
    OpRegion.Top = ClampInt(OpRegion.Top - dy, 0, image->Height - 1);
    OpRegion.Bottom = ClampInt(OpRegion.Bottom + dy, 0, image->Height - 1);
}

static void RegionToWindow(int32_t viewIndex)
{
    WindowBox[0] = ViewImageToWindowX(OpRegion.Left, viewIndex);
    WindowBox[1] = ViewImageToWindowY(OpRegion.Top, viewIndex);
    WindowBox[2] = ViewImageToWindowX(OpRegion.Right, viewIndex);
    WindowBox[3] = ViewImageToWindowY(OpRegion.Bottom, viewIndex);
}

static inline uint8_t MaskOf(const ImageRecord* image, const uint8_t* mask, int32_t x, int32_t y)
{
    return mask[(size_t)image->RowOffsets[y] + (size_t)x];
}

static inline uint8_t* PixelOf(const ImageRecord* image, uint8_t* pixels, int32_t x, int32_t y)
{
    return pixels + ((size_t)image->RowOffsets[y] + (size_t)x) * 4;
}

// The unchanged colour at (x, y): red, green and blue, or the alpha three times in alpha mode.
static inline void CopyColour(int32_t x, int32_t y, int32_t c[3])
{
    const int32_t cx = x - UndoX0, cy = y - UndoY0;
    if (!UndoCopyPixels || !UndoCopyRows || cx < 0 || cy < 0 || cx >= UndoWidth || cy >= UndoHeight) {
        c[0] = c[1] = c[2] = 0;
        return;
    }
    const uint8_t* p = UndoCopyPixels + ((size_t)UndoCopyRows[cy] + (size_t)cx) * 4;
    if (OpAlphaMode) c[0] = c[1] = c[2] = p[3];
    else c[0] = p[0], c[1] = p[1], c[2] = p[2];
}

// The pixel's own colour in the same sense.
static inline void OwnColour(const uint8_t* p, int32_t c[3])
{
    if (OpAlphaMode) c[0] = c[1] = c[2] = p[3];
    else c[0] = p[0], c[1] = p[1], c[2] = p[2];
}

// Colour c into the pixel at mask value m (not 0); only the alpha under the alpha mode.
static inline void MaskedWrite(uint8_t* p, const int32_t c[3], int32_t m)
{
    const int32_t keep = 255 - m;
    if (OpAlphaMode) {
        p[3] = (uint8_t)((p[3] * keep + ClampByte(c[0]) * m) / 255);
        return;
    }
    for (int k = 0; k < 3; k++) p[k] = (uint8_t)((p[k] * keep + ClampByte(c[k]) * m) / 255);
}

// The first and last cell origins of size s on the line through the centre c that covers lo..hi.
static void AlignedOrigins(int32_t c, int32_t lo, int32_t hi, int32_t s, int32_t* first, int32_t* last)
{
    *first = c - ((c - lo + s - 1) / s) * s;
    *last = c + ((hi - c + s - 1) / s) * s;
}

// A step for a cell row strictly inside the box; 1 when the user stopped.
static int CellRowProgress(int32_t row)
{
    if (row > SelectionBox[BOX_TOP] && row < SelectionBox[BOX_BOTTOM]) return StepProgress(row - SelectionBox[BOX_TOP]) ? 1 : 0;
    return 0;
}

// The average unchanged colour of the pixels of the cell inside the image.
static void CellAverage(const ImageRecord* image, int32_t ox, int32_t oy, int32_t w, int32_t h, int32_t avg[3])
{
    const int32_t x0 = ox < 0 ? 0 : ox, y0 = oy < 0 ? 0 : oy;
    const int32_t x1 = ox + w > image->Width ? image->Width : ox + w, y1 = oy + h > image->Height ? image->Height : oy + h;
    int64_t sum[3] = {0, 0, 0}, count = 0;
    for (int32_t y = y0; y < y1; y++)
        for (int32_t x = x0; x < x1; x++) {
            int32_t c[3];
            CopyColour(x, y, c);
            sum[0] += c[0], sum[1] += c[1], sum[2] += c[2];
            count++;
        }
    if (count == 0) count = 1;
    for (int k = 0; k < 3; k++) avg[k] = (int32_t)(sum[k] / count);
}

// ---- 3-D Net ----

int Net3DSetup(ImageRecord* image, int32_t viewIndex)
{
    PatternImage = image;
    WidenRegion(image, Net3DXMovement, Net3DYMovement);
    RegionToWindow(viewIndex);
    return 0;
}

void Net3DDrawLine(uint8_t* pixels, const uint32_t* rows, int32_t width, int32_t height, int32_t x1, int32_t y1,
                   int32_t x2, int32_t y2, int32_t lineWidth, int32_t red, int32_t green, int32_t blue)
{
    const int32_t alpha = 85 * red / 255 + 105 * green / 255 + 65 * blue / 255;
    auto paint = [&](int32_t px, int32_t py) {
        const int32_t xa = px < 0 ? 0 : px, ya = py < 0 ? 0 : py;
        const int64_t xe = (int64_t)px + lineWidth, ye = (int64_t)py + lineWidth;
        const int32_t xb = (int32_t)(xe > width ? width : xe), yb = (int32_t)(ye > height ? height : ye);
        for (int32_t y = ya; y < yb; y++)
            for (int32_t x = xa; x < xb; x++) {
                uint8_t* p = pixels + ((size_t)rows[y] + (size_t)x) * 4;
                if (OpAlphaMode) p[3] = (uint8_t)ClampByte(alpha);
                else p[0] = (uint8_t)ClampByte(red), p[1] = (uint8_t)ClampByte(green), p[2] = (uint8_t)ClampByte(blue);
            }
    };
    const int32_t adx = x1 > x2 ? x1 - x2 : x2 - x1, ady = y1 > y2 ? y1 - y2 : y2 - y1;
    if (adx <= ady) {
        if (y2 < y1) {
            int32_t t = x1; x1 = x2; x2 = t;
            t = y1; y1 = y2; y2 = t;
        }
        const int32_t d = y2 - y1 ? y2 - y1 : 1;
        for (int32_t y = y1; y <= y2; y++) paint(x1 + (int32_t)((int64_t)(x2 - x1) * (y - y1) / d), y);
    } else {
        if (x2 < x1) {
            int32_t t = x1; x1 = x2; x2 = t;
            t = y1; y1 = y2; y2 = t;
        }
        const int32_t d = x2 - x1 ? x2 - x1 : 1;
        for (int32_t x = x1; x <= x2; x++) paint(x, y1 + (int32_t)((int64_t)(y2 - y1) * (x - x1) / d));
    }
}

int Net3DWorker(uint8_t* pixels, uint8_t* mask)
{
    const ImageRecord* image = PatternImage;
    if (!image || !pixels || !mask) return 1;
    const int32_t xs = AtLeastOne(Net3DXSpacing), ys = AtLeastOne(Net3DYSpacing);
    const int32_t xm = Net3DXMovement, ym = Net3DYMovement;
    const OpRegionRect r = OpRegion;
    // A node's place after the push: brighter nodes move up and to the left.
    auto node = [&](int32_t x, int32_t y, int32_t* dx, int32_t* dy) {
        int32_t c[3];
        CopyColour(x, y, c);
        const int64_t b = c[0] + c[1] + c[2];
        *dx = (int32_t)(x - b * xm / 765);
        *dy = (int32_t)(y - b * ym / 765);
    };
    for (int32_t y = r.Top; y <= r.Bottom; y += ys) {
        if (StepProgress(y - r.Top)) return 1;
        for (int32_t x = r.Left; x <= r.Right; x += xs) {
            if (!MaskOf(image, mask, x, y)) continue;
            int32_t px, py;
            node(x, y, &px, &py);
            if (x + xs <= r.Right && MaskOf(image, mask, x + xs, y)) {
                int32_t qx, qy;
                node(x + xs, y, &qx, &qy);
                Net3DDrawLine(pixels, image->RowOffsets, image->Width, image->Height, px, py, qx, qy, Net3DLineWidth,
                              Net3DRed, Net3DGreen, Net3DBlue);
            }
            if (y + ys <= r.Bottom && MaskOf(image, mask, x, y + ys)) {
                int32_t qx, qy;
                node(x, y + ys, &qx, &qy);
                Net3DDrawLine(pixels, image->RowOffsets, image->Width, image->Height, px, py, qx, qy, Net3DLineWidth,
                              Net3DRed, Net3DGreen, Net3DBlue);
            }
        }
    }
    return 0;
}

// ---- Random Tile ----

int RandomTileSetup(ImageRecord* image, int32_t viewIndex)
{
    PatternImage = image;
    WidenRegion(image, RandomTileXMovement, RandomTileYMovement);
    RegionToWindow(viewIndex);
    return 0;
}

int RandomTileWorker(uint8_t* pixels, uint8_t* mask)
{
    const ImageRecord* image = PatternImage;
    if (!image || !pixels || !mask) return 1;
    const OpRegionRect r = OpRegion;
    const int64_t tileW = AtLeastOne(RandomTileWidth), tileH = AtLeastOne(RandomTileHeight);
    const int64_t xm = RandomTileXMovement, ym = RandomTileYMovement, amount = RandomTileAmount;
    const int32_t border = RandomTileBorder;
    for (int32_t y = r.Top; y <= r.Bottom; y++)
        for (int32_t x = r.Left; x <= r.Right; x++) {
            if (!MaskOf(image, mask, x, y)) continue;
            uint8_t* p = PixelOf(image, pixels, x, y);
            if (OpAlphaMode) p[3] = (uint8_t)ClampByte(RandomTileRed);
            else p[0] = (uint8_t)ClampByte(RandomTileRed), p[1] = (uint8_t)ClampByte(RandomTileGreen), p[2] = (uint8_t)ClampByte(RandomTileBlue);
        }
    RandomSeed(5);   // the same settings always lay the same tiles
    for (int32_t ty = r.Top; ty <= r.Bottom; ty += (int32_t)tileH) {
        if (StepProgress(ty - r.Top)) return 1;
        for (int32_t tx = r.Left; tx <= r.Right; tx += (int32_t)tileW) {
            const int64_t r1 = RandomNext(), r2 = RandomNext(), r3 = RandomNext(), r4 = RandomNext();
            const int32_t tw = (int32_t)(tileW + (r1 * tileW / 32767 - tileW / 2) * amount / 100);
            const int32_t th = (int32_t)(tileH + (r2 * tileH / 32767 - tileH / 2) * amount / 100);
            const int32_t dx = (int32_t)(r3 * xm / 32767 - xm / 2), dy = (int32_t)(r4 * ym / 32767 - ym / 2);
            // Source rows and columns whose destination also lies inside the image.
            const int32_t y0 = ty > -dy ? ty : -dy, y1 = ty + th < image->Height - 1 - dy ? ty + th : image->Height - 1 - dy;
            const int32_t x0 = tx > -dx ? tx : -dx, x1 = tx + tw < image->Width - 1 - dx ? tx + tw : image->Width - 1 - dx;
            for (int32_t y = y0 < 0 ? 0 : y0; y <= y1 && y < image->Height; y++)
                for (int32_t x = x0 < 0 ? 0 : x0; x <= x1 && x < image->Width; x++) {
                    const int32_t m = MaskOf(image, mask, x + dx, y + dy);
                    if (!m) continue;
                    int32_t c[3] = {0, 0, 0};
                    if (!(y - ty < border || x - tx < border || ty + th - y < border || tx + tw - x < border)) CopyColour(x, y, c);
                    MaskedWrite(PixelOf(image, pixels, x + dx, y + dy), c, m);
                }
        }
    }
    return 0;
}

// ---- Pixelize ----

int PixelizeSetup(ImageRecord* image, int32_t)
{
    PatternImage = image;
    WidenRegion(image, PixelizeXSize, PixelizeYSize);
    return 0;
}

int PixelizeWorker(uint8_t* pixels, uint8_t* mask)
{
    const ImageRecord* image = PatternImage;
    if (!image || !pixels || !mask) return 1;
    const int32_t sx = AtLeastOne(PixelizeXSize), sy = AtLeastOne(PixelizeYSize), edge = PixelizeEdgeWidth;
    const int32_t edgeColour[3] = {PixelizeRed, PixelizeGreen, PixelizeBlue};
    int32_t ox0, ox1, oy0, oy1;
    AlignedOrigins(SelectionCentre[0], SelectionBox[BOX_LEFT], SelectionBox[BOX_RIGHT], sx, &ox0, &ox1);
    AlignedOrigins(SelectionCentre[1], SelectionBox[BOX_TOP], SelectionBox[BOX_BOTTOM], sy, &oy0, &oy1);
    for (int32_t oy = oy0; oy <= oy1; oy += sy) {
        if (CellRowProgress(oy)) return 1;
        if (oy >= image->Height || oy + sy <= 0) continue;
        for (int32_t ox = ox0; ox <= ox1; ox += sx) {
            if (ox >= image->Width || ox + sx <= 0) continue;
            int32_t avg[3];
            CellAverage(image, ox, oy, sx, sy, avg);
            const int32_t ya = oy < 0 ? 0 : oy, yb = oy + sy > image->Height ? image->Height : oy + sy;
            const int32_t xa = ox < 0 ? 0 : ox, xb = ox + sx > image->Width ? image->Width : ox + sx;
            for (int32_t y = ya; y < yb; y++)
                for (int32_t x = xa; x < xb; x++) {
                    const int32_t m = MaskOf(image, mask, x, y);
                    if (m) MaskedWrite(PixelOf(image, pixels, x, y), x - ox < edge || y - oy < edge ? edgeColour : avg, m);
                }
        }
    }
    return 0;
}

// ---- Cellular ----

static int64_t CellularD2;

int CellularSetup(ImageRecord* image, int32_t)
{
    PatternImage = image;
    WidenRegion(image, CellularWidth, CellularHeight);
    const int64_t hw = CellularWidth / 2 ? CellularWidth / 2 : 1, hh = CellularHeight / 2 ? CellularHeight / 2 : 1;
    CellularD2 = hw * hw + hh * hh;
    return 0;
}

static int CellCornerSelected(const ImageRecord* image, const uint8_t* mask, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < image->Width && y < image->Height && MaskOf(image, mask, x, y);
}

int CellularWorker(uint8_t* pixels, uint8_t* mask)
{
    const ImageRecord* image = PatternImage;
    if (!image || !pixels || !mask) return 1;
    const int32_t w = AtLeastOne(CellularWidth), h = AtLeastOne(CellularHeight);
    const int64_t d2 = CellularD2 > 0 ? CellularD2 : 1, fade = CellularEdgeFade;
    const int64_t edge[3] = {CellularRed, CellularGreen, CellularBlue};
    int32_t ox0, ox1, oy0, oy1;
    AlignedOrigins(SelectionCentre[0], SelectionBox[BOX_LEFT], SelectionBox[BOX_RIGHT], w, &ox0, &ox1);
    AlignedOrigins(SelectionCentre[1], SelectionBox[BOX_TOP], SelectionBox[BOX_BOTTOM], h, &oy0, &oy1);
    for (int32_t oy = oy0; oy <= oy1; oy += h) {
        if (CellRowProgress(oy)) return 1;
        if (oy >= image->Height || oy + h <= 0) continue;
        for (int32_t ox = ox0; ox <= ox1; ox += w) {
            if (ox >= image->Width || ox + w <= 0) continue;
            if (CellularDiscreteEdge &&
                !(CellCornerSelected(image, mask, ox, oy) && CellCornerSelected(image, mask, ox + w, oy) &&
                  CellCornerSelected(image, mask, ox, oy + h) && CellCornerSelected(image, mask, ox + w, oy + h)))
                continue;
            int32_t base[3] = {0, 0, 0};
            if (!CellularTranslucent) CellAverage(image, ox, oy, w, h, base);
            const int32_t ya = oy < 0 ? 0 : oy, yb = oy + h > image->Height ? image->Height : oy + h;
            const int32_t xa = ox < 0 ? 0 : ox, xb = ox + w > image->Width ? image->Width : ox + w;
            const int64_t mx = ox + w / 2, my = oy + h / 2;
            for (int32_t y = ya; y < yb; y++)
                for (int32_t x = xa; x < xb; x++) {
                    const int32_t m = MaskOf(image, mask, x, y);
                    if (!m) continue;
                    uint8_t* p = PixelOf(image, pixels, x, y);
                    int64_t e = ((x - mx) * (x - mx) + (y - my) * (y - my)) * fade / 50;
                    if (e > d2) e = d2;
                    if (CellularTranslucent) OwnColour(p, base);
                    int32_t c[3];
                    for (int k = 0; k < 3; k++) c[k] = (int32_t)((base[k] * (d2 - e) + edge[k] * e) / d2);
                    MaskedWrite(p, c, m);
                }
        }
    }
    return 0;
}

// ---- Lined ----

int LinedSetup(ImageRecord* image, int32_t)
{
    PatternImage = image;
    WidenRegion(image, 0, LinedHeight);
    return 0;
}

int LinedWorker(uint8_t* pixels, uint8_t* mask)
{
    const ImageRecord* image = PatternImage;
    if (!image || !pixels || !mask) return 1;
    const int32_t h = AtLeastOne(LinedHeight);
    const int32_t line[3] = {LinedRed, LinedGreen, LinedBlue};
    const int32_t back[3] = {LinedBackgroundRed, LinedBackgroundGreen, LinedBackgroundBlue};
    const int32_t left = SelectionBox[BOX_LEFT] < 0 ? 0 : SelectionBox[BOX_LEFT];
    const int32_t right = SelectionBox[BOX_RIGHT] > image->Width - 1 ? image->Width - 1 : SelectionBox[BOX_RIGHT];
    int32_t b0, b1;
    AlignedOrigins(SelectionCentre[1], SelectionBox[BOX_TOP], SelectionBox[BOX_BOTTOM], h, &b0, &b1);
    for (int32_t b = b0; b <= b1; b += h) {
        if (CellRowProgress(b)) return 1;
        if (b >= image->Height || b + h <= 0) continue;
        // A band whose centre lies off the image samples the nearest row of it.
        const int32_t centre = b + h / 2, sampleRow = ClampInt(centre, 0, image->Height - 1);
        const int32_t ya = b < 0 ? 0 : b, yb = b + h > image->Height ? image->Height : b + h;
        for (int32_t x = left; x <= right; x++) {
            int32_t c[3];
            CopyColour(x, sampleRow, c);
            const int64_t s = c[0] + c[1] + c[2];
            const int32_t half = (int32_t)(s * h / 1530);
            const int32_t lt = centre - half, lb = centre + half;
            const int32_t f = (int32_t)((s * h * 128 / 765) % 256);
            for (int32_t y = ya; y < yb; y++) {
                const int32_t m = MaskOf(image, mask, x, y);
                if (!m) continue;
                uint8_t* p = PixelOf(image, pixels, x, y);
                if (y > lt && y < lb) {
                    MaskedWrite(p, line, m);
                } else if (y == lt || y == lb) {
                    int32_t base[3], mixed[3];
                    if (LinedPlaceBackground) base[0] = back[0], base[1] = back[1], base[2] = back[2];
                    else OwnColour(p, base);
                    for (int k = 0; k < 3; k++) mixed[k] = ClampByte((base[k] * (256 - f) + line[k] * f) / 256);
                    MaskedWrite(p, mixed, m);
                } else if (LinedPlaceBackground) {
                    MaskedWrite(p, back, m);
                }
                // Without a background the rows outside the line keep their colour.
            }
        }
    }
    return 0;
}

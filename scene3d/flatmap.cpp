// Flat Map: the source's grey levels coloured as a map seen from above, from the Land Palette
// by height, the Cliffing Palette where the ground is steep and a water colour at and below
// the sea level; combined into the action image through the transfer mode and the mask.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "core/messages.h"
#include "core/transfer.h"
#include "display/palette.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "scene3d/terrainops.h"
#include "services/globaltables.h"
#include "services/opids.h"

static int FlatFromUndo;   // the heights are the action image's own, read from its undo copy

// The grey height of source pixel (x, y), inside the source.
static int32_t FlatHeight(int32_t x, int32_t y)
{
    const uint8_t* p = FlatFromUndo ? UndoCopyPixels + ((size_t)UndoCopyRows[y - UndoY0] + (size_t)(x - UndoX0)) * 4
                                    : SourcePixels + ((size_t)SourceRows[y] + (size_t)x) * 4;
    return (p[0] + p[1] + p[2]) / 3;
}

static void FlatSize(int32_t* w, int32_t* h)
{
    if (FlatFromUndo) {
        // Only a whole-image copy holds every height.
        int whole = UndoCopyPixels && UndoX0 == 0 && UndoY0 == 0;
        *w = whole ? UndoWidth : 0;
        *h = whole ? UndoHeight : 0;
    } else {
        *w = SourcePixels ? SourceWidth : 0;
        *h = SourcePixels ? SourceHeight : 0;
    }
}

int FlatMapSetup(ImageRecord* image, int32_t)
{
    ImageRecord* source = SourceImage ? SourceImage : image;
    FlatFromUndo = source == image;
    if (FlatFromUndo) {
        if (CaptureUndo(0, 0, image->Width - 1, image->Height - 1, image)) return 1;
        ImageSetOpaque(CurrentUndoCapture);
        return 0;
    }
    if (ImageLock(source)) {
        ShowNumberedMessage(70, 0);
        return 1;
    }
    ImageSetOpaque(source);
    ImageUnlock(source);   // the driver locks it again for the run
    return 0;
}

void FlatMapOp(uint8_t* pixel, int32_t x, int32_t y, int32_t level)
{
    int32_t w, h;
    FlatSize(&w, &h);
    if (x >= w || y >= h) return;
    const int32_t g = FlatHeight(x, y);
    int32_t steep = 0;
    for (int32_t dy = -1; dy <= 1; dy++)
        for (int32_t dx = -1; dx <= 1; dx++) {
            int32_t u = x + dx, v = y + dy;
            if ((dx || dy) && u >= 0 && v >= 0 && u < w && v < h) steep = std::max(steep, std::abs(g - FlatHeight(u, v)));
        }
    uint32_t colour = 0xFF000000u | 200u << 16 | 64u << 8;   // water (0, 64, 200)
    const PaletteRecord* pal = steep < LandscapeCliffThreshold ? LandPalette : CliffingPalette;
    if (g > LandscapeSeaLevel && pal)
        colour = 0xFF000000u | (uint32_t)pal->Blue[g] << 16 | (uint32_t)pal->Green[g] << 8 | pal->Red[g];
    uint32_t dest;
    memcpy(&dest, pixel, 4);
    dest = CombineResultPixel(dest, colour, level);
    memcpy(pixel, &dest, 4);
}

static const OpRowSpec FlatMapRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&LandscapeSeaLevel, nullptr, 13373, 0, 0, 255, -99999, 99999, 0, ""},   // "Sea Level"
    {&LandscapeCliffThreshold, nullptr, 13372, 0, 0, 255, 0, 1, 0, ""},   // "Steepness"
    {nullptr, &LandPalette, 17256, 3, 0, 255, -360, 360, 0, "landpal1"},   // "Land Palette"
    {nullptr, &CliffingPalette, 17257, 4, 0, 255, -360, 360, 0, "landpal2"},   // "Cliffing Palette"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow FlatMapBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6081, 6082, 13372, 0, 0, 0, nullptr},  // Steepness
    {6191, 6192, 13373, -1, 255, PANEL_ROW_RANGE, nullptr},  // Sea Level
};
static const OpFillRow FlatMapFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
static const OpCommandRow FlatMapCommands[] = {
    PanelTrend(6083, 13372),
    PanelTrend(6193, 13373),
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
    PanelPalette(6049, PCK_PALETTE_LOAD, &LandPalette),
    PanelPalette(6050, PCK_PALETTE_LOAD, &CliffingPalette),
    PanelPalette(6047, PCK_PALETTE_EDIT, &LandPalette),
    PanelPalette(6051, PCK_PALETTE_EDIT, &CliffingPalette),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char FlatMapPanel[] = R"panel(caption "Flat Map"
    row 6191 6192 6190 6193 "Sea Level"
    row 6081 6082 6080 6083 "Cliff Threshold"
    combo 6500 "Source"
    button 6502 "Load Source"
    button 6049 "Ground"
    button 6047 "P"
    space 0
    button 6050 "Strata"
    button 6051 "P"
    space 0
    button 6053 "m"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec FlatMapKeywords[] = {
    // keyword, count, runs, arguments
    {"FLATMAP", 2, 1, {KwInt(0), KwInt(1)}},
};
extern const OpSpec FlatMapOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_FLAT_MAP, {"LMAP", FlatMapPanel, FlatMapBars, FlatMapFill, FlatMapCommands}, OPF_NEEDS_SOURCE | OPF_WHOLE_IMAGE | OPF_BANDS | OPF_COMBINES,
    {FlatMapSetup, nullptr, ApplyPerPixelAt, FlatMapOp, nullptr, nullptr, nullptr},
    {},
    FlatMapRows, FlatMapKeywords};

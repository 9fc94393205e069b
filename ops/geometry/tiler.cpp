// Tiler: the action image as a grid of N x M cells, the source scaled into one of them. While
// the time line generates, the cell follows the frame, so a sequence fills a contact sheet
// row by row. The tile never reaches past its cell.
#include "ops/geometry/geometryops.h"

#include <cstring>

#include "core/image.h"
#include "core/resample.h"
#include "core/transfer.h"
#include "opframework/applydrivers.h"
#include "opframework/ophost.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "services/generationstate.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t TilerCellsX = 1;
int32_t TilerCellsY = 1;
int32_t TilerCellX = 1;
int32_t TilerCellY = 1;
int32_t TilerPriority;      // 0 best fit, 1 XY, 2 X, 3 Y, 4 the source's own size
int32_t TilerScaling = 100;
int32_t TilerAlign;         // best fit: 0 top left, 1 centred
ImageRecord* TilerTile;

static int32_t Hold(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// A size divided by a single-precision factor, truncated; at least 1.
static int32_t Shrunk(int32_t size, float by)
{
    float v = (float)size / by;
    return v >= 1.0f ? (v < 2147483520.0f ? (int32_t)v : 2147483520) : 1;
}

void TilerBestFit(int32_t sw, int32_t sh, int32_t cw, int32_t ch, int32_t* w, int32_t* h)
{
    float s = (float)sw / (float)cw;
    int32_t hA = Shrunk(sh, s), wA = Shrunk(sw, s);
    if (hA > ch) {
        float t = (float)hA / (float)ch;
        hA = Shrunk(hA, t), wA = Shrunk(wA, t);
    }
    s = (float)sh / (float)ch;
    int32_t hB = Shrunk(sh, s), wB = Shrunk(sw, s);
    if (wB > cw) {
        float t = (float)wB / (float)cw;
        hB = Shrunk(hB, t), wB = Shrunk(wB, t);
    }
    const int a = (int64_t)wA * hA > (int64_t)wB * hB;
    *w = a ? wA : wB;
    *h = a ? hA : hB;
}

// The cell counts held to what the image can hold (at least one cell, so a one-pixel image
// keeps one), and the current cell held inside the grid; the panel shows any change.
static void HoldGrid(int32_t iw, int32_t ih)
{
    const int32_t n = TilerCellsX, m = TilerCellsY, cx = TilerCellX, cy = TilerCellY;
    TilerCellsX = Hold(TilerCellsX, 1, iw / 2 > 1 ? iw / 2 : 1);
    TilerCellsY = Hold(TilerCellsY, 1, ih / 2 > 1 ? ih / 2 : 1);
    if (SequenceGenerating) {
        const int64_t cells = (int64_t)TilerCellsX * TilerCellsY;
        int64_t k = ((int64_t)GenerateFrameIndex + 1) % cells;
        if (k <= 0) k += cells;
        int64_t column = k % TilerCellsX;
        TilerCellX = (int32_t)(column ? column : TilerCellsX);
        TilerCellY = (int32_t)(k / TilerCellsX + (column ? 1 : 0));
    }
    TilerCellX = Hold(TilerCellX, 1, TilerCellsX);
    TilerCellY = Hold(TilerCellY, 1, TilerCellsY);
    if (n != TilerCellsX || m != TilerCellsY || cx != TilerCellX || cy != TilerCellY) OpHost.PanelRefresh();
}

// The image the tile goes into: the transition's, or the action image.
static ImageRecord* TilerTarget(void)
{
    return TransitionImage ? TransitionImage : ActionImage;
}

int TilerSetup(ImageRecord* image, int32_t viewIndex)
{
    StoreTransitionOpImage(image, viewIndex);
    const ImageRecord* target = TilerTarget() ? TilerTarget() : image;
    HoldGrid(target->Width, target->Height);
    // The tile never leaves its cell: that is all the run changes and all undo keeps.
    const int32_t cw = target->Width / TilerCellsX, ch = target->Height / TilerCellsY;
    OpRegion = {(TilerCellX - 1) * cw, (TilerCellY - 1) * ch, TilerCellX * cw - 1, TilerCellY * ch - 1};
    return 0;
}

enum { TILER_PIECE = 256 };

int TilerWorker(uint8_t*, uint8_t*)
{
    ImageRecord* image = TilerTarget();
    ImageRecord* source = SourceImage ? SourceImage : image;
    if (!image || !image->Pixels || !source) return 1;
    const int32_t iw = image->Width, ih = image->Height, sw = source->Width, sh = source->Height;
    HoldGrid(iw, ih);
    const int32_t cw = iw / TilerCellsX, ch = ih / TilerCellsY;
    int32_t w = sw, h = sh, ox = 0, oy = 0;
    switch (TilerPriority) {
    case 0:
        TilerBestFit(sw, sh, cw, ch, &w, &h);
        w = (int32_t)((int64_t)w * TilerScaling / 100), h = (int32_t)((int64_t)h * TilerScaling / 100);
        if (TilerAlign == 1) ox = cw / 2 - w / 2, oy = ch / 2 - h / 2;
        ox = ox < 0 ? 0 : ox, oy = oy < 0 ? 0 : oy;
        break;
    case 1: w = cw, h = ch; break;
    case 2: w = cw, h = Shrunk(sh, (float)sw / (float)cw); break;
    case 3: h = ch, w = Shrunk(sw, (float)sh / (float)ch); break;
    default: break;
    }
    const int resampled = TilerPriority >= 0 && TilerPriority <= 3;
    TilerTile = resampled ? (w > 0 && h > 0 ? ResampleImage(source, w, h, 0) : nullptr) : source;
    if (!TilerTile) return 1;
    if (ImageLock(TilerTile)) {
        if (resampled) ImageDestroy(TilerTile);
        TilerTile = nullptr;
        return 1;
    }
    const int32_t tw = TilerTile->Width, th = TilerTile->Height;
    const int32_t x0 = (TilerCellX - 1) * cw + ox, y0 = (TilerCellY - 1) * ch + oy;
    const int32_t xEnd = x0 + tw < TilerCellX * cw ? x0 + tw : TilerCellX * cw;
    BeginProgressAbortable("Tiler", ih, 2);
    for (int32_t y = y0; y < y0 + th && y < TilerCellY * ch; y++) {
        if (StepProgress(y)) break;   // the rows written so far stay
        const uint8_t* in = TilerTile->Pixels + (size_t)(y - y0) * (size_t)tw * 4;
        uint8_t* out = ImagePixel(image, x0, y);
        // The transfer mode's span lays in a piece at a time what it gives pixel by pixel.
        for (int32_t start = 0; start < xEnd - x0; start += TILER_PIECE) {
            const int32_t n = xEnd - x0 - start < TILER_PIECE ? xEnd - x0 - start : TILER_PIECE;
            uint32_t dest[TILER_PIECE], tile[TILER_PIECE];
            memcpy(dest, out + (size_t)start * 4, (size_t)n * 4);
            memcpy(tile, in + (size_t)start * 4, (size_t)n * 4);
            CombineResultSpan(dest, tile, nullptr, n);
            memcpy(out + (size_t)start * 4, dest, (size_t)n * 4);
        }
    }
    EndProgress();
    ImageUnlock(TilerTile);
    if (resampled) ImageDestroy(TilerTile);
    TilerTile = nullptr;
    return 0;
}

static const OpRowSpec TilerRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&TilerCellsX, nullptr, 17303, PARAM_INT, 1, 50, 1, 999, 0, ""},     // "# of Cells, X"
    {&TilerCellsY, nullptr, 17304, PARAM_INT, 1, 50, 1, 999, 0, ""},     // "# of Cells, Y"
    {&TilerCellX, nullptr, 17305, PARAM_INT, 1, 50, 1, 999, 0, ""},      // "Current Cell, X (Not Trendable)"
    {&TilerCellY, nullptr, 17306, PARAM_INT, 1, 50, 1, 999, 0, ""},      // "Current Cell, Y (Not Trendable)"
    {&TilerPriority, nullptr, 17307, PARAM_INT, 0, 4, 0, 4, 0, ""},      // "Priority"
    {&TilerScaling, nullptr, 17308, PARAM_INT, 1, 100, 1, 9999, 0, ""},  // "Scaling"
    {&TilerAlign, nullptr, 17309, PARAM_INT, 0, 1, 0, 1, 0, ""},         // "Align"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char TilerPanel[] = R"panel(caption "Tiler"
    row 1094 10102 0 0 "N  (X)"
    row 1095 10103 0 0 "M"
    text -1 "Frame"
    row 1096 10106 0 0 "X ,"
    row 1097 10107 0 0 "Y"
    text -1 "Source"
    combo 6500 ""
    button 6502 "Load Source"
    text -1 "Scaling"
    row 1098 10104 0 0 "%"
    text -1 "Priority"
    radiogroup 1065 "Best Fit"
    radio 1059 "XY"
    radio 1060 "X"
    radio 1061 "Y"
    radio 1062 "Image"
    text -1 "Alignment"
    radiogroup 1063 "Top Left"
    radio 1064 "Center"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec TilerKeywords[] = {
    // keyword, count, runs, arguments
    {"TILER", 7, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5), KwInt(6)}},
};
const OpSpec TilerOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_TILER, {"TILERDLG", TilerPanel}, OPF_NEEDS_SOURCE | OPF_WHOLE_IMAGE | OPF_REGION_UNDO,
    {TilerSetup, nullptr, ApplyWholeImage, TilerWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(TilerDialogInit), nullptr, nullptr, OP_PANEL(TilerParamLookup), nullptr, OP_PANEL(TilerCommand), nullptr, nullptr},
    TilerRows, TilerKeywords};

int TilerRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, TilerOpRow);
}

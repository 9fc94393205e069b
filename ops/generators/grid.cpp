// Grid: lines at chosen spacings with tick marks beside them, numbers in the first cell row and
// column (or in every cell), a background tint and a one-pixel border, drawn on the picture or
// into a new image of the picture's size that can become a layer of a layered image.
#include "ops/generators/generatorops.h"

#include <cstdint>

#include "areas/selection.h"
#include "core/host.h"
#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "services/generationstate.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t GridXSpacing = 50;
int32_t GridYSpacing = 50;
int32_t GridPriority;
int32_t GridLineWeight = 1;
int32_t GridStart;
int32_t GridTickMarks = 1;
int32_t GridNewImage = 1;
int32_t GridEveryIntersection = 1;
int32_t GridNumberPriority = 1;   // painting order of a new grid image; only the script sets it
uint8_t GridNumberColor[4] = {0, 0, 0, 255};
uint8_t GridLineColor[4] = {0, 0, 0, 255};
uint8_t GridBackgroundColor[4] = {255, 255, 128, 0};
uint8_t GridBorderColor[4] = {0, 0, 0, 255};
int32_t GridColorTable32[16] = {0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 128, 0, 0, 0, 0, 255};
int32_t GridImageCounter;

// What the routines draw on: the target, the selection mask of the picture (same size) and
// the spacings the priority chose.
static struct {
    ImageRecord* Image;
    const uint8_t* Mask;
    int32_t Sx, Sy;
} Grid;

static uint8_t GridMaskAt(int32_t x, int32_t y)
{
    return Grid.Mask[(size_t)Grid.Image->RowOffsets[y] + (size_t)x];
}

// Colour of alpha A laid over the pixel, then mixed in by the mask byte; a transparent pixel
// takes the mix and A as they are.
static void GridPaint(uint8_t* p, const uint8_t colour[4], int32_t m)
{
    const int32_t a = colour[3];
    const int32_t alpha = p[3];
    for (int c = 0; c < 3; c++) {
        const int32_t mixed = (colour[c] * a + p[c] * (255 - a)) / 255;
        p[c] = (uint8_t)(alpha ? (mixed * m + p[c] * (255 - m)) / 255 : mixed);
    }
    p[3] = (uint8_t)(alpha ? (alpha + a > 255 ? 255 : alpha + a) : a);
}

static void GridPaintTarget(int32_t x, int32_t y)
{
    ImageRecord* image = Grid.Image;
    if (x < 0 || y < 0 || x >= image->Width || y >= image->Height) return;
    const uint8_t m = GridMaskAt(x, y);
    if (m) GridPaint(ImagePixel(image, x, y), GridLineColor, m);
}

int GridBackground(void)
{
    ImageRecord* image = Grid.Image;
    BeginProgressAbortable("Background", image->Height, 2);
    for (int32_t y = 0; y < image->Height; y++) {
        if (StepProgress(y)) return EndProgress(), 1;
        for (int32_t x = 0; x < image->Width; x++) {
            const uint8_t m = GridMaskAt(x, y);
            if (m) GridPaint(ImagePixel(image, x, y), GridBackgroundColor, m);
        }
    }
    EndProgress();
    return 0;
}

int GridBorder(void)
{
    ImageRecord* image = Grid.Image;
    const uint8_t* c = GridBorderColor;
    const int32_t w = image->Width, h = image->Height;
    BeginProgressAbortable("Gradients", h, 2);
    for (int32_t y = 0; y < h; y++) {
        if (StepProgress(y)) return EndProgress(), 1;
        if (y == 0 || y == h - 1) {
            for (int32_t x = 0; x < w; x++) PaintBlend(ImagePixel(image, x, y), c[0], c[1], c[2], c[3]);
        } else {
            PaintBlend(ImagePixel(image, 0, y), c[0], c[1], c[2], c[3]);
            if (w > 1) PaintBlend(ImagePixel(image, w - 1, y), c[0], c[1], c[2], c[3]);
        }
    }
    EndProgress();
    return 0;
}

// Along one axis: `at` is the coordinate a line is drawn at, `across` the other one.
static bool LineOrTick(int32_t at, int32_t across, int32_t spacingAt, int32_t spacingAcross)
{
    if (at % spacingAt == 0) return true;
    if (GridTickMarks != 1 || at % 2 != 0) return false;
    const int32_t r = across % spacingAcross;
    return r <= 2 || r >= spacingAcross - 2;
}

int GridLines(void)
{
    ImageRecord* image = Grid.Image;
    const int32_t w = image->Width, h = image->Height;
    const int32_t weight = GridLineWeight, half = weight / 2;
    BeginProgressAbortable("Gradients", h, 2);
    for (int32_t y = 0; y < h; y++) {
        if (StepProgress(y)) return EndProgress(), 1;
        for (int32_t x = 0; x < w; x++)
            if (LineOrTick(x, y, Grid.Sx, Grid.Sy))
                for (int32_t k = 0; k < weight; k++) GridPaintTarget(x - half + k, y);
    }
    EndProgress();
    BeginProgressAbortable("Gradients", w, 2);
    for (int32_t x = 0; x < w; x++) {
        if (StepProgress(x)) return EndProgress(), 1;
        for (int32_t y = 0; y < h; y++)
            if (LineOrTick(y, x, Grid.Sy, Grid.Sx))
                for (int32_t k = 0; k < weight; k++) GridPaintTarget(x, y - half + k);
    }
    EndProgress();
    return 0;
}

static void GridNumber(int32_t value, int32_t x, int32_t y)
{
    char text[16];
    const int32_t length = RulerNumberText(value, text, sizeof text);
    for (int32_t i = 0; i < length; i++)
        if (text[i] >= '0' && text[i] <= '9') DrawGridDigit(text[i] - '0', Grid.Image, x + 5 * i, y, Grid.Mask);
}

int GridNumbers(void)
{
    const int32_t x0 = OpRegion.Left, y0 = OpRegion.Top, x1 = OpRegion.Right, y1 = OpRegion.Bottom;
    const int32_t sx = Grid.Sx, sy = Grid.Sy;
    const bool inside = x0 >= 1 && y0 >= 1;
    const bool every = GridEveryIntersection == 1;
    const int32_t ox = inside ? sx - x0 % sx + 2 : 2, oy = inside ? sy - y0 % sy + 2 : 2;
    // Numbers along x, band by band down the region (only the first band unless every cell).
    const int64_t lastRowBand = (int64_t)y1 * GridEveryIntersection;
    const int32_t oyx = every ? oy + sy / 2 - 3 : oy;
    for (int64_t k = 0; k <= lastRowBand; k += sy)
        for (int32_t j = 0; x0 + 1 + (int64_t)j * sx < x1; j++)
            GridNumber(GridStart + j * sx, x0 + 1 + j * sx + ox + 1, y0 + 1 + oyx + (int32_t)k);
    // Numbers along y, band by band across the region.
    const int64_t lastColumnBand = (int64_t)x1 * GridEveryIntersection;
    const int32_t oxy = every ? ox + sx / 2 - 8 : ox;
    for (int64_t k = 0; k <= lastColumnBand; k += sx)
        for (int32_t j = 0; y0 + 1 + (int64_t)j * sy < y1; j++)
            GridNumber(GridStart + j * sy, x0 + 1 + oxy + (int32_t)k, y0 + 1 + j * sy + oy);
    return 0;
}

static int GridRefuse(const char* text)
{
    Host.MessageBox(text, "Grid Error", HOSTICON_STOP);
    return 1;
}

typedef int (*GridRoutine)(void);

// A stop ends only the routine it happened in.
static void GridDraw(const GridRoutine order[4])
{
    for (int i = 0; i < 4; i++) order[i]();
}

int GridWorker(uint8_t*, uint8_t*)
{
    static const char NoChange[] = "Operation will produce no change.";
    static const char TooHeavy[] = "Line Weight disfunctionally large.";
    ImageRecord* work = RulerOpImage;
    if (!work || !work->Pixels || !SelectionMask) return 1;
    // A spacing below 1 (from a script) would never end the number rows: no change either.
    if (GridXSpacing <= 0 || GridYSpacing <= 0) return GridRefuse(NoChange);
    if (GridLineWeight <= 0 && !SequenceGenerating) return GridRefuse(NoChange);
    // Only a script reaches other priorities; they choose no spacings.
    if (GridPriority < 0 || GridPriority > 2) return GridRefuse(NoChange);
    Grid.Sx = GridPriority == 1 ? GridYSpacing : GridXSpacing;
    Grid.Sy = GridPriority == 0 ? GridXSpacing : GridYSpacing;
    if (GridLineWeight > Grid.Sx - 1) return GridRefuse(TooHeavy);
    if (GridLineWeight > Grid.Sy - 1 && !SequenceGenerating) return GridRefuse(TooHeavy);
    Grid.Mask = SelectionMask;
    if (GridNewImage == 1 && !SequenceGenerating) {
        OverlayRequest request = {"Auto-insert grid into layered image", "grid will be a stand-alone image", "grid",
                                  &GridImageCounter, work->Width, work->Height};
        OverlayImage overlay;
        if (OverlayImageBegin(work, request, &overlay) != 0) return 1;
        Grid.Image = overlay.Image;
        static const GridRoutine Priority[4] = {GridBackground, GridBorder, GridNumbers, GridLines};
        static const GridRoutine Plain[4] = {GridBackground, GridLines, GridNumbers, GridBorder};
        GridDraw(GridNumberPriority == 1 ? Priority : Plain);
        return OverlayImageEnd(work, overlay, 0, 0);
    }
    static const GridRoutine OnPicture[4] = {GridBackground, GridBorder, GridNumbers, GridLines};
    Grid.Image = work;
    GridDraw(OnPicture);
    return 0;
}

static const OpRowSpec GridRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&GridXSpacing, nullptr, 17380, 0, 20, 50, 2, 10000, 0, ""},   // "Xwidth"
    {&GridYSpacing, nullptr, 17381, 0, 20, 50, 2, 10000, 0, ""},   // "Ywidth"
    {&GridPriority, nullptr, 17382, 0, 0, 2, 0, 2, 0, ""},   // "X,Y,XY Priority"
    {&GridLineWeight, nullptr, 17383, 0, 1, 10, 1, 49, 0, ""},   // "Line Weight"
    {&GridStart, nullptr, 17384, 0, 0, 500, 0, 9999, 0, ""},   // "Starting Number"
    {&GridTickMarks, nullptr, 17385, 0, 0, 1, 0, 1, 0, ""},   // "Number Priority"
    {&GridNewImage, nullptr, 17386, 0, 0, 1, 0, 1, 0, ""},   // "New Image (not operative in timeline)"
    {&GridEveryIntersection, nullptr, 17387, 0, 0, 1, 0, 1, 0, ""},   // "Number Every Intersection"
    {GridNumberColor, nullptr, 17388, 2, 0, 0, 0, 0, 0, ""},   // "Number Colors"
    {GridLineColor, nullptr, 17389, 2, 0, 0, 0, 0, 0, ""},   // "Gradient Colors"
    {GridBackgroundColor, nullptr, 17390, 2, 0, 0, 0, 0, 0, ""},   // "Background Colors"
    {GridBorderColor, nullptr, 17391, 2, 0, 0, 0, 0, 0, ""},   // "Border Colors"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char GridPanel[] = R"panel(caption "Grid"
    row 1094 10103 0 0 "Line Weight"
    row 1095 10104 0 0 "Start"
    text -1 " Spacing"
    radiogroup 1059 "X Priority"
    radio 1060 "Y Priority"
    radio 1061 "XY Priority"
    row 1130 10102 0 0 "X spacing"
    row 1131 10121 0 0 "Y spacing"
    check 1067 "New Image"
    check 1068 "Number Every Intersection"
    check 1047 "Tick Marks"
    button 1034 "From Grid"
    column
    text -1 "Number Color"
    row 1129 10105 0 0 "R"
    row 1124 10106 0 0 "G"
    row 1120 10107 0 0 "B"
    row 1101 10108 0 0 "A"
    text -1 "Grid Color"
    row 1128 10109 0 0 "R"
    row 1123 10110 0 0 "G"
    row 1118 10111 0 0 "B"
    row 1105 10112 0 0 "A"
    text -1 "Background Color"
    row 1126 10113 0 0 "R"
    row 1122 10114 0 0 "G"
    row 1117 10115 0 0 "B"
    row 1114 10116 0 0 "A"
    text -1 "Border Color"
    row 1127 10117 0 0 "R"
    row 1125 10118 0 0 "G"
    row 1119 10119 0 0 "B"
    row 1115 10120 0 0 "A"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec GridKeywords[] = {
    // keyword, count, runs, arguments
    {"GRID", 24, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwFlag(5), KwFlag(6), KwFlag(7), KwByte(8, 0), KwByte(8, 1), KwByte(8, 2), KwByte(8, 3), KwByte(9, 0), KwByte(9, 1), KwByte(9, 2), KwByte(9, 3), KwByte(10, 0), KwByte(10, 1), KwByte(10, 2), KwByte(10, 3), KwByte(11, 0), KwByte(11, 1), KwByte(11, 2), KwByte(11, 3)}},
};
const OpSpec GridOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_GRID, {"gridDLG", GridPanel}, OPF_WHOLE_IMAGE,
    {StoreRulerOpImage, nullptr, ApplyWholeImage, GridWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(GridDialogInit), nullptr, nullptr, OP_PANEL(GridParamLookup), nullptr, OP_PANEL(GridCommand), nullptr, nullptr},
    GridRows, GridKeywords};

int GridRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, GridOpRow);
}

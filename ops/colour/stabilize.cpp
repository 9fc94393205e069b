// Stabilize: each frame of a sequence is moved so that a tracked point stays where the point
// of interest was, with bilinear weights for the fractional part of the track; the uncovered
// edge takes a colour or a source image. Run outside a sequence it gathers the points from
// the selection instead.
#include "ops/colour/colourops.h"

#include "core/image.h"
#include "core/numeric.h"
#include "core/resample.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "opframework/ophost.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "services/generationstate.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t StabilizePoint[2];
float StabilizeDisplacement[2];
int32_t StabilizeGather = 2;
int32_t StabilizeEdgeColor[4] = {0, 0, 255, 0};
int32_t StabilizeEdgeType;
int32_t StabilizeStretch;

enum { GATHER_POINT = 0, GATHER_DISPLACEMENT = 1, EDGE_SOLID = 0 };

// Outside a sequence: the centre of the region becomes the point and/or the displacement.
static int Gather(void)
{
    const int32_t x0 = OpRegion.Left, y0 = OpRegion.Top, x1 = OpRegion.Right, y1 = OpRegion.Bottom;
    if (StabilizeGather != GATHER_DISPLACEMENT) {
        StabilizePoint[0] = x0 + (x1 - x0) / 2;
        StabilizePoint[1] = y0 + (y1 - y0) / 2;
    }
    if (StabilizeGather != GATHER_POINT) {
        StabilizeDisplacement[0] = (float)(x1 - x0) / 2.0f + (float)x0;
        StabilizeDisplacement[1] = (float)(y1 - y0) / 2.0f + (float)y0;
    }
    OpHost.PanelRefresh();
    return 0;
}

// The stretched source of the edge fill, locked; null when it is not needed or not had.
static ImageRecord* StretchedSource(int32_t w, int32_t h)
{
    if (StabilizeEdgeType == EDGE_SOLID || !StabilizeStretch || !SourceImage) return nullptr;
    ImageRecord* stretched = ResampleImage(SourceImage, w, h, 0);
    if (stretched && ImageLock(stretched)) {
        ImageDestroy(stretched);
        stretched = nullptr;
    }
    return stretched;
}

static void EdgeFill(uint8_t* p, int32_t x, int32_t y, const ImageRecord* stretched)
{
    const uint8_t* from = nullptr;
    if (StabilizeEdgeType == EDGE_SOLID) {
        for (int c = 0; c < 4; c++) p[c] = (uint8_t)ClampByte(StabilizeEdgeColor[c]);
        return;
    }
    if (StabilizeStretch) from = ImagePixel(stretched, x, y);
    else if (SourcePixels && SourceWidth > 0 && SourceHeight > 0)
        from = SourcePixels + ((size_t)SourceRows[y % SourceHeight] + (size_t)(x % SourceWidth)) * 4;
    if (from)
        for (int c = 0; c < 4; c++) p[c] = from[c];
}

int StabilizeWorker(uint8_t*, uint8_t*)
{
    if (!SequenceGenerating) return Gather();
    ImageRecord* image = RisOpImage;
    if (!image || !image->Pixels) return 1;
    const int32_t w = image->Width, h = image->Height;
    if (!UndoCopyIsWhole(image)) return 1;
    ImageRecord* stretched = StretchedSource(w, h);
    if (StabilizeEdgeType != EDGE_SOLID && StabilizeStretch && !stretched) return 1;
    const float tx = (float)(int32_t)StabilizeDisplacement[0], ty = (float)(int32_t)StabilizeDisplacement[1];
    const int64_t dx = (int64_t)tx - StabilizePoint[0], dy = (int64_t)ty - StabilizePoint[1];
    const float ux = StabilizeDisplacement[0] - tx, uy = StabilizeDisplacement[1] - ty;
    const float w00 = (1 - uy) * (1 - ux), w01 = (1 - uy) * ux, w10 = (1 - ux) * uy, w11 = uy * ux;
    const int64_t total = (int64_t)w * h;
    const uint8_t* copy = UndoCopyPixels;   // a whole capture: pixel s at s * 4
    BeginProgressAbortable("Stabilize", h, 5);
    int stopped = 0;
    for (int32_t y = 0; y < h && !stopped; y++) {
        stopped = StepProgress(y);
        const int64_t sy = y + dy;
        for (int32_t x = 0; x < w && !stopped; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            const int64_t sx = x + dx, s = sy * w + sx;
            if (sy < 0 || sy >= h || sx < 0 || sx >= w) {
                EdgeFill(p, x, y, stretched);
            } else if (s + w + 1 < total) {
                // The right neighbour of the last column is the next row's first pixel.
                const uint8_t *a = copy + s * 4, *b = a + 4, *c = a + (size_t)w * 4, *d = c + 4;
                for (int k = 0; k < 4; k++)
                    p[k] = (uint8_t)ClampByte((int32_t)(a[k] * w00 + b[k] * w01 + c[k] * w10 + d[k] * w11));
            } else {
                for (int k = 0; k < 4; k++) p[k] = copy[s * 4 + k];
            }
        }
    }
    EndProgress();
    if (stretched) ImageDestroy(stretched);
    return stopped;
}

static const OpRowSpec StabilizeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&StabilizePoint[0], nullptr, 17406, PARAM_PLAIN, 0, 0, 0, 0, 0, ""},          // "Point Of Interest (X)"
    {&StabilizePoint[1], nullptr, 17407, PARAM_PLAIN, 0, 0, 0, 0, 0, ""},          // "Point of Interest (Y)"
    {&StabilizeDisplacement[0], nullptr, 17408, PARAM_FLOAT, 0, 0, 0, 0, 0, ""},   // "Displacement (X)"
    {&StabilizeDisplacement[1], nullptr, 17409, PARAM_FLOAT, 0, 0, 0, 0, 0, ""},   // "Displacement (Y)"
    {&StabilizeGather, nullptr, 17410, PARAM_INT, 0, 2, 0, 2, 0, ""},              // "Gather"
    {&StabilizeEdgeColor[0], nullptr, 17411, PARAM_INT, 0, 255, 0, 255, 0, ""},    // "Red"
    {&StabilizeEdgeColor[1], nullptr, 17412, PARAM_INT, 0, 255, 0, 255, 0, ""},    // "Green"
    {&StabilizeEdgeColor[2], nullptr, 17413, PARAM_INT, 0, 255, 0, 255, 0, ""},    // "Blue"
    {&StabilizeEdgeColor[3], nullptr, 17414, PARAM_INT, 0, 255, 0, 255, 0, ""},    // "Alpha"
    {&StabilizeEdgeType, nullptr, 17415, PARAM_INT, 0, 1, 0, 1, 0, ""},            // "Edge Type"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char StabilizePanel[] = R"panel(caption "Stabilize"
    radiogroup 1059 "Gather Points of Interest"
    radio 1060 "Gather Displacement Points"
    radio 1061 "Gather Both"
    edit 10102 "Point of Interest X"
    edit 10103 "Point of Interest Y"
    edit 10104 "Displacement X"
    edit 10105 "Displacement Y"
    text -1 "Edges"
    radiogroup 1062 "Solid Color"
    radio 1063 "Texture"
    radiogroup 1064 "Tile"
    radio 1065 "Stretch"
    edit 10106 "R"
    edit 10107 "G"
    edit 10108 "B"
    edit 10109 "A"
    combo 6500 "Source Image"
    button 6502 "Load Source"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec StabilizeKeywords[] = {
    // keyword, count, runs, arguments
    {"STABILIZE", 10, 1, {KwInt(0), KwInt(1), KwReal(2), KwReal(3), KwInt(4), KwClamp(5, INT32_MIN, 255), KwClamp(6, INT32_MIN, 255), KwClamp(7, INT32_MIN, 255), KwClamp(8, INT32_MIN, 255), KwFlag(9)}},
};
const OpSpec StabilizeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_STABILIZE, {"STABDLG", StabilizePanel}, OPF_NEEDS_SOURCE | OPF_WHOLE_IMAGE,
    {StoreRisOpImage, nullptr, ApplyWholeImage, StabilizeWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(StabilizeDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(StabilizeCommand), nullptr, nullptr},
    StabilizeRows, StabilizeKeywords};

int StabilizeRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, StabilizeOpRow);
}

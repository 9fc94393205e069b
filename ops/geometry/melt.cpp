// Melt: pixels run in one of four directions by an amount that grows with their brightness and
// with a gradient across the image. It reads the image's own pixels while the engine runs, so
// its setup holds the image locked until its finish.
#include "ops/geometry/geometryops.h"

#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "services/opids.h"

int32_t MeltAmount = 50;
int32_t MeltDirection;
int32_t MeltStartGradient = 100;
int32_t MeltEndGradient = 100;

static ImageRecord* MeltImage;   // locked from the setup to the finish

int MeltSetup(ImageRecord* image, int32_t)
{
    if (ImageLock(image)) return 1;
    MeltImage = image;
    return 0;
}

int MeltFinish(ImageRecord* image, int32_t)
{
    if (MeltImage == image) MeltImage = nullptr;
    ImageUnlock(image);
    return 0;
}

// The gradient factor at relative position t: only the difference of the two settings and the
// side of the larger one matter.
double MeltGradient(double t)
{
    const int64_t s = MeltStartGradient, e = MeltEndGradient;
    if (e > s) return (e / 100.0 - s / 100.0) * t;
    if (e == s) return 1.0;
    return (s / 100.0 - e / 100.0) * (1 - t);
}

void MeltMap(int32_t x, int32_t y, double* sourceX, double* sourceY, int32_t* gain)
{
    *sourceX = x;
    *sourceY = y;
    *gain = 0;
    ImageRecord* image = MeltImage;
    if (!image || !image->Pixels || x < 0 || y < 0 || x >= image->Width || y >= image->Height) return;
    const uint8_t* p = ImagePixel(image, x, y);
    const int64_t luma = (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100;
    // 64 bits: a script or a settings file can store any amount.
    const double k = (double)((int64_t)MeltAmount * luma / 255);
    const double downUp = k * MeltGradient((double)y / image->Height);
    const double leftRight = k * MeltGradient((double)x / image->Width);
    switch (MeltDirection) {
    case 0: *sourceY = y - downUp; break;
    case 1: *sourceY = y + downUp; break;
    case 2: *sourceX = x + leftRight; break;
    case 3: *sourceX = x - leftRight; break;
    default: break;
    }
}

// A gradient typed into the panel: negative entries read as 0, large ones held at 10000.
int32_t MeltClampGradient(int64_t typed)
{
    return typed < 0 ? 0 : typed > 10000 ? 10000 : (int32_t)typed;
}

static const OpRowSpec MeltRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MeltAmount, nullptr, 17199, PARAM_INT, 0, 500, -9000, 9000, 0, ""},            // "Melt Amount"
    {&MeltDirection, nullptr, 17201, PARAM_INT, 0, 3, 0, 3, 0, ""},                  // "Melt Direction"
    {&MeltStartGradient, nullptr, 17202, PARAM_INT, 0, 100, 0, 10000, 0, ""},        // "Starting Gradient"
    {&MeltEndGradient, nullptr, 17203, PARAM_INT, 0, 100, 0, 10000, 0, ""},          // "Ending Gradient"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char MeltPanel[] = R"panel(caption "Melt"
    text -1 "Melt Amount"
    row 1094 10102 0 1034 "Amount"
    text -1 "Direction"
    radiogroup 1059 1035 "Down"
    radio 1060 "Up"
    radio 1061 "Left"
    radio 1062 "Right"
    text -1 "Gradient"
    row 1095 10103 0 1036 "Start/Left %"
    row 1096 10104 0 1049 "End/Right %"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec MeltKeywords[] = {
    // keyword, count, runs, arguments
    {"MELT", 4, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3)}},
};
const OpSpec MeltOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_MELT, {"MELTDLG", MeltPanel}, OPF_ALPHA | OPF_BANDS,
    {MeltSetup, nullptr, ApplyGeometry, GeometrySamplePixel, nullptr, MeltMap, MeltFinish},
    {nullptr, OP_PANEL(MeltDialogInit), nullptr, nullptr, OP_PANEL(MeltParamLookup), nullptr, OP_PANEL(MeltCommand), nullptr, nullptr},
    MeltRows, MeltKeywords};

int MeltRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, MeltOpRow);
}

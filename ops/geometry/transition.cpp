// Transition: the source image shows through the selection in the shape of an outline read
// from a control file and drawn at the current time, repeated across the selection's box.
// Each repeat is drawn from a chain of our own into a scratch mask of our own, so the user's
// selection mask and area point lists come through the run unchanged.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "areas/selection.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/messages.h"
#include "core/resample.h"
#include "display/outline.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/tcffile.h"
#include "services/opids.h"
#include "services/progress.h"
#include "services/shellmsg.h"

float TransitionTime = 0.5f;
int32_t TransitionPriority;
float ScaleToTransition;   // a float row holding 0 or 1
char TransitionFolder[OP_TEXT_PARAM_SIZE];
char TransitionFileName[OP_TEXT_PARAM_SIZE];

static const double POSITION_LIMIT = 1e9;   // positions are held here before they become integers
static const int64_t REPEAT_BUDGET = (int64_t)1 << 22;   // repeats one run may visit

static int ChainAdd(OutlinePointList& l, int32_t x, int32_t y)
{
    if (l.Count >= l.Capacity) {
        const int32_t capacity = l.Capacity * 2 + 256;
        auto* xs = (int32_t*)LabelAlloc(capacity, 4, "tchainx");
        auto* ys = (int32_t*)LabelAlloc(capacity, 4, "tchainy");
        auto* fs = (uint8_t*)LabelAlloc(capacity, 1, "tchainf");
        if (!xs || !ys || !fs) {
            if (xs) LabelFree(xs);
            if (ys) LabelFree(ys);
            if (fs) LabelFree(fs);
            return 1;
        }
        if (l.Count) {
            memcpy(xs, l.X, (size_t)l.Count * 4);
            memcpy(ys, l.Y, (size_t)l.Count * 4);
            memcpy(fs, l.Stroke, (size_t)l.Count);
        }
        if (l.X) LabelFree(l.X), LabelFree(l.Y), LabelFree(l.Stroke);
        l.X = xs, l.Y = ys, l.Stroke = fs, l.Capacity = capacity;
    }
    l.X[l.Count] = x, l.Y[l.Count] = y, l.Stroke[l.Count] = 255;
    l.Count++;
    return 0;
}

static void ChainFree(OutlinePointList& l)
{
    if (l.X) LabelFree(l.X), LabelFree(l.Y), LabelFree(l.Stroke);
    l = OutlinePointList{};
}

// (u * scale + origin) * side, truncated and held, plus the box's corner.
static int32_t UnitToPixel(float u, float scale, float origin, int32_t side, int32_t corner)
{
    double v = ((double)u * scale + origin) * side;
    v = v < -POSITION_LIMIT ? -POSITION_LIMIT : v > POSITION_LIMIT ? POSITION_LIMIT : v;
    return (int32_t)v + corner;
}

// 1 when both chains hold the same points: the second repeat would draw the first again.
static int SameChain(const OutlinePointList& a, const OutlinePointList& b)
{
    return a.Count == b.Count && a.Count > 0 && memcmp(a.X, b.X, (size_t)a.Count * 4) == 0 &&
           memcmp(a.Y, b.Y, (size_t)a.Count * 4) == 0;
}

// 1 when the outline lies wholly past the image in the direction its repeats move, so that
// every later repeat of the row or column does too (positions only grow along a step).
static int PastTheImage(float step, int32_t low, int32_t high, int32_t side)
{
    return (step > 0.0f && low > side) || (step < 0.0f && high < -1);
}

// The outline's extent in unit coordinates, across (down 0) or down (down 1).
static void UnitExtent(int down, float* low, float* high)
{
    *low = *high = down ? TransitionLines[0].Y0 : TransitionLines[0].X0;
    for (int32_t i = 0; i < TransitionLineCount; i++) {
        const TransitionLine& l = TransitionLines[i];
        const float a = down ? l.Y0 : l.X0, b = down ? l.Y1 : l.X1;
        *low = a < *low ? a : *low, *low = b < *low ? b : *low;
        *high = a > *high ? a : *high, *high = b > *high ? b : *high;
    }
}

// One direction of the repeats: where they start and step, the outline's unit extent along
// it, and the box and image sides they are placed by.
struct RepeatAxis {
    int64_t Asked;
    float Start, Step, Low, High, Scale;
    int32_t Side, Corner, ImageSide;
};

// How many repeats along the axis can add to the mask, counted no further than limit. The
// outline's pixel extent follows from its unit extent alone (the placing only grows with the
// unit value), so nothing is drawn to count. A repeat that lies wholly past the image ends
// the count (every later one does too); one that a step no longer moves (a zero offset, one
// too small for the position's precision, or a side of one pixel) is the last, as every
// later one would be drawn on it.
static int64_t RepeatsThatDraw(const RepeatAxis& a, int64_t limit)
{
    const float edge = a.Step > 0.0f ? a.Low : a.High;   // the one PastTheImage looks at
    int64_t n = 0;
    for (float o = a.Start; n < a.Asked && n < limit;) {
        const int32_t p = UnitToPixel(edge, a.Scale, o, a.Side, a.Corner);
        if (PastTheImage(a.Step, p, p, a.ImageSide)) break;
        n++;
        const float next = o + a.Step;
        if (next == o || a.Side == 0) break;
        o = next;
    }
    return n;
}

// Shows why the control file was refused, with its path on the line below; a path that
// does not fit the box loses its beginning, so that the file's name stays.
static void RefuseControlFile(const char* why)
{
    char path[OP_TEXT_PARAM_SIZE * 2 + 2];
    if (BuildTransitionPath(path, sizeof path, TransitionFolder, TransitionFileName)) path[0] = 0;
    const size_t room = SHELL_MESSAGE_SIZE - 2 - strnlen(why, SHELL_MESSAGE_SIZE - 2), length = strlen(path);
    char* shown = path;
    if (length > room && room > 3) {
        shown = path + length - room;   // "..." and the last room - 3 characters
        memcpy(shown, "...", 3);
    }
    ShowMessage(why, path[0] ? shown : nullptr);
}

// Says why the parse refused the file (TcfStatus), or that it has no outline.
static void RefuseParsedFile(int rc)
{
    char why[SHELL_MESSAGE_SIZE];
    const int line = (int)TransitionRefusedLine;
    switch (rc) {
    case TCF_NO_MEMORY: ShowNumberedMessage(22, 0); return;
    case TCF_CANNOT_OPEN: snprintf(why, sizeof why, "The transition control file cannot be opened."); break;
    case TCF_PATH_TOO_LONG:
        snprintf(why, sizeof why, "The transition control file's folder and name are too long for a path.");
        break;
    case TCF_BAD_VALUE:
        snprintf(why, sizeof why, "Line %d of the transition control file holds a value that is not a finite number.", line);
        break;
    case TCF_TOO_MANY_LINES:
        snprintf(why, sizeof why, "Line %d of the transition control file is one \"line\" entry more than a file may hold.", line);
        break;
    default: snprintf(why, sizeof why, "The transition control file has no \"line\" entry: there is no outline to draw.");
    }
    RefuseControlFile(why);
}

// Says why the run is refused: the file's counts of repeats (truncated toward zero, as they
// are taken), their line and the limit.
static void RefuseTooManyRepeats(const TransitionSettingsRecord& s)
{
    char why[SHELL_MESSAGE_SIZE];
    snprintf(why, sizeof why, "Too many repeats: line %d of the control file asks for %.0f x %.0f, and Transition draws at most %d.",
             (int)TransitionRepeatsLine, std::trunc((double)s.RepeatsX), std::trunc((double)s.RepeatsY), (int)REPEAT_BUDGET);
    RefuseControlFile(why);
}

// Every repeat is drawn, as many as the file asks for, but for those that cannot add
// anything (RepeatsThatDraw). When more than REPEAT_BUDGET would still be drawn the run is
// refused before drawing any, rather than left to run for hours; the rest is a run the user
// can stop.
int DrawTransitionMask(uint8_t* mask, int32_t bw, int32_t bh, int32_t bx, int32_t by)
{
    ImageRecord* image = TransitionImage;
    if (!image || !mask) return 1;
    const TransitionSettingsRecord& s = TransitionSettings;
    const float t = TransitionTime;
    const int32_t across = TransitionPriority == 1 ? bh : bw, down = TransitionPriority == 0 ? bw : bh;
    const int32_t sx = across - 1, sy = down - 1;
    const float xs = s.XScaleStart + (s.XScaleEnd - s.XScaleStart) * t;
    const float ys = s.YScaleStart + (s.YScaleEnd - s.YScaleStart) * t;
    if (xs < 0.000001f || ys < 0.000001f || TransitionLineCount <= 0) return 0;
    // Counts are held below 2^62 before they become integers; the counts end long before.
    const double most = 4.0e18;
    RepeatAxis ax = {s.RepeatsX >= 1.0f ? (int64_t)(s.RepeatsX < most ? s.RepeatsX : most) : 0,
                     s.InitX, s.OffsetX, 0, 0, xs, sx, bx, image->Width};
    RepeatAxis ay = {s.RepeatsY >= 1.0f ? (int64_t)(s.RepeatsY < most ? s.RepeatsY : most) : 0,
                     s.InitY, s.OffsetY, 0, 0, ys, sy, by, image->Height};
    UnitExtent(0, &ax.Low, &ax.High);
    UnitExtent(1, &ay.Low, &ay.High);
    const int64_t rows = RepeatsThatDraw(ay, REPEAT_BUDGET + 1);
    const int64_t columns = rows ? RepeatsThatDraw(ax, REPEAT_BUDGET / rows + 1) : 0;
    if (rows * columns > REPEAT_BUDGET) {
        RefuseTooManyRepeats(s);
        return 1;
    }
    if (rows * columns == 0) return 0;
    const size_t bytes = (size_t)image->Width * (size_t)image->Height;
    auto* scratch = (uint8_t*)LabelAlloc((int32_t)1, (int32_t)(bytes ? bytes : 1), "tscratch");
    if (!scratch) return 1;
    OutlinePointList chain = {}, drawn = {};   // this repeat's chain, the last one drawn
    int rc = 0;
    const int64_t per = rows * columns > 1000 ? rows * columns / 1000 : 1;   // repeats per progress step
    int64_t done = 0;
    BeginProgressAbortable("Transition", 1000, 2);
    float oy = s.InitY;
    for (int64_t r = 0; r < rows && !rc; r++, oy += s.OffsetY) {
        float ox = s.InitX;
        for (int64_t c = 0; c < columns && !rc; c++, ox += s.OffsetX) {
            if (++done % per == 0 && StepProgress((int32_t)(done / per > 1000 ? 1000 : done / per))) {
                rc = 1;
                break;
            }
            chain.Count = 0;
            for (int32_t i = 0; i < TransitionLineCount && !rc; i++) {
                const TransitionLine& l = TransitionLines[i];
                rc = ChainAdd(chain, UnitToPixel(l.X0, xs, ox, sx, bx), UnitToPixel(l.Y0, ys, oy, sy, by)) ||
                     ChainAdd(chain, UnitToPixel(l.X1, xs, ox, sx, bx), UnitToPixel(l.Y1, ys, oy, sy, by));
            }
            if (rc) break;
            // Only the repeat's own box is cleared, drawn and added; the same points again
            // would add nothing.
            int32_t box[4];
            if (!SameChain(chain, drawn)) {
                if (FillChainIntoBox(image, scratch, &chain, box) == 0)
                    for (int32_t y = box[1]; y <= box[3]; y++) {
                        const size_t row = (size_t)y * (size_t)image->Width;
                        for (int32_t x = box[0]; x <= box[2]; x++) mask[row + x] |= scratch[row + x];
                    }
                std::swap(chain, drawn);
            }
        }
    }
    EndProgress();
    ChainFree(chain);
    ChainFree(drawn);
    LabelFree(scratch);
    return rc;
}

uint8_t* BuildTransitionMask(int32_t bw, int32_t bh, int32_t bx, int32_t by)
{
    const int rc = ParseTransitionControlFile();
    if (rc != TCF_OK || TransitionLineCount == 0) {
        RefuseParsedFile(rc);
        ReleaseTransitionLines();
        return nullptr;
    }
    ImageRecord* image = TransitionImage;
    const int64_t bytes = (int64_t)image->Width * image->Height;
    auto* mask = bytes > 0 && bytes < 0x7FFFFFFF ? (uint8_t*)LabelAlloc(1, (int32_t)bytes, "tmask") : nullptr;
    if (mask && DrawTransitionMask(mask, bw, bh, bx, by)) {
        LabelFree(mask);
        mask = nullptr;
    }
    ReleaseTransitionLines();
    return mask;
}

// The smallest box of the non-zero bytes; 0 when there is none.
static int NonZeroBox(const uint8_t* m, int32_t w, int32_t h, int32_t box[4])
{
    box[0] = w, box[1] = h, box[2] = -1, box[3] = -1;
    for (int32_t y = 0; y < h; y++) {
        const uint8_t* row = m + (size_t)y * (size_t)w;
        for (int32_t x = 0; x < w; x++)
            if (row[x]) {
                box[0] = x < box[0] ? x : box[0], box[2] = x > box[2] ? x : box[2];
                box[1] = y < box[1] ? y : box[1], box[3] = y;
            }
    }
    return box[2] >= 0;
}

// Copies the resampled source R (placed at ox, oy) into the image through the mask, a row
// per progress step. 1 when the user stopped.
static int RevealSource(ImageRecord* image, const ImageRecord* R, const uint8_t* tmask, int32_t ox, int32_t oy)
{
    const int32_t W = image->Width, H = image->Height, rw = R->Width, rh = R->Height;
    BeginProgressAbortable("Transition", H, 2);
    for (int32_t y = 0; y < H; y++) {
        if (StepProgress(y)) {
            EndProgress();
            return 1;
        }
        for (int32_t x = 0; x < W; x++) {
            const int32_t m = tmask[(size_t)y * W + x];
            if (!m) continue;
            const int32_t rx = x - ox, ry = y - oy;
            if (rx < 0 || ry < 0 || rx >= rw || ry >= rh) continue;
            const uint8_t* S = R->Pixels + ((size_t)ry * rw + rx) * 4;
            uint8_t* T = ImagePixel(image, x, y);
            for (int c = 0; c < 3; c++) T[c] = (uint8_t)(((255 - m) * T[c] + m * S[c]) / 255);
        }
    }
    EndProgress();
    return 0;
}

int TransitionWorker(uint8_t*, uint8_t*)
{
    ImageRecord* image = TransitionImage;
    if (!image) return 2;
    if (!SourceImage) return 3;
    const int32_t W = image->Width, H = image->Height;
    const size_t bytes = (size_t)W * (size_t)H;
    if (!SelectionMask || bytes == 0 || bytes >= 0x7FFFFFFF) return 4;
    auto* savmask = (uint8_t*)LabelAlloc(1, (int32_t)bytes, "savmask");
    if (!savmask) return 4;
    memcpy(savmask, SelectionMask, bytes);
    int32_t sel[4];
    if (!NonZeroBox(savmask, W, H, sel)) sel[0] = sel[1] = sel[2] = sel[3] = 0;
    const int32_t bw = sel[2] - sel[0] + 1, bh = sel[3] - sel[1] + 1;
    uint8_t* tmask = BuildTransitionMask(bw, bh, sel[0], sel[1]);
    if (!tmask) {
        LabelFree(savmask);
        return 5;
    }
    for (size_t i = 0; i < bytes; i++) tmask[i] = (uint8_t)(savmask[i] * tmask[i] / 255);
    int rc = 0;
    int32_t tb[4];
    ImageRecord* R = nullptr;
    if (!image->Pixels) rc = 6;
    else if (ImageLock(SourceImage)) rc = 7;
    else if (NonZeroBox(tmask, W, H, tb)) {
        const int scaled = ScaleToTransition != 0.0f;
        const int32_t w = scaled ? tb[2] - tb[0] + 1 : bw, h = scaled ? tb[3] - tb[1] + 1 : bh;
        R = ResampleImage(SourceImage, w, h, 0);
        if (!R) rc = 8;
        else if (ImageLock(R)) rc = 9;
        else if (!R->Pixels) rc = 10, ImageUnlock(R);
        else {
            rc = RevealSource(image, R, tmask, scaled ? tb[0] : sel[0], scaled ? tb[1] : sel[1]);
            ImageUnlock(R);
        }
        if (R) ImageDestroy(R);
    }
    if (rc != 6 && rc != 7) ImageUnlock(SourceImage);
    LabelFree(savmask);
    LabelFree(tmask);
    if (rc == 0) OpRegion = {sel[0], sel[1], sel[2], sel[3]};
    return rc;
}

static const OpRowSpec TransitionRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&TransitionTime, nullptr, 17196, PARAM_FLOAT, 0, 1, 0, 1, 0, ""},      // "Transition Time"
    {&TransitionPriority, nullptr, 17327, PARAM_INT, 0, 2, 0, 2, 0, ""},    // "Priority"
    {&ScaleToTransition, nullptr, 17326, PARAM_FLOAT, 0, 1, 0, 1, 0, ""},   // "Scale To Transition"
    {TransitionFolder, nullptr, 17370, 17, 0, 0, 0, 0, 0, ""},              // "Path"
    {TransitionFileName, nullptr, 17371, 18, 0, 0, 0, 0, 0, ""},            // "Filename"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char TransitionPanel[] = R"panel(caption "Transition"
    text -1 "Source"
    combo 6500 ""
    button 6502 "Load Source"
    edit 10102 "Transition Control File"
    edit 10104 "TCF Path"
    small 1034 "Browse"
    small 1035 "Edit"
    small 1036 "New"
    edit 10103 "Time (0.0 to 1.0)"
    text -1 "Priority"
    radiogroup 1059 "X"
    radio 1060 "Y"
    radio 1061 "Equal"
    check 1047 "Scale to Transition"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec TransitionKeywords[] = {
    // keyword, count, runs, arguments
    {"TRANSITION", 5, 1, {KwReal(0), KwInt(1), KwFlag(2), KwText(3), KwText(4)}},
};
const OpSpec TransitionOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_TRANSITION, {"TRGENDLG", TransitionPanel}, OPF_NEEDS_SOURCE | OPF_WHOLE_IMAGE | OPF_KEEPS_TO_AREA,
    {StoreTransitionOpImage, nullptr, ApplyWholeImage, TransitionWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(TransitionDialogInit), nullptr, nullptr, nullptr, nullptr, OP_PANEL(TransitionCommand), nullptr, nullptr},
    TransitionRows, TransitionKeywords};

int TransitionRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, TransitionOpRow);
}

// Rotate: turns the selected area by any angle about the selection's centre with bilinear
// sampling, in place (blended by the turned mask) or into a new image that is transparent
// outside the turned selection. Positions scale by the image's aspect so that circles stay
// circles in physical units.
#include "ops/geometry/geometryops.h"

#include <cmath>
#include <cstdio>

#include "areas/selection.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "display/views.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "services/opids.h"
#include "services/progress.h"
#include "services/shellstate.h"

int32_t RotateAngle = 45;
int32_t RotateInPlace = 1;

float RotateAspect = 1.0f;
float RotateCos = 1.0f, RotateSin = 0.0f;
int32_t RotateBounds[4];   // min x, max x, min y, max y of the turned box

static float AspectOf(const ImageRecord* image)
{
    if (!image->XResNum || !image->XResDen || !image->YResNum || !image->YResDen) return 1.0f;
    float y = (float)image->YResNum / (float)image->YResDen, x = (float)image->XResNum / (float)image->XResDen;
    return y / x;
}

// A float held to the int range before truncation: angles and boxes from scripts are any size.
static int32_t Truncate(float v)
{
    return v >= 2147483520.0f ? 2147483520 : v <= -2147483520.0f ? -2147483520 : (int32_t)v;
}

int RotateSetup(ImageRecord* image, int32_t viewIndex)
{
    RotateAspect = AspectOf(image);
    double theta = RotateAngle / 57.2957795;
    float c = (float)cos(theta), s = (float)sin(theta);
    const float cx = (float)SelectionCentre[0], cy = (float)SelectionCentre[1];
    float minX = (float)SelectionBox[0], maxX = (float)SelectionBox[2];
    float minY = (float)SelectionBox[1], maxY = (float)SelectionBox[3];
    const int32_t corners[4][2] = {{SelectionBox[0], SelectionBox[1]},
                                   {SelectionBox[0], SelectionBox[3]},
                                   {SelectionBox[2], SelectionBox[3]},
                                   {SelectionBox[2], SelectionBox[1]}};
    for (const auto& k : corners) {
        float a = ((float)k[0] - cx) * RotateAspect, b = (float)k[1] - cy;
        float X = cx + (a * c - b * s) / RotateAspect, Y = cy + a * s + b * c;
        minX = X < minX ? X : minX;
        maxX = X > maxX ? X : maxX;
        minY = Y < minY ? Y : minY;
        maxY = Y > maxY ? Y : maxY;
    }
    RotateBounds[0] = Truncate(minX);
    RotateBounds[1] = Truncate(maxX + 0.99f);
    RotateBounds[2] = Truncate(minY);
    RotateBounds[3] = Truncate(maxY + 0.99f);
    const int32_t w = image->Width, h = image->Height;
    SelectionBox[0] = OpRegion.Left = ClampInt(RotateBounds[0] - 1, 0, w - 1);
    SelectionBox[2] = OpRegion.Right = ClampInt(RotateBounds[1] + 1, 0, w - 1);
    SelectionBox[1] = OpRegion.Top = ClampInt(RotateBounds[2] - 1, 0, h - 1);
    SelectionBox[3] = OpRegion.Bottom = ClampInt(RotateBounds[3] + 1, 0, h - 1);
    OpRegionToWindowBox(viewIndex);
    RotateCos = (float)cos(-RotateAngle / 57.2957795);
    RotateSin = (float)sin(-RotateAngle / 57.2957795);
    return 0;
}

// The bilinear sample of the unchanged image and of the mask at (sx, sy): RGBA and the mask
// value, neighbours outside counting as 0.
static void Sample(const uint8_t* mask, float sx, float sy, int32_t out[4], int32_t* m)
{
    int32_t ix = Truncate(sx), iy = Truncate(sy);
    int32_t tx = (int32_t)((sx - (float)ix) * 256), ty = (int32_t)((sy - (float)iy) * 256);
    const int32_t w[4] = {(256 - tx) * (256 - ty), tx * (256 - ty), (256 - tx) * ty, tx * ty};
    // All four neighbours in the copy and the mask, as nearly every sample is: no test per
    // neighbour, and sums that fit 32 bits (each weight's size is below 512 x 512).
    const int64_t cx = (int64_t)ix - UndoX0, cy = (int64_t)iy - UndoY0;
    if (UndoCopyPixels && mask && cx >= 0 && cy >= 0 && cx + 1 < UndoWidth && cy + 1 < UndoHeight && ix >= 0 &&
        iy >= 0 && (int64_t)ix + 1 < UndoImageWidth && (int64_t)iy + 1 < UndoImageHeight) {
        const uint8_t* p = UndoCopyPixels + ((size_t)UndoCopyRows[cy] + (size_t)cx) * 4;
        const uint8_t* q = UndoCopyPixels + ((size_t)UndoCopyRows[cy + 1] + (size_t)cx) * 4;
        for (int c = 0; c < 4; c++)
            out[c] = ClampByte((p[c] * w[0] + p[c + 4] * w[1] + q[c] * w[2] + q[c + 4] * w[3]) / 65536);
        const uint8_t* k = mask + (size_t)iy * (size_t)UndoImageWidth + (size_t)ix;
        const uint8_t* l = k + UndoImageWidth;
        *m = ClampByte((k[0] * w[0] + k[1] * w[1] + l[0] * w[2] + l[1] * w[3]) / 65536);
        return;
    }
    int64_t sum[4] = {0, 0, 0, 0}, msum = 0;
    for (int32_t n = 0; n < 4; n++) {
        int64_t px = (int64_t)ix + (n & 1), py = (int64_t)iy + (n >> 1);
        int64_t ux = px - UndoX0, uy = py - UndoY0;
        if (UndoCopyPixels && ux >= 0 && uy >= 0 && ux < UndoWidth && uy < UndoHeight) {
            const uint8_t* p = UndoCopyPixels + ((size_t)UndoCopyRows[uy] + (size_t)ux) * 4;
            for (int c = 0; c < 4; c++) sum[c] += (int64_t)p[c] * w[n];
        }
        if (mask && px >= 0 && py >= 0 && px < UndoImageWidth && py < UndoImageHeight)
            msum += (int64_t)mask[(size_t)py * (size_t)UndoImageWidth + (size_t)px] * w[n];
    }
    for (int c = 0; c < 4; c++) out[c] = ClampByte((int32_t)(sum[c] / 65536));
    *m = ClampByte((int32_t)(msum / 65536));
}

static ImageRecord* NewTarget(const ImageRecord* image)
{
    int64_t w = (int64_t)RotateBounds[1] - RotateBounds[0] + 1, h = (int64_t)RotateBounds[3] - RotateBounds[2] + 1;
    ImageRecord* target = w > 0 && h > 0 && w <= INT32_MAX && h <= INT32_MAX ? ImageCreateLocked((int32_t)w, (int32_t)h, "irot") : nullptr;
    if (!target) {
        ShowNumberedMessage(70, 0);
        return nullptr;
    }
    NewImageNumber++;
    snprintf(target->Name, sizeof target->Name, "NEW_%d", (int)NewImageNumber);
    target->HasAlpha = 1;
    target->XResNum = image->XResNum;
    target->XResDen = image->XResDen;
    target->YResNum = image->YResNum;
    target->YResDen = image->YResDen;
    target->ChangeCount++;
    return target;
}

int RotateWorker(uint8_t*, uint8_t* mask)
{
    ImageRecord* image = ActionImage;
    if (!image || !image->Pixels) return 1;
    ImageRecord* target = RotateInPlace ? image : NewTarget(image);
    if (!target) return 1;
    const int32_t x0 = RotateInPlace ? OpRegion.Left : RotateBounds[0], x1 = RotateInPlace ? OpRegion.Right : RotateBounds[1];
    const int32_t y0 = RotateInPlace ? OpRegion.Top : RotateBounds[2], y1 = RotateInPlace ? OpRegion.Bottom : RotateBounds[3];
    const float cx = (float)SelectionCentre[0], cy = (float)SelectionCentre[1];
    BeginProgressAbortable("Rotate", y1 - y0 + 1, 5);
    for (int32_t y = y0; y <= y1; y++) {
        if (StepProgress(y - SelectionBox[1])) {
            EndProgress();
            if (target != image) ImageDestroy(target);
            return 1;
        }
        uint8_t* row = RotateInPlace ? image->Pixels + (size_t)image->RowOffsets[y] * 4
                                     : target->Pixels + (size_t)target->RowOffsets[y - y0] * 4;
        const float b = (float)y - cy;
        // Square pixels: a product and a quotient by 1 change no bit, so they are left out.
        const int square = RotateAspect == 1.0f;
        for (int32_t x = x0; x <= x1; x++) {
            float a = square ? (float)x - cx : ((float)x - cx) * RotateAspect;
            float turned = a * RotateCos - b * RotateSin;
            float sx = cx + (square ? turned : turned / RotateAspect), sy = cy + a * RotateSin + b * RotateCos;
            int32_t s[4], m;
            Sample(mask, sx, sy, s, &m);
            uint8_t* p = row + (size_t)(RotateInPlace ? x : x - x0) * 4;
            if (RotateInPlace) {
                if (m == 0) continue;
                for (int c = 0; c < 4; c++) p[c] = (uint8_t)((p[c] * (256 - m) + s[c] * m) >> 8);
            } else if (m == 0) {
                p[0] = p[1] = p[2] = p[3] = 0;
            } else {
                p[0] = (uint8_t)s[0], p[1] = (uint8_t)s[1], p[2] = (uint8_t)s[2], p[3] = (uint8_t)m;
            }
        }
    }
    EndProgress();
    if (RotateInPlace) return 0;
    ImageUnlock(target);
    if (ImageAddAndView(target, 1)) {
        ImageDestroy(target);
        return 1;
    }
    OpMadeNewImage = 1;
    OpResultImage = target;
    // The action image is unchanged: its capture goes.
    if (UndoStack && UndoStack[0] && UndoStack[0]->Origin == image) UndoStack[0]->Undone = 1;
    UndoDropRedo(image);
    return 0;
}

static const OpRowSpec RotateRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RotateAngle, nullptr, 11410, PARAM_INT, -180, 180, -99999, 99999, 360, ""},   // "Angle"
    {&RotateInPlace, nullptr, 11420, PARAM_INT, 0, 1, 0, 1, 0, ""},                // "In Place"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow RotateBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 11410, 0, 0, 0, nullptr},  // Angle
};
static const OpFillRow RotateFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6021, 11420, 0, nullptr},
};
static const OpCommandRow RotateCommands[] = {
    PanelCheck(6021, 11420),
    PanelTrend(6014, 11410),
    PanelTrend(6022, 11420),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char RotatePanel[] = R"panel(caption "Rotate"
    row 6012 6013 6011 6014 "Angle"
    check 6021 "In place"
    text 6011 "Rotation"
    button 6022 "Trend"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec RotateKeywords[] = {
    // keyword, count, runs, arguments
    {"ROTATE", 2, 1, {KwInt(0), KwFlag(1)}},
};
extern const OpSpec RotateOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count, keywords
    OP_ROTATE, {"RotDlg", RotatePanel, RotateBars, RotateFill, RotateCommands}, OPF_ALPHA,
    {RotateSetup, nullptr, ApplyWholeImage, RotateWorker, nullptr, nullptr, nullptr},
    {},
    RotateRows, 2, RotateKeywords};

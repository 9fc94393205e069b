// SPercent and SPixel: the selected area, cut out with its mask as alpha, resampled to a size
// given in per cent of the selection box or in pixels. A priority says which of X and Y set
// the size; the other side keeps the proportions. The result replaces the action image's
// buffers or opens as a new image.
#include "ops/geometry/geometryops.h"

#include <cstdio>

#include "core/image.h"
#include "core/messages.h"
#include "core/resample.h"
#include "imagefiles/loadimage.h"
#include "opframework/applydrivers.h"
#include "opframework/ophost.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/geometry/exchange.h"
#include "services/generationstate.h"
#include "services/opids.h"
#include "services/settings.h"
#include "services/shellmsg.h"

int32_t ScalePercentX = 100;
int32_t ScalePercentY = 100;
int32_t SPercentInPlace;
int32_t ScalePercentPriority = 1;   // 1 X, 2 Y, 3 XY
int32_t ScalePercentCounter;
int32_t ScalePixelX = 256;
int32_t ScalePixelY = 256;
int32_t SPixelInPlace;
int32_t ScalePixelPriority = 1;
int32_t ScalePixelCounter;

enum { SCALE_ASK_BYTES = 10485760 };

// The new size of the region w x h of an image wa x ha, truncated toward zero.
void ScaleNewSize(int pixelwise, int32_t priority, double x, double y, int32_t w, int32_t h, int32_t wa, int32_t ha,
                  double* nw, double* nh)
{
    // A priority outside 1..3 (the row admits 0; trends and scripts may set it) counts as XY.
    if (priority < 1 || priority > 3) priority = 3;
    if (!pixelwise) {
        *nw = (double)w * ((priority == 2 ? y : x) / 100.0);
        *nh = (double)h * ((priority == 1 ? x : y) / 100.0);
    } else if (priority == 1) {
        *nw = x, *nh = (double)ha * (x / (double)wa);
    } else if (priority == 2) {
        *nw = (double)wa * (y / (double)ha), *nh = y;
    } else {
        *nw = x, *nh = y;
    }
    *nw = (double)(int64_t)(*nw < 1e15 ? *nw : 1e15);
    *nh = (double)(int64_t)(*nh < 1e15 ? *nh : 1e15);
}

// The size question's answer: 1 go on, 0 refused. Sizes beyond what an image may hold are
// refused outright, before any question.
static int SizeAccepted(double nw, double nh)
{
    if (!(nw >= 4 && nh >= 4)) {
        ShowNoteBox("Operation will result in a pathalogically small image.");
        return 0;
    }
    const double bytes = nw * (nh + 4) * 4;
    if (nw > INT32_MAX - 4 || nh > INT32_MAX - 4 || bytes > (double)ImageMaxPixelBytes) {
        ShowNumberedMessage(70, 0);
        return 0;
    }
    if (!SequenceGenerating && PreferenceTable[PREF_RESULT_VERY_LARGE].Value && nw * nh * 4 > SCALE_ASK_BYTES &&
        !AskOption("This image will be larger than 10 Megabytes.  This is a very large image.  Do you wish to continue?",
                   "this operation will be aborted."))
        return 0;
    return 1;
}

// The region with its mask as alpha, in a new locked image "Scale_n"; null on failure.
static ImageRecord* CutRegion(ImageRecord* image, const uint8_t* mask, int32_t* counter)
{
    const OpRegionRect box = OpRegion;
    const int32_t w = box.Right - box.Left + 1, h = box.Bottom - box.Top + 1;
    char label[32];
    snprintf(label, sizeof label, "Scale_%d", (int)++*counter);
    ImageRecord* cut = w > 0 && h > 0 ? LoaderCreateImage(w, h, label, 0) : nullptr;
    if (!cut) return nullptr;
    cut->HasAlpha = 1;
    if (ImageLock(cut)) {
        ImageDestroy(cut);
        return nullptr;
    }
    for (int32_t y = 0; y < h; y++) {
        const uint8_t* in = ImagePixel(image, box.Left, box.Top + y);
        const uint8_t* m = mask + (size_t)image->RowOffsets[box.Top + y] + (size_t)box.Left;
        uint8_t* out = ImagePixel(cut, 0, y);
        for (int32_t x = 0; x < w; x++, in += 4, out += 4) {
            if (!m[x]) {
                out[3] = 0;
                continue;
            }
            out[0] = in[0], out[1] = in[1], out[2] = in[2];
            out[3] = (uint8_t)(image->HasAlpha ? in[3] * m[x] / 255 : m[x]);
        }
    }
    return cut;
}

static int ScaleWorker(int pixelwise, uint8_t* mask)
{
    ImageRecord* image = TransitionImage ? TransitionImage : ActionImage;
    if (!image || !image->Pixels || !mask) return 1;
    int32_t* x = pixelwise ? &ScalePixelX : &ScalePercentX;
    int32_t* y = pixelwise ? &ScalePixelY : &ScalePercentY;
    if (pixelwise && (*x < 4 || *y < 4)) {
        if (*x < 4) *x = 4;
        if (*y < 4) *y = 4;
        OpHost.PanelRefresh();
    }
    double nw, nh;
    ScaleNewSize(pixelwise, pixelwise ? ScalePixelPriority : ScalePercentPriority, *x, *y,
                 OpRegion.Right - OpRegion.Left + 1, OpRegion.Bottom - OpRegion.Top + 1, image->Width, image->Height, &nw,
                 &nh);
    if (!SizeAccepted(nw, nh)) return 1;
    ImageRecord* cut = CutRegion(image, mask, pixelwise ? &ScalePixelCounter : &ScalePercentCounter);
    if (!cut) return 1;
    ImageRecord* scaled = ResampleImage(cut, (int32_t)nw, (int32_t)nh, 0);
    ImageDestroy(cut);
    if (!scaled) return 1;
    NameNewResult(scaled, image);
    if (pixelwise ? SPixelInPlace : SPercentInPlace) {
        ResultReplacesAction(scaled);
        ResizeSelectionMask(image);
        return 0;
    }
    return ResultAsNewImage(scaled, 1, OpRegion.Left, OpRegion.Top);
}

int SPercentWorker(uint8_t*, uint8_t* mask)
{
    return ScaleWorker(0, mask);
}

int SPixelWorker(uint8_t*, uint8_t* mask)
{
    return ScaleWorker(1, mask);
}

static const OpRowSpec SPercentRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ScalePercentX, nullptr, 17204, PARAM_INT, 1, 1000, 1, 999999, 0, ""},       // "Scale Percent, X percent"
    {&ScalePercentY, nullptr, 17205, PARAM_INT, 1, 1000, 1, 999999, 0, ""},       // "Scale Percent, Y percent"
    {&SPercentInPlace, nullptr, 17330, PARAM_INT, 0, 1, 0, 1, 0, ""},             // "Replace Image"
    {&ScalePercentPriority, nullptr, 17331, PARAM_INT, 0, 2, 0, 2, 0, ""},        // "Priority"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char SPercentPanel[] = R"panel(caption "SPercent"
    text -1 "Priority"
    radiogroup 1059 "X"
    radio 1060 "Y"
    radio 1061 "XY"
    row 1094 10102 0 1034 "X  %"
    row 1095 10103 0 1035 "Y  %"
    check 1047 "Replace Image"
    small 1036 "25"
    small 1037 "50"
    small 1038 "75"
    small 1039 "100"
    small 1040 "200"
    small 1041 "300"
    small 1042 "400"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec SPercentKeywords[] = {
    // keyword, count, runs, arguments
    {"SPERCENT", 4, 1, {KwInt(0), KwInt(1), KwFlag(2), KwInt(3)}},
};
const OpSpec SPercentOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish},
    // panel, rows, keywords, in place
    OP_SPERCENT, {"SPERCENTDLG", SPercentPanel}, OPF_WHOLE_IMAGE | OPF_OWN_RESULT,
    {StoreTransitionOpImage, nullptr, ApplyWholeImage, SPercentWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(SPercentDialogInit), nullptr, nullptr, OP_PANEL(SPercentParamLookup), nullptr, OP_PANEL(SPercentCommand), nullptr, nullptr},
    SPercentRows, SPercentKeywords, &SPercentInPlace};

int SPercentRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, SPercentOpRow);
}

static const OpRowSpec SPixelRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ScalePixelX, nullptr, 17206, PARAM_INT, 4, 2048, 4, 999999, 0, ""},         // "Scale Pixelwise, Xwidth"
    {&ScalePixelY, nullptr, 17207, PARAM_INT, 4, 2048, 4, 999999, 0, ""},         // "Scale Pixelwise, Y width"
    {&SPixelInPlace, nullptr, 17328, PARAM_INT, 0, 1, 0, 1, 0, ""},               // "Replace Image"
    {&ScalePixelPriority, nullptr, 17329, PARAM_INT, 0, 2, 0, 2, 0, ""},          // "Priority"
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char SPixelPanel[] = R"panel(caption "SPixel"
    text -1 "Priority"
    radiogroup 1059 "X"
    radio 1060 "Y"
    radio 1061 "XY"
    row 1094 10102 0 1034 "X width"
    row 1095 10103 0 1035 "Y width"
    check 1047 "Replace Image"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec SPixelKeywords[] = {
    // keyword, count, runs, arguments
    {"SPIXEL", 4, 1, {KwInt(0), KwInt(1), KwFlag(2), KwInt(3)}},
};
const OpSpec SPixelOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish},
    // panel, rows, keywords, in place
    OP_SPIXEL, {"SPIXELDLG", SPixelPanel}, OPF_WHOLE_IMAGE | OPF_OWN_RESULT,
    {StoreTransitionOpImage, nullptr, ApplyWholeImage, SPixelWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(SPixelDialogInit), nullptr, nullptr, OP_PANEL(SPixelParamLookup), nullptr, OP_PANEL(SPixelCommand), nullptr, nullptr},
    SPixelRows, SPixelKeywords, &SPixelInPlace};

int SPixelRegister(int32_t index, int32_t groupId)
{
    return RegisterOp(index, groupId, SPixelOpRow);
}

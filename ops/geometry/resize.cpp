// Enlarge, Reduce and Clip: the whole image resampled to a new size, or the selection box cut
// out with the mask as its alpha. Each result replaces the action image's buffers (undo
// brings the old size back) or opens as a new "NEW_n" image.
#include "ops/geometry/geometryops.h"

#include <cstring>

#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/resample.h"
#include "display/imagelist.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "display/zoom.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/cliprows.h"
#include "ops/geometry/exchange.h"
#include "ops/operationsettings.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t EnlargeXSize = 200;
int32_t EnlargeYSize = 200;
int32_t EnlargeXDim = 640;
int32_t EnlargeYDim = 480;
int32_t EnlargeConstantZoom;
int32_t EnlargeOldWidth = 320, EnlargeOldHeight = 240;
int32_t ReduceXSize = 50;
int32_t ReduceYSize = 50;
int32_t ReduceXDim = 160;
int32_t ReduceYDim = 120;
int32_t ReduceConstantZoom;
int32_t ReduceOldWidth = 320, ReduceOldHeight = 240;
int32_t ClipAssignSource = 1;
int32_t ClipDisplay = 1;

int ResizeOpsTakeSize(int32_t width, int32_t height)
{
    EnlargeOldWidth = ReduceOldWidth = width;
    EnlargeOldHeight = ReduceOldHeight = height;
    return CurrentOpId == OP_ENLARGE || CurrentOpId == OP_REDUCE;
}

int ResizeOpsPanelOpening(int32_t opId)
{
    ImageRecord* only = ImageCount == 1 && ImageList ? ImageList[0] : nullptr;
    if (!only || (opId != OP_ENLARGE && opId != OP_REDUCE)) return 0;
    if (opId == OP_ENLARGE) {
        EnlargeOldWidth = only->Width;
        EnlargeOldHeight = only->Height;
    } else {
        ReduceOldWidth = only->Width;
        ReduceOldHeight = only->Height;
    }
    return 1;
}

void ResizeSelectionMask(ImageRecord* image)
{
    const int32_t w = image->Width, h = image->Height;
    if ((MaskWidth != w || MaskHeight != h) && SelectionMask) {
        if (SelectionMaskHandle) MemFreeVirtual(SelectionMaskHandle);
        SelectionMask = nullptr;
        const uint64_t bytes = (uint64_t)w * (uint64_t)h;
        SelectionMaskHandle = bytes <= 0xFFFFFFF0u ? MemAllocVirtual((uint32_t)bytes, "Mask") : 0;
        MaskWidth = w;
        MaskHeight = h;
        SelectionMask = SelectionMaskHandle ? (uint8_t*)MemLock(SelectionMaskHandle) : nullptr;
        // Until the next masking step rebuilds it the whole new image counts as selected.
        if (SelectionMask) memset(SelectionMask, 255, (size_t)bytes);
    }
    for (int32_t i = 0; ViewTable && i < ViewCount; i++)
        if (ViewTable[i].Image == image) {
            ViewTable[i].NeedsRender = 1;
            ViewZoomOff(ViewTable[i].Window);
        }
}

// One of the twins: the globals it reads.
struct ResizeSet {
    int32_t *XSize, *YSize, *XDim, *YDim, *Replace, *ConstantZoom;
};
static const ResizeSet EnlargeSet = {&EnlargeXSize, &EnlargeYSize, &EnlargeXDim, &EnlargeYDim, &EnlPlace, &EnlargeConstantZoom};
static const ResizeSet ReduceSet = {&ReduceXSize, &ReduceYSize, &ReduceXDim, &ReduceYDim, &RedPlace, &ReduceConstantZoom};

static int32_t Percent(int32_t percent, int32_t side)
{
    int64_t v = (int64_t)percent * side / 100;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

static int ResizeSetup(const ResizeSet& s, int32_t viewIndex)
{
    OpRegionToWindowBox(viewIndex);
    if (*s.ConstantZoom) {
        *s.XDim = Percent(*s.XSize, OpRegion.Right - OpRegion.Left + 1);
        *s.YDim = Percent(*s.YSize, OpRegion.Bottom - OpRegion.Top + 1);
    }
    return 0;
}

static int ResizeImage(const ResizeSet& s)
{
    ImageRecord* image = ActionImage;
    if (!image) return 1;
    ImageRecord* r = ResampleImage(image, *s.XDim, *s.YDim, 0);
    if (!r) return 1;
    NameNewResult(r, image);
    if (*s.Replace) {
        ResultReplacesAction(r);
        ResizeSelectionMask(image);
        return 0;
    }
    return ResultAsNewImage(r, 1, OpRegion.Left, OpRegion.Top);
}

int EnlargeSetup(ImageRecord*, int32_t viewIndex)
{
    return ResizeSetup(EnlargeSet, viewIndex);
}
int ReduceSetup(ImageRecord*, int32_t viewIndex)
{
    return ResizeSetup(ReduceSet, viewIndex);
}
int EnlargeWorker(uint8_t*, uint8_t*)
{
    return ResizeImage(EnlargeSet);
}
int ReduceWorker(uint8_t*, uint8_t*)
{
    return ResizeImage(ReduceSet);
}

// ---- Clip ----

int ClipSetup(ImageRecord*, int32_t viewIndex)
{
    FillOrGeneratorOp = 0;
    OpRegionToWindowBox(viewIndex);
    return 0;
}

int ClipWorker(uint8_t*, uint8_t* mask)
{
    ImageRecord* image = ActionImage;
    if (!image || !image->Pixels || !mask) return 1;
    const OpRegionRect box = OpRegion;
    const int32_t w = box.Right - box.Left + 1, h = box.Bottom - box.Top + 1;
    // Every pixel is written below: no black fill first.
    ImageRecord* clip = w > 0 && h > 0 ? ImageCreateForCopy(w, h, "iclip") : nullptr;
    if (clip && ImageLock(clip)) {
        ImageDestroy(clip);
        clip = nullptr;
    }
    if (!clip) {
        ShowNumberedMessage(70, 0);
        return 1;
    }
    NameNewResult(clip, image);
    clip->HasAlpha = 1;
    SetProgressTotal(h);
    for (int32_t y = 0; y < h; y++) {
        if (y % 8 == 0 && StepProgress(y)) {
            ImageDestroy(clip);
            return 1;
        }
        const uint8_t* in = ImagePixel(image, box.Left, box.Top + y);
        const uint8_t* m = mask + (size_t)image->RowOffsets[box.Top + y] + (size_t)box.Left;
        uint8_t* out = ImagePixel(clip, 0, y);
        // One pass, so each pixel is written once.
        ClipMaskRow(out, in, m, w, image->HasAlpha != 0);
    }
    if (ClipReplaceImage) {
        // Buffers only: a layer stays its master's layer and a master keeps its layers.
        ResultReplacesAction(clip);
        return 0;
    }
    ImageUnlock(clip);
    if (ResultAsNewImage(clip, ClipDisplay, box.Left, box.Top)) return 1;
    if (ClipAssignSource) SourceImage = clip;
    return 0;
}

static const OpRowSpec ClipRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ClipAssignSource, nullptr, 13210, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "As Source"
    {&ClipDisplay, nullptr, 13220, PARAM_INT, 0, 1, 0, 1, 0, ""},        // "Display Clip"
    {&ClipReplaceImage, nullptr, 13230, PARAM_INT, 0, 1, 0, 1, 0, ""},   // (no caption text)
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow ClipFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6011, 13210, 0, nullptr},
    {PANEL_FILL_CHECK, 6021, 13220, 0, nullptr},
    {PANEL_FILL_CHECK, 6031, 13230, 0, nullptr},
};
static const OpCommandRow ClipCommands[] = {
    PanelCheck(6011, 13210),
    PanelCheck(6021, 13220),
    PanelCheck(6031, 13230),
    PanelTrend(6012, 13210),
    PanelTrend(6022, 13220),
    PanelTrend(6032, 13230),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ClipPanel[] = R"panel(caption "Clip"
    check 6011 "Assign the Result as Source" 6012
    check 6021 "Display the clip" 6022
    check 6031 "Replace Image" 6032
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ClipKeywords[] = {
    // keyword, count, runs, arguments
    {"CLIP", 3, 1, {KwFlag(0), KwFlag(1), KwFlag(2)}},
};
extern const OpSpec ClipOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_CLIP, {"ClipDlg", ClipPanel, nullptr, ClipFill, ClipCommands}, OPF_OWN_RESULT,
    {ClipSetup, nullptr, ApplyWholeImage, ClipWorker, nullptr, nullptr, nullptr},
    {},
    ClipRows, ClipKeywords};

static const OpRowSpec EnlargeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&EnlargeXSize, nullptr, 13510, PARAM_INT, 100, 1000, 1, 9000, 0, ""},   // "X Size"
    {&EnlargeYSize, nullptr, 13520, PARAM_INT, 100, 1000, 1, 9000, 0, ""},   // "Y Size"
    {&EnlargeXDim, nullptr, 13530, PARAM_INT, 1, 2048, 1, 99999, 0, ""},     // "X Dim"
    {&EnlargeYDim, nullptr, 13540, PARAM_INT, 1, 2048, 1, 99999, 0, ""},     // "Y Dim"
    {&EnlPlace, nullptr, 13550, PARAM_INT, 0, 1, 0, 1, 0, ""},               // "Replace"
    {&EnlargeConstantZoom, nullptr, 13560, PARAM_INT, 0, 1, 0, 1, 0, ""},    // "Constant zoom"
};
static int EnlargePanelOpening(void)
{
    return ResizeOpsPanelOpening(OP_ENLARGE);
}
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow EnlargeBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 13510, 0, 0, 0, nullptr},  // X Size
    {6022, 6023, 13520, 0, 0, 0, nullptr},  // Y Size
};
static const OpFillRow EnlargeFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6031, 13550, 0, nullptr},
};
static const OpCommandRow EnlargeCommands[] = {
    PanelCheck(6031, 13550),
    PanelCheck(6042, 13560),
    PanelTrend(6014, 13510),
    PanelTrend(6024, 13520),
    PanelTrend(6032, 13550),
    PanelTrend(6044, 13560),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char EnlargePanel[] = R"panel(caption "Enlarge"
    row 6012 6013 6011 6014 "Width%"
    row 6022 6023 6021 6024 "Height%"
    edit 6016 "Old Width" 106
    edit 6015 "New Width" 107
    edit 6026 "Old Height" 6195
    edit 6025 "New Height" 6196
    check 6042 "Constant Zoom Ratio" 6044
    check 6031 "Replace Image" 6032
)panel";
extern const OpSpec EnlargeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish},
    // panel, rows, keywords, in place, run instead, profiles, outline, panel opening
    OP_ENLARGE, {"SizeDlg", EnlargePanel, EnlargeBars, EnlargeFill, EnlargeCommands}, OPF_ALPHA | OPF_OWN_RESULT,
    {EnlargeSetup, nullptr, ApplyWholeImage, EnlargeWorker, nullptr, nullptr, nullptr},
    {},
    EnlargeRows, nullptr, &EnlPlace, nullptr, nullptr, nullptr, EnlargePanelOpening};

static const OpRowSpec ReduceRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ReduceXSize, nullptr, 13610, PARAM_INT, 1, 100, 1, 800, 0, ""},      // "X Size"
    {&ReduceYSize, nullptr, 13620, PARAM_INT, 1, 100, 1, 800, 0, ""},      // "Y Size"
    {&ReduceXDim, nullptr, 13630, PARAM_INT, 1, 2048, 1, 99999, 0, ""},    // "X Dim"
    {&ReduceYDim, nullptr, 13640, PARAM_INT, 1, 2048, 1, 99999, 0, ""},    // "Y Dim"
    {&RedPlace, nullptr, 13650, PARAM_INT, 0, 1, 0, 1, 0, ""},             // "Replace"
    {&ReduceConstantZoom, nullptr, 13660, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Constant zoom"
};
static int ReducePanelOpening(void)
{
    return ResizeOpsPanelOpening(OP_REDUCE);
}
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ReduceBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 13610, 0, 0, 0, nullptr},  // X Size
    {6022, 6023, 13620, 0, 0, 0, nullptr},  // Y Size
};
static const OpFillRow ReduceFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6031, 13650, 0, nullptr},
};
static const OpCommandRow ReduceCommands[] = {
    PanelCheck(6031, 13650),
    PanelCheck(6042, 13660),
    PanelTrend(6014, 13610),
    PanelTrend(6024, 13620),
    PanelTrend(6032, 13650),
    PanelTrend(6044, 13660),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ReducePanel[] = R"panel(caption "Reduce"
    row 6012 6013 6011 6014 "Width%"
    row 6022 6023 6021 6024 "Height%"
    edit 6016 "Old Width" 106
    edit 6015 "New Width" 107
    edit 6026 "Old Height" 6195
    edit 6025 "New Height" 6196
    check 6042 "Constant Zoom Ratio" 6044
    check 6031 "Replace Image" 6032
)panel";
extern const OpSpec ReduceOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish},
    // panel, rows, keywords, in place, run instead, profiles, outline, panel opening
    OP_REDUCE, {"Size2Dlg", ReducePanel, ReduceBars, ReduceFill, ReduceCommands}, OPF_ALPHA | OPF_OWN_RESULT,
    {ReduceSetup, nullptr, ApplyWholeImage, ReduceWorker, nullptr, nullptr, nullptr},
    {},
    ReduceRows, nullptr, &RedPlace, nullptr, nullptr, nullptr, ReducePanelOpening};

// Turn 90: turns the selection box about the selection's centre, or the whole image, by a
// multiple of a quarter turn. A quarter turn of the whole image swaps its width and height;
// the record then gets blocks sized for the new shape (its spare rows and row table included)
// so that a tall image turned wide, or a wide one turned tall, never runs past them.
#include "ops/geometry/geometryops.h"

#include <cstring>

#include "areas/selection.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/quarterturn.h"
#include "display/displaysettings.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/undosource.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t Turn90Mode = 1;   // quarter turns, 0..3

static int32_t ClampTo(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

static int WholeImageQuarterTurn(void)
{
    return AreaToolMode == AREA_ENTIRE && (Turn90Mode == 1 || Turn90Mode == 3);
}

int Turn90Setup(ImageRecord* image, int32_t)
{
    const int32_t w = image->Width, h = image->Height;
    if (AreaToolMode == AREA_ENTIRE) {
        OpRegion = {0, 0, w - 1, h - 1};
    } else if (Turn90Mode == 1 || Turn90Mode == 3) {
        int64_t hh = SelectionBox[3] - (int64_t)SelectionBox[1], ww = SelectionBox[2] - (int64_t)SelectionBox[0];
        hh = hh < 0 ? -hh : hh;
        ww = ww < 0 ? -ww : ww;
        int64_t cx = SelectionCentre[0], cy = SelectionCentre[1];
        int64_t l = cx - hh / 2 - 2, r = cx + hh / 2 + 2, t = cy - ww / 2 - 2, b = cy + ww / 2 + 2;
        l = l < SelectionBox[0] ? l : SelectionBox[0];
        r = r > SelectionBox[2] ? r : SelectionBox[2];
        t = t < SelectionBox[1] ? t : SelectionBox[1];
        b = b > SelectionBox[3] ? b : SelectionBox[3];
        OpRegion.Left = ClampTo((int32_t)(l < INT32_MIN ? INT32_MIN : l), 0, w - 1);
        OpRegion.Right = ClampTo((int32_t)(r > INT32_MAX ? INT32_MAX : r), 0, w - 1);
        OpRegion.Top = ClampTo((int32_t)(t < INT32_MIN ? INT32_MIN : t), 0, h - 1);
        OpRegion.Bottom = ClampTo((int32_t)(b > INT32_MAX ? INT32_MAX : b), 0, h - 1);
    }
    return 0;
}

// The source of target (x, y) in a turn about the centre (or, for two steps, the box).
static void TurnSource(int32_t x, int32_t y, int32_t* sx, int32_t* sy)
{
    const int32_t cx = SelectionCentre[0], cy = SelectionCentre[1];
    switch (Turn90Mode) {
    case 1: *sx = cx + (y - cy), *sy = cy - (x - cx); break;
    case 2: *sx = SelectionBox[2] - (x - SelectionBox[0]), *sy = SelectionBox[3] - (y - SelectionBox[1]); break;
    case 3: *sx = cx - (y - cy), *sy = cy + (x - cx); break;
    default: *sx = x, *sy = y; break;
    }
}

static int TurnInPlace(ImageRecord* image)
{
    BeginProgressAbortable("R90", OpRegion.Bottom - OpRegion.Top + 1, 5);
    for (int32_t y = OpRegion.Top; y <= OpRegion.Bottom; y++) {
        if (StepProgress(y - SelectionBox[1])) {
            EndProgress();
            return 1;
        }
        uint8_t* row = image->Pixels + (size_t)image->RowOffsets[y] * 4;
        for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) {
            int32_t sx, sy;
            TurnSource(x, y, &sx, &sy);
            PutMovedPixel(row + (size_t)x * 4, UndoSourceWord(sx, sy), OpAlphaMode);
        }
    }
    EndProgress();
    return 0;
}

// The whole image turned a quarter into new blocks of the new shape. Under the alpha mode each
// pixel keeps the colour bytes that stood at its place in the buffer, read back from the undo
// copy of the unturned image.
static int TurnWholeImage(ImageRecord* image)
{
    const int32_t w = image->Width, h = image->Height;
    if (OpAlphaMode && !UndoCopyIsWhole(image)) return 1;
    BeginProgressAbortable("R90", h, 5);
    int stopped = ImageQuarterTurn(image, Turn90Mode, StepProgressFor, nullptr);
    EndProgress();
    if (stopped) return 1;
    if (OpAlphaMode) {
        uint8_t* to = image->Pixels;
        for (int32_t y = 0; y < h; y++) {
            const uint8_t* old = UndoCopyPixels + (size_t)UndoCopyRows[y] * 4;
            for (int32_t x = 0; x < w; x++, to += 4, old += 4) memcpy(to, old, 3);
        }
    }
    // Undo restores the old size from a whole-image level.
    if (UndoStack && UndoStack[0] && UndoStack[0]->Origin == image) UndoStack[0]->OriginX = -1;
    OpResizedImage = 1;
    return 0;
}

int Turn90Op(uint8_t*, uint8_t*)
{
    ImageRecord* image = ActionImage;
    if (!image || !image->Pixels || !image->RowOffsets) return 1;
    return WholeImageQuarterTurn() ? TurnWholeImage(image) : TurnInPlace(image);
}

static const OpRowSpec Turn90Rows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&Turn90Mode, nullptr, 11450, PARAM_INT, 0, 3, 0, 3, 0, ""},   // "Steps"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow Turn90Fill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_RADIO, 6011, 11450, 0, nullptr},
    {PANEL_FILL_RADIO, 6012, 11450, 1, nullptr},
    {PANEL_FILL_RADIO, 6013, 11450, 2, nullptr},
    {PANEL_FILL_RADIO, 6014, 11450, 3, nullptr},
};
static const OpCommandRow Turn90Commands[] = {
    PanelRadio(6011, 11450, 0),
    PanelRadio(6012, 11450, 1),
    PanelRadio(6013, 11450, 2),
    PanelRadio(6014, 11450, 3),
    PanelTrend(6015, 11450),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char Turn90Panel[] = R"panel(caption "Turn 90"
    radiogroup 6011 "0"
    radio 6012 "90 degrees"
    radio 6013 "180 degrees"
    radio 6014 "270 degrees  ( =  - 90 )"
    button 6015 "Trend"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec Turn90Keywords[] = {
    // keyword, count, runs, arguments
    {"TURN90", 1, 1, {KwInt(0)}},
};
extern const OpSpec Turn90OpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_TURN_90, {"R90Dlg", Turn90Panel, nullptr, Turn90Fill, Turn90Commands}, OPF_ALPHA | OPF_MAP_CAPABLE,
    {Turn90Setup, nullptr, ApplyWholeImage, Turn90Op, nullptr, nullptr, nullptr},
    {},
    Turn90Rows, Turn90Keywords};

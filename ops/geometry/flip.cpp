// Flip: mirrors the selection box vertically, horizontally or both. The whole rectangle moves
// whatever the selection's shape; the axes are the box's own, even where it leaves the image.
#include "ops/geometry/geometryops.h"

#include "areas/selection.h"
#include "core/image.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/undosource.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t FlipVertical = 1;
int32_t FlipHorizontal;

int FlipWorker(uint8_t*, uint8_t*)
{
    ImageRecord* image = ActionImage;
    if (!image || !image->Pixels) return 1;
    const int32_t left = SelectionBox[0], top = SelectionBox[1], right = SelectionBox[2], bottom = SelectionBox[3];
    BeginProgressAbortable("Flip", OpRegion.Bottom - OpRegion.Top + 1, 5);
    for (int32_t y = OpRegion.Top; y <= OpRegion.Bottom; y++) {
        if (StepProgress(y - top)) {
            EndProgress();
            return 1;
        }
        int32_t sy = FlipVertical ? bottom - (y - top) : y;
        uint8_t* row = image->Pixels + (size_t)image->RowOffsets[y] * 4;
        for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) {
            int32_t sx = FlipHorizontal ? right - (x - left) : x;
            PutMovedPixel(row + (size_t)x * 4, UndoSourceWord(sx, sy), OpAlphaMode);
        }
    }
    EndProgress();
    return 0;
}

static const OpRowSpec FlipRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&FlipVertical, nullptr, 11430, PARAM_INT, 0, 1, 0, 1, 0, ""},     // "Vertical"
    {&FlipHorizontal, nullptr, 11440, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Horizontal"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow FlipFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6011, 11430, 0, nullptr},
};
static const OpCommandRow FlipCommands[] = {
    PanelCheck(6011, 11430),
    PanelCheck(6021, 11440),
    PanelTrend(6012, 11430),
    PanelTrend(6022, 11440),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char FlipPanel[] = R"panel(caption "Flip"
    check 6011 "Flip Vertically"
    button 6012 "Trend"
    check 6021 "Flip Horizontally"
    button 6022 "Trend"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec FlipKeywords[] = {
    // keyword, count, runs, arguments
    {"FLIP", 2, 1, {KwFlag(1), KwFlag(0)}},
};
extern const OpSpec FlipOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_FLIP, {"FlpDlg", FlipPanel, nullptr, FlipFill, FlipCommands}, OPF_ALPHA | OPF_MAP_CAPABLE,
    {NoOpCallback, nullptr, ApplyWholeImage, FlipWorker, nullptr, nullptr, nullptr},
    {},
    FlipRows, FlipKeywords};

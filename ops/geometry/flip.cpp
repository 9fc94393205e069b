// Flip: mirrors the selection box vertically, horizontally or both. The whole rectangle moves
// whatever the selection's shape; the axes are the box's own, even where it leaves the image.
#include "ops/geometry/geometryops.h"

#include <cstddef>
#include <cstring>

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

// Region row `row` (columns left..right) from the unchanged image's row sy: column x reads
// column mirror - x when the flip is horizontal, else column x, and a source outside the undo
// copy reads as 0. The spans move as copies of words, the same bytes as pixel by pixel.
static void FlipRow(uint8_t* row, int32_t left, int32_t right, int32_t sy, int horizontal, int64_t mirror,
                    int32_t alphaOnly)
{
    const int32_t cy = sy - UndoY0;
    const uint8_t* source =
        UndoCopyPixels && cy >= 0 && cy < UndoHeight ? UndoCopyPixels + (size_t)UndoCopyRows[cy] * 4 : nullptr;
    // The columns whose source lies in the copy, first..last.
    const int64_t low = UndoX0, high = (int64_t)UndoX0 + UndoWidth - 1;
    int64_t first = horizontal ? mirror - high : low, last = horizontal ? mirror - low : high;
    if (first < left) first = left;
    if (last > right) last = right;
    if (!source || last < first) first = right + 1, last = right;
    for (int32_t x = left; x < first; x++) PutMovedPixel(row + (size_t)x * 4, 0, alphaOnly);
    for (int32_t x = (int32_t)last + 1; x <= right; x++) PutMovedPixel(row + (size_t)x * 4, 0, alphaOnly);
    if (last < first) return;
    uint8_t* out = row + (size_t)first * 4;
    const int32_t count = (int32_t)(last - first + 1);
    if (!horizontal) {
        const uint8_t* in = source + (size_t)(first - low) * 4;
        if (!alphaOnly) memcpy(out, in, (size_t)count * 4);
        else
            for (int32_t i = 0; i < count; i++) out[(size_t)i * 4 + 3] = in[(size_t)i * 4 + 3];
        return;
    }
    // Column first reads the rightmost source of the span; each next column the one before.
    const uint8_t* in = source + (size_t)(mirror - first - low) * 4;
    if (!alphaOnly)
        for (int32_t i = 0; i < count; i++) memcpy(out + (size_t)i * 4, in - (ptrdiff_t)i * 4, 4);
    else
        for (int32_t i = 0; i < count; i++) out[(size_t)i * 4 + 3] = in[3 - (ptrdiff_t)i * 4];
}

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
        FlipRow(row, OpRegion.Left, OpRegion.Right, sy, FlipHorizontal, (int64_t)right + left, OpAlphaMode);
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
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count, keywords
    OP_FLIP, {"FlpDlg", FlipPanel, nullptr, FlipFill, FlipCommands}, OPF_ALPHA | OPF_MAP_CAPABLE,
    {NoOpCallback, nullptr, ApplyWholeImage, FlipWorker, nullptr, nullptr, nullptr},
    {},
    FlipRows, 2, FlipKeywords};

// The image exchange and Extend. A result of a new size is built in a second record; its
// buffers then change places with the action image's, and the second record, now holding the
// old buffers, goes. Extend adds a strip to one side, in a colour or repeating the edge.
#include "ops/geometry/exchange.h"

#include <cstdio>
#include <cstring>

#include "areas/selection.h"
#include "core/image.h"
#include "core/lists.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/displaysettings.h"
#include "display/undo.h"
#include "display/undorows.h"
#include "display/views.h"
#include "layers/layerlist.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "ops/colour/neighbourhood.h"
#include "ops/geometry/geometryops.h"
#include "services/log.h"
#include "services/opids.h"
#include "services/progress.h"
#include "services/shellstate.h"

template <typename T>
static void Swap(T& a, T& b)
{
    T t = a;
    a = b;
    b = t;
}

int ExchangeImageContents(ImageRecord* a, ImageRecord* b)
{
    ExchangeImageBuffers(a, b);
    Swap(a->IsMaster, b->IsMaster);
    Swap(a->IsLayer, b->IsLayer);
    Swap(a->LayerNumber, b->LayerNumber);
    Swap(a->OffsetX, b->OffsetX);
    Swap(a->OffsetY, b->OffsetY);
    Swap(a->TransferMode, b->TransferMode);
    Swap(a->Flags, b->Flags);
    Swap(a->Opacity, b->Opacity);
    Swap(a->LayersChanged, b->LayersChanged);
    Swap(a->Master, b->Master);
    Swap(a->Layers, b->Layers);
    Swap(a->LayerReserved1, b->LayerReserved1);
    return 0;
}

void NameNewResult(ImageRecord* result, const ImageRecord* from)
{
    result->XResNum = from->XResNum;
    result->XResDen = from->XResDen;
    result->YResNum = from->YResNum;
    result->YResDen = from->YResDen;
    result->ChangeCount++;
    NewImageNumber++;
    snprintf(result->Name, sizeof result->Name, "NEW_%d", (int)NewImageNumber);
}

// The image's newest undo level, when it belongs to the image.
static ImageRecord* NewestLevelOf(const ImageRecord* image)
{
    return UndoStack && UndoStack[0] && UndoStack[0]->Origin == image ? UndoStack[0] : nullptr;
}

void ResultReplacesAction(ImageRecord* result)
{
    ImageRecord* image = ActionImage;
    OpResizedImage = 1;
    ImageRecord* level = NewestLevelOf(image);
    ListNode* node = image->IsLayer ? LayerFindNode(image) : nullptr;
    ExchangeImageBuffers(image, result);
    // result holds the old buffers now: a capture left unfilled takes them instead of a copy.
    UndoCompleteCaptureFrom(image, result);
    if (level) level->OriginX = -1;
    if (node) {
        node->Data = (uintptr_t)image;
        image->LayersChanged = 1;
    }
    OpMadeNewImage = 0;
    ImageDestroy(result);
    OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    OpResultImage = image;
}

int ResultAsNewImage(ImageRecord* result, int show, int32_t originX, int32_t originY)
{
    ImageRecord* image = ActionImage;
    if (ImageAddAndView(result, (int16_t)(show ? 1 : 0))) {
        ImageDestroy(result);
        ShowNumberedMessage(70, 0);
        return 1;
    }
    OpResultImage = result;
    if (ImageRecord* level = NewestLevelOf(image)) level->Undone = 1;
    UndoDropRedo(image);
    OpMadeNewImage = 1;
    result->Origin = image;
    result->OriginX = originX;
    result->OriginY = originY;
    return 0;
}

// ---- Extend (3214) ----

int32_t ExtendReplicate;
int32_t ExtendReplace = 1;
int32_t ExtendDirection = 2;   // 0 top, 1 right, 2 bottom, 3 left
int32_t ExtendAmount = 20;
uint8_t ExtendEdgeColor[4] = {0, 0, 255, 0};

int ExtendSetup(ImageRecord* image, int32_t viewIndex)
{
    if (AreaToolMode != AREA_ENTIRE) {
        ShowNumberedMessage(109, 0);
        return 1;
    }
    OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    OpRegionToWindowBox(viewIndex);
    return 0;
}

// Where new pixel (x, y) reads the action image, and whether it lies in the strip.
static void ExtendSource(int32_t x, int32_t y, int32_t w, int32_t h, int32_t n, int32_t* sx, int32_t* sy, int* strip)
{
    *sx = x, *sy = y, *strip = 0;
    switch (ExtendDirection) {
    case 0:
        if (y >= n) *sy = y - n;
        else *strip = 1, *sy = ExtendReplicate ? 0 : (y < h - 1 ? y : h - 1);
        break;
    case 1:
        if (x >= w) *strip = 1, *sx = w - 1;
        break;
    case 3:
        if (x >= n) *sx = x - n;
        else *strip = 1, *sx = ExtendReplicate ? 0 : (x < w - 1 ? x : w - 1);
        break;
    default:
        if (y >= h) *strip = 1, *sy = h - 1;
        break;
    }
}

// New pixels first..last of a row whose sources lie in one row sy, column first reading
// column sx: the colour (the edge colour in a strip that does not replicate) and the mask as
// alpha, 0 where the mask is 0.
static void ExtendSpan(uint8_t* out, const ImageRecord* image, const uint8_t* mask, int32_t count, int32_t sx,
                       int32_t sy, int strip)
{
    const uint8_t* m = mask + (size_t)sy * (size_t)image->Width + (size_t)sx;
    const uint8_t* c = ImagePixel(image, sx, sy);
    if (strip && !ExtendReplicate) {
        const uint32_t edge = (uint32_t)ExtendEdgeColor[0] | (uint32_t)ExtendEdgeColor[1] << 8 |
                              (uint32_t)ExtendEdgeColor[2] << 16;
        for (int32_t i = 0; i < count; i++) {
            const uint32_t word = m[i] ? edge | (uint32_t)m[i] << 24 : 0;
            memcpy(out + (size_t)i * 4, &word, 4);
        }
        return;
    }
    for (int32_t i = 0; i < count; i++) {
        uint32_t word;
        memcpy(&word, c + (size_t)i * 4, 4);
        word = m[i] ? (word & 0x00FFFFFFu) | (uint32_t)m[i] << 24 : 0;
        memcpy(out + (size_t)i * 4, &word, 4);
    }
}

// Row y of the extended picture. Runs of new columns that read consecutive columns of one
// source row go as spans: a whole row when the picture grows up or down (every column reads
// its own), else the columns of the picture and those of the strip, which repeat an edge.
static void ExtendRow(uint8_t* out, const ImageRecord* image, const uint8_t* mask, const int32_t* columns,
                      int32_t count, int32_t y, int32_t n, int vertical)
{
    const int32_t w = image->Width, h = image->Height;
    if (vertical) {
        int32_t sx, sy;
        int strip;
        ExtendSource(columns[0], y, w, h, n, &sx, &sy, &strip);
        return ExtendSpan(out, image, mask, count, sx, sy, strip);
    }
    for (int32_t x = 0; x < count;) {
        int32_t sx, sy;
        int strip;
        ExtendSource(columns[x], y, w, h, n, &sx, &sy, &strip);
        // How far the run of consecutive sources from (sx, sy) goes in this row.
        int32_t run = 1;
        for (int32_t nx, ny; x + run < count; run++) {
            int next;
            ExtendSource(columns[x + run], y, w, h, n, &nx, &ny, &next);
            if (ny != sy || nx != sx + run || next != strip) break;
        }
        ExtendSpan(out + (size_t)x * 4, image, mask, run, sx, sy, strip);
        x += run;
    }
}

int ExtendWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = ActionImage;
    if (!image || !pixels || !mask) return 1;
    const int32_t w = image->Width, h = image->Height, n = ExtendAmount < 1 ? 1 : ExtendAmount;
    const int vertical = ExtendDirection == 0 || ExtendDirection == 2 || ExtendDirection < 0 || ExtendDirection > 3;
    // Amounts come from scripts and settings files: the new size is checked in 64 bits.
    const int64_t nw = vertical ? w : (int64_t)w + n, nh = vertical ? (int64_t)h + n : h;
    int32_t* columns = nullptr;
    int32_t* fractions = nullptr;
    ImageRecord* result = nullptr;
    if (nw <= INT32_MAX - 4 && nh <= INT32_MAX - 4 && (uint64_t)nw * (uint64_t)(nh + 4) * 4 <= ImageMaxPixelBytes) {
        columns = (int32_t*)MemAlloc((uint32_t)nw * 4, "xval");
        fractions = columns ? (int32_t*)MemAlloc((uint32_t)nw * 4, "xrac") : nullptr;
        // Every pixel is written below: no black fill first.
        result = fractions ? ImageCreateForCopy((int32_t)nw, (int32_t)nh, "ienl") : nullptr;
        if (result && ImageLock(result)) {
            ImageDestroy(result);
            result = nullptr;
        }
    }
    if (!result) {
        if (columns) MemFree(columns);
        if (fractions) MemFree(fractions);
        ShowNumberedMessage(70, 0);
        return 1;
    }
    NameNewResult(result, image);
    result->HasAlpha = 1;
    // The column map has scale 1: every new column reads its own column, fraction 0.
    for (int32_t x = 0; x < (int32_t)nw; x++) columns[x] = x, fractions[x] = 0;
    SetProgressTotal((int32_t)nh);
    for (int32_t y = 0; y < (int32_t)nh; y++) {
        if (y % 8 == 0 && StepProgress(y)) {
            MemFree(columns);
            MemFree(fractions);
            ImageDestroy(result);
            return 1;
        }
        if (ExtendDirection == 1 || ExtendDirection == 2) LogPrintf("This is the other y value: %d\n", y);
        ExtendRow(ImagePixel(result, 0, y), image, mask, columns, (int32_t)nw, y, n, vertical);
    }
    MemFree(columns);
    MemFree(fractions);
    ImageUnlock(result);
    if (ExtendReplace) {
        // The mask keeps its old size until the next run makes one of the new size.
        ResultReplacesAction(result);
        return 0;
    }
    return ResultAsNewImage(result, 1, OpRegion.Left, OpRegion.Top);
}

static const OpRowSpec ExtendRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ExtendReplicate, nullptr, 17080, PARAM_INT, 0, 1, 0, 1, 0, ""},          // "Replicate"
    {&ExtendReplace, nullptr, 17100, PARAM_INT, 0, 1, 0, 1, 0, ""},            // "Replace Image"
    {&ExtendDirection, nullptr, 17090, PARAM_INT, 0, 3, 0, 3, 0, ""},          // "Direction"
    {&ExtendAmount, nullptr, 17110, PARAM_INT, 1, 99999, 1, 99999, 0, ""},     // "Amount"
    {ExtendEdgeColor, nullptr, 17120, PARAM_COLOR, 0, 0, 0, 0, 0, ""},         // "Edge Color"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ExtendBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 17110, 1, 9999, PANEL_ROW_RANGE, nullptr},  // Amount
};
static const OpFillRow ExtendFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6021, 17100, 0, nullptr},
    {PANEL_FILL_CHECK, 6031, 17080, 0, nullptr},
    {PANEL_FILL_RADIO, 6042, 17090, 0, nullptr},
    {PANEL_FILL_RADIO, 6044, 17090, 1, nullptr},
    {PANEL_FILL_RADIO, 6046, 17090, 2, nullptr},
    {PANEL_FILL_RADIO, 6048, 17090, 3, nullptr},
};
static const OpCommandRow ExtendCommands[] = {
    PanelCheck(6021, 17100),
    PanelCheck(6031, 17080),
    PanelRadio(6042, 17090, 0),
    PanelRadio(6044, 17090, 1),
    PanelRadio(6046, 17090, 2),
    PanelRadio(6048, 17090, 3),
    PanelTrend(6014, 17110),
    PanelTrend(6024, 17100),
    PanelTrend(6034, 17080),
    PanelTrend(6049, 17090),
    PanelRow(6602, PCK_PACKED_COLOR, 0, ExtendEdgeColor, 0, "Edge Color"),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ExtendPanel[] = R"panel(caption "Extend"
    text 106 "Color"
    swatch 6600
    button 6602 "Set"
    row 6012 6013 6011 6014 "Amount"
    check 6021 "Replace Image" 6024
    check 6031 "Replicate" 6034
    radiogroup 6042 "Top" 6049
    radio 6044 "Right"
    radio 6046 "Bottom"
    radio 6048 "Left"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ExtendKeywords[] = {
    // keyword, count, runs, arguments
    {"EXTEND", 7, 1, {KwFlag(0), KwFlag(1), KwInt(2), KwInt(3), KwByte(4, 0), KwByte(4, 1), KwByte(4, 2)}},
};
extern const OpSpec ExtendOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count, keywords
    OP_EXTEND, {"ExtendDlg", ExtendPanel, ExtendBars, ExtendFill, ExtendCommands}, OPF_OWN_RESULT,
    {ExtendSetup, nullptr, ApplyWholeImage, ExtendWorker, nullptr, nullptr, nullptr},
    {},
    ExtendRows, 5, ExtendKeywords};

// Make Alpha and Sample A. Make Alpha writes the selection (weighted by the luminance of a
// source image stretched over the selection's box) into the alpha channel, replacing it or
// adding to it or taking from it; Sample A measures the selection's alpha for it.
#include "ops/colour/colourops.h"

#include "core/image.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "areas/selection.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "opframework/ophost.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "core/luma.h"
#include "ops/colour/neighbourhood.h"
#include "services/opids.h"
#include "services/progress.h"

int32_t MakeAlphaWithSource;
int32_t MakeAlphaMode;
int32_t MakeAlphaLevel = 255;
int32_t SampledAlphaLevel = 128;
int32_t SampleAMethod;

enum { MODE_REPLACE = 0, MODE_ADD = 1, MODE_SUBTRACT = 2 };

int MakeAlphaSetup(ImageRecord* image, int32_t viewIndex)
{
    OpRegion = {0, 0, image->Width - 1, image->Height - 1};
    image->HasAlpha = 1;
    if (MakeAlphaWithSource && !SourceImage && ImageCount > 0) SourceImage = ImageList[0];
    // A level typed or scripted beyond a byte would otherwise wrap in replace mode.
    HoldToRange(&MakeAlphaLevel, 0, 255);
    OpRegionToWindowBox(viewIndex);
    return 0;
}

// The luminance source of a run: pixels, row offsets and size.
struct LumaSource {
    const uint8_t* Pixels;
    const uint32_t* Rows;
    int32_t Width, Height;
};

static int32_t LumaAt(const LumaSource& s, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= s.Width || y >= s.Height) return 0;
    const uint8_t* p = s.Pixels + ((size_t)s.Rows[y] + (size_t)x) * 4;
    return LumaOf(p[0], p[1], p[2]);
}

// The source's luminance at (sx, sy), bilinear with 8-bit fractions.
static int32_t LumaBilinear(const LumaSource& s, double sx, double sy)
{
    const int32_t ix = (int32_t)sx, iy = (int32_t)sy;
    const int64_t wx = (int64_t)((sx - ix) * 256), wy = (int64_t)((sy - iy) * 256);
    const int64_t sum = LumaAt(s, ix, iy) * (256 - wx) * (256 - wy) + LumaAt(s, ix + 1, iy) * wx * (256 - wy) +
                        LumaAt(s, ix, iy + 1) * (256 - wx) * wy + LumaAt(s, ix + 1, iy + 1) * wx * wy;
    return ClampByte((int32_t)(sum / 65536));
}

int MakeAlphaWorker(uint8_t* pixels, uint8_t* mask)
{
    ImageRecord* image = ActionImage;
    if (!image || !pixels || !mask) return 1;
    LumaSource source = {};
    ImageRecord* locked = nullptr;
    if (MakeAlphaWithSource && SourceImage) {
        if (SourceImage == image) {
            // Read the pre-operation copy, not pixels this run already rewrote.
            if (!UndoCopyPixels) return 1;
            source = {UndoCopyPixels, UndoCopyRows, UndoWidth, UndoHeight};
        } else {
            if (ImageLock(SourceImage)) {
                ShowNumberedMessage(70, 0);
                return 1;
            }
            locked = SourceImage;
            source = {SourceImage->Pixels, SourceImage->RowOffsets, SourceImage->Width, SourceImage->Height};
        }
        ImageSetOpaque(SourceImage);
    }
    const double cx = (source.Width + 1) / 2, cy = (source.Height + 1) / 2;
    const int32_t dx = SelectionRadii[0] != 0 ? 2 * SelectionRadii[0] : 1;
    const int32_t dy = SelectionRadii[1] != 0 ? 2 * SelectionRadii[1] : 1;
    const int32_t w = image->Width, h = image->Height;
    SetProgressTotal(h);
    int failed = 0;
    for (int32_t y = 0; y < h && !failed; y++) {
        if (y % 8 == 0 && StepProgress(y)) {
            failed = 1;
            break;
        }
        const double sy = cy + (double)(y - SelectionCentre[1]) * source.Height / dy;
        for (int32_t x = 0; x < w; x++) {
            int32_t m = mask[(size_t)image->RowOffsets[y] + x];
            if (source.Pixels) {
                const double sx = cx + (double)(x - SelectionCentre[0]) * source.Width / dx;
                m = LumaBilinear(source, sx, sy) * m / 255;
            }
            const int32_t d = m * MakeAlphaLevel / 255;
            uint8_t* a = ImagePixel(image, x, y) + 3;
            if (MakeAlphaMode == MODE_REPLACE) *a = (uint8_t)d;
            else if (MakeAlphaMode == MODE_ADD) *a = (uint8_t)(*a + d > 255 ? 255 : *a + d);
            else if (MakeAlphaMode == MODE_SUBTRACT) *a = (uint8_t)(*a - d < 0 ? 0 : *a - d);
        }
    }
    if (locked) ImageUnlock(locked);
    if (failed) return 1;
    image->HasAlpha = 1;
    return 0;
}

int SampleASetup(ImageRecord*, int32_t viewIndex)
{
    OpRegionToWindowBox(viewIndex);
    return 0;
}

int SampleAWorker(uint8_t* pixels, uint8_t* mask)
{
    const ImageRecord* image = ActionImage;
    if (!image || !pixels || !mask) return 1;
    uint64_t sum = 0, count = 0;
    int32_t lowest = 255, highest = 0;
    for (int32_t y = OpRegion.Top; y <= OpRegion.Bottom; y++)
        for (int32_t x = OpRegion.Left; x <= OpRegion.Right; x++) {
            if (!mask[(size_t)image->RowOffsets[y] + x]) continue;
            int32_t a = ImagePixel(image, x, y)[3];
            count++;
            sum += (uint64_t)a;
            lowest = a < lowest ? a : lowest;
            highest = a > highest ? a : highest;
        }
    if (!count) lowest = highest = 0;
    const int32_t average = count ? (int32_t)(sum / count) : 0;
    SampledAlphaLevel = SampleAMethod == 0 ? average : SampleAMethod == 1 ? lowest : SampleAMethod == 2 ? highest : 128;
    OpHost.PanelRefresh();
    return 0;
}

static const OpRowSpec MakeAlphaRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&MakeAlphaWithExisting, nullptr, 14610, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "With Existing"
    {&MakeAlphaWithSource, nullptr, 14620, PARAM_INT, 0, 1, 0, 1, 0, ""},     // "With Source"
    {&MakeAlphaMode, nullptr, 14590, PARAM_INT, 0, 2, 0, 2, 0, ""},           // "Add/subtract"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow MakeAlphaFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6011, 14610, 0, nullptr},
    {PANEL_FILL_RADIO, 6031, 14590, 0, nullptr},
    {PANEL_FILL_RADIO, 6032, 14590, 1, nullptr},
    {PANEL_FILL_RADIO, 6033, 14590, 2, nullptr},
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
static const OpCommandRow MakeAlphaCommands[] = {
    PanelCheck(6011, 14610),
    PanelCheck(6021, 14620),
    PanelRadio(6031, 14590, 0),
    PanelRadio(6032, 14590, 1),
    PanelRadio(6033, 14590, 2),
    PanelTrend(6012, 14610),
    PanelTrend(6022, 14620),
    PanelTrend(6034, 14590),
    PanelUnsigned(10103, &MakeAlphaLevel, 0, 255),
    PanelSimple(6500, PCK_SOURCE),
    PanelSimple(6502, PCK_LOAD_SOURCE),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char MakeAlphaPanel[] = R"panel(caption "Make Alpha"
    check 6011 "Mask with Existing Alpha"
    button 6012 "Trend"
    check 6021 "Mask with Source Luminance"
    button 6022 "Trend"
    radiogroup 6031 "Replace entire alpha channel"
    radio 6032 "Add to existing alpha"
    radio 6033 "Subtract from alpha channel"
    button 6034 "Trend"
    edit 10103 "Alpha Level:"
    button 1034 "<-- Sample Alpha"
    combo 6500 "Source Image"
    button 6502 "Load Source"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec MakeAlphaKeywords[] = {
    // keyword, count, runs, arguments
    {"MAKEALPHA", 4, 1, {KwFlag(1), KwFlag(0), KwInt(2), KW_VAR_INT(MakeAlphaLevel)}},
};
extern const OpSpec MakeAlphaOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_MAKE_ALPHA, {"AlphaDlg", MakeAlphaPanel, nullptr, MakeAlphaFill, MakeAlphaCommands}, OPF_NEEDS_SOURCE | OPF_ALPHA,
    {MakeAlphaSetup, nullptr, ApplyWholeImage, MakeAlphaWorker, nullptr, nullptr, nullptr},
    {},
    MakeAlphaRows, MakeAlphaKeywords};

static const OpRowSpec SampleARows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SampleAMethod, nullptr, 3730, PARAM_INT, 0, 2, 0, 2, 0, ""},   // "Mode"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow SampleAFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_RADIO, 1059, 3730, 0, nullptr},
    {PANEL_FILL_RADIO, 1060, 3730, 1, nullptr},
    {PANEL_FILL_RADIO, 1061, 3730, 2, nullptr},
};
static const OpCommandRow SampleACommands[] = {
    PanelRadioAlways(1059, 3730, 0),
    PanelRadioAlways(1060, 3730, 1),
    PanelRadioAlways(1061, 3730, 2),
    PanelUnsigned(10102, &SampledAlphaLevel, 0, 255),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char SampleAPanel[] = R"panel(caption "Sample Alpha"
    edit 10102 "Alpha Level"
    radiogroup 1059 "Average"
    radio 1060 "Minimum"
    radio 1061 "Maximum"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec SampleAKeywords[] = {
    // keyword, count, runs, arguments
    {"SAMPLEA", 1, 1, {KwInt(0)}},
};
extern const OpSpec SampleAOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SAMPLE_A, {"SAMPLEALPHA", SampleAPanel, nullptr, SampleAFill, SampleACommands}, 0,
    {SampleASetup, nullptr, ApplyWholeImage, SampleAWorker, nullptr, nullptr, nullptr},
    {},
    SampleARows, SampleAKeywords};

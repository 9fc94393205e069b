// The swatches, palette strips and the histogram that the operations' templates leave as empty
// statics, drawn from the operations' values on every WM_PAINT of the panel (and after a step
// or a typed value).
#include "catalogue/win/cataloguewin.h"

#include <cstdio>

#include "core/numeric.h"
#include "display/palette.h"
#include "display/win/drawwin.h"
#include "display/win/palettelib.h"
#include "opframework/opregistry.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/colourops.h"
#include "ops/generators/generatorops.h"
#include "services/globaltables.h"
#include "services/opids.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"

// A swatch from three integer parameter rows of the operation (by caption id).
static const struct {
    // Control is the dialog item painted; Red, Green and Blue are parameter ids that RowInt
    // resolves to live values at each repaint, so the table holds no colours itself. An operation
    // may own several entries, one for each swatch.
    int32_t OpId, Control, Red, Green, Blue;
} RgbSwatches[] = {
    {OP_ASTERIZE,     6600, 10100, 10110, 10120},   // arm colour
    {OP_ANNULAR,      6600, 10210, 10220, 10230},
    {OP_3_D_NET,      6600, 11510, 11520, 11530},
    {OP_RANDOM_TILE,  6600, 11610, 11620, 11630},
    {OP_PIXELIZE,     6600, 11710, 11720, 11730},
    {OP_CELLULAR,     6600, 11810, 11820, 11830},
    {OP_LINED,        6600, 11910, 11920, 11930},
    {OP_LINED,        6601, 11950, 11960, 11970},   // background
    {OP_CONTOUR,      6600, 12770, 12780, 12790},
    {OP_CONTOUR,      6601, 12840, 12850, 12860},   // background
    {OP_KEY_IN,       6600, 13810, 13820, 13830},   // the key colour, shared with Key to Alpha
    {OP_KEY_TO_ALPHA, 6600, 13810, 13820, 13830},
    {OP_BALANCE,      6600, 14420, 14430, 14440},   // the target colour
    {OP_LIGHTNING,    6600, 15700, 15710, 15720},
    {OP_AURA,         6600, 15830, 15840, 15850},   // inner
    {OP_AURA,         6601, 15870, 15880, 15890},   // outer
};

// A swatch from a packed colour row (low byte red).
static const struct {
    // Param names one 32-bit value holding all three channels, so one lookup serves the whole
    // swatch.
    int32_t OpId, Control, Param;
} PackedSwatches[] = {
    {OP_FIRE, 6054, 15950}, {OP_FIRE, 6064, 15960}, {OP_FIRE, 6074, 15970}, {OP_FIRE, 6081, 15980},
    {OP_EXTEND, 6600, 17120},
};

// Finds the variable behind a parameter's slider row and reads its present value. A failed lookup
// or a null address gives 0, so that channel paints as black. The range is fetched only because
// the call returns it.
static int32_t RowInt(int32_t opIndex, int32_t paramId)
{
    void* value = nullptr;
    int32_t lo, hi;
    if (FindParamSliderRange(opIndex, paramId, &value, &lo, &hi) != 0 || !value) return 0;
    // Reads a full 32 bits, so the tables may list only parameters stored as int32_t.
    return *(int32_t*)value;
}

// Each channel keeps just its low byte and is not clamped: 256 paints as 0 and -1 as 255.
static void Swatch(HWND dialog, int control, int32_t r, int32_t g, int32_t b, int frame)
{
    if (frame) FrameColorSwatch((intptr_t)dialog, control);
    PaintColorSwatchRGB((intptr_t)dialog, control, (uint8_t)r, (uint8_t)g, (uint8_t)b);
}

// The Sample read-outs: the hexadecimal text and H, S and L of the sampled colour.
static void SampleReadouts(HWND dialog, int frame)
{
    char text[32];
    FormatHexColor(text, SampleColor[0], SampleColor[1], SampleColor[2]);
    SetDlgItemTextA(dialog, 6191, text);
    Swatch(dialog, 6600, SampleColor[0], SampleColor[1], SampleColor[2], frame);
    // The first three fields carry the sampled colour in; the zeros are places for the hue,
    // saturation and brightness that the conversion fills.
    HsbTriple c = {(int16_t)SampleColor[0], (int16_t)SampleColor[1], (int16_t)SampleColor[2], 0, 0, 0};
    RgbToHsbTriple(&c);
    snprintf(text, sizeof text, "H=%d", c.Hue);
    SetDlgItemTextA(dialog, 1115, text);
    snprintf(text, sizeof text, "S=%d", c.Saturation);
    SetDlgItemTextA(dialog, 1116, text);
    snprintf(text, sizeof text, "L=%d", c.Brightness);
    SetDlgItemTextA(dialog, 1117, text);
}

// op selects the table entries and the case below, while index is what the row lookup takes, so
// both must describe the same operation. The stages add up: Asterize gets 6600 from the table and
// 6601 from its case.
void CatalogueRepaintSwatches(HWND dialog, int32_t op, int32_t index, int frame)
{
    // The scan runs on after a match, because Lined, Contour and Aura have two entries each.
    for (const auto& s : RgbSwatches)
        if (s.OpId == op)
            Swatch(dialog, s.Control, RowInt(index, s.Red), RowInt(index, s.Green), RowInt(index, s.Blue), frame);
    for (const auto& s : PackedSwatches) {
        if (s.OpId != op) continue;
        if (frame) FrameColorSwatch((intptr_t)dialog, s.Control);
        uint32_t packed = (uint32_t)RowInt(index, s.Param);
        // The mask drops the top byte: 0xFF102030 becomes 0x102030, which is red 0x30, green 0x20,
        // blue 0x10.
        PaintColorSwatchRef(dialog, s.Control, packed & 0xFFFFFF);
    }
    switch (op) {
    case OP_ASTERIZE:
        // Asterize and Annular both show LightingPeakColor, so each runs its own tint computation
        // before reading it.
        AsterizeComputeTint();
        Swatch(dialog, 6601, LightingPeakColor[0], LightingPeakColor[1], LightingPeakColor[2], frame);
        break;
    case OP_ANNULAR:
        AnnularComputeTint();
        Swatch(dialog, 6601, LightingPeakColor[0], LightingPeakColor[1], LightingPeakColor[2], frame);
        break;
    // The table has already painted the target colour in 6600; this adds the sampled one beside
    // it.
    case OP_BALANCE: Swatch(dialog, 6601, SampleColor[0], SampleColor[1], SampleColor[2], frame); break;
    case OP_PAGECURL: {
        const uint8_t* e = PageCurlExposureColor;
        const uint8_t* h = PageCurlHighlightColor;
        Swatch(dialog, 6600, e[0], e[1], e[2], frame);
        Swatch(dialog, 6601, h[0], h[1], h[2], frame);
        break;
    }
    case OP_SAMPLE: SampleReadouts(dialog, frame); break;
    case OP_COLORIZE:
        if (frame) FrameColorSwatch((intptr_t)dialog, 6600);
        PaintColorSwatchHSL((intptr_t)dialog, 6600, (int16_t)ColorizeHue, (int16_t)ColorizeSaturation,
                            (int16_t)ColorizeLuminance);
        break;
    case OP_REMAP:
        // Both strips are framed whatever frame says, and both start at RemapFirstShown so that
        // matching entries line up.
        FrameColorSwatch((intptr_t)dialog, 6013);
        FrameColorSwatch((intptr_t)dialog, 6016);
        PaintPaletteSwatches(dialog, 6013, &RemapFromPalette, RemapFirstShown);
        PaintPaletteSwatches(dialog, 6016, &RemapToPalette, RemapFirstShown);
        break;
    case OP_HISTOGRAM:
        // A first coordinate of 0 counts as no rectangle, and nothing is drawn.
        if (HistogramPanelRect[0])
            DrawHistogram(dialog, HistogramPanelRect[0], HistogramPanelRect[1], HistogramPanelRect[2],
                          HistogramPanelRect[3]);
        break;
    }
}

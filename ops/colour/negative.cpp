// Negative: inverts the chosen channels of one of six colour models; on a warp layer it turns
// every stored displacement round instead.
#include "ops/colour/colourops.h"

#include <cstring>

#include "core/colormodel.h"
#include "core/luma.h"
#include "core/numeric.h"
#include "core/rowkernels.h"
#include "opframework/applydrivers.h"
#include "opframework/geometry.h"
#include "ops/colour/colorword.h"
#include "services/opids.h"

int32_t NegativeMode;
int32_t NegativeChannel[3] = {1, 1, 1};
int32_t NegativeBlack = 1;   // the "Black" box of the CMYK mode: kept for the panel, no worker reads it

enum { NEG_RGB, NEG_MONO, NEG_LUMA, NEG_CMYK, NEG_HSL, NEG_HSV };

static uint32_t NegateCmyk(uint32_t pixel, int32_t r, int32_t g, int32_t b)
{
    int32_t c = 255 - r, m = 255 - g, y = 255 - b;
    int32_t k = MinInt(c, MinInt(m, y));
    c -= k, m -= k, y -= k;
    if (NegativeChannel[0]) c = 255 - c - k;
    if (NegativeChannel[1]) m = 255 - m - k;
    if (NegativeChannel[2]) y = 255 - y - k;
    return WordWith(pixel, ClampByte(255 - c - k), ClampByte(255 - m - k), ClampByte(255 - y - k));
}

// The HSL and HSV modes: the flagged coordinates mirrored in their ranges.
static uint32_t NegateHue(uint32_t pixel, int32_t r, int32_t g, int32_t b, int hsv)
{
    HueColor c = {(int16_t)r, (int16_t)g, (int16_t)b, 0, 0, 0};
    hsv ? RgbToHsb(&c) : RgbToHsl(&c);
    if (NegativeChannel[0]) c.Hue = (int16_t)(360 - c.Hue);
    if (NegativeChannel[1]) c.Saturation = (int16_t)(100 - c.Saturation);
    if (NegativeChannel[2]) c.Lightness = (int16_t)(100 - c.Lightness);
    hsv ? HsbToRgb(&c) : HslToRgb(&c);
    return WordWith(pixel, ClampByte(c.Red), ClampByte(c.Green), ClampByte(c.Blue));
}

uint32_t NegativeWorker(uint32_t pixel)
{
    int32_t r = WordRed(pixel), g = WordGreen(pixel), b = WordBlue(pixel);
    switch (NegativeMode) {
    case NEG_RGB:
        return WordWith(pixel, NegativeChannel[0] ? 255 - r : r, NegativeChannel[1] ? 255 - g : g,
                        NegativeChannel[2] ? 255 - b : b);
    case NEG_MONO: {
        int32_t v = 255 - (r + g + b) / 3;
        return WordWith(pixel, v, v, v);
    }
    case NEG_LUMA: {
        int32_t v = 255 - LumaOf((uint8_t)r, (uint8_t)g, (uint8_t)b);
        return WordWith(pixel, v, v, v);
    }
    case NEG_CMYK: return NegateCmyk(pixel, r, g, b);
    case NEG_HSL: return NegateHue(pixel, r, g, b, 0);
    case NEG_HSV: return NegateHue(pixel, r, g, b, 1);
    default: return pixel;
    }
}

// The word the RGB mode exclusive-ors each pixel with: the flagged channels' bytes.
static uint32_t NegativeFlip(void)
{
    const uint8_t flipBytes[4] = {(uint8_t)(NegativeChannel[0] ? 255 : 0), (uint8_t)(NegativeChannel[1] ? 255 : 0),
                                  (uint8_t)(NegativeChannel[2] ? 255 : 0), 0};
    uint32_t flip;
    memcpy(&flip, flipBytes, 4);
    return flip;
}

// The row form. The RGB mode flips the flagged channels of each word at once; the other
// modes take the worker's colour pixel by pixel without the driver's call per pixel.
static void NegativeRow(uint8_t* row, int32_t count)
{
    if (NegativeMode == NEG_RGB) {
        XorWords(row, count, NegativeFlip());
        return;
    }
    for (int32_t i = 0; i < count; i++) {
        uint8_t* p = row + (size_t)i * 4;
        uint32_t old = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
        uint32_t fresh = NegativeWorker(old);
        p[0] = (uint8_t)fresh;
        p[1] = (uint8_t)(fresh >> 8);
        p[2] = (uint8_t)(fresh >> 16);
    }
}

// The row form into another row: the RGB mode flips the words on their way, the others take
// the row form over a copy.
static void NegativeRowInto(uint8_t* to, const uint8_t* from, int32_t count)
{
    if (NegativeMode == NEG_RGB) {
        XorWordsInto(to, from, count, NegativeFlip());
        return;
    }
    memcpy(to, from, (size_t)count * 4);
    NegativeRow(to, count);
}

static const OpRowSpec NegativeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&NegativeMode, nullptr, 10450, PARAM_INT, 0, 5, 0, 5, 0, ""},   // "Mode"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow NegativeFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_RADIO, 6011, 10450, 0, nullptr},
    {PANEL_FILL_RADIO, 6012, 10450, 1, nullptr},
    {PANEL_FILL_RADIO, 6013, 10450, 2, nullptr},
    {PANEL_FILL_RADIO, 6014, 10450, 3, nullptr},
    {PANEL_FILL_RADIO, 6015, 10450, 4, nullptr},
    {PANEL_FILL_RADIO, 6016, 10450, 5, nullptr},
};
static const OpCommandRow NegativeCommands[] = {
    PanelTrend(6024, 10450),
    PanelRadio(6011, 10450, 0),
    PanelRadio(6012, 10450, 1),
    PanelRadio(6013, 10450, 2),
    PanelRadio(6014, 10450, 3),
    PanelRadio(6015, 10450, 4),
    PanelRadio(6016, 10450, 5),
    PanelCheck(6031, 0, &NegativeChannel[0]),
    PanelCheck(6032, 0, &NegativeChannel[1]),
    PanelCheck(6033, 0, &NegativeChannel[2]),
    PanelCheck(6034, 0, &NegativeBlack),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char NegativePanel[] = R"panel(caption "Negative"
    radio 6011 "RGB"
    radio 6012 "Monochrome"
    radio 6013 "Luminance"
    radio 6014 "CMYK"
    radio 6015 "HSL"
    radio 6016 "HSV"
    check 6031 "Red"
    check 6032 "Green"
    check 6033 "Blue"
    check 6034 "Black"
    button 6024 "Trend"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec NegativeKeywords[] = {
    // keyword, count, runs, arguments
    {"NEGATIVE", 5, 1, {KwInt(0), KW_VAR_FLAG(NegativeChannel[0]), KW_VAR_FLAG(NegativeChannel[1]), KW_VAR_FLAG(NegativeChannel[2]), KW_VAR_FLAG(NegativeBlack)}},
};
extern const OpSpec NegativeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_NEGATIVE, {"NegDlg", NegativePanel, nullptr, NegativeFill, NegativeCommands}, OPF_MAP_CAPABLE | OPF_BANDS,
    {NoOpCallback, nullptr, ApplyColorFunction, OpWorkerSlot(NegativeWorker, NegativeRow, NegativeRowInto), NegateMapPixel, nullptr, nullptr},
    {},
    NegativeRows, NegativeKeywords};

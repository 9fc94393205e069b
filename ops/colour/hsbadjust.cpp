// Adjust Hue, Saturation and Adjust Value: shifts of hue and brightness through the integer
// HSB conversion, and a stretch of each channel's distance from the pixel's grey mean.
#include "ops/colour/colourops.h"

#include <cstring>

#include "core/colormodel.h"
#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "ops/colour/colorword.h"
#include "services/opids.h"

int32_t HueChange;
int32_t SaturationPercent;
int32_t ValueChange;

static HueColor HsbOf(uint32_t pixel)
{
    HueColor c = {(int16_t)WordRed(pixel), (int16_t)WordGreen(pixel), (int16_t)WordBlue(pixel), 0, 0, 0};
    RgbToHsb(&c);
    return c;
}

static uint32_t WordOfHsb(uint32_t pixel, HueColor& c)
{
    HsbToRgb(&c);
    return WordWith(pixel, ClampByte(c.Red), ClampByte(c.Green), ClampByte(c.Blue));
}

static int64_t Clamp64(int64_t v, int64_t lo, int64_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// A run meets few colours many times over, and each answer costs two conversions: the answers
// for the colours met last are kept, keyed by the colour, and dropped when the worker or its
// amount changes.
struct HsbMemo {
    uint32_t Colour[1 << 16];   // 0x00BBGGRR, or all ones for an empty entry
    uint32_t Answer[1 << 16];
    int32_t Worker, Amount;
};
static HsbMemo Memo = {{}, {}, -1, 0};

static uint32_t Remembered(uint32_t pixel, int32_t worker, int32_t amount, uint32_t (*answer)(uint32_t colour))
{
    if (Memo.Worker != worker || Memo.Amount != amount) {
        memset(Memo.Colour, 0xFF, sizeof Memo.Colour);
        Memo.Worker = worker;
        Memo.Amount = amount;
    }
    uint32_t colour = pixel & 0x00FFFFFFu;
    uint32_t i = (colour * 2654435761u) >> 16;
    if (Memo.Colour[i] != colour) {
        Memo.Colour[i] = colour;
        Memo.Answer[i] = answer(colour) & 0x00FFFFFFu;
    }
    return (pixel & 0xFF000000u) | Memo.Answer[i];
}

// The hue is not wrapped: the conversion back decides what a hue beyond 0..360 gives.
static uint32_t HueShifted(uint32_t pixel)
{
    HueColor c = HsbOf(pixel);
    c.Hue = (int16_t)Clamp64((int64_t)c.Hue + HueChange, INT16_MIN, INT16_MAX);
    return WordOfHsb(pixel, c);
}

uint32_t AdjustHueWorker(uint32_t pixel)
{
    return Remembered(pixel, 0, HueChange, HueShifted);
}

uint32_t SaturationWorker(uint32_t pixel)
{
    int32_t ch[3] = {WordRed(pixel), WordGreen(pixel), WordBlue(pixel)};
    int32_t mean = (ch[0] + ch[1] + ch[2]) / 3;
    int32_t percent = SaturationPercent;
    // The slider's range keeps the products within 32 bits; a stored value may not.
    if (percent >= -8000000 && percent <= 8000000) {
        for (int32_t& c : ch) {
            int32_t v = c + (c - mean) * percent / 100;
            c = v < 0 ? 0 : v > 255 ? 255 : v;
        }
    } else {
        for (int32_t& c : ch) c = (int32_t)Clamp64(c + (int64_t)(c - mean) * percent / 100, 0, 255);
    }
    return WordWith(pixel, ch[0], ch[1], ch[2]);
}

static uint32_t ValueScaled(uint32_t pixel)
{
    HueColor c = HsbOf(pixel);
    c.Lightness = (int16_t)Clamp64((int64_t)c.Lightness * ((int64_t)ValueChange + 100) / 100, 0, 255);
    return WordOfHsb(pixel, c);
}

uint32_t AdjustValueWorker(uint32_t pixel)
{
    return Remembered(pixel, 1, ValueChange, ValueScaled);
}

static const OpRowSpec AdjustHueRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&HueChange, nullptr, 10470, PARAM_INT, -180, 180, -180, 280, 0, ""},   // "Hue Adjust"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow AdjustHueBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 10470, 0, 0, 0, nullptr},  // Hue Adjust
};
static const OpCommandRow AdjustHueCommands[] = {
    PanelTrend(6034, 10470),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char AdjustHuePanel[] = R"panel(caption "Adjust Hue"
    row 6032 6033 6031 6034 "Hue Adjust"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec AdjustHueKeywords[] = {
    // keyword, count, runs, arguments
    {"HUE", 1, 1, {KwInt(0)}},
};
extern const OpSpec AdjustHueOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_ADJUST_HUE, {"HUESDlg", AdjustHuePanel, AdjustHueBars, nullptr, AdjustHueCommands}, 0,
    {NoOpCallback, nullptr, ApplyColorFunction, AdjustHueWorker, nullptr, nullptr, nullptr},
    {},
    AdjustHueRows, AdjustHueKeywords};

static const OpRowSpec SaturationRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&SaturationPercent, nullptr, 10480, PARAM_INT, -100, 100, -100, 100, 0, ""},   // "Saturation Adjust"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow SaturationBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 10480, 0, 0, 0, nullptr},  // Saturation Adjust
};
static const OpCommandRow SaturationCommands[] = {
    PanelTrend(6034, 10480),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char SaturationPanel[] = R"panel(caption "Saturation"
    row 6032 6033 6031 6034 "Saturation Adjust"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec SaturationKeywords[] = {
    // keyword, count, runs, arguments
    {"SAT", 1, 1, {KwInt(0)}},
};
extern const OpSpec SaturationOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_SATURATION, {"SATDlg", SaturationPanel, SaturationBars, nullptr, SaturationCommands}, OPF_BANDS,
    {NoOpCallback, nullptr, ApplyColorFunction, SaturationWorker, nullptr, nullptr, nullptr},
    {},
    SaturationRows, SaturationKeywords};

static const OpRowSpec AdjustValueRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ValueChange, nullptr, 10490, PARAM_INT, -100, 100, -100, 100, 0, ""},   // (id 10490, no caption text)
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow AdjustValueBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 10490, 0, 0, 0, nullptr},  // Value Change%:
};
static const OpCommandRow AdjustValueCommands[] = {
    PanelTrend(6034, 10490),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char AdjustValuePanel[] = R"panel(caption "Adjust Value"
    row 6032 6033 6031 6034 "Value Change%:"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec AdjustValueKeywords[] = {
    // keyword, count, runs, arguments
    {"VALUE", 1, 1, {KwInt(0)}},
};
extern const OpSpec AdjustValueOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_ADJUST_VALUE, {"VALDlg", AdjustValuePanel, AdjustValueBars, nullptr, AdjustValueCommands}, 0,
    {NoOpCallback, nullptr, ApplyColorFunction, AdjustValueWorker, nullptr, nullptr, nullptr},
    {},
    AdjustValueRows, AdjustValueKeywords};

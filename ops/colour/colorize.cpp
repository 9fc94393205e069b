// Colorize: every pixel takes the chosen hue (and, when asked, saturation) and keeps its
// lightness; in alpha mode the coloured result's luminance goes into alpha.
#include "ops/colour/colourops.h"

#include "core/colormodel.h"
#include "core/luma.h"
#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "services/opids.h"

int32_t ColorizeHue;
int32_t ColorizeSaturation = 100;
int32_t ColorizeApplySaturation = 1;
int32_t ColorizeLuminance = 50;

void ColorizeWorker(uint8_t* p, int32_t m)
{
    uint8_t a = p[3];
    HueColor c = OpAlphaMode ? HueColor{a, a, a, 0, 0, 0} : HueColor{p[0], p[1], p[2], 0, 0, 0};
    RgbToHsl(&c);
    c.Hue = (int16_t)ColorizeHue;
    if (ColorizeApplySaturation) c.Saturation = (int16_t)ColorizeSaturation;
    HslToRgb(&c);
    const int32_t fresh[3] = {ClampByte(c.Red), ClampByte(c.Green), ClampByte(c.Blue)};
    if (!OpAlphaMode) {
        for (int k = 0; k < 3; k++) p[k] = (uint8_t)((fresh[k] * m + p[k] * (255 - m)) / 255);
        return;
    }
    int32_t mixed[3];
    for (int k = 0; k < 3; k++) mixed[k] = (fresh[k] * m + a * (255 - m)) / 255;
    p[3] = (uint8_t)LumaOf((uint8_t)mixed[0], (uint8_t)mixed[1], (uint8_t)mixed[2]);
}

static const OpRowSpec ColorizeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&ColorizeHue, nullptr, 14010, PARAM_INT, 0, 360, 0, 360, 360, ""},   // "Hue"
    {&ColorizeSaturation, nullptr, 14020, PARAM_INT, 0, 100, 0, 100, 0, ""},   // "Saturation"
    {&ColorizeApplySaturation, nullptr, 14030, PARAM_INT, 0, 1, 0, 1, 0, ""},   // "Apply Sat"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow ColorizeBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6012, 6013, 14010, 0, 0, 0, nullptr},  // Hue
    {6022, 6023, 14020, 0, 0, 0, nullptr},  // Saturation
    {6032, 6033, 0, 0, 100, PANEL_ROW_RANGE, &ColorizeLuminance},  // Luminance
};
static const OpFillRow ColorizeFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_CHECK, 6042, 14030, 0, nullptr},
};
static const OpCommandRow ColorizeCommands[] = {
    PanelCheck(6042, 14030),
    PanelTrend(6014, 14010),
    PanelTrend(6024, 14020),
    PanelTrend(6044, 14030),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char ColorizePanel[] = R"panel(caption "Colorize"
    row 6012 6013 6011 6014 "Hue"
    row 6022 6023 6021 6024 "Saturation"
    row 6032 6033 6031 6034 "Luminance"
    check 6042 "Apply Sat"
    swatch 6600
    button 6044 "Trend"
    button 6602 "Set Color"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec ColorizeKeywords[] = {
    // keyword, count, runs, arguments
    {"COLORIZE", 4, 1, {KwInt(0), KwInt(1), KW_VAR_INT(ColorizeLuminance), KwFlag(2)}},
};
extern const OpSpec ColorizeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_COLORIZE, {"HueDlg", ColorizePanel, ColorizeBars, ColorizeFill, ColorizeCommands}, OPF_BANDS,
    {NoOpCallback, nullptr, ApplyPerPixel, ColorizeWorker, nullptr, nullptr, nullptr},
    {},
    ColorizeRows, ColorizeKeywords};

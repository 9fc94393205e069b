// The six colour models of the editor and the picker over the program's conversions. A typed
// value is clamped to its own component's range only, so a hue can reach 360.
#include "paletteeditor/palmodel.h"

#include "core/colormodel.h"
#include "paletteeditor/pallib.h"

// Describes each colour model by a row of labels and ranges, and converts colours between RGB and
// the model's whole-number components. PalModelFromRgb produces the values to show; PalModelToRgb
// clamps its input through the same table before converting. Both leave most of the arithmetic to
// the conversions of core/colormodel.h, but RGB to YIQ is computed here. A model number outside
// the table is treated as RGB throughout.
struct PalModelRow {
    int32_t Components;
    const char* Labels[4];
    int32_t Maximum[4];
};

// ORDER: PalColorModel.
static const PalModelRow PalModels[] = {
    // components  labels                  ranges
    {3, {"R", "G", "B", ""},   {255, 255, 255, 0}},
    {3, {"H", "S", "V", ""},   {360, 100, 100, 0}},
    {3, {"H", "S", "L", ""},   {360, 100, 100, 0}},
    {4, {"C", "M", "Y", "K"},  {100, 100, 100, 100}},
    {3, {"C", "M", "Y", ""},   {100, 100, 100, 0}},
    {3, {"Y", "I", "Q", ""},   {100, 100, 100, 0}},
};
// Catches a missing or extra row, but not two rows in the wrong order.
static_assert(sizeof PalModels / sizeof PalModels[0] == PALMODEL_COUNT, "one row per colour model");

static const PalModelRow& ModelRow(int32_t model)
{
    return PalModels[model >= 0 && model < PALMODEL_COUNT ? model : PALMODEL_RGB];
}

int32_t PalModelComponents(int32_t model)
{
    return ModelRow(model).Components;
}

const char* PalModelLabel(int32_t model, int32_t k)
{
    return k >= 0 && k < 4 ? ModelRow(model).Labels[k] : "";
}

int32_t PalModelMaximum(int32_t model, int32_t k)
{
    return k >= 0 && k < 4 ? ModelRow(model).Maximum[k] : 0;
}

// A component the model lacks has maximum 0, so whatever is passed for it becomes 0.
int32_t PalModelClamp(int32_t model, int32_t k, int32_t value)
{
    int32_t top = PalModelMaximum(model, k);
    return value < 0 ? 0 : value > top ? top : value;
}

static int32_t ClampTo(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// The products are whole numbers: the factors 0.30, 0.59, 0.11 and the scales 100 / 255,
// 50 / 153 and 50 / 132.6 applied as exact integer ratios, so white gives Y 100, not 99.
void PalModelRgbToYiq(int32_t r, int32_t g, int32_t b, int32_t* y, int32_t* i, int32_t* q)
{
    // The weights add up to 100, so white is 100 * 255 * 100 / 25500 = 100.
    int64_t yy = ((int64_t)30 * r + 59 * g + 11 * b) * 100 / 25500;
    int64_t ii = ((int64_t)60 * r - 28 * g - 32 * b) * 50;
    int64_t qq = ((int64_t)21 * r - 52 * g + 31 * b) * 50;
    // 50 + ii / 15300 truncated toward zero as a whole, likewise Q over 13260.
    int64_t iTotal = ii + 50 * 15300;
    // The offset goes in before the division so that values below the centre round down too. For
    // (0, 1, 0) qq is -2600 and 660400 / 13260 gives 49; dividing qq alone would give 0 and then
    // 50.
    int64_t qTotal = qq + 50 * 13260;
    *y = ClampTo((int32_t)yy, 0, 100);
    *i = ClampTo((int32_t)(iTotal / 15300), 0, 100);
    *q = ClampTo((int32_t)(qTotal / 13260), 0, 100);
}

void PalModelFromRgb(int32_t model, int32_t r, int32_t g, int32_t b, int32_t out[4])
{
    // Cleared first because the models with three components never write the fourth value.
    out[0] = out[1] = out[2] = out[3] = 0;
    HueColor hue = {(int16_t)r, (int16_t)g, (int16_t)b, 0, 0, 0};
    ColorComponents inks = {r, g, b, 0, 0, 0, 0};
    switch (model) {
    case PALMODEL_HSV:
    case PALMODEL_HSL:
        if (model == PALMODEL_HSV)
            RgbToHsb(&hue);
        else
            RgbToHsl(&hue);
        out[0] = hue.Hue;
        out[1] = hue.Saturation;
        // The V of HSV comes back in the Lightness field too, so both models share this copy.
        out[2] = hue.Lightness;
        break;
    case PALMODEL_CMYK:
        RgbToCmyk(&inks);
        out[0] = inks.Cyan;
        out[1] = inks.Magenta;
        out[2] = inks.Yellow;
        out[3] = inks.Black;
        break;
    case PALMODEL_CMY:
        RgbToCmy(&inks);
        out[0] = inks.Cyan;
        out[1] = inks.Magenta;
        out[2] = inks.Yellow;
        break;
    case PALMODEL_YIQ:
        PalModelRgbToYiq(r, g, b, &out[0], &out[1], &out[2]);
        break;
    default:
        out[0] = r;
        out[1] = g;
        out[2] = b;
        break;
    }
}

void PalModelToRgb(int32_t model, const int32_t in[4], uint8_t* r, uint8_t* g, uint8_t* b)
{
    int32_t v[4];
    // HSV input 400, 120, 50 becomes 360, 100, 50 here, and the unused fourth value becomes 0.
    for (int k = 0; k < 4; k++) v[k] = PalModelClamp(model, k, in[k]);
    int32_t red = 0, green = 0, blue = 0;
    HueColor hue = {0, 0, 0, (int16_t)v[0], (int16_t)v[1], (int16_t)v[2]};
    ColorComponents inks = {0, 0, 0, v[0], v[1], v[2], v[3]};
    switch (model) {
    case PALMODEL_HSV:
    case PALMODEL_HSL:
        if (model == PALMODEL_HSV)
            HsbToRgb(&hue);
        else
            HslToRgb(&hue);
        red = hue.Red;
        green = hue.Green;
        blue = hue.Blue;
        break;
    case PALMODEL_CMYK:
    case PALMODEL_CMY:
    case PALMODEL_YIQ:
        if (model == PALMODEL_CMYK)
            CmykToRgb(&inks);
        else if (model == PALMODEL_CMY)
            CmyToRgb(&inks);
        else
            YiqToRgb(&inks);
        red = inks.Red;
        green = inks.Green;
        blue = inks.Blue;
        break;
    // RGB needs no conversion: the values were already clamped to 0..255 above.
    default:
        red = v[0];
        green = v[1];
        blue = v[2];
        break;
    }
    *r = (uint8_t)ClampTo(red, 0, 255);
    *g = (uint8_t)ClampTo(green, 0, 255);
    *b = (uint8_t)ClampTo(blue, 0, 255);
}

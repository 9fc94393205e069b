// Annular: a ring, halo or glow of light over the selection's ellipse, its brightness along
// the radius from the "nprof" profile and its colour running from the operation's colour to
// the peak colour. Also the clamped fetch from the undo copy that other workers share.
#include "ops/generators/generatorops.h"

#include <cmath>

#include "areas/selection.h"
#include "core/numeric.h"
#include "display/undo.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "ops/generators/lightprofiles.h"
#include "services/opids.h"

int32_t AnnularRed = 64;
int32_t AnnularGreen = 64;
int32_t AnnularBlue = 255;
int32_t AnnularSaturation;
int32_t AnnularAdditive;

static struct {
    int32_t Cx, Cy, Rx, Ry;
    int32_t Row;      // the row ny belongs to; -1 before the first
    double Ny;
} Annular;

uint32_t FetchSourcePixelClamped(int32_t x, int32_t y)
{
    if (!UndoCopyPixels || !UndoCopyRows || UndoWidth < 1 || UndoHeight < 1) return 0;
    int32_t cx = ClampInt(x - UndoX0, 0, UndoWidth - 1), cy = ClampInt(y - UndoY0, 0, UndoHeight - 1);
    const uint8_t* p = UndoCopyPixels + ((size_t)UndoCopyRows[cy] + (size_t)cx) * 4;
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

int AnnularSetup(ImageRecord*, int32_t)
{
    if (AnnularProfileInit()) return 1;
    AnnularComputeTint();
    Annular.Cx = SelectionCentre[0], Annular.Cy = SelectionCentre[1];
    Annular.Rx = NonZeroDivisor(SelectionRadii[0]), Annular.Ry = NonZeroDivisor(SelectionRadii[1]);
    Annular.Row = -1;
    return 0;
}

void AnnularWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    int32_t src[3];
    LightSource(pixel, OpAlphaMode, src);
    if (y != Annular.Row) {
        Annular.Row = y;
        Annular.Ny = (double)abs(y - Annular.Cy) / Annular.Ry;
    }
    double nx = (double)abs(x - Annular.Cx) / Annular.Rx;
    double d = sqrt(nx * nx + Annular.Ny * Annular.Ny);
    if (d >= 1.0) return;
    if (d < 0.0001) d = 0.0001;
    double t = d * 200.0;
    int32_t i = (int32_t)t;
    int32_t f = (int32_t)(t * 256.0 - i * 256.0) % 256;
    if (f > 255) f = 255;
    int32_t level = ProfileLevel(AnnularProfile, i, f);
    if (level <= 0) return;
    const int32_t colour[3] = {AnnularRed, AnnularGreen, AnnularBlue};
    int32_t light[3], out[3];
    for (int32_t c = 0; c < 3; c++) light[c] = (colour[c] * (256 - level) + LightingPeakColor[c] * level) / 256;
    level = level * m / 255;
    for (int32_t c = 0; c < 3; c++)
        out[c] = AnnularAdditive ? ClampByte(src[c] + light[c] * level / 256)
                                 : ClampByte((src[c] * (256 - level) + light[c] * level) / 256);
    LightStore(pixel, OpAlphaMode, out);
}

static const OpRowSpec AnnularRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&AnnularRed, nullptr, 10210, PARAM_INT, 0, 255, 0, 255, 0, ""},          // "Red"
    {&AnnularGreen, nullptr, 10220, PARAM_INT, 0, 255, 0, 255, 0, ""},        // "Green"
    {&AnnularBlue, nullptr, 10230, PARAM_INT, 0, 255, 0, 255, 0, ""},         // "Blue"
    {&AnnularSaturation, nullptr, 10240, PARAM_INT, 0, 100, 0, 100, 0, ""},   // "Saturation"
    {&AnnularAdditive, nullptr, 10250, PARAM_INT, 0, 1, 0, 1, 0, ""},         // "Additive"
    {nullptr, nullptr, 10251, PARAM_PROFILE0, 0, 0, 0, 0, 0, ""},             // "Profile": "nprof"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow AnnularBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6204, 6206, 10210, 0, 0, 0, nullptr},  // Red
    {6212, 6214, 10220, 0, 0, 0, nullptr},  // Green
    {6220, 6222, 10230, 0, 0, 0, nullptr},  // Blue
    {6228, 6230, 10240, 0, 0, 0, nullptr},  // Saturation
};
static const OpCommandRow AnnularCommands[] = {
    PanelCheck(6262, 10250),
    PanelTrend(6208, 10210),
    PanelTrend(6216, 10220),
    PanelTrend(6224, 10230),
    PanelTrend(6232, 10240),
    PanelTrend(6264, 10250),
    PanelSimple(6290, PCK_SETTINGS_LOAD),
    PanelSimple(6292, PCK_SETTINGS_SAVE),
    PanelColor(6602, 10210, 10220, 10230),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char AnnularPanel[] = R"panel(caption "Annular"
    row 6204 6206 6202 6208 "Red"
    row 6212 6214 6210 6216 "Green"
    row 6220 6222 6218 6224 "Blue"
    row 6228 6230 6226 6232 "Saturation"
    swatch 6600 6602 "Edge" "Set"
    swatch 6601 "Peak"
    check 6262 "Additive"
    button 6264 "Trend"
    button 6294 "Even Glow"
    button 6296 "Flat Glare"
    button 6298 "Bright Ring"
    button 6300 "Halo"
    button 6302 "Milk Ripples"
    button 6304 "St Elmo's Fire"
    button 6273 "Edit Profile"
    button 6290 "Load"
    button 6292 "Save"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec AnnularKeywords[] = {
    // keyword, count, runs, arguments
    {"ANNULAR", 5, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwFlag(4)}},
};
extern const OpSpec AnnularOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish},
    // panel, rows, keywords, in place, run instead, profiles
    OP_ANNULAR, {"AnnDlg", AnnularPanel, AnnularBars, nullptr, AnnularCommands}, 0,
    {AnnularSetup, nullptr, ApplyPerPixelAt, AnnularWorker, nullptr, nullptr, nullptr},
    {},
    AnnularRows, AnnularKeywords, nullptr, nullptr, AnnularProfileInit};

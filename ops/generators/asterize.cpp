// Asterize: a star of light arms from the selection's centre, the brightness across an arm
// from the "aprof" profile repeated once per arm, arms tapering to points and fading to the
// rim, with an optional bright centre spot.
#include "ops/generators/generatorops.h"

#include <cmath>

#include "areas/selection.h"
#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "ops/generators/lightprofiles.h"
#include "services/opids.h"

int32_t AsterizeArmRed = 64;
int32_t AsterizeArmGreen = 64;
int32_t AsterizeArmBlue = 255;
int32_t AsterizeCenterSaturation;
int32_t AsterizeArmWidth = 10;
int32_t AsterizeRotation;
int32_t AsterizeArmCount = 4;
int32_t AsterizeCenterSpot;
int32_t AsterizeAdditive;
int32_t AsterizeTaper = 1;

static struct {
    int32_t Cx, Cy, Rx, Ry;
    double D0;        // the arm width relative to the radii
    int32_t Row;
    double Ny;
} Asterize;

int AsterizeSetup(ImageRecord*, int32_t)
{
    if (AsterizeProfileInit()) return 1;
    AsterizeComputeTint();
    Asterize.Cx = SelectionCentre[0], Asterize.Cy = SelectionCentre[1];
    Asterize.Rx = NonZeroDivisor(SelectionRadii[0]), Asterize.Ry = NonZeroDivisor(SelectionRadii[1]);
    int32_t w = NonZeroDivisor(AsterizeArmWidth);
    int32_t wx = (int32_t)((int64_t)w * Asterize.Rx / 100), wy = (int32_t)((int64_t)w * Asterize.Ry / 100);
    double a = (double)abs(wx) / Asterize.Rx, b = (double)abs(wy) / Asterize.Ry;
    Asterize.D0 = sqrt(a * a + b * b);
    if (Asterize.D0 < 0.0001) Asterize.D0 = 0.0001;
    Asterize.Row = -1;
    return 0;
}

// Bearing clockwise from straight up, turned back by the rotation; two turns of correction.
static double AsterizeBearing(int32_t dx, int32_t dy)
{
    double a = 180.0 - Atan2Safe(dx, dy) * 57.29577951 - AsterizeRotation;
    if (a < 0.0) a += 360.0;
    if (a < 0.0) a += 360.0;
    return a;
}

void AsterizeWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    int32_t src[3];
    LightSource(pixel, OpAlphaMode, src);
    if (y != Asterize.Row) {
        Asterize.Row = y;
        Asterize.Ny = (double)abs(y - Asterize.Cy) / Asterize.Ry;
    }
    int32_t dx = x - Asterize.Cx, dy = y - Asterize.Cy;
    double a = AsterizeBearing(dx, dy);
    double nx = (double)abs(dx) / Asterize.Rx;
    double d = sqrt(nx * nx + Asterize.Ny * Asterize.Ny);
    if (d >= 1.0) return;
    if (d < 0.0001) d = 0.0001;
    double t = AsterizeArmCount * a * 200.0 / 360.0 + 100.0;
    int32_t k = (int32_t)(t / 200.0);
    t -= 200.0 * k;
    if (AsterizeTaper) t = (t - 100.0) * d / Asterize.D0 + 100.0;
    int32_t i = (int32_t)t;
    int32_t f = (int32_t)(t * 256.0 - i * 256.0) % 256;
    if (f > 255) f = 255;
    int32_t level = ProfileLevel(AsterizeProfile, i, f);
    level -= (int32_t)(level * d);
    if (AsterizeCenterSpot && AsterizeArmWidth != 0 && d < Asterize.D0) {
        int32_t s = ClampByte(285 - (int32_t)(d * 255.0 / Asterize.D0));
        if (s > level) level = s;
    }
    // No light leaves the pixel exactly as it was, alpha included.
    if (level <= 0) return;
    const int32_t arm[3] = {AsterizeArmRed, AsterizeArmGreen, AsterizeArmBlue};
    int32_t out[3];
    for (int32_t c = 0; c < 3; c++) {
        int32_t light = (arm[c] * (256 - level) + LightingPeakColor[c] * level) / 256;
        int32_t lit = AsterizeAdditive ? ClampByte(src[c] + light * level / 256)
                                       : ClampByte((src[c] * (256 - level) + light * level) / 256);
        out[c] = (lit * m + src[c] * (255 - m)) / 255;
    }
    LightStore(pixel, OpAlphaMode, out);
}

static const OpRowSpec AsterizeRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&AsterizeArmRed, nullptr, 10100, PARAM_INT, 0, 255, 0, 255, 0, ""},                // "Arm Red"
    {&AsterizeArmGreen, nullptr, 10110, PARAM_INT, 0, 255, 0, 255, 0, ""},              // "Arm Green"
    {&AsterizeArmBlue, nullptr, 10120, PARAM_INT, 0, 255, 0, 255, 0, ""},               // "Arm Blue"
    {&AsterizeCenterSaturation, nullptr, 10130, PARAM_INT, 0, 100, 0, 100, 0, ""},      // "Center Saturation"
    {&AsterizeArmWidth, nullptr, 10140, PARAM_INT, 0, 100, 0, 100, 0, ""},              // "Arm Width"
    {&AsterizeRotation, nullptr, 10150, PARAM_INT, 0, 360, -99999, 99999, 360, ""},     // "Rotation"
    {&AsterizeArmCount, nullptr, 10160, PARAM_INT, 1, 100, 1, 99999, 0, ""},            // "Number of Arms"
    {&AsterizeCenterSpot, nullptr, 10170, PARAM_INT, 0, 1, 0, 1, 0, ""},                // "Center Spot"
    {&AsterizeAdditive, nullptr, 10180, PARAM_INT, 0, 1, 0, 1, 0, ""},                  // "Additive"
    {&AsterizeTaper, nullptr, 10190, PARAM_INT, 0, 1, 0, 1, 0, ""},                     // "Taper Arms"
    {nullptr, nullptr, 10191, PARAM_PROFILE0, 0, 0, 0, 0, 0, ""},                       // "profile": "aprof"
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow AsterizeBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6204, 6206, 10100, 0, 0, 0, nullptr},  // Arm Red
    {6212, 6214, 10110, 0, 0, 0, nullptr},  // Arm Green
    {6220, 6222, 10120, 0, 0, 0, nullptr},  // Arm Blue
    {6228, 6230, 10130, 0, 0, 0, nullptr},  // Center Saturation
    {6236, 6238, 10140, 0, 0, 0, nullptr},  // Arm Width
    {6244, 6246, 10150, 0, 0, 0, nullptr},  // Rotation
    {6252, 6254, 10160, 0, 0, 0, nullptr},  // Number of Arms
};
static const OpCommandRow AsterizeCommands[] = {
    PanelCheck(6258, 10170),
    PanelCheck(6262, 10180),
    PanelCheck(6266, 10190),
    PanelTrend(6208, 10100),
    PanelTrend(6216, 10110),
    PanelTrend(6224, 10120),
    PanelTrend(6232, 10130),
    PanelTrend(6240, 10140),
    PanelTrend(6248, 10150),
    PanelTrend(6256, 10160),
    PanelTrend(6260, 10170),
    PanelTrend(6264, 10180),
    PanelTrend(6268, 10190),
    PanelSimple(6290, PCK_SETTINGS_LOAD),
    PanelSimple(6292, PCK_SETTINGS_SAVE),
    PanelColor(6602, 10100, 10110, 10120),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char AsterizePanel[] = R"panel(caption "Asterize"
    row 6204 6206 6202 6208 "Arm Red"
    row 6212 6214 6210 6216 "Arm Green"
    row 6220 6222 6218 6224 "Arm Blue"
    row 6228 6230 6226 6232 "Center Saturation"
    row 6236 6238 6234 6240 "Arm Width"
    row 6244 6246 6242 6248 "Rotation"
    row 6252 6254 6250 6256 "Number of Arms"
    swatch 6600 6602 "Edge" "Set"
    swatch 6601 "Peak"
    check 6258 "Center Glow"
    button 6260 "Trend"
    check 6262 "Additive"
    button 6264 "Trend"
    check 6266 "Taper"
    button 6268 "Trend"
    button 6274 "Vert Glare"
    button 6276 "Four Star"
    button 6278 "Hex Lens"
    button 6280 "Oct Lens"
    button 6282 "Solar Flare"
    button 6284 "Even Glow"
    button 6286 "Sparkle"
    button 6288 "Flash"
    button 6273 "Edit Profile"
    button 6290 "Load"
    button 6292 "Save"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec AsterizeKeywords[] = {
    // keyword, count, runs, arguments
    {"ASTERIZE", 10, 1, {KwInt(0), KwInt(1), KwInt(2), KwInt(3), KwInt(4), KwInt(5), KwInt(6), KwFlag(7), KwFlag(8), KwFlag(9)}},
};
extern const OpSpec AsterizeOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish},
    // panel, rows, keywords, in place, run instead, profiles
    OP_ASTERIZE, {"ASTDLG", AsterizePanel, AsterizeBars, nullptr, AsterizeCommands}, 0,
    {AsterizeSetup, nullptr, ApplyPerPixelAt, AsterizeWorker, nullptr, nullptr, nullptr},
    {},
    AsterizeRows, AsterizeKeywords, nullptr, nullptr, AsterizeProfileInit};

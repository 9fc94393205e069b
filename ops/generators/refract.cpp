// Refract: rainbow rings, spokes and sunset glows over the selection's ellipse. Each pixel's
// hue, saturation and luminance mix a radial and a circumferential profile value in the
// ratio of their priority profiles; the luminance priorities also set the coverage.
#include "ops/generators/generatorops.h"

#include <cmath>
#include <initializer_list>

#include "areas/selection.h"
#include "core/colormodel.h"
#include "core/numeric.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "ops/generators/lightprofiles.h"
#include "services/opids.h"

int32_t RefractRotation = 180;

static struct {
    int32_t Cx, Cy, Rx, Ry;
} Refract;

int RefractSetup(ImageRecord*, int32_t)
{
    if (AllocColorProfiles()) return 1;
    Refract.Cx = SelectionCentre[0], Refract.Cy = SelectionCentre[1];
    Refract.Rx = NonZeroDivisor(SelectionRadii[0]), Refract.Ry = NonZeroDivisor(SelectionRadii[1]);
    return 0;
}

// A profile position with 8 fraction bits: the entry below and the fraction towards the next.
struct ProfilePosition {
    int32_t I, F;
};

static inline ProfilePosition RefractPosition(double t)
{
    const int32_t i = (int32_t)t;
    return {i, (int32_t)((t - i) * 256.0)};
}

static inline int32_t RefractAt(const int16_t* q, ProfilePosition p)
{
    return (q[p.I] * (256 - p.F) + q[p.I + 1] * p.F) / 256;
}

void RefractWorker(uint8_t* pixel, int32_t x, int32_t y, int32_t m)
{
    int32_t dx = x - Refract.Cx, dy = y - Refract.Cy;
    double ny = (double)abs(dy) / Refract.Ry, nx = (double)abs(dx) / Refract.Rx;
    double d = sqrt(nx * nx + ny * ny);
    // Outside the ellipse nothing changes: the angle is not needed there.
    if (d >= 1.0) return;
    double a = fmod(180.0 - Atan2Safe(dx, dy) * 57.29577951 - RefractRotation, 360.0);
    if (a < 0.0) a += 360.0;
    int16_t* const* q = RefractProfiles;
    int32_t v[12];
    const ProfilePosition around = RefractPosition(a * 0.555555), radial = RefractPosition(d * 200.0);
    for (int32_t k = 0; k < 6; k++) v[k] = RefractAt(q[k], around);
    for (int32_t k = 6; k < 12; k++) v[k] = RefractAt(q[k], radial);
    // Signed curves from files or interpolation can give negative priorities; as 0 they
    // cannot cancel their partner's and leave a zero divisor.
    for (int32_t k : {3, 4, 5, 9, 10, 11})
        if (v[k] < 0) v[k] = 0;
    int32_t &ch = v[0], &cs = v[1], &cl = v[2], &chp = v[3], &csp = v[4], &clp = v[5];
    int32_t &rh = v[6], &rs = v[7], &rl = v[8], &rhp = v[9], &rsp = v[10], &rlp = v[11];
    if (rhp == 0 && chp == 0) chp = 1;
    if (rsp == 0 && csp == 0) csp = 1;
    if (rlp == 0 && clp == 0) clp = 1;
    if (rlp + clp <= 0) return;
    int32_t strength = rlp * clp / 100;
    HueColor hsl = {};
    hsl.Hue = (int16_t)((rh * rhp + ch * chp) / (rhp + chp));
    hsl.Saturation = (int16_t)((rs * rsp + cs * csp) / (rsp + csp));
    hsl.Lightness = (int16_t)((rl * rlp + cl * clp) / (rlp + clp));
    HslToRgb(&hsl);
    strength = strength * m / 100;
    int32_t src[3], out[3];
    LightSource(pixel, OpAlphaMode, src);
    const int32_t rgb[3] = {hsl.Red, hsl.Green, hsl.Blue};
    for (int32_t c = 0; c < 3; c++) out[c] = ClampByte((src[c] * (255 - strength) + rgb[c] * strength) / 255);
    LightStore(pixel, OpAlphaMode, out);
}

static const OpRowSpec RefractRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {&RefractRotation, nullptr, 10310, PARAM_INT, 0, 360, -99999, 99999, 360, ""},   // "Rotation"
    {nullptr, nullptr, 10311, 5, 0, 0, 0, 0, 0, ""},    // "profile": CHprof
    {nullptr, nullptr, 10312, 6, 0, 0, 0, 0, 0, ""},    // CSprof
    {nullptr, nullptr, 10313, 7, 0, 0, 0, 0, 0, ""},    // CLprof
    {nullptr, nullptr, 10314, 8, 0, 0, 0, 0, 0, ""},    // CHPprof
    {nullptr, nullptr, 10315, 9, 0, 0, 0, 0, 0, ""},    // CSPprof
    {nullptr, nullptr, 10316, 10, 0, 0, 0, 0, 0, ""},   // CLPprof
    {nullptr, nullptr, 10317, 11, 0, 0, 0, 0, 0, ""},   // RHprof
    {nullptr, nullptr, 10318, 12, 0, 0, 0, 0, 0, ""},   // RSprof
    {nullptr, nullptr, 10319, 13, 0, 0, 0, 0, 0, ""},   // RLprof
    {nullptr, nullptr, 10320, 14, 0, 0, 0, 0, 0, ""},   // RHPprof
    {nullptr, nullptr, 10321, 15, 0, 0, 0, 0, 0, ""},   // RSPprof
    {nullptr, nullptr, 10322, 16, 0, 0, 0, 0, 0, ""},   // RLPprof
};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpBarRow RefractBars[] = {
    // bar, edit, caption id, min, max, flags, value
    {6032, 6033, 10310, 0, 0, 0, nullptr},  // Rotation
};
static const OpCommandRow RefractCommands[] = {
    PanelTrend(6034, 10310),
    PanelSimple(6290, PCK_SETTINGS_LOAD),
    PanelSimple(6292, PCK_SETTINGS_SAVE),
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char RefractPanel[] = R"panel(caption "Refract"
    row 6032 6033 6031 6034 "Rotation"
    button 6011 "&Hue"
    button 6012 "&Saturation"
    button 6013 "&Luminance"
    button 6014 "Hue Priority"
    button 6015 "Sat. Priority"
    button 6016 "Lum. Priority"
    button 6021 "&Hue"
    button 6022 "&Saturation"
    button 6023 "&Luminance"
    button 6024 "Hue Priority"
    button 6025 "Sat. Priority"
    button 6026 "Lum. Priority"
    button 6042 "Through Silk"
    button 6044 "Rainbow"
    button 6046 "Tropical Sunset"
    button 6048 "Outback Sunrise"
    button 6290 "Load"
    button 6292 "Save"
)panel";
// Its script keywords: each argument in order and where it goes.
static const OpKeywordSpec RefractKeywords[] = {
    // keyword, count, runs, arguments
    {"REFRACT", 1, 1, {KwInt(0)}},
};
extern const OpSpec RefractOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_REFRACT, {"RefDlg", RefractPanel, RefractBars, nullptr, RefractCommands}, OPF_BANDS,
    {RefractSetup, nullptr, ApplyPerPixelAt, RefractWorker, nullptr, nullptr, nullptr},
    {},
    RefractRows, RefractKeywords};
